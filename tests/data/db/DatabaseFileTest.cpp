// The database file as other SQLite programs see it, and the files the program refuses to open:
// names compare case-blind in SQLite's own order, so the sqlite3 tool finds every file sound and
// the program finds what the tool wrote; damaged files and files of a newer version are refused
// before anything is written into them, with the reason the user is shown.

#include "ArchivoSoloLectura.h"
#include "CraftedArchive.h"
#include "ScriptedDataDialogs.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "SqliteTool.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/db/CierreLimpio.h"
#include "data/db/DbConnection.h"
#include "data/db/DbOpening.h"
#include "data/db/Schema.h"
#include "data/db/SqliteResult.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/Extracto.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

QByteArray fingerprint(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<no file>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Opens the file as the program opens its database: the file, then its names.
void abrir(DbConnection& db, const QString& path) {
    db.Open(path);
    ModBD::ComprobarNombres(db);
}

VbError openError(const QString& path) {
    DbConnection db(QStringLiteral("probe"));
    try {
        abrir(db, path);
    } catch (const VbError& e) {
        EXPECT_FALSE(db.IsOpen());
        return e;
    }
    return VbError(0, QStringLiteral("<opened>"));
}

// A household of a few thousand entries, so that its tables span many pages.
void fill(int entries) {
    DbTransaction t(Conexion());
    for (int i = 0; i < entries; ++i)
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
            "VALUES (?, 'LUZ', ?, ?, 2024, ?, 'CAJA')",
            {QDate(2024, 1, 1).addDays(i % 366), QString("Recibo %1").arg(i), -1000 * (i + 1), QString(120, QChar('n'))});
    t.Commit();
}

// A page in the middle of the file (the journal's table) loses its header.
void damageMiddlePage(const QString& path) {
    const int pageSize = SqliteTool::Run(path, "PRAGMA page_size;").toInt();
    const int pages = SqliteTool::Run(path, "PRAGMA page_count;").toInt();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(pages / 2) * pageSize));
    f.write(QByteArray(64, char(0xA5)));
}

}  // namespace

// Names of accounts and concepts are stored upper-cased by every writer of the data layer, and
// the names written straight by the program's connection are indexed in SQLite's own order: the
// sqlite3 tool finds the file sound, and a lookup through an index counts what a whole-table
// comparison counts.
TEST(CaseBlindNamesTest, AFileWithAccentedMixedCaseNamesIsSoundForTheSqliteTool) {
    TestDatabase t;
    t.session.setEjercicioActivo(2024);
    ASSERT_TRUE(ModCuentas::Alta({QStringLiteral("Caña Ñandú"), QString(), QStringLiteral("Efectivo"), QString(), Currency()}));
    ASSERT_TRUE(ModCuentas::Alta({QStringLiteral("árbol"), QString(), QStringLiteral("Efectivo"), QString(), Currency()}));
    ASSERT_TRUE(ModConceptos::Alta({QStringLiteral("Ocio y Diversión"), QStringLiteral("d"), QStringLiteral("GASTO"), QString()}, 2024));
    EXPECT_FALSE(ModCuentas::Alta({QStringLiteral("CAÑA ñandú"), QString(), QStringLiteral("Efectivo"), QString(), Currency()}));
    EXPECT_FALSE(ModConceptos::Alta({QStringLiteral("ocio y diversión"), QString(), QStringLiteral("GASTO"), QString()}, 2024));
    // Entries name them as typed; the posting stores them as the names are stored.
    for (const char* concepto : {"ocio y diversión", "OCIO Y DIVERSIÓN", "Ocio y Diversión"})
        BDreg().AnadirApunte(QDate(2024, 3, 1), QString::fromUtf8(concepto), "x", "GASTO", M("10"), QString(), "caña ñandú");
    BDreg().AnadirApunte(QDate(2024, 3, 2), "Ocio y Diversión", "x", "GASTO", M("5"), QString(), "ÁRBOL");
    // Rows written straight, in any case, by the program's own connection.
    for (const char* n : {"árbol", "ÁRBOL", "ÁRBOLES", "Árbol", "éxito", "ÉXITO", "Zeta", "zeta", "ÑU", "ñu"})
        t.addEntry(QDate(2024, 4, 1), QString::fromUtf8(n), M("1"), QString::fromUtf8(n));
    Conexion().Close();

    EXPECT_EQ(SqliteTool::IntegrityCheck(t.dbPath()), QStringLiteral("ok"));

    Conexion().Open(t.dbPath());
    for (const char* n : {"OCIO Y DIVERSIÓN", "ÁRBOL", "árbol", "éxito", "ZETA", "ñu", "CAÑA ÑANDÚ"}) {
        SCOPED_TRACE(n);
        const QString name = QString::fromUtf8(n);
        // "+" keeps the engine from the index: both must count the same rows.
        const int viaIndex = Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE ConceptoAPU = ?", {name}).toInt();
        const int wholeTable = Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE +ConceptoAPU = ? COLLATE NOCASE", {name}).toInt();
        EXPECT_EQ(viaIndex, wholeTable);
    }
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE ConceptoAPU = ?", {QStringLiteral("OCIO Y DIVERSIÓN")}).toInt(), 4);
    const auto cuenta = ModCuentas::Leer(QStringLiteral("CAÑA ÑANDÚ"));
    ASSERT_TRUE(cuenta.has_value());
    EXPECT_EQ(cuenta->saldo, M("-30"));
}

