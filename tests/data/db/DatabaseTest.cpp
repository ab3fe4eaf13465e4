#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/db/ModBDDatos.h"
#include "data/db/Schema.h"
#include "data/db/SqliteResult.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFile>
#include <type_traits>
#include <utility>

namespace {
// Runs f and returns the number of the VbError it throws, or 0 if it returns normally; any other
// exception escapes to the test, so an expected refusal that never happens shows up as 0.
qint32 errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}
}  // namespace

TEST(DatabaseOpenTest, MissingEmptyOrForeignFilesAreRefusedAndNeverCreated) {
    TestEnvironment env;
    DbConnection db(QStringLiteral("probe"));
    const QString missing = env.path("VMDB2.mdb");
    // A path that does not exist is refused with the provider's error, and the next check proves
    // Open did not create the file while trying.
    EXPECT_EQ(errorOf([&] { db.Open(missing); }), ErrNum::ProviderError);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(db.IsOpen());

    QFile empty(env.path("vacio.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A zero-byte file is refused like a missing one rather than being taken as a new database.
    EXPECT_EQ(errorOf([&] { db.Open(env.path("vacio.mdb")); }), ErrNum::ProviderError);

    QFile text(env.path("texto.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 4096 bytes of text make a file that has content but no database header, unlike the empty one
    // above.
    text.write(QByteArray(4096, 'x'));
    text.close();
    EXPECT_EQ(errorOf([&] { db.Open(env.path("texto.mdb")); }), ErrNum::ProviderError);
    // The program folder exercises a path that names a directory instead of a file.
    EXPECT_EQ(errorOf([&] { db.Open(env.programFolder()); }), ErrNum::ProviderError);  // a folder
    EXPECT_FALSE(db.IsOpen());
}

TEST(DatabaseOpenTest, ANewFileHoldsVersion3AndTheTransferConcept) {
    TestEnvironment env;
    DbConnection db(QStringLiteral("nuevo"));
    // Spaces, ñ and '#' in the folder name check that the path reaches the engine unaltered.
    const QString path = env.path("carpeta con espacios y ñ #1/VMDB2.mdb");
    QDir().mkpath(QFileInfo(path).absolutePath());
    Schema::CreateDatabase(db, path);
    // Closing and reopening makes the checks below read what was stored in the file, not what the
    // creating connection still holds.
    db.Close();
    db.Open(path);
    EXPECT_EQ(db.Scalar("SELECT VersionVER FROM VERSIONES").toInt(), 3);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM VERSIONES").toInt(), 1);
    Recordset rs = db.Query("SELECT CodigoCON, DescripcionCON, TipoCON, NotasCON FROM Conceptos");
    ASSERT_EQ(rs.RecordCount(), 1);
    // The lower-case field name shows Recordset::Text finds columns regardless of case.
    EXPECT_EQ(rs.Text("codigocon"), QStringLiteral("TRASPASO"));
    EXPECT_EQ(rs.Text("DescripcionCON"), QStringLiteral("Traspaso entre cuentas"));
    EXPECT_EQ(rs.Text("TipoCON"), QStringLiteral("ESPECIAL"));
    EXPECT_EQ(rs.Text("NotasCON").size(), 100);
    EXPECT_TRUE(rs.Text("NotasCON").endsWith(QStringLiteral("cajero...")));
    // Lower-cased table names show TableExists also matches case-blind.
    for (const char* t : {"APUNTES", "APUPER", "CONCEPTOS", "CONCEPTOSLINEAS", "CUENTAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS",
                          "VERSIONES", "EXTRACTO", "TMPPRINT"})
        EXPECT_TRUE(db.TableExists(QString::fromLatin1(t).toLower())) << t;
    EXPECT_FALSE(db.Columns("TMPPRINT").contains("ImpAltTMP"));
    EXPECT_TRUE(db.Columns("CONCEPTOSLINEAS").contains("CuentaCONL"));
    // foreign_keys is a per-connection setting in SQLite, so Open must turn it on each time; the
    // cascade test below depends on it.
    EXPECT_EQ(db.Scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    EXPECT_EQ(db.Scalar("PRAGMA foreign_keys").toInt(), 1);
    // It holds the users' password hashes: nobody but its owner reads it, whatever the umask.
    struct stat estado {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &estado), 0);
    // Only the owner's read and write bits may be set, 0600, checked on the permission bits alone.
    EXPECT_EQ(estado.st_mode & 0777, 0600u);
}

TEST(DatabaseTest, DefaultDataIsAddedOnceAndBesideOtherConcepts) {
    TestDatabase t;
    t.addConcept("LUZ", "GASTO");
    ModBD::CrearDatosPorDefecto();
    // The count of 2 is LUZ plus a single TRASPASO: the first call adds it beside an existing
    // concept and the second adds nothing.
    ModBD::CrearDatosPorDefecto();
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CONCEPTOS").toInt(), 2);
    Conexion().Execute("DELETE FROM CONCEPTOS");
    ModBD::CrearDatosPorDefecto();
    // With the table emptied, the default concept is added again.
    EXPECT_EQ(Conexion().Scalar("SELECT CodigoCON FROM CONCEPTOS").toString(), QStringLiteral("TRASPASO"));
}

// Names are stored upper-cased by the data layer, and the keys compare case-blind: a second name
// that differs only in case is refused, accents included.
TEST(DatabaseTest, DuplicateNamesAreRefusedWhateverTheirCase) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addConcept("CAÑA", "GASTO");
    // "caja" clashes with the existing "CAJA" at the database level.
    EXPECT_EQ(errorOf([&] { t.addAccount("caja"); }), ErrNum::ProviderError);
    // "Traspaso" clashes with the default TRASPASO concept that every new file holds.
    EXPECT_EQ(errorOf([&] { t.addConcept("Traspaso", "GASTO"); }), ErrNum::ProviderError);
    // Through the data layer the clash is reported as false, not thrown; "caña" against "CAÑA"
    // shows accented letters fold too.
    EXPECT_FALSE(ModConceptos::Alta({QStringLiteral("caña"), QString(), QStringLiteral("GASTO"), QString()}, 2024));
    EXPECT_FALSE(ModCuentas::Alta({QStringLiteral("Caja"), QString(), QStringLiteral("Efectivo"), QString(), Currency()}));
    // The apostrophe goes through bound as a value, and the lower-case search below still finds
    // the stored name because the key compares case-blind.
    EXPECT_TRUE(ModCuentas::Alta({QStringLiteral("caja l'hucha"), QString(), QStringLiteral("Efectivo"), QString(), Currency()}));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CUENTAS WHERE NombreCUE = ?", {"caja l'hucha"}).toInt(), 1);
    // Searches compare the same way, for the name as the data layer stores it.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = ?", {DataRules::NombreClave("caña")}).toInt(), 1);
}

TEST(DatabaseTest, RelationsCascadeAndRefuseOrphans) {
    TestDatabase t;
    t.addConcept("LUZ", "GASTO");
    t.addAccount("BANCO");
    const QString insertPer =
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, "
        "CuentaAPP) VALUES (?, ?, 'd', ?, 2024, '', 'BANCO')";
    // APUPER's concept refers to CONCEPTOS, so "NADA", which no concept has, is refused as an
    // orphan.
    Conexion().Execute(insertPer, {QDate(2024, 7, 1), "LUZ", QVariant::fromValue(M("-10"))});
    EXPECT_EQ(errorOf([&] {
                  Conexion().Execute(insertPer, {QDate(2024, 7, 1), "NADA", QVariant::fromValue(M("-10"))});
              }),
              ErrNum::ProviderError);
    t.addEntry(QDate(2024, 1, 1), "LUZ", M("-5"), "BANCO");
    Conexion().Execute("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES ('LUZ', 0, '2024-01-01', 2024)");
    Conexion().Execute("INSERT INTO CONCEPTOSLINEAS (CuentaCONL) VALUES ('BANCO')");

    // Renaming the concept cascades only into APUPER; APUNTES and PRESUPUESTO keep the old code
    // because they have no relation to CONCEPTOS.
    Conexion().Execute("UPDATE CONCEPTOS SET CodigoCON = 'ELECTRICIDAD' WHERE CodigoCON = 'LUZ'");
    EXPECT_EQ(Conexion().Scalar("SELECT ConceptoAPP FROM APUPER").toString(), QStringLiteral("ELECTRICIDAD"));
    EXPECT_EQ(Conexion().Scalar("SELECT ConceptoAPU FROM APUNTES").toString(), QStringLiteral("LUZ"));  // no relation
    EXPECT_EQ(Conexion().Scalar("SELECT ConceptoPRE FROM PRESUPUESTO").toString(), QStringLiteral("LUZ"));
    // Renaming an account cascades into CONCEPTOSLINEAS.
    Conexion().Execute("UPDATE CUENTAS SET NombreCUE = 'CAJA' WHERE NombreCUE = 'BANCO'");
    EXPECT_EQ(Conexion().Scalar("SELECT CuentaCONL FROM CONCEPTOSLINEAS").toString(), QStringLiteral("CAJA"));

    // Deleting the concept removes its periodic rows, and deleting the account removes its concept
    // lines, while the entry in APUNTES stays.
    Conexion().Execute("DELETE FROM CONCEPTOS WHERE CodigoCON = 'ELECTRICIDAD'");
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUPER").toInt(), 0);
    Conexion().Execute("DELETE FROM CUENTAS WHERE NombreCUE = 'CAJA'");
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CONCEPTOSLINEAS").toInt(), 0);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 1);
}

TEST(DatabaseTest, AmountsSumExactly) {
    TestDatabase t;
    // In binary floating point 0.1 + 0.2 - 0.3 is not zero, so isZero below proves amounts are
    // summed exactly.
    t.addEntry(QDate(2024, 1, 1), "X", M("0.10"), "A");
    t.addEntry(QDate(2024, 1, 2), "X", M("0.20"), "A");
    t.addEntry(QDate(2024, 1, 3), "X", M("-0.30"), "A");
    // The lower-case "a" still finds account "A".
    Recordset rs = Conexion().Query("SELECT sum(ImporteAPU) AS Saldo FROM APUNTES WHERE CuentaAPU = ?", {"a"});
    EXPECT_TRUE(rs.Money("Saldo").isZero());
    // A four-decimal amount and a 2005 date round-trip unchanged, and the fiscal year comes from
    // the date's year.
    const qint64 code = t.addEntry(QDate(2005, 3, 4), "X", M("-1234.5678"), "A");
    rs = Conexion().Query("SELECT * FROM Apuntes WHERE CodigoAPU = ?", {code});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Money("ImporteAPU"), M("-1234.5678"));
    EXPECT_EQ(rs.Date("FechaAPU"), QDate(2005, 3, 4));
    EXPECT_EQ(rs.Int("EjercicioAPU"), 2005);
}

// A range-for over the rows of a query's temporary result must not outlive the result: the
// temporary hands its rows over by value, a named recordset lends them.
static_assert(!std::is_reference_v<decltype(std::declval<Recordset>().Rows())>);
static_assert(std::is_reference_v<decltype(std::declval<Recordset&>().Rows())>);
static_assert(std::is_reference_v<decltype(std::declval<const Recordset&>().Rows())>);

TEST(DatabaseTest, RowsOfATemporaryResultSurviveTheLoop) {
    TestDatabase t;
    t.addEntry(QDate(2024, 1, 1), "PRIMERO", M("1"), "A");
    t.addEntry(QDate(2024, 1, 2), "SEGUNDO", M("2"), "A");
    QStringList conceptos;
    // The range expression returns Rows() by value from a temporary recordset; before C++23 a
    // reference into that temporary would dangle once the loop began.
    for (const auto& fila : Conexion().Query("SELECT ConceptoAPU FROM APUNTES ORDER BY FechaAPU").Rows()) conceptos << fila[0].toString();
    EXPECT_EQ(conceptos, (QStringList{"PRIMERO", "SEGUNDO"}));
}

TEST(DatabaseTest, TransactionsLeaveNothingBehindWhenTheyFail) {
    TestDatabase t;
    t.addAccount("A");
    EXPECT_EQ(errorOf([&] {
                  // The inner savepoint commits, but the duplicate "a" then throws, so the outer
                  // transaction is destroyed without Commit and takes B and C with it, leaving
                  // only A.
                  DbTransaction tx(Conexion());
                  t.addAccount("B");
                  {
                      DbTransaction inner(Conexion());  // nested: a savepoint
                      t.addAccount("C");
                      inner.Commit();
                  }
                  t.addAccount("a");  // duplicate: the whole write goes
                  tx.Commit();
              }),
              ErrNum::ProviderError);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CUENTAS").toInt(), 1);
    {
        DbTransaction tx(Conexion());
        t.addAccount("B");
        {
            DbTransaction inner(Conexion());
            t.addAccount("C");
        }  // inner rolled back only
        tx.Commit();
    }
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CUENTAS").toInt(), 2);
    // Every nested level has been closed once both transactions end.
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}

// A statement the engine refuses is read by the engine's code, never by its words: the error is
// the provider's, and its description is Spanish with the code, whatever the engine said in English.
TEST(DatabaseTest, ARefusedStatementIsTheProvidersErrorInSpanish) {
    TestDatabase t;
    t.addAccount("CAJA");
    // Each case pairs a statement with the exact Spanish text expected; the English fragment
    // serves only as the trace label.
    const struct {
        std::function<void()> sentencia;
        QString descripcion;
        const char* ingles;  // what the engine says
    } casos[] = {
        {[] { Conexion().Query("SELECT * FROM NOEXISTE"); },
         "Error de la base de datos: no admite una instrucción del programa (código 1 de SQLite).", "no such table"},
        {[] { Conexion().ExecuteScript("ALTER TABLE CUENTAS ADD COLUMN NotasCUE TEXT"); },
         "Error de la base de datos: no admite una instrucción del programa (código 1 de SQLite).", "duplicate column name"},
        {[] { Conexion().ExecuteScript("CREATE TABLE CUENTAS (x INTEGER)"); },
         "Error de la base de datos: no admite una instrucción del programa (código 1 de SQLite).", "already exists"},
        {[] { Conexion().Execute("INSERT INTO CUENTAS (NombreCUE) VALUES ('CAJA')"); },
         "Error de la base de datos: ya hay una fila con ese valor, que no puede repetirse (código 1555 de SQLite).", "UNIQUE constraint"},
        {[] { Conexion().Execute("INSERT INTO APUNTES (NotasAPU) VALUES (?)", {QString(256, 'n')}); },
         "Error de la base de datos: un valor no cumple la condición de su columna (código 275 de SQLite).", "CHECK constraint"},
        {[] {
             // One placeholder with two values makes binding index 2 fail, SQLite's range error
             // 25.
             Conexion().Execute("SELECT ?", {1, 2});
         },
         "Error de la base de datos: un valor no tiene su lugar en la instrucción (código 25 de SQLite).", "out of range"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ingles);
        try {
            c.sentencia();
            // Reached only if the statement did not throw.
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::ProviderError);
            // Compared as std::string so a failing check prints both texts.
            EXPECT_EQ(e.description().toStdString(), c.descripcion.toStdString());
        }
    }
}

// A table whose numbering has given its last number: the engine calls that "full", yet no disk is.
// The posting is refused with what happened, in a transfer or alone, and nothing is written.
TEST(DatabaseTest, AnExhaustedNumberingIsToldAsSuchNotAsAFullDisk) {
    TestDatabase t;
    t.addAccount(QStringLiteral("CAJA"));
    t.addAccount(QStringLiteral("BANCO"));
    t.addEntry(QDate(2024, 1, 1), QStringLiteral("TRASPASO"), M("1"), QStringLiteral("CAJA"));
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"the counter at its end", "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'APUNTES'"},
        {"an entry numbered at the end",
         "UPDATE sqlite_sequence SET seq = 1 WHERE name = 'APUNTES'; UPDATE APUNTES SET CodigoAPU = 9223372036854775807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Conexion().ExecuteScript(QString::fromUtf8(c.sql));
        // Each exhausted state is tried with a single posting and with a transfer, which writes
        // more than one row in one operation.
        for (const bool traspaso : {false, true}) {
            QString said;
            try {
                if (traspaso) BDreg().AnadirTraspaso(QDate(2024, 2, 1), QDate(2024, 2, 1), "x", M("5"), QString(), "CAJA", "BANCO");
                else BDreg().AnadirApunte(QDate(2024, 2, 1), "TRASPASO", "x", "TRASPASO", M("5"), QString(), "CAJA");
            } catch (const VbError& e) {
                // The error keeps the DatabaseFull number while its description says the numbering
                // ran out.
                EXPECT_EQ(e.number(), ErrNum::DatabaseFull);
                said = e.description();
            }
            EXPECT_EQ(said, SqliteResult::TextoNumeracionAgotada(t.dbPath(), QStringLiteral("APUNTES")));
            // The count staying at 1 shows a refused transfer leaves none of its rows behind.
            EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 1);
            EXPECT_EQ(Conexion().TransactionDepth(), 0);
        }
    }
    // The other tables number on.
    EXPECT_NO_THROW(Conexion().Execute("INSERT INTO APUPER (FechaAPP, ImporteAPP) VALUES ('2024-01-01', 1)"));
    // A table that only reads the exhausted one, on a disk that is full, is told of the disk.
    Conexion().ExecuteScript(QStringLiteral("CREATE TABLE COPIA (Dato)"));
    // Capping max_page_count at the current page count makes any growth of the file fail as a full
    // disk would.
    Conexion().Execute(QStringLiteral("PRAGMA max_page_count = ") + Conexion().Scalar(QStringLiteral("PRAGMA page_count")).toString());
    try {
        // The 100000-byte blob needs new pages, while APUNTES is only read, so the disk text is
        // expected rather than the numbering one.
        Conexion().Execute("INSERT INTO COPIA SELECT randomblob(100000) FROM APUNTES");
        ADD_FAILURE() << "stored on a full disk";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::DatabaseFull);
        EXPECT_EQ(e.description(), SqliteResult::TextoDisco(ErrNum::DatabaseFull, t.dbPath()));
    }
}

TEST(DatabaseTest, OpeningRowsSortFirst) {
    TestDatabase t;
    // EsSaldo is bound as a bool: false on the May row, true on the January row.
    Conexion().Execute("INSERT INTO EXTRACTO (FechaAPU, ImporteAPU, EsSaldo) VALUES (?, 1, ?)", {QDate(2024, 5, 1), false});
    Conexion().Execute("INSERT INTO EXTRACTO (FechaAPU, ImporteAPU, EsSaldo) VALUES (?, 2, ?)", {QDate(2024, 1, 1), true});
    Recordset rs = Conexion().Query("SELECT * FROM Extracto ORDER BY EsSaldo, FechaAPU, CodigoAPU");
    EXPECT_TRUE(rs.Bool("EsSaldo"));
    // True is stored as -1, so in the ascending ORDER BY EsSaldo above the opening row sorts
    // before ordinary rows, which hold 0.
    EXPECT_EQ(rs.Int("EsSaldo"), -1);
}
