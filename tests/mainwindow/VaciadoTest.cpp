#include "MainWindowFixture.h"

#include "data/DbConnection.h"
#include "data/ErrorPolicy.h"

namespace {

qint64 count(const char* table) {
    return Conexion().Scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong();
}

// One row or more in every table the command empties, and in those it must keep (the new
// database already holds "TRASPASO").
void fill(TestDatabase& db) {
    db.addAccount(QStringLiteral("CAJA"));
    db.addConcept(QStringLiteral("NOMINA"), QStringLiteral("INGRESO"));
    db.addYear(2023);
    db.addEntry(QDate(2023, 5, 1), QStringLiteral("NOMINA"), M("1500"), QStringLiteral("CAJA"));
    Conexion().Execute(QStringLiteral("INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP, EjercicioAPP, CuentaAPP) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {QDate(2023, 6, 1), QStringLiteral("NOMINA"), QVariant::fromValue(M("1500")), 2023, QStringLiteral("CAJA")});
    Conexion().Execute(QStringLiteral("INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL, CuentaCONL) VALUES (?, ?, ?)"),
                       {QStringLiteral("NOMINA"), QVariant::fromValue(M("10")), QStringLiteral("CAJA")});
    Conexion().Execute(QStringLiteral("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("NOMINA"), QVariant::fromValue(M("0")), QDate(2023, 1, 1), 2023});
    Conexion().Execute(QStringLiteral("INSERT INTO USUARIOS (NombreUSU, PassUSU) VALUES (?, ?)"), {QStringLiteral("ANA"), QString()});
    Conexion().Execute(QStringLiteral("INSERT INTO EXTRACTO (CodigoAPU, ImporteAPU) VALUES (?, ?)"), {1, 0});
}

const char* const kEmptied[] = {"APUNTES", "APUPER", "CONCEPTOSLINEAS", "CUENTAS", "PRESUPUESTO"};

}  // namespace

TEST_F(MainWindowTest, EmptyingKeepsUsersAndVersionAndPutsTheTransferConceptBack) {
    fill(*db);
    const qint64 versions = count("VERSIONES");
    frmMain& w = frmMain::instance();
    answerDialogs();
    for (int i = 0; i < 3; ++i) db->prompter.answer(Vb::Yes);
    db->prompter.answerText(QStringLiteral("2024"));   // the new fiscal year, should it be asked for
    w.Click(QStringLiteral("MnuVaciado"));

    for (const char* table : kEmptied) EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(Conexion().Query(QStringLiteral("SELECT CodigoCON, TipoCON FROM CONCEPTOS")).Rows(),
              (QList<QVariantList>{{QStringLiteral("TRASPASO"), QStringLiteral("ESPECIAL")}}));
    EXPECT_EQ(count("EJERCICIOS"), count("EJERCICIOS WHERE EjercicioEJE = 2024"));
    EXPECT_EQ(count("USUARIOS"), 1);
    EXPECT_EQ(count("VERSIONES"), versions);
    EXPECT_EQ(count("EXTRACTO"), 1);
    EXPECT_EQ(w.Estado(), QStringLiteral("Base de Datos Inicializada"));

    const QList<PromptCall>& calls = db->prompter.calls;
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls[0].title, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(calls[0].prompt, QStringLiteral("Cuidado, esta funcion borrará todos los datos de la base de Datos de TODOS "
                                              "los Ejercicios (No solo el Ejercicio activo, sino también los anteriores)"
                                              "\r\n¿Desea Continuar?"));
    EXPECT_EQ(calls[1].title, QStringLiteral("PELIGRO"));
    EXPECT_EQ(calls[2].title, QStringLiteral("CUIDADO"));
    EXPECT_EQ(calls[2].prompt, QStringLiteral("Ultima Oportunidad: Borrar TODO. ¿Seguro?"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].style & 0x7, Vb::YesNo);
        EXPECT_EQ(calls[i].style & 0x70, Vb::Critical);
        EXPECT_EQ(calls[i].style & 0x300, Vb::DefaultButton2) << "No must be the default";
    }
    EXPECT_EQ(calls[3].prompt, QStringLiteral("Los Datos de la Base de Datos han sido Borrados."));
    EXPECT_EQ(calls[3].style, Vb::Information);
    EXPECT_EQ(calls[3].title, QStringLiteral("Velmora"));
}

TEST_F(MainWindowTest, NoAtAnyWarningOrTheDefaultAnswerChangesNothing) {
    fill(*db);
    frmMain& w = frmMain::instance();
    for (int refused = 1; refused <= 4; ++refused) {   // 4: every warning answered by its default
        SCOPED_TRACE(refused);
        db->prompter.clear();
        w.SetEstado(QStringLiteral("sin cambios"));
        if (refused <= 3) {
            for (int i = 1; i < refused; ++i) db->prompter.answer(Vb::Yes);
            db->prompter.answer(Vb::No);
        }
        w.Click(QStringLiteral("MnuVaciado"));
        EXPECT_EQ(db->prompter.messageCount(), refused <= 3 ? refused : 1);
        for (const char* table : kEmptied) EXPECT_EQ(count(table), 1) << table;
        EXPECT_EQ(count("CONCEPTOS"), 2);
        EXPECT_EQ(w.Estado(), QStringLiteral("sin cambios"));
    }
}

TEST_F(MainWindowTest, AFailedDeleteLeavesEveryTableAsItWas) {
    fill(*db);
    // The fifth table refuses to be emptied.
    Conexion().Execute(QStringLiteral("CREATE TRIGGER no_borrar BEFORE DELETE ON CUENTAS BEGIN "
                                      "SELECT RAISE(ABORT, 'no se puede borrar'); END"));
    frmMain& w = frmMain::instance();
    for (int i = 0; i < 3; ++i) db->prompter.answer(Vb::Yes);
    EXPECT_THROW(w.Click(QStringLiteral("MnuVaciado")), ProgramEnded);
    for (const char* table : kEmptied) EXPECT_EQ(count(table), 1) << table;
    EXPECT_EQ(count("CONCEPTOS"), 2);
    EXPECT_EQ(count("EJERCICIOS"), 1);
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}