// Rows another SQLite program wrote, with names upper-cased as the program stores them, are
// found by the program, and count as taken names.
TEST(CaseBlindNamesTest, RowsTheSqliteToolWroteAreFoundByTheProgram) {
    TestDatabase t;
    t.session.setEjercicioActivo(2024);
    Conexion().Close();
    const QString out = SqliteTool::Run(
        t.dbPath(),
        QStringLiteral("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('ÁRBOL', 'Efectivo'), ('CAJA', 'Efectivo'), ('CAÑA', 'Efectivo');"
                       "INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('CAFÉ', 'GASTO');"
                       "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
                       "('2024-01-05', 'CAFÉ', 'uno', -15000, 2024, 'ÁRBOL'), ('2024-01-06', 'CAFÉ', 'dos', -25000, 2024, 'ÁRBOL'),"
                       "('2024-01-07', 'CAFÉ', 'tres', 100000, 2024, 'caja');"));
    EXPECT_EQ(out, QString());
    Conexion().Open(t.dbPath());

    EXPECT_EQ(Module1::SaldoActual(QStringLiteral("ÁRBOL")), M("-4"));
    EXPECT_EQ(Module1::SaldoActual(QStringLiteral("CAJA")), M("10"));  // ASCII names compare case-blind in any tool
    EXPECT_FALSE(ModCuentas::Alta({QStringLiteral("árbol"), QString(), QStringLiteral("Efectivo"), QString(), Currency()}));
    EXPECT_FALSE(ModCuentas::Alta({QStringLiteral("caña"), QString(), QStringLiteral("Efectivo"), QString(), Currency()}));
    EXPECT_FALSE(ModConceptos::Alta({QStringLiteral("café"), QString(), QStringLiteral("GASTO"), QString()}, 2024));
    EXPECT_TRUE(ModConceptos::TieneApuntes(QStringLiteral("CAFÉ")));
    QStringList saldos;
    for (const auto& c : ModCuentas::Lista()) saldos << c.nombre + "=" + c.saldo.Valor().value_or(Currency()).toInvariantString();
    EXPECT_EQ(saldos, QStringList({"ÁRBOL=-4", "CAJA=10", "CAÑA=0"}));
}

// A file whose name indexes were ordered by a case-blind comparison of an earlier build (here: any
// order SQLite's own does not share) is reindexed once, the first time the program opens it.
TEST(CaseBlindNamesTest, AFileOfAnEarlierBuildIsReindexedOnceWhenFirstOpened) {
    TestDatabase t;
    Conexion().Close();
    {
        SecondConnection old(t.dbPath());
        // The earlier build's own "NOCASE": here simply the reverse of the built-in order.
        sqlite3_create_collation(old.handle(), "NOCASE", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
            const int c = QString::fromUtf8(static_cast<const char*>(a), n1)
                              .compare(QString::fromUtf8(static_cast<const char*>(b), n2), Qt::CaseInsensitive);
            return c < 0 ? 1 : (c > 0 ? -1 : 0);
        });
        old.exec(
            "INSERT INTO CUENTAS (NombreCUE) VALUES ('ALFA'), ('BETA'), ('GAMMA'), ('DELTA'), ('ÉPSILON');"
            "PRAGMA user_version = 0;");
    }
    ASSERT_NE(SqliteTool::IntegrityCheck(t.dbPath()), QStringLiteral("ok"));

    abrir(Conexion(), t.dbPath());
    EXPECT_EQ(Conexion().Scalar("PRAGMA user_version").toInt(), DbConnection::FormatoNombres);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'GAMMA'").toInt(), 1);
    Conexion().Close();
    EXPECT_EQ(SqliteTool::IntegrityCheck(t.dbPath()), QStringLiteral("ok"));
    EXPECT_EQ(SqliteTool::Run(t.dbPath(), "PRAGMA user_version;"), QString::number(DbConnection::FormatoNombres));
}

