#pragma once
// A database with the program-wide names the chart windows read, a driver for their modal
// dialogs, and the program's printing replaced by a list of the windows printed.

#include "GraficosSinImprimir.h"
#include "ModalDriver.h"
#include "Pixeles.h"
#include "TestDatabase.h"
#include "charts/FrmGrafico2.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "mainwindow/frmMain.h"
#include "widgets/FlexGrid.h"
#include "widgets/Mod_Movi.h"

#include <gtest/gtest.h>
#include <QStringList>

class ChartsFixture : public ::testing::Test, public TestDatabase {
public:
    ChartsFixture() {
        session.setEjercicioActivo(2024);
        Module1::FormatosMonedas();
    }
    ~ChartsFixture() { frmMain::unload(); }

    int count(const char* sql, const QVariantList& params = {}) { return Conexion().Scalar(QString::fromUtf8(sql), params).toInt(); }

    ModalDriver modals;
    GraficosSinImprimir graficos;
    QStringList& impresos = graficos.impresos;  // windows printed
    // The program's own printing, which the tests replace.
    const std::function<bool(QWidget*)>& impresionDelPrograma() const { return graficos.impresionDelPrograma(); }
};
