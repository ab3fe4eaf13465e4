// Deleting an account or a concept while another program posts to it: between the window's checks
// and the user's Sí at its question, an entry or a periodic entry comes to name the row. The
// deletion itself looks again, inside its own transaction, and refuses with the window's own words:
// nothing is deleted, and the new rows keep their account or concept.

#include "MasterDataFixture.h"
#include "ScriptedPrompter.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>

TEST(BorradoEnCursoTest, AnEntryPostedWhileTheUserConfirmsKeepsTheAccountOrConcept) {
    const QString pregunta = QStringLiteral("¿Seguro que quiere BORRAR el Registro Seleccionado?");
    const QString apuntesCuenta = QStringLiteral(
        "La cuenta Seleccionada tiene Apuntes asignados. No se puede borrar \r\n"
        "la cuenta hasta que borre todos los apuntes relacionados.");
    const QString periodicosCuenta = QStringLiteral(
        "La cuenta Seleccionada tiene Apuntes Periódicos asignados. No se puede borrar \r\n"
        " la cuenta hasta que borre todos los apuntes relacionados.");
    const QString apuntesConcepto = QStringLiteral(
        "El Concepto Seleccionado tiene Apuntes asignados. No se puede borrar \r\n"
        "el Concepto hasta que no se borren o cambien todos los apuntes relacionados.");
    const QString periodicosConcepto = QStringLiteral(
        "El Concepto Seleccionado tiene Apuntes Periódicos asignados. No se puede borrar \r\n"
        "el Concepto hasta que no se borren o cambien todos los apuntes relacionados.");
    // What the other program writes, copying the rows that name CAJA and LUZ to the row deleted.
    const char* const apunteCuenta =
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
        "SELECT FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, 'BANCO' FROM APUNTES";
    const char* const periodicoCuenta =
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
        "SELECT FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, 'BANCO' FROM APUPER";
    const char* const apunteConcepto =
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
        "SELECT FechaAPU, 'OCIO', DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU FROM APUNTES";
    const char* const periodicoConcepto =
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
        "SELECT FechaAPP, 'OCIO', DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP FROM APUPER";
    struct Case {
        bool cuenta;
        const char* otroPrograma;
        const char* tabla;
        QString palabras;
    } cases[] = {
        {true, apunteCuenta, "APUNTES", apuntesCuenta},
        {true, periodicoCuenta, "APUPER", periodicosCuenta},
        {false, apunteConcepto, "APUNTES", apuntesConcepto},
        // The database would take these with the concept, unseen.
        {false, periodicoConcepto, "APUPER", periodicosConcepto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otroPrograma);
        MaestrosTest t;
        t.addAccount("CAJA");
        t.addAccount("BANCO");
        t.addConcept("LUZ", "GASTO");
        t.addConcept("OCIO", "GASTO");
        t.addEntry(QDate(2024, 5, 5), "LUZ", M("-10"), "CAJA");
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
            "VALUES (?, 'LUZ', 'x', ?, 2024, '', 'CAJA')",
            {QDate(2024, 9, 1), QVariant::fromValue(M("-5"))});
        const QString nombre = QLatin1String(c.cuenta ? "BANCO" : "OCIO");
        MasterDataForm* w;
        if (c.cuenta) {
            FrmCuentas2::instance().Mostrar();
            w = &FrmCuentas2::instance();
        } else {
            FrmConceptos2::compartida().Mostrar();
            w = &FrmConceptos2::compartida();
        }
        const int fila = filaDe(w->grdDataGrid, 2, nombre);
        ASSERT_GT(fila, 0);
        w->grdDataGrid->SetRow(fila);
        QByteArray escrito;
        t.prompter.onMessage = [&](const PromptCall& p) {
            if (p.prompt != pregunta) return 0;
            SecondConnection otro(t.dbPath());
            otro.exec(QString::fromUtf8(c.otroPrograma));
            QFile f(t.dbPath());
            if (f.open(QIODevice::ReadOnly)) escrito = f.readAll();
            return int(Vb::Yes);
        };
        w->TBMoveBt_ButtonClick("Borrar");
        EXPECT_EQ(t.prompter.messages(), (QStringList{pregunta, c.palabras}));
        // Nothing written after the other program's rows: the row, its new rows, all there.
        QFile f(t.dbPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), escrito);
        EXPECT_EQ(
            t.count(c.cuenta ? "SELECT count(*) FROM CUENTAS WHERE NombreCUE = ?" : "SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = ?",
                    {nombre}),
            1);
        EXPECT_EQ(t.count(qPrintable(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.tabla)))), 2);
        EXPECT_GT(filaDe(w->grdDataGrid, 2, nombre), 0);
    }
}