// The earlier build compared names case-blind beyond ASCII: rows that spelled an account or a
// concept in another case still belonged to it. The one-time rebuild keeps them there.
TEST(CaseBlindNamesTest, RowsOfAnEarlierBuildThatSpellANameInAnotherCaseStillBelongToIt) {
    TestDatabase t;
    Conexion().Execute("INSERT INTO CUENTAS (NombreCUE) VALUES ('CUENTA ÑANDÚ'), ('CAJA')");
    Conexion().Execute("INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('AÑO ÉPICO', 'GASTO')");
    Conexion().Execute(
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
        "('2024-01-02', 'Año Épico', -100000, 2024, 'Cuenta Ñandú'), ('2024-01-03', 'AÑO ÉPICO', -50000, 2024, 'cuenta ñandú'), "
        "('2024-01-04', 'año épico', -10000, 2024, 'CAJA')");
    Conexion().Execute(
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP, EjercicioAPP, CuentaAPP) VALUES "
        "('2024-02-01', 'AÑO ÉPICO', -1, 2024, 'Cuenta Ñandú')");
    Conexion().Execute(
        "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES ('año Épico', 70000, '2024-01-01', 2024)");
    Conexion().Execute("INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL, CuentaCONL) VALUES ('Año épico', 5, 'CUENTA ÑANDÚ')");
    Conexion().Execute("PRAGMA user_version = 0");
    Conexion().Close();

    abrir(Conexion(), t.dbPath());
    const auto numero = [](const char* sql) { return Conexion().Scalar(QString::fromUtf8(sql)).toLongLong(); };
    EXPECT_EQ(numero("SELECT sum(ImporteAPU) FROM APUNTES WHERE CuentaAPU = 'CUENTA ÑANDÚ'"), -150000) << "the account's balance";
    EXPECT_EQ(numero("SELECT sum(ImporteAPU) FROM APUNTES WHERE ConceptoAPU = 'AÑO ÉPICO'"), -160000) << "the concept's sum";
    EXPECT_EQ(numero("SELECT count(*) FROM APUPER WHERE CuentaAPP = 'CUENTA ÑANDÚ' AND ConceptoAPP = 'AÑO ÉPICO'"), 1);
    EXPECT_EQ(numero("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'AÑO ÉPICO'"), 1);
    EXPECT_EQ(numero("SELECT count(*) FROM CONCEPTOSLINEAS WHERE ConceptoCONL = 'AÑO ÉPICO'"), 1);
    EXPECT_EQ(numero("SELECT count(*) FROM APUNTES"), 3) << "no row lost";
    EXPECT_EQ(numero("PRAGMA user_version"), DbConnection::FormatoNombres);
    Conexion().Close();
    EXPECT_EQ(SqliteTool::IntegrityCheck(t.dbPath()), QStringLiteral("ok"));

    // Once only: a later opening that finds every name in its stored form writes nothing.
    const QByteArray hecho = ReadWholeFile(t.dbPath());
    abrir(Conexion(), t.dbPath());
    EXPECT_TRUE(Conexion().ComprobadoEntero());
    Conexion().Close();
    EXPECT_EQ(ReadWholeFile(t.dbPath()), hecho);
}

// A build made the indexes again without upper-casing the names, and marked the file as done: a
// file of the first builds opened once by it keeps entries in "Cuenta Ñandú" beside those in
// CUENTA ÑANDÚ, and the account's balance leaves them out. Such a file gets its names once, in
// one transaction with the new mark; the indexes it has are SQLite's already.
TEST(CaseBlindNamesTest, AFileAnEarlierBuildReindexedWithoutTheNamesGetsThemOnce) {
    TestDatabase t;
    Conexion().Execute("INSERT INTO CUENTAS (NombreCUE) VALUES ('CUENTA ÑANDÚ'), ('CAJA')");
    Conexion().Execute("INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('AÑO ÉPICO', 'GASTO')");
    Conexion().Execute(
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
        "('2024-01-02', 'Año Épico', -100000, 2024, 'Cuenta Ñandú'), ('2024-01-03', 'AÑO ÉPICO', -50000, 2024, 'CUENTA ÑANDÚ'), "
        "('2024-01-04', 'año épico', -10000, 2024, 'Caja'), ('2024-01-05', 'AÑO ÉPICO', -20000, 2024, 'CAJA')");
    Conexion().Execute(
        "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES ('año Épico', 70000, '2024-01-01', 2024)");
    Conexion().Execute("PRAGMA user_version = 1");  // the earlier build's mark
    Conexion().Close();

    abrir(Conexion(), t.dbPath());
    const auto numero = [](const char* sql) { return Conexion().Scalar(QString::fromUtf8(sql)).toLongLong(); };
    EXPECT_EQ(Module1::SaldoActual(QStringLiteral("CUENTA ÑANDÚ")).raw(), -150000) << "the account's balance";
    EXPECT_EQ(Module1::SaldoActual(QStringLiteral("CAJA")).raw(), -30000);
    EXPECT_EQ(numero("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'CAJA' COLLATE BINARY"), 2);
    EXPECT_EQ(numero("SELECT sum(ImporteAPU) FROM APUNTES WHERE ConceptoAPU = 'AÑO ÉPICO'"), -180000) << "the concept's sum";
    EXPECT_EQ(numero("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'AÑO ÉPICO'"), 1);
    EXPECT_EQ(numero("PRAGMA user_version"), DbConnection::FormatoNombres);
    EXPECT_GT(DbConnection::FormatoNombres, DbConnection::FormatoIndices);
    Conexion().Close();
    EXPECT_EQ(SqliteTool::IntegrityCheck(t.dbPath()), QStringLiteral("ok"));

    // Once only.
    const QByteArray hecho = ReadWholeFile(t.dbPath());
    abrir(Conexion(), t.dbPath());
    EXPECT_TRUE(Conexion().ComprobadoEntero());
    Conexion().Close();
    EXPECT_EQ(ReadWholeFile(t.dbPath()), hecho);
}

