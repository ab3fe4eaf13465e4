#pragma once
// A database, the program-wide names the master-data windows read, and a driver for the modal
// dialogs they open. Every shared window is let go at the end, so each test starts afresh.

#include "ModalDriver.h"
#include "OldDatabases.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "mainwindow/frmMain.h"
#include "masterdata/FrmConceptos2.h"
#include "masterdata/FrmCuentas2.h"
#include "masterdata/FrmUsuarios3.h"
#include "widgets/FlexGrid.h"
#include "widgets/Mod_Movi.h"

#include <QStringList>

class MaestrosTest : public TestDatabase {
public:
    MaestrosTest() {
        session.setTiposCuenta({QStringLiteral("Efectivo"), QStringLiteral("Cuenta Corriente"), QStringLiteral("Tarjeta de Crédito"),
                                QStringLiteral("Fondo de Inversión"), QStringLiteral("Plan de Pensiones"),
                                QStringLiteral("Cuenta Vivienda"), QString()});
        // The anonymous user's sections are set by the test environment.
        session.setEjercicioActivo(2024);
        Module1::FormatosMonedas();
        Mod_Movi::SetBeepHandler([] {});
    }
    ~MaestrosTest() {
        FrmCuentas2::Descargar();
        FrmConceptos2::Descargar();
        FrmUsuarios3::Descargar();
        frmMain::unload();
        Mod_Movi::SetBeepHandler({});
    }

    int count(const char* sql, const QVariantList& params = {}) { return Conexion().Scalar(QString::fromUtf8(sql), params).toInt(); }

    // Opens, as the program does at start-up, an older file (version 2) that holds `filas` as an
    // earlier build wrote them, with No to the upgrades' question.
    void abrirArchivoAntiguo(const char* filas) {
        const QString ruta = path(QStringLiteral("antigua.mdb"));
        OldDatabase::Create(ruta, 2);
        {
            SecondConnection antigua(ruta);
            antigua.exec(QString::fromUtf8(filas));
        }
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("BaseDeDatos"), ruta);
        prompter.answer(Vb::No);
        ModBD::AbrirConexion();
        ASSERT_EQ(Conexion().Path(), ruta);
        ASSERT_EQ(Conexion().Scalar(QStringLiteral("SELECT VersionVER FROM VERSIONES")).toInt(), 2);
        prompter.clear();
    }

    ModalDriver modals;
};

// The texts of one grid column, data rows only.
inline QStringList columna(const FlexGrid* g, int col) {
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
    return out;
}

// The data row that shows `texto` in column `col` (0 when none does).
inline int filaDe(const FlexGrid* g, int col, const QString& texto) {
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == texto) return r;
    return 0;
}
