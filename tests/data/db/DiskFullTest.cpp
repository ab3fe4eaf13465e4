// A write the disk refuses (full, read-only) comes out as its own error with a Spanish reason,
// leaves the database as it was and the connection usable, and is no fault that ends the
// program: an event handler tells the user and the program goes on.

#include "DiscoLleno.h"
#include "TestDatabase.h"
#include "TextosDisco.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/program/ErrorPolicy.h"

#include <gtest/gtest.h>

namespace {
int apuntes() { return Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(); }

void anotar() { BDreg().AnadirApunte(QDate(2024, 3, 3), "LUZ", "Recibo", "GASTO", M("45.6"), QString(), "CAJA"); }
}  // namespace

TEST(DiskFullTest, AWriteTheDiskRefusesHasItsSpanishReasonAndChangesNothing) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addConcept("LUZ", "GASTO");
    DiscoLleno disco("CAJA", "LUZ");
    const int antes = apuntes();
    try {
        anotar();
        FAIL() << "stored on a full disk";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::DatabaseFull);
        EXPECT_EQ(e.description(), QString::fromUtf8("No queda espacio libre en el disco de la base de datos ") + t.dbPath() +
                                       QString::fromUtf8(". Libere espacio en ese disco y vuelva a intentarlo."));
        EXPECT_TRUE(EsFalloDeDisco(e));
    }
    // Inside a transaction too: it rolls back, and the connection takes the next one.
    try {
        DbTransaction tr(Conexion());
        anotar();
        tr.Commit();
        FAIL() << "stored on a full disk";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::DatabaseFull);
    }
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
    EXPECT_EQ(apuntes(), antes);
    disco.Lleno(false);
    anotar();
    EXPECT_EQ(apuntes(), antes + 1);

    // A file that may not be written is told apart the same way.
    Conexion().Execute("PRAGMA query_only = 1");
    try {
        anotar();
        FAIL() << "stored in a read-only database";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::DatabaseReadOnly);
        EXPECT_EQ(e.description(), TextoDiscoEsperado(ErrNum::DatabaseReadOnly, t.dbPath()));
        EXPECT_TRUE(EsFalloDeDisco(e));
    }
    Conexion().Execute("PRAGMA query_only = 0");
}

// Where no window answers it, the error convention tells the user and goes on instead of
// reporting an error and ending the program.
TEST(DiskFullTest, AnEventHandlerTellsTheUserAndTheProgramGoesOn) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addConcept("LUZ", "GASTO");
    DiscoLleno disco("CAJA", "LUZ");
    const QString razon = TextoDiscoEsperado(ErrNum::DatabaseFull, t.dbPath());
    EXPECT_NO_THROW(Guarded("Prueba.Anotar", [] { anotar(); }));
    EXPECT_EQ(t.prompter.messages(), QStringList{QString::fromUtf8("No se ha podido completar la operación.\r\n\r\n") + razon});
    t.prompter.clear();
    EXPECT_THROW(ReportAndEnd(VbError(ErrNum::DatabaseFull, razon)), OperacionAbandonada);
    EXPECT_EQ(t.prompter.messageCount(), 1);
    // A window's own words come first.
    t.prompter.clear();
    EXPECT_FALSE(Guardar(QStringLiteral("No se ha podido guardar el apunte."), [] { anotar(); }));
    EXPECT_EQ(t.prompter.messages(), QStringList{QStringLiteral("No se ha podido guardar el apunte.\r\n\r\n") + razon});
    EXPECT_EQ(t.prompter.calls[0].style, Vb::OKOnly | Vb::Critical);
}