// The accounts and concepts of an earlier build keep the case they were typed in, while that build
// upper-cased what entries store: "Alimentación" beside entries of "ALIMENTACIÓN". Opened, the file
// gets one rule for all of them: the accounts and concepts are upper-cased with the rows that name
// them, in one transaction whose relations are checked at its end, so a periodic entry of such a
// concept neither stops the opening nor is taken for an orphan by upgrade 2 of a file below
// version 2. The entries then join their concept: the journal's filter, the rename and the delete
// check find them.
TEST(CaseBlindNamesTest, AccentedAccountsAndConceptsOfAnEarlierBuildJoinTheirEntries) {
    const struct {
        const char* name;
        bool periodica;
        int version;
    } cases[] = {
        {"entries only", false, 3},
        {"with a periodic entry", true, 3},
        {"with a periodic entry, below version 2", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase t;
        Conexion().Execute("INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('Alimentación', 'GASTO'), ('Año', 'INGRESO')");
        Conexion().Execute("INSERT INTO CUENTAS (NombreCUE) VALUES ('Ñandú'), ('Caja')");
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
            "('2024-03-01', 'ALIMENTACIÓN', -10000, 2024, 'ÑANDÚ'), ('2024-03-02', 'AÑO', 50000, 2024, 'CAJA')");
        if (c.periodica)
            Conexion().Execute(
                "INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP, EjercicioAPP, CuentaAPP) VALUES "
                "('2024-09-01', 'Alimentación', -30000, 2024, 'Ñandú')");
        Conexion().Execute("INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL, CuentaCONL) VALUES ('Año', 1, 'Ñandú')");
        if (c.version < 2) {
            // The periodic entries are not related to their concepts yet.
            Conexion().SetForeignKeys(false);
            Conexion().ExecuteScript(
                "CREATE TABLE APUPER_v1 (CodigoAPP INTEGER PRIMARY KEY AUTOINCREMENT, FechaAPP TEXT, ConceptoAPP TEXT COLLATE NOCASE, "
                "DescripcionAPP TEXT, ImporteAPP INTEGER, EjercicioAPP INTEGER, NotasAPP TEXT CHECK (length(NotasAPP) <= 255), "
                "CuentaAPP TEXT COLLATE NOCASE); INSERT INTO APUPER_v1 SELECT * FROM APUPER; DROP TABLE APUPER; "
                "ALTER TABLE APUPER_v1 RENAME TO APUPER");
            Conexion().SetForeignKeys(true);
        }
        Conexion().Execute("UPDATE VERSIONES SET VersionVER = ?", {c.version});
        Conexion().Execute("PRAGMA user_version = 2");  // the build that upper-cased the references only
        t.session.startAsAnonymousUser();
        ModBD::AbrirConexion();
        ASSERT_TRUE(Conexion().IsOpen()) << t.prompter.messages().join("\n").toStdString();
        const auto numero = [](const char* sql) { return Conexion().Scalar(QString::fromUtf8(sql)).toLongLong(); };
        EXPECT_EQ(numero("SELECT VersionVER FROM VERSIONES"), 3);
        EXPECT_EQ(numero("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON IN ('ALIMENTACIÓN', 'AÑO') COLLATE BINARY"), 2);
        EXPECT_EQ(numero("SELECT count(*) FROM CUENTAS WHERE NombreCUE IN ('ÑANDÚ', 'CAJA') COLLATE BINARY"), 2);
        EXPECT_EQ(numero("SELECT count(*) FROM APUNTES a JOIN CONCEPTOS c ON a.ConceptoAPU = c.CodigoCON"), 2) << "every entry joins";
        EXPECT_EQ(numero("SELECT count(*) FROM APUNTES a JOIN CUENTAS c ON a.CuentaAPU = c.NombreCUE"), 2);
        EXPECT_EQ(numero("SELECT count(*) FROM APUPER WHERE ConceptoAPP = 'ALIMENTACIÓN' AND CuentaAPP = 'ÑANDÚ'"), c.periodica ? 1 : 0)
            << "the periodic entry is kept, under its concept's name";
        EXPECT_EQ(numero("SELECT count(*) FROM CONCEPTOSLINEAS WHERE ConceptoCONL = 'AÑO' AND CuentaCONL = 'ÑANDÚ'"), 1);
        EXPECT_EQ(numero("SELECT count(*) FROM pragma_foreign_key_check"), 0);
        EXPECT_TRUE(ModConceptos::TieneApuntes(QStringLiteral("Alimentación")));
        EXPECT_TRUE(ModCuentas::TieneApuntes(QStringLiteral("ñandú")));
        const CondicionSql filtro = Extracto::ComoSql(Extracto::CondicionConcepto(QStringLiteral("ALIMENTACIÓN")));
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE " + filtro.sql, filtro.params).toInt(), 1)
            << "the journal's filter";
        ASSERT_TRUE(ModConceptos::Modificar(QStringLiteral("ALIMENTACIÓN"),
                                            {QStringLiteral("Comida"), QString(), QStringLiteral("GASTO"), QString()}));
        EXPECT_EQ(numero("SELECT count(*) FROM APUNTES WHERE ConceptoAPU = 'COMIDA'"), 1) << "the rename carries the entry";
        EXPECT_EQ(numero("PRAGMA user_version"), DbConnection::FormatoNombres);
        Conexion().Close();
        EXPECT_EQ(SqliteTool::IntegrityCheck(t.dbPath()), QStringLiteral("ok"));
    }
}

