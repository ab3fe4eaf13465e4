#pragma once
// A database with accounts and concepts, the program-wide names the entry windows read, and a
// driver for the modal dialogs they open. The journal and the shared master-data windows are let
// go after each test.

#include "../masterdata/MasterDataFixture.h"
#include "journal/FrmApuntes.h"
#include "journal/frmNuevoApunte.h"
#include "journal/frmTraspasos.h"
#include "widgets/DatePicker.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// With VELMORA_CAPTURAS naming a folder, a picture of the window is saved there to look at.
inline void captura(QWidget* w, const char* nombre) {
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    w->grab().save(carpeta + QLatin1Char('/') + QLatin1String(nombre));
}

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Accounts in an order that is not alphabetical: loading keeps the table's order.
        for (const char* cuenta : {"CAJA", "BANCO", "TARJETA"}) db.addAccount(QString::fromLatin1(cuenta));
        db.addConcept("LUZ", "GASTO", "Recibo de la luz");
        db.addConcept("NOMINA", "INGRESO", "Nómina del mes");
        db.addConcept("AGUA", "GASTO", "Recibo del agua");
    }
    void TearDown() override { FrmApuntes::unload(); }

    // The entries as stored, "yyyy-MM-dd|concept|description|amount|year|notes|account", by code.
    QStringList apuntes() {
        QStringList out;
        const Recordset rs = Conexion().Query(
            "SELECT FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU FROM APUNTES ORDER BY CodigoAPU");
        for (const auto& f : rs.Rows())
            out << QStringList{Recordset::toText(f[0]), Recordset::toText(f[1]),
                               Recordset::toText(f[2]), Recordset::toMoney(f[3]).toInvariantString(),
                               Recordset::toText(f[4]), Recordset::toText(f[5]),
                               Recordset::toText(f[6])}
                       .join('|');
        return out;
    }

    static QStringList entradas(const QComboBox* lista) {
        QStringList out;
        for (int i = 0; i < lista->count(); ++i) out << lista->itemText(i);
        return out;
    }

    static void guardarCaptura(QWidget* w, const char* nombre) { captura(w, nombre); }

    MaestrosTest db;
};
