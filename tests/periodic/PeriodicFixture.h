#pragma once
// The entry windows' household (accounts CAJA, BANCO, TARJETA; concepts AGUA, LUZ, NOMINA and
// TRASPASO), with the periodic entries' windows, their rows and a few helpers. Every periodic-
// entries window a test opens is closed at its end.

#include "../journal/EntryFixture.h"
#include "periodic/FrmApuPer2.h"
#include "periodic/frmNuevoApuPer.h"
#include "periodic/frmTraspasosPer.h"

#include <QAction>
#include <QApplication>
#include <memory>
#include <vector>

class PeriodicTest : public EntryTest {
protected:
    void TearDown() override {
        ventanas.clear();
        EntryTest::TearDown();
    }

    // A new periodic-entries window, loaded, as the main menu opens it (not shown).
    FrmApuPer2& abrir() {
        ventanas.push_back(std::make_unique<FrmApuPer2>());
        return *ventanas.back();
    }

    qint64 addPago(const QDate& fecha, const char* concepto, const char* importe, const char* cuenta,
                   const QString& descripcion = QStringLiteral("x"), const QString& notas = QString()) {
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {fecha, concepto, descripcion, QVariant::fromValue(M(importe)), fecha.year(), notas, cuenta});
        return Conexion().LastInsertId();
    }

    static int pagos() { return Conexion().Scalar("SELECT count(*) FROM APUPER").toInt(); }

    static void boton(BrowseForm& w, const char* key) { w.TBMoveBt->Button(QString::fromLatin1(key))->trigger(); }
    static void aplicar(KeyToolBar* barra) { barra->Button("AplicarFiltro")->trigger(); }
    static void anular(KeyToolBar* barra) { barra->Button("AnularFiltro")->trigger(); }
    static void irA(BrowseForm& w, int fila) {
        w.grdDataGrid->SetRow(fila);
        w.grdDataGrid->SetCol(1);
    }
    static qint64 codigoActual(BrowseForm& w) { return w.grdDataGrid->SortKey(w.grdDataGrid->Row(), 1); }

    std::vector<std::unique_ptr<FrmApuPer2>> ventanas;
};