// Names of accounts and concepts that are not stored upper-cased, in a file whose mark says it is
// current (another program wrote them there): every opening upper-cases them with the rows that
// name them, also an opening that does not read the file whole, and also when only a row that
// names an account spells it so.
TEST(CaseBlindNamesTest, NamesNotStoredUpperCasedAreUpperCasedAtEveryOpeningWhateverTheMark) {
    const QString cuentaYApunte = QStringLiteral(
        "INSERT INTO CUENTAS (NombreCUE) VALUES ('año'); INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, "
        "CuentaAPU) VALUES ('2024-01-02', 'LUZ', 70000, 2024, 'año');");
    const QString apunte = QStringLiteral(
        "INSERT INTO CUENTAS (NombreCUE) VALUES ('AÑO'); INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, "
        "CuentaAPU) VALUES ('2024-01-02', 'LUZ', 70000, 2024, 'año');");
    const struct {
        const char* name;
        QString sql;
        bool anotadoComoCerrado;
    } cases[] = {
        {"an account and its entry", cuentaYApunte, false},
        {"the same in a file noted as closed normally", cuentaYApunte, true},
        {"an entry only", apunte, false},
        {"an entry only, in a file noted as closed normally", apunte, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase t;
        Conexion().Close();
        const QString path = t.dbPath();
        ASSERT_EQ(SqliteTool::Run(path, c.sql + QStringLiteral("SELECT 'hecho';")), QStringLiteral("hecho"));
        ASSERT_EQ(SqliteTool::Run(path, "PRAGMA user_version;"), QString::number(DbConnection::FormatoNombres));
        if (c.anotadoComoCerrado) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            f.close();
            CierreLimpio::Anotar(QFileInfo(path).absoluteFilePath());
        }
        abrir(Conexion(), path);
        EXPECT_EQ(Conexion().ComprobadoEntero(), !c.anotadoComoCerrado);
        const auto numero = [](const char* sql) { return Conexion().Scalar(QString::fromUtf8(sql)).toLongLong(); };
        EXPECT_EQ(numero("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'AÑO' COLLATE BINARY"), 1);
        EXPECT_EQ(numero("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'AÑO' COLLATE BINARY"), 1);
        EXPECT_EQ(Module1::SaldoActual(QStringLiteral("AÑO")), M("7"));
        EXPECT_EQ(numero("PRAGMA user_version"), DbConnection::FormatoNombres);
        Conexion().Close();
        EXPECT_EQ(SqliteTool::IntegrityCheck(path), QStringLiteral("ok"));
    }
}

