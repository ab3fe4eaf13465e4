#pragma once
// A database with the program-wide names the budget and chart windows read, and a driver for
// their modal dialogs. The budget windows still open are let go at the end, so each test starts afresh.

#include "GraficosSinImprimir.h"
#include "ModalDriver.h"
#include "Pixeles.h"
#include "TestDatabase.h"
#include "budget/FrmPresupuesto.h"
#include "charts/FrmGrafico2.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "mainwindow/frmMain.h"
#include "widgets/FlexGrid.h"
#include "widgets/Mod_Movi.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QStringList>

// The budget windows that exist now, closed ones already let go.
inline QList<FrmPresupuesto*> ventanasPresupuesto() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<FrmPresupuesto*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<FrmPresupuesto*>(w)) out << p;
    return out;
}

// Lets every budget window go.
inline void cerrarVentanasPresupuesto() {
    for (FrmPresupuesto* w : ventanasPresupuesto()) delete w;
}

class BudgetTest : public ::testing::Test, public TestDatabase {
public:
    BudgetTest() {
        // The anonymous user's sections are set by the test environment.
        session.setEjercicioActivo(2024);
        Module1::FormatosMonedas();
    }
    ~BudgetTest() {
        cerrarVentanasPresupuesto();
        frmMain::unload();
    }

    int count(const char* sql, const QVariantList& params = {}) { return Conexion().Scalar(QString::fromUtf8(sql), params).toInt(); }

    ModalDriver modals;
    GraficosSinImprimir graficos;  // a chart opened from a budget window prints nothing
};
