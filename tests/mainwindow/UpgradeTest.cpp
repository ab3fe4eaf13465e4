// The schema version check and the three upgrades, over files of every older version.

#include "CraftedArchive.h"
#include "OldDatabases.h"
#include "ScriptedDataDialogs.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/DbOpening.h"
#include "data/db/Schema.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "widgets/FrmCargando.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

namespace {

const QString kQuestion = QStringLiteral("La Base de Datos necesita ser actualizada. ¿Desea Continuar?");
QString done(int n) { return QStringLiteral("La Base de Datos ha sido Actualizada con Exito a la versión ") + QString::number(n); }

FrmCargando* visibleProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FrmCargando*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// A program folder with an old database configured for the anonymous user.
class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.session.startAsAnonymousUser();
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", dbPath());
        // A setting of the old shared layout that the settings re-layout moves.
        SettingsStore::SaveSetting(App::Title, "Settings", "Picture", "fondo.bmp");
        // What the user sees around each message: the progress window's text, if one is up.
        env.prompter.onMessage = [this](const PromptCall& c) {
            FrmCargando* w = visibleProgressWindow();
            windowAtMessage[c.prompt] =
                w ? w->LblEstado->text() + QStringLiteral(" | ") + QString::number(w->ProgressBar->value()) : QStringLiteral("-");
            return 0;
        };
    }
    void TearDown() override { Conexion().Close(); }

    QString dbPath() const { return env.path("VMDB2.mdb"); }
    QString dumpPath() const { return env.path("Volcado240615.log"); }
    int version() { return Conexion().Scalar("SELECT VersionVER FROM VERSIONES").toInt(); }
    int count(const char* sql) { return Conexion().Scalar(QString::fromLatin1(sql)).toInt(); }
    QStringList periodicCodes() {
        QStringList out;
        const Recordset rs = Conexion().Query("SELECT CodigoAPP FROM APUPER ORDER BY CodigoAPP");
        for (const auto& r : rs.Rows()) out << r[0].toString();
        return out;
    }
    bool hasRelation(const char* table, const char* parent) {
        return Conexion()
                   .Scalar("SELECT count(*) FROM pragma_foreign_key_list(?) WHERE \"table\" = ? COLLATE NOCASE",
                           {QString::fromLatin1(table), QString::fromLatin1(parent)})
                   .toInt() > 0;
    }
    QString pictureMovedTo() {
        if (!SettingsStore::GetSetting(App::Title, "Settings", "Picture").isEmpty()) return QStringLiteral("Settings");
        return SettingsStore::GetSetting(App::Title, "DESCONOCIDO\\Settings", "Picture").isEmpty() ? QStringLiteral("?")
                                                                                                   : QStringLiteral("DESCONOCIDO");
    }
    // Everything a complete upgrade leaves: the layout of version 3 and the user's rows.
    // Rows of CONCEPTOSLINEAS are dropped by upgrade 1 only.
    void expectVersion3Layout(int linesKept = 0, int printRowsKept = 0) {
        EXPECT_EQ(version(), 3);
        EXPECT_EQ(count("SELECT count(*) FROM VERSIONES"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM CONCEPTOSLINEAS"), linesKept);
        const QStringList lines = Conexion().Columns("CONCEPTOSLINEAS");
        for (const char* c : {"DescripcionCONL", "NotasCONL", "CuentaCONL"}) EXPECT_TRUE(lines.contains(c)) << c;
        EXPECT_TRUE(hasRelation("CONCEPTOSLINEAS", "CUENTAS"));
        EXPECT_TRUE(hasRelation("APUPER", "CONCEPTOS"));
        EXPECT_EQ(Conexion().Columns("TMPPRINT"),
                  QStringList({"FechaTMP", "ConceptoTMP", "DescripcionTMP", "CuentaTMP", "NotasTMP", "ImporteTMP", "SaldoTMP"}));
        const Recordset types = Conexion().Query(
            "SELECT name, type, \"notnull\" FROM pragma_table_info('TMPPRINT') "
            "WHERE name IN ('ImporteTMP', 'SaldoTMP')");
        for (const auto& r : types.Rows()) {
            EXPECT_EQ(r[1].toString(), QStringLiteral("INTEGER")) << r[0].toString().toStdString();
            EXPECT_EQ(r[2].toInt(), 0);
        }
        EXPECT_EQ(count("SELECT count(*) FROM TMPPRINT"), printRowsKept);
        // Entries, accounts, concepts and the periodic entries with a concept (in any case) or
        // without one are kept; orphans are gone.
        EXPECT_EQ(count("SELECT count(*) FROM APUNTES"), 3);
        EXPECT_EQ(count("SELECT count(*) FROM CUENTAS"), 2);
        EXPECT_EQ(count("SELECT count(*) FROM CONCEPTOS"), 3);
        EXPECT_EQ(periodicCodes(), QStringList({"1", "2", "4"}));
        EXPECT_EQ(Conexion().Scalar("SELECT ImporteAPP FROM APUPER WHERE CodigoAPP = 2").toLongLong(), -610000);
        EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'IX_APUPER_Fecha'"), 1);
        EXPECT_EQ(Conexion().Scalar("PRAGMA foreign_keys").toInt(), 1);
        EXPECT_EQ(Conexion().Scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        // What the upgrades made is the program's own: a backup of it is restored.
        EXPECT_EQ(Schema::ObjetosAjenos(Conexion()), QStringList());
    }

    TestEnvironment env;
    QMap<QString, QString> windowAtMessage;
};

}  // namespace

TEST_F(UpgradeTest, ACurrentFileOpensWithoutQuestionOrWindow) {
    DbConnection maker(QStringLiteral("maker"));
    Schema::CreateDatabase(maker, dbPath());
    maker.Close();
    ModBD::AbrirConexion();
    EXPECT_TRUE(Conexion().IsOpen());
    EXPECT_TRUE(env.prompter.calls.isEmpty());
    EXPECT_EQ(version(), 3);
}

TEST_F(UpgradeTest, AFileWithoutVersionTableIsBroughtToVersion3AfterOneQuestion) {
    OldDatabase::Create(dbPath(), 0);
    ModBD::AbrirConexion();

    const QStringList messages = env.prompter.messages();
    ASSERT_EQ(messages.size(), 5) << messages.join("\n").toStdString();
    EXPECT_EQ(messages[0], done(1));  // the first upgrade is not asked for
    EXPECT_EQ(messages[1], kQuestion);
    EXPECT_TRUE(messages[2].startsWith("Existían registros en la tabla"));
    EXPECT_EQ(messages[3], done(2));
    EXPECT_EQ(messages[4], done(3));
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Mensaje del Sistema"));
    EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Information);
    EXPECT_EQ(env.prompter.calls[1].style, Vb::YesNo);
    EXPECT_EQ(env.prompter.calls[1].title, QStringLiteral("Velmora"));

    // The orphans are named once their deletion has committed, before upgrade 2 says it is done;
    // each closing message comes after its window has gone.
    EXPECT_EQ(windowAtMessage[messages[2]], QStringLiteral("-"));
    for (int n : {1, 2, 3}) EXPECT_EQ(windowAtMessage[done(n)], QStringLiteral("-"));
    EXPECT_EQ(visibleProgressWindow(), nullptr);

    expectVersion3Layout();
    QFile dump(dumpPath());
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.readAll(), QByteArray(OldDatabase::kOrphanLine3) + OldDatabase::kOrphanLine5);
    EXPECT_TRUE(messages[2].endsWith(dumpPath()));

    // The settings of the old shared layout went to the anonymous user, between upgrades 2 and 3.
    EXPECT_EQ(pictureMovedTo(), QStringLiteral("DESCONOCIDO"));
    EXPECT_EQ(SettingsStore::GetSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos"), dbPath());

    // Autonumbers go on after the highest number ever given, also across the rebuilt table.
    Conexion().Execute("INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP) VALUES ('2025-01-01', 'LUZ', 0)");
    EXPECT_EQ(Conexion().LastInsertId(), 7);
    Conexion().Execute("INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU) VALUES ('2025-01-01', 'LUZ', 0)");
    EXPECT_EQ(Conexion().LastInsertId(), 5);

    // The next open finds the file current.
    env.prompter.clear();
    ModBD::AbrirConexion();
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST_F(UpgradeTest, TheNewRelationsCascadeAndRefuseOrphans) {
    OldDatabase::Create(dbPath(), 0);
    ModBD::AbrirConexion();
    ASSERT_EQ(version(), 3);
    auto refused = [](const QString& sql) {
        try {
            Conexion().Execute(sql);
        } catch (const VbError& e) {
            return e.number() == ErrNum::ProviderError;
        }
        return false;
    };
    EXPECT_TRUE(refused("INSERT INTO APUPER (ConceptoAPP) VALUES ('NADA')"));
    EXPECT_TRUE(refused("INSERT INTO CONCEPTOSLINEAS (CuentaCONL) VALUES ('NADIE')"));

    Conexion().Execute("INSERT INTO CONCEPTOSLINEAS (CuentaCONL) VALUES ('BANCO')");
    Conexion().Execute("UPDATE CUENTAS SET NombreCUE = 'BANCO NUEVO' WHERE NombreCUE = 'BANCO'");
    EXPECT_EQ(Conexion().Scalar("SELECT CuentaCONL FROM CONCEPTOSLINEAS").toString(), QStringLiteral("BANCO NUEVO"));
    Conexion().Execute("UPDATE CONCEPTOS SET CodigoCON = 'ELECTRICIDAD' WHERE CodigoCON = 'LUZ'");
    EXPECT_EQ(count("SELECT count(*) FROM APUPER WHERE ConceptoAPP = 'ELECTRICIDAD'"), 2);  // also the one written "luz"
    EXPECT_EQ(count("SELECT count(*) FROM APUNTES WHERE ConceptoAPU = 'LUZ'"), 3);
    Conexion().Execute("DELETE FROM CONCEPTOS WHERE CodigoCON = 'ELECTRICIDAD'");
    EXPECT_EQ(periodicCodes(), QStringList({"4"}));
    Conexion().Execute("DELETE FROM CUENTAS WHERE NombreCUE = 'BANCO NUEVO'");
    EXPECT_EQ(count("SELECT count(*) FROM CONCEPTOSLINEAS"), 0);
}

TEST_F(UpgradeTest, AnsweringNoKeepsTheFileAndAsksAgainAtTheNextOpen) {
    OldDatabase::Create(dbPath(), 0);
    env.prompter.answer(Vb::OK);  // closing message of upgrade 1
    env.prompter.answer(Vb::No);
    ModBD::AbrirConexion();
    EXPECT_EQ(env.prompter.messages(), QStringList({done(1), kQuestion}));
    EXPECT_EQ(version(), 1);
    EXPECT_TRUE(hasRelation("CONCEPTOSLINEAS", "CUENTAS"));
    EXPECT_FALSE(hasRelation("APUPER", "CONCEPTOS"));
    EXPECT_EQ(periodicCodes(), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(Conexion().Columns("TMPPRINT").contains("ImpAltTMP"));
    EXPECT_FALSE(QFile::exists(dumpPath()));
    EXPECT_EQ(pictureMovedTo(), QStringLiteral("Settings"));

    env.prompter.clear();
    env.prompter.answer(Vb::No);
    ModBD::AbrirConexion();
    EXPECT_EQ(env.prompter.messages(), QStringList({kQuestion}));
    EXPECT_EQ(version(), 1);
}

// A file whose version row asks for upgrades is not written before the answer: No leaves it byte
// for byte as it was, its names ("luz" beside LUZ), the name indexes of an earlier build and the
// indexes this build adds included, and the program goes on with it; the question comes back at
// the next opening, whose Yes brings the names with the upgrades.
TEST_F(UpgradeTest, AnsweringNoLeavesAFileWithAVersionRowByteForByteAsItWas) {
    const struct {
        const char* name;
        int version;
        OldDatabase::VersionRow row;
    } cases[] = {
        {"version row 0", 0, OldDatabase::VersionRow::Zero},
        {"no version row", 0, OldDatabase::VersionRow::NoRow},
        {"version 1", 1, OldDatabase::VersionRow::Missing},
        {"version 2", 2, OldDatabase::VersionRow::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Conexion().Close();
        QFile::remove(dbPath());
        env.prompter.clear();
        OldDatabase::Create(dbPath(), c.version, c.row);
        const QByteArray antes = ReadWholeFile(dbPath());
        for (int apertura = 0; apertura < 2; ++apertura) {
            env.prompter.answer(Vb::No);
            ModBD::AbrirConexion();
            ASSERT_TRUE(Conexion().IsOpen());
            EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUPER WHERE ConceptoAPP = 'luz' COLLATE BINARY").toInt(), 1);
            Conexion().Close();
            EXPECT_EQ(ReadWholeFile(dbPath()), antes) << "opening " << apertura;
        }
        EXPECT_EQ(env.prompter.messages(), QStringList({kQuestion, kQuestion}));
    }
    env.prompter.clear();
    ModBD::AbrirConexion();
    EXPECT_EQ(env.prompter.messages(), QStringList({kQuestion, done(3)}));
    EXPECT_EQ(version(), 3);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUPER WHERE ConceptoAPP = 'LUZ' COLLATE BINARY").toInt(), 2);
    EXPECT_EQ(Conexion().Scalar("PRAGMA user_version").toInt(), DbConnection::FormatoNombres);
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'IX_APUNTES_Concepto'"), 1) << "this build's indexes";
}

TEST_F(UpgradeTest, EachStartingVersionRunsOnlyTheUpgradesItLacks) {
    struct Case {
        const char* name;
        int version;
        OldDatabase::VersionRow row;
        QStringList messages;  // after the question
        bool orphansDumped;
        QString pictureIn;
    };
    const QList<Case> cases = {
        {"version row 0", 0, OldDatabase::VersionRow::Zero, {done(1), "dump", done(2), done(3)}, true, "DESCONOCIDO"},
        // A version table without a row is taken for the oldest version (an empty value is the
        // current one: see VersionValuesOverCurrentAndOldTables).
        {"no version row", 0, OldDatabase::VersionRow::NoRow, {done(1), "dump", done(2), done(3)}, true, "DESCONOCIDO"},
        {"version 1", 1, OldDatabase::VersionRow::Missing, {"dump", done(2), done(3)}, true, "DESCONOCIDO"},
        {"version 2", 2, OldDatabase::VersionRow::Missing, {done(3)}, false, "Settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conexion().Close();
        QFile::remove(dbPath());
        QFile::remove(dumpPath());
        SettingsStore::DeleteSection(App::Title, "DESCONOCIDO");
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", dbPath());
        SettingsStore::SaveSetting(App::Title, "Settings", "Picture", "fondo.bmp");
        env.prompter.clear();
        OldDatabase::Create(dbPath(), c.version, c.row);

        ModBD::AbrirConexion();
        QStringList expected = {kQuestion};
        for (const QString& m : c.messages) expected << m;
        QStringList seen = env.prompter.messages();
        for (QString& m : seen)
            if (m.startsWith("Existían")) m = "dump";
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(QFile::exists(dumpPath()), c.orphansDumped);
        EXPECT_EQ(pictureMovedTo(), c.pictureIn);
        expectVersion3Layout(c.version >= 1 ? 2 : 0);
    }
}

TEST_F(UpgradeTest, UpgradesRunAgainOverAnUpgradedFile) {
    OldDatabase::Create(dbPath(), 0);
    ModBD::AbrirConexion();
    ASSERT_EQ(version(), 3);
    Conexion().Execute("INSERT INTO CONCEPTOSLINEAS (CuentaCONL, DescripcionCONL) VALUES ('CAJA', 'otra vez')");
    Conexion().Execute("INSERT INTO TMPPRINT (FechaTMP, ImporteTMP) VALUES ('x', 1)");
    Conexion().Execute("UPDATE VERSIONES SET VersionVER = 0");

    env.prompter.clear();
    ModBD::AbrirConexion();
    EXPECT_EQ(env.prompter.messages(), QStringList({kQuestion, done(1), done(2), done(3)}));  // no orphans left to dump
    // Tables that have each upgrade's shape keep their rows: only the version row is written.
    expectVersion3Layout(1, 1);

    // Upgrade 3 alone, twice, over a file that has its columns already.
    env.prompter.clear();
    ModBD::ActualizarDBa3();
    ModBD::ActualizarDBa3();
    EXPECT_EQ(env.prompter.messages(), QStringList({done(3), done(3)}));
    expectVersion3Layout(1, 1);
}

// Whatever VERSIONES holds, no upgrade runs over tables that have the shape it makes: the
// household's concept lines, periodic entries and print rows stay. An empty value is the current
// version (nothing runs, nothing is asked); a missing row is the oldest, and its upgrades only
// write the version row back where the tables are current; a text is no version at all, and the
// file is refused, unchanged. Tables of version 0 under each value: the value decides.
TEST_F(UpgradeTest, VersionValuesOverCurrentAndOldTables) {
    enum Tablas { Actuales, Antiguas };
    struct Case {
        const char* name;
        Tablas tablas;
        const char* valor;  // VersionVER as SQL; nullptr: no row
        QStringList messages;
        const char* versionAfter;  // typeof and value
        int linesAfter;
        bool refused = false;
    };
    const QStringList all = {kQuestion, done(1), done(2), done(3)};
    const QList<Case> cases = {
        {"current tables, empty value", Actuales, "NULL", {}, "null:", 2},
        {"current tables, no row", Actuales, nullptr, all, "integer:3", 2},
        {"current tables, 0", Actuales, "0", all, "integer:3", 2},
        {"current tables, 1", Actuales, "1", {kQuestion, done(2), done(3)}, "integer:3", 2},
        {"current tables, 2", Actuales, "2", {kQuestion, done(3)}, "integer:3", 2},
        {"current tables, 3", Actuales, "3", {}, "integer:3", 2},
        {"current tables, 3.9", Actuales, "3.9", {}, "real:3.9", 2},
        {"current tables, text", Actuales, "'tres'", {}, "text:tres", 2, true},
        {"old tables, empty value", Antiguas, "NULL", {}, "null:", 2},
        {"old tables, no row", Antiguas, nullptr, {kQuestion, done(1), "dump", done(2), done(3)}, "integer:3", 0},
        {"old tables, 0", Antiguas, "0", {kQuestion, done(1), "dump", done(2), done(3)}, "integer:3", 0},
        {"old tables, 1", Antiguas, "1", {kQuestion, "dump", done(2), done(3)}, "integer:3", 2},
        {"old tables, 2", Antiguas, "2", {kQuestion, done(3)}, "integer:3", 2},
        {"old tables, 3", Antiguas, "3", {}, "integer:3", 2},
        {"old tables, 3.9", Antiguas, "3.9", {}, "real:3.9", 2},
        {"old tables, text", Antiguas, "'tres'", {}, "text:tres", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conexion().Close();
        QFile::remove(dbPath());
        QFile::remove(dumpPath());
        env.prompter.clear();
        if (c.tablas == Antiguas) {
            OldDatabase::Create(dbPath(), 0, OldDatabase::VersionRow::NoRow);
        } else {
            DbConnection maker(QStringLiteral("maker"));
            Schema::CreateDatabase(maker, dbPath());
            maker.Execute("INSERT INTO CUENTAS (NombreCUE) VALUES ('BANCO'), ('CAJA')");
            maker.Execute(
                "INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL, DescripcionCONL, CuentaCONL) VALUES "
                "('LUZ', 10, 'uno', 'BANCO'), ('LUZ', 20, 'dos', 'CAJA')");
            maker.Execute("INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP) VALUES ('2024-07-01', 'TRASPASO', -1)");
            maker.Execute("INSERT INTO TMPPRINT (FechaTMP, ImporteTMP) VALUES ('x', 1)");
            maker.Close();
        }
        {
            DbConnection set(QStringLiteral("set"));
            set.Open(dbPath());
            set.Execute("DELETE FROM VERSIONES");
            if (c.valor) set.Execute(QStringLiteral("INSERT INTO VERSIONES (VersionVER) VALUES (%1)").arg(QLatin1String(c.valor)));
        }
        const QByteArray before = ReadWholeFile(dbPath());

        if (c.refused) {
            QString said;
            DbConnection probe(QStringLiteral("probe"));
            try {
                probe.Open(dbPath());
            } catch (const VbError& e) {
                said = e.description();
            }
            EXPECT_FALSE(probe.IsOpen());
            EXPECT_EQ(said, DbOpening::TextoVersionIlegible(dbPath(), QStringLiteral("«tres»")));
            EXPECT_EQ(ReadWholeFile(dbPath()), before) << "a refused file is not written";
            continue;
        }
        ModBD::AbrirConexion();
        QStringList seen = env.prompter.messages();
        for (QString& m : seen)
            if (m.startsWith("Existían")) m = "dump";
        EXPECT_EQ(seen, c.messages);
        EXPECT_EQ(Conexion().Scalar("SELECT typeof(VersionVER) || ':' || ifnull(VersionVER, '') FROM VERSIONES").toString(),
                  QLatin1String(c.versionAfter));
        EXPECT_EQ(count("SELECT count(*) FROM VERSIONES"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM CONCEPTOSLINEAS"), c.linesAfter);
        if (c.tablas == Actuales) {
            EXPECT_EQ(count("SELECT count(*) FROM APUPER"), 1);
            EXPECT_EQ(count("SELECT count(*) FROM TMPPRINT"), 1);
            EXPECT_FALSE(QFile::exists(dumpPath()));
            EXPECT_EQ(Schema::ObjetosAjenos(Conexion(), Schema::CurrentVersion), QStringList()) << "the tables are as they were";
        }
        if (c.messages.isEmpty() && c.tablas == Actuales) {
            Conexion().Close();
            EXPECT_EQ(ReadWholeFile(dbPath()), before) << "nothing ran";
        } else if (c.messages.isEmpty()) {
            // Nothing ran (the indexes the windows read through are added to any file).
            EXPECT_EQ(Conexion().Columns("CONCEPTOSLINEAS").size(), 3);
            EXPECT_FALSE(hasRelation("APUPER", "CONCEPTOS"));
            EXPECT_TRUE(Conexion().Columns("TMPPRINT").contains("ImpAltTMP"));
        }
    }
}

TEST_F(UpgradeTest, AFailureInsideAnUpgradeLeavesTheFileAtItsOldVersion) {
    struct Case {
        const char* name;
        int version;
        const char* trap;  // makes one step in the middle of the upgrade fail
        int columnsOfLines;
    };
    const QList<Case> cases = {
        // Upgrade 1 fails writing its version row, after its columns and relation were made.
        {"upgrade 1", 0, "CREATE TRIGGER trampa BEFORE INSERT ON VERSIONES BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END", 3},
        // Upgrade 2 fails deleting the orphans, after it wrote them to the dump.
        {"upgrade 2", 1, "CREATE TRIGGER trampa BEFORE DELETE ON APUPER BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conexion().Close();
        QFile::remove(dbPath());
        env.prompter.clear();
        OldDatabase::Create(dbPath(), c.version, OldDatabase::VersionRow::Zero);
        {
            DbConnection db(QStringLiteral("trap"));
            db.Open(dbPath());
            db.ExecuteScript(QString::fromLatin1(c.trap));
        }
        EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
        const QStringList messages = env.prompter.messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(std::none_of(messages.begin(), messages.end(), [](const QString& m) { return m.contains("con Exito"); }));
        // The report names the refusal by the engine's code (a trigger's), in Spanish.
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& m) { return m.contains("(código 1811 de SQLite)"); }))
            << messages.join("\n").toStdString();
        EXPECT_EQ(visibleProgressWindow(), nullptr);

        Conexion().Close();
        DbConnection db(QStringLiteral("check"));
        db.Open(dbPath());
        EXPECT_EQ(db.Scalar("SELECT VersionVER FROM VERSIONES").toInt(), c.version);
        EXPECT_EQ(db.Columns("CONCEPTOSLINEAS").size(), c.columnsOfLines);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM CONCEPTOSLINEAS").toInt(), 2);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM APUPER").toInt(), 5);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM pragma_foreign_key_list('APUPER')").toInt(), 0);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE '%_nueva'").toInt(), 0);
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM APUNTES").toInt(), 3);
        // Nothing was deleted, so no dump log says so, and no half-made one is left.
        EXPECT_FALSE(QFile::exists(dumpPath()));
        EXPECT_TRUE(QDir(env.programFolder()).entryList({"Volcado*"}).isEmpty());
        EXPECT_TRUE(std::none_of(messages.begin(), messages.end(), [](const QString& m) { return m.startsWith("Existían registros"); }));
    }
}

// After No at the upgrades' question an older file keeps the names an earlier build wrote
// ("año"). An entry posted to that account is stored under the name its row holds: the account's
// balance has it, and no entry names an account the file does not have.
TEST_F(UpgradeTest, AfterNoAnEntryPostedToAnAccountOfAnEarlierBuildStaysInItsBalance) {
    OldDatabase::Create(dbPath(), 2);
    {
        SecondConnection antigua(dbPath());
        antigua.exec(QString::fromUtf8("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo')"));
    }
    env.prompter.answer(Vb::No);
    ModBD::AbrirConexion();
    ASSERT_EQ(version(), 2);
    const QString anio = QString::fromUtf8("año");
    ASSERT_TRUE(ModCuentas::Nombres().contains(anio));
    BDreg().AnadirApunte(QDate(2024, 2, 1), "LUZ", "x", "GASTO", M("9.99"), QString(), anio);
    Module1::FormatosMonedas();
    for (const ModCuentas::Cuenta& c : ModCuentas::Lista()) {
        if (c.nombre != anio) continue;
        EXPECT_EQ(c.saldo.Texto(Module1::session().FormatoMonedaPrincipal), QString::fromUtf8("-9,99 €"));
    }
    EXPECT_EQ(count("SELECT count(*) FROM APUNTES WHERE CuentaAPU NOT IN (SELECT NombreCUE FROM CUENTAS)"), 0);
}

// Two accounts that differ only in case ("año" beside "AÑO", as an earlier build could leave them)
// keep no household out: at the start the user is asked whether the later one may take a name of
// its own. No leaves the file as it was and the path dialog, which holds its path, says how to
// have it renamed; the same path given there asks again, and Yes renames it, with its entries, and opens the file.
TEST_F(UpgradeTest, TwoAccountsThatDifferOnlyInCaseAreRenamedWithTheUsersConsentAtTheStart) {
    OldDatabase::Create(dbPath(), 2);
    {
        SecondConnection antigua(dbPath());
        antigua.exec(QString::fromUtf8(
            "INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo'), ('AÑO', 'Efectivo');"
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) VALUES "
            "('2024-05-01', 'LUZ', 'vieja', -10000, 2024, '', 'año'), ('2024-05-02', 'LUZ', 'nueva', -20000, 2024, '', 'AÑO')"));
    }
    const QByteArray antes = ReadWholeFile(dbPath());
    ScriptedDataDialogs dialogs;
    dialogs.answerPath(dbPath());
    bool cambiar = false;
    env.prompter.onMessage = [&](const PromptCall& c) {
        if (!c.prompt.startsWith(QStringLiteral("La base de datos "))) return int(Vb::No);  // the upgrades
        if (cambiar) return int(Vb::Yes);
        cambiar = true;
        // Nothing written before the answer.
        EXPECT_EQ(ReadWholeFile(dbPath()), antes);
        return int(Vb::No);
    };
    ModBD::AbrirConexion();
    ASSERT_TRUE(Conexion().IsOpen());
    ASSERT_EQ(dialogs.reasons.size(), 1);
    EXPECT_TRUE(dialogs.reasons[0].endsWith(
        QStringLiteral("No se ha abierto. Para abrirla, pulse Aceptar y acepte que Velmora cambie esos nombres; o indique otra "
                       "base de datos.")))
        << dialogs.reasons[0].toStdString();
    EXPECT_EQ(dialogs.refused, QStringList{dbPath()});  // offered again in the path box
    const QStringList mensajes = env.prompter.messages();
    ASSERT_EQ(mensajes.size(), 3);
    EXPECT_EQ(mensajes[0], mensajes[1]);
    EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8("«AÑO» pasará a llamarse «AÑO (2)»"))) << mensajes[0].toStdString();
    EXPECT_EQ(mensajes[2], kQuestion);
    EXPECT_EQ(version(), 2);
    const auto filas = [](const char* sql) { return Conexion().Scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(filas("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'año' COLLATE BINARY AND DescripcionAPU = 'vieja'"), 1);
    EXPECT_EQ(filas("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'AÑO (2)' COLLATE BINARY AND DescripcionAPU = 'nueva'"), 1);
    EXPECT_EQ(filas("SELECT count(*) FROM CUENTAS WHERE NombreCUE IN ('año', 'AÑO (2)') COLLATE BINARY"), 2);

    // The next start asks only about the upgrades.
    env.prompter.clear();
    ModBD::AbrirConexion();
    EXPECT_EQ(env.prompter.messages(), QStringList{kQuestion});
    EXPECT_EQ(dialogs.reasons.size(), 1);
}