// Two concepts (or accounts) that become one name once upper-cased, in a file of an earlier build
// or in one whose mark says it is current: the user is told, both named, and offered to give the
// later ones names of their own. No refuses the file, saying how to have them given, and leaves it
// as it was; Yes gives them, each with the rows that spell it as its row does, and the file opens
// with its names in their stored form, no row lost.
TEST(CaseBlindNamesTest, TwoNamesThatBecomeOneAreGivenNamesOfTheirOwnOrTheFileIsRefusedWhateverTheMark) {
    for (const int marca : {2, DbConnection::FormatoNombres}) {
        SCOPED_TRACE(marca);
        TestDatabase t;
        Conexion().Execute("INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('Año', 'GASTO'), ('AÑO', 'INGRESO')");
        Conexion().Execute("INSERT INTO CUENTAS (NombreCUE) VALUES ('Ñandú'), ('ÑANDÚ'), ('ñandú')");
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
            "('2024-01-02', 'AÑO', 10000, 2024, 'ñandú'), ('2024-01-03', 'Año', -20000, 2024, 'ÑANDÚ'), "
            "('2024-01-04', 'año', -30000, 2024, 'Ñandú')");
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP, EjercicioAPP, CuentaAPP) VALUES ('2024-09-01', 'AÑO', 1, 2024, "
            "'ñandú')");
        Conexion().Execute(
            "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES ('año', 5, '2024-01-01', 2024), "
            "('AÑO', 7, '2024-01-01', 2024)");
        Conexion().Execute(QStringLiteral("PRAGMA user_version = %1").arg(marca));
        Conexion().Close();
        const QString repetidos =
            QStringLiteral("La base de datos ") + QDir::toNativeSeparators(t.dbPath()) +
            QStringLiteral(
                " tiene cuentas que solo se distinguen por sus mayúsculas y minúsculas («Ñandú», «ÑANDÚ» y «ñandú») y "
                "conceptos que solo se distinguen por sus mayúsculas y minúsculas («Año» y «AÑO»), que Velmora no puede tener "
                "por separado: guarda los nombres en mayúsculas.");
        const QByteArray antes = ReadWholeFile(t.dbPath());

        t.prompter.answer(Vb::No);
        const VbError e = openError(t.dbPath());
        EXPECT_EQ(e.number(), ErrNum::ProviderError);
        EXPECT_EQ(e.description(), repetidos + QStringLiteral(" No se ha abierto. Para abrirla, pulse Aceptar y acepte que Velmora "
                                                              "cambie esos nombres; o indique otra base de datos."));
        ASSERT_EQ(t.prompter.calls.size(), 1);
        EXPECT_EQ(t.prompter.calls[0].style, Vb::YesNo | Vb::Question);
        EXPECT_EQ(
            t.prompter.calls[0].prompt,
            repetidos + QStringLiteral(
                            "\r\n\r\nVelmora puede darles nombres distintos sin perder nada: «ÑANDÚ» pasará a llamarse «ÑANDÚ (2)»; "
                            "«ñandú» pasará a llamarse «ÑANDÚ (3)»; «AÑO» pasará a llamarse «AÑO (2)», cada uno con los apuntes, apuntes "
                            "periódicos y presupuestos que lo nombran así. Después podrá cambiar esos nombres en Cuentas "
                            "Bancarias o en Conceptos Contables.\r\n\r\n¿Desea cambiar esos nombres y abrir la base de datos?"));
        EXPECT_EQ(ReadWholeFile(t.dbPath()), antes);

        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        abrir(Conexion(), t.dbPath());
        const auto filas = [](const char* sql) {
            QStringList out;
            for (const auto& f : Conexion().Query(QString::fromUtf8(sql)).Rows()) {
                QStringList valores;
                for (const QVariant& v : f) valores << Recordset::toText(v);
                out << valores.join(QLatin1Char('|'));
            }
            return out;
        };
        EXPECT_EQ(filas("SELECT NombreCUE FROM CUENTAS WHERE NombreCUE LIKE '%NDÚ%' ORDER BY rowid"),
                  QStringList({"ÑANDÚ", "ÑANDÚ (2)", "ÑANDÚ (3)"}));
        EXPECT_EQ(filas("SELECT CodigoCON, TipoCON FROM CONCEPTOS WHERE CodigoCON LIKE 'A%' ORDER BY rowid"),
                  QStringList({"AÑO|GASTO", "AÑO (2)|INGRESO"}));
        EXPECT_EQ(filas("SELECT ConceptoAPU, CuentaAPU FROM APUNTES ORDER BY FechaAPU"),
                  QStringList({"AÑO (2)|ÑANDÚ (3)", "AÑO|ÑANDÚ (2)", "AÑO|ÑANDÚ"}));
        EXPECT_EQ(filas("SELECT ConceptoAPP, CuentaAPP FROM APUPER"), QStringList({"AÑO (2)|ÑANDÚ (3)"}));
        EXPECT_EQ(filas("SELECT ConceptoPRE, ImportePRE FROM PRESUPUESTO ORDER BY ImportePRE"), QStringList({"AÑO|5", "AÑO (2)|7"}));
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM pragma_foreign_key_check").toInt(), 0);
        Conexion().Close();

        // Once only: the next opening asks nothing and writes nothing.
        const QByteArray despues = ReadWholeFile(t.dbPath());
        t.prompter.clear();
        abrir(Conexion(), t.dbPath());
        Conexion().Close();
        EXPECT_TRUE(t.prompter.calls.isEmpty());
        EXPECT_EQ(ReadWholeFile(t.dbPath()), despues);
    }
}

// Damaged pages anywhere in the file: the program says so, suggests restoring a backup, and
// writes nothing into the file.
TEST(RefusedFileTest, AFileWithDamagedPagesIsRefusedAndLeftAsItIs) {
    TestDatabase t;
    fill(3000);
    Conexion().Close();
    const QString path = t.dbPath();
    ASSERT_GT(SqliteTool::Run(path, "PRAGMA page_count;").toInt(), 20);
    ASSERT_NO_FATAL_FAILURE(damageMiddlePage(path));
    t.expectDamaged(path);
    const QByteArray before = fingerprint(path);

    const VbError e = openError(path);
    EXPECT_EQ(e.number(), ErrNum::ProviderError);
    // In Spanish only: the engine's own words are not added.
    EXPECT_EQ(e.description(), QStringLiteral("La base de datos ") + path +
                                   QStringLiteral(" está dañada y no se usará. Restaure su última copia de seguridad (Herramientas, "
                                                  "Restaurar Copia de Seguridad) o indique otra base de datos."));
    EXPECT_EQ(fingerprint(path), before);
    EXPECT_FALSE(QFile::exists(path + "-journal"));

    // At start-up the path dialog says why, and names its own restore, the menus being out of
    // reach; without another path the program ends.
    ScriptedDataDialogs dialogs;
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", path);
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
    EXPECT_EQ(dialogs.reasons, QStringList{QStringLiteral("La base de datos ") + path +
                                           QStringLiteral(" está dañada y no se usará. Restaure su última copia de seguridad con el botón "
                                                          "\"Restaurar Copia de Seguridad...\" de esta ventana, o indique otra base de "
                                                          "datos.")});
    EXPECT_EQ(fingerprint(path), before);
}

// Damage where the file lists its tables comes out of the first question the opening asks: the
// file is refused as damaged, with the restore suggested, not as a file of another program.
TEST(RefusedFileTest, AFileWhoseListOfTablesIsDamagedIsRefusedAsDamaged) {
    TestDatabase t;
    Conexion().Close();
    const QString path = t.dbPath();
    {
        // The first page's own header, after the file's, is given a kind of page there is none of.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(100));
        f.write(QByteArray(1, '\0'));
    }
    t.expectDamaged(path);
    const QByteArray before = fingerprint(path);
    DbConnection db(QStringLiteral("probe"));
    try {
        db.Open(path);
        ADD_FAILURE() << "a damaged file opened";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::ProviderError);
        EXPECT_EQ(e.description(), SqliteResult::TextoDanada(path));
    }
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.Danada());
    EXPECT_EQ(fingerprint(path), before);
}

// Every page is read at an opening unless the file is exactly as the program left it when it
// last closed it normally: a later change by any other program, one too close to the program's
// own last write to tell by its timestamp, and a run that never closed it (the note is dropped at
// each opening) all bring the whole-file check back.
TEST(StartUpCheckTest, OnlyAFileLeftAsTheProgramClosedItIsNotReadWhole) {
    TestDatabase t;
    fill(3000);
    Conexion().Close();
    const QString path = t.dbPath();
    // The program's own writes are older than any timestamp tick.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-3600);
    auto envejecer = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
    };
    auto abrirYCerrar = [&](bool* entero) {
        DbConnection db(QStringLiteral("probe"));
        db.Open(path);
        *entero = db.ComprobadoEntero();
    };
    bool entero = false;
    envejecer();
    abrirYCerrar(&entero);
    EXPECT_TRUE(entero) << "a file with no note of a normal close";
    abrirYCerrar(&entero);
    EXPECT_FALSE(entero) << "the file as the program closed it";

    // While one connection has it open there is no note: a run that ends without closing leaves
    // none either.
    {
        DbConnection abierta(QStringLiteral("open"));
        abierta.Open(path);
        EXPECT_FALSE(abierta.ComprobadoEntero());
        abrirYCerrar(&entero);
        EXPECT_TRUE(entero) << "a file another connection holds open";
    }
    abrirYCerrar(&entero);
    EXPECT_FALSE(entero);

    // The sqlite3 tool changes a row; even with the old modification time put back, the header's
    // change counter tells.
    SqliteTool::Run(path, "UPDATE APUNTES SET NotasAPU = 'otra' WHERE CodigoAPU = 1;");
    envejecer();
    abrirYCerrar(&entero);
    EXPECT_TRUE(entero) << "a file the sqlite3 tool wrote";
    abrirYCerrar(&entero);
    EXPECT_FALSE(entero);

    // A write of the program just before its close cannot be told from a change a moment later.
    {
        DbConnection db(QStringLiteral("probe"));
        db.Open(path);
        db.Execute("UPDATE APUNTES SET NotasAPU = 'nueva' WHERE CodigoAPU = 2");
    }
    abrirYCerrar(&entero);
    EXPECT_TRUE(entero) << "a file closed right after a write";
}

// A pipe put in the database's place while the program runs is never opened by its close: the
// open would wait for a writer that never comes, and the program would never end. A watcher opens
// the pipe's other end whenever someone waits on it, so that the close ends either way.
TEST(StartUpCheckTest, APipePutInTheDatabasesPlaceIsNeverOpenedByTheClose) {
    TestDatabase t;
    const QString path = t.dbPath();
    ASSERT_TRUE(Conexion().IsOpen());
    ASSERT_TRUE(QFile::rename(path, path + ".aparte"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::atomic<bool> fin{false}, abierta{false};
    std::thread vigia([&] {
        const QByteArray nativa = QFile::encodeName(path);
        while (!fin) {
            // Opens only while a reader has the pipe open.
            const int fd = ::open(nativa.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                abierta = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    Conexion().Close();
    fin = true;
    vigia.join();
    EXPECT_FALSE(abierta) << "the close opened the pipe";
    EXPECT_FALSE(Conexion().IsOpen());
    EXPECT_EQ(SettingsStore::GetSetting(CierreLimpio::Archivo(), "Cierres", path), QString()) << "no note of a normal close";
}

// Damage after a normal close changes the file behind the program's back: it is still refused.
TEST(StartUpCheckTest, AFileDamagedAfterANormalCloseIsRefused) {
    TestDatabase t;
    fill(3000);
    Conexion().Close();
    const QString path = t.dbPath();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    {
        DbConnection db(QStringLiteral("probe"));
        db.Open(path);
    }
    ASSERT_NO_FATAL_FAILURE(damageMiddlePage(path));
    t.expectDamaged(path);
    const QByteArray before = fingerprint(path);
    const VbError e = openError(path);
    EXPECT_TRUE(e.description().startsWith(SqliteResult::TextoDanada(path))) << e.description().toStdString();
    EXPECT_EQ(fingerprint(path), before);
}

TEST(RefusedFileTest, AFileOfANewerVersionIsRefusedAndLeftAsItIs) {
    TestDatabase t;
    t.addAccount("CAJA");
    Conexion().Close();
    const QString path = t.dbPath();
    // Written by a later program: a version this one does not know, in a file it would otherwise
    // reindex on opening.
    EXPECT_EQ(SqliteTool::Run(path, "UPDATE VERSIONES SET VersionVER = 4; PRAGMA user_version = 0; SELECT 'hecho';"),
              QStringLiteral("hecho"));
    const QByteArray before = fingerprint(path);

    const VbError e = openError(path);
    EXPECT_EQ(e.number(), ErrNum::ProviderError);
    EXPECT_EQ(e.description(), DbOpening::TextoVersionNueva(path, 4));
    EXPECT_TRUE(e.description().contains("más reciente"));
    EXPECT_EQ(fingerprint(path), before);

    ScriptedDataDialogs dialogs;
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", path);
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
    EXPECT_EQ(dialogs.reasons, QStringList({DbOpening::TextoVersionNueva(path, 4)}));
    EXPECT_EQ(fingerprint(path), before);
    EXPECT_EQ(SqliteTool::Run(path, "SELECT VersionVER FROM VERSIONES;"), QStringLiteral("4"));
}

// A file of an earlier build must be reindexed, or have its names upper-cased, before it is used:
// one that cannot be written is refused with the reason in Spanish, and left as it was.
TEST(RefusedFileTest, AnOldFileThatCannotBeWrittenIsRefusedWithItsReason) {
    for (const char* marca : {"PRAGMA user_version = 0; SELECT 'hecho';", "PRAGMA user_version = 1; SELECT 'hecho';"}) {
        SCOPED_TRACE(marca);
        TestDatabase t;
        t.addAccount("CAJA");
        Conexion().Close();
        const QString path = t.dbPath();
        EXPECT_EQ(SqliteTool::Run(path, marca), QStringLiteral("hecho"));
        const ArchivoSoloLectura soloLectura(path);
        ASSERT_TRUE(soloLectura.ok()) << "the file can still be written";
        const QByteArray before = fingerprint(path);

        const VbError e = openError(path);
        EXPECT_EQ(e.number(), ErrNum::ProviderError);
        EXPECT_EQ(e.description(), DbOpening::TextoSoloLectura(path));
        EXPECT_EQ(fingerprint(path), before);
    }
}

// The path dialog of start-up always says why the file was refused; a path that opens ends the
// questions.
TEST(RefusedFileTest, ThePathDialogSaysWhyEachFileWasRefused) {
    TestEnvironment env;
    const QString good = env.path("buena/VMDB2.mdb");
    QDir().mkpath(env.path("buena"));
    {
        DbConnection maker(QStringLiteral("maker"));
        Schema::CreateDatabase(maker, good);
    }
    const QString missing = env.path("perdida.mdb");
    const QString foreign = env.path("ajena.mdb");
    SqliteTool::Run(foreign, "CREATE TABLE OTRA (x INTEGER);");
    const QString text = env.path("texto.mdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    ScriptedDataDialogs dialogs;
    for (const QString& p : {foreign, text, env.programFolder(), good}) dialogs.answerPath(p);
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", missing);
    ModBD::AbrirConexion();
    EXPECT_EQ(dialogs.reasons,
              QStringList({DbOpening::TextoFalta(missing), DbOpening::TextoNoVelmora(foreign), DbOpening::TextoNoVelmora(text),
                           QStringLiteral("No se puede usar ") + env.programFolder() +
                               QStringLiteral(" como base de datos: es una carpeta, no un archivo.")}));
    EXPECT_EQ(Conexion().Path(), good);
    Conexion().Close();
}

// Dates are stored as "yyyy-MM-dd": a year outside 1 to 9999 would neither sort nor read back.
TEST(RefusedValueTest, DatesOutsideTheYears1To9999AreRefused) {
    TestDatabase t;
    t.addConcept("LUZ", "GASTO");
    t.addAccount("CAJA");
    for (const QDate& d : {QDate(10000, 1, 1), QDate(-5, 6, 1), QDate(-1, 12, 31)}) {
        SCOPED_TRACE(d.year());
        try {
            BDreg().AnadirApunte(d, "LUZ", "x", "GASTO", M("1"), QString(), "CAJA");
            ADD_FAILURE() << "stored";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::DateOutOfRange);
            EXPECT_TRUE(e.description().contains(QString::number(d.year()))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 0);
    for (const QDate& d : {QDate(1, 1, 1), QDate(9999, 12, 31)}) BDreg().AnadirApunte(d, "LUZ", "x", "GASTO", M("1"), QString(), "CAJA");
    const Recordset rs = Conexion().Query("SELECT FechaAPU FROM APUNTES ORDER BY FechaAPU");
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Rows()[0][0].toString(), QStringLiteral("0001-01-01"));
    EXPECT_EQ(rs.Rows()[1][0].toString(), QStringLiteral("9999-12-31"));
}
