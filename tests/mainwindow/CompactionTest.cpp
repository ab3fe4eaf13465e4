// Compaction of the database file.

#include "CraftedArchive.h"
#include "ScriptedDataDialogs.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/db/Schema.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "widgets/FrmCargando.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>

namespace {

class CompactionTest : public ::testing::Test {
protected:
    void SetUp() override { env.session.startAsAnonymousUser(); }
    void TearDown() override { Conexion().Close(); }

    // A database at `path` that had many entries and lost most of them, the last ones included.
    void makeThinnedDatabase(const QString& path) {
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", path);
        Schema::CreateDatabase(Conexion(), path);
        DbTransaction t(Conexion());
        for (int i = 1; i <= 3000; ++i)
            Conexion().Execute(
                "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
                "VALUES ('2024-03-01', 'TRASPASO', ?, ?, 2024, ?, 'CAJA')",
                {QString("Movimiento %1").arg(i), i * 100, QString(200, QChar('n'))});
        Conexion().Execute("DELETE FROM APUNTES WHERE CodigoAPU % 50 <> 0 OR CodigoAPU > 2950");
        t.Commit();
    }
    // Every row of the journal, as a fingerprint.
    QByteArray journal() {
        QCryptographicHash h(QCryptographicHash::Sha256);
        const Recordset rs = Conexion().Query("SELECT * FROM APUNTES ORDER BY CodigoAPU");
        for (const auto& row : rs.Rows())
            for (const QVariant& v : row) h.addData(v.toString().toUtf8() + '|');
        return h.result();
    }
    QStringList leftovers(const QString& folder) { return QDir(folder).entryList({"DBT_*"}, QDir::AllEntries | QDir::NoDotAndDotDot); }

    TestEnvironment env;  // the clock stands at 10:30:00: the copy is "DBT_3000.mdb"
};

}  // namespace

TEST_F(CompactionTest, AnsweringNoChangesNothing) {
    makeThinnedDatabase(env.path("VMDB2.mdb"));
    const qint64 size = QFileInfo(env.path("VMDB2.mdb")).size();
    env.prompter.answer(Vb::No);
    ModBD::CompactarDB();
    ASSERT_EQ(env.prompter.calls.size(), 1);
    EXPECT_TRUE(env.prompter.calls[0].prompt.endsWith("\r\n¿Desea Continuar?"));
    EXPECT_TRUE(env.prompter.calls[0].prompt.startsWith("Va a dar comienzo el proceso de Compactación de la Base de Datos."));
    EXPECT_EQ(env.prompter.calls[0].style, Vb::YesNo | Vb::Question);
    EXPECT_FALSE(FrmCargando::instance().isVisible());
    EXPECT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(QFileInfo(env.path("VMDB2.mdb")).size(), size);
}

TEST_F(CompactionTest, TheFileShrinksAndKeepsEveryRowAndAutonumber) {
    // In the program folder, and in a folder of its own: the copy is made beside the database.
    for (const QString& folder : {env.programFolder(), env.path("otra carpeta/")}) {
        SCOPED_TRACE(folder.toStdString());
        Conexion().Close();
        QDir().mkpath(folder);
        const QString path = folder + "VMDB2.mdb";
        QFile::remove(path);
        env.prompter.clear();
        makeThinnedDatabase(path);
        const QByteArray before = journal();
        Conexion().Close();
        const qint64 size = QFileInfo(path).size();
        // A file named as the copies of another program's compaction: the database is compacted
        // in place, so no such name is made, replaced or removed.
        QFile stale(folder + "DBT_3000.mdb");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("restos");
        stale.close();
        ModBD::AbrirConexion();

        QString windowAtEnd;
        env.prompter.onMessage = [&](const PromptCall& c) {
            if (c.prompt.startsWith("Base de Datos")) windowAtEnd = FrmCargando::instance().isVisible() ? "visible" : "oculta";
            return 0;
        };
        ModBD::CompactarDB();
        env.prompter.onMessage = nullptr;

        ASSERT_EQ(env.prompter.messages().size(), 2);
        EXPECT_EQ(env.prompter.calls[1].prompt, QStringLiteral("Base de Datos Correctamente Compactada"));
        EXPECT_EQ(env.prompter.calls[1].style, Vb::OKOnly);
        EXPECT_EQ(env.prompter.calls[1].title, QStringLiteral("Velmora"));
        EXPECT_EQ(windowAtEnd, QStringLiteral("oculta"));
        EXPECT_EQ(FrmCargando::instance().LblEstado->text(), QStringLiteral("Compactando las Tablas..."));

        EXPECT_LT(QFileInfo(path).size(), size / 2);
        EXPECT_EQ(leftovers(folder), QStringList({"DBT_3000.mdb"}));
        QFile::remove(folder + "DBT_3000.mdb");
        EXPECT_TRUE(leftovers(env.programFolder()).isEmpty());
        ASSERT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(Conexion().Path(), path);
        EXPECT_EQ(journal(), before);
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 59);
        Conexion().Execute("INSERT INTO APUNTES (FechaAPU, ImporteAPU) VALUES ('2024-04-01', 0)");
        EXPECT_EQ(Conexion().LastInsertId(), 3001);
    }
}

// Another program reads the database and the user gives up waiting: nothing is compacted, the
// original is opened again untouched and the program goes on.
TEST_F(CompactionTest, ACompactionAbandonedAtALockReopensTheUntouchedOriginal) {
    const QString path = env.path("VMDB2.mdb");
    makeThinnedDatabase(path);
    const QByteArray before = journal();
    const qint64 size = QFileInfo(path).size();
    EsperaBloqueo::SetBusyTimeout(150);
    SecondConnection other(path);
    other.holdReadLock();
    env.prompter.answer(Vb::Yes);
    env.prompter.answer(Vb::Cancel);

    ModBD::CompactarDB();  // the program goes on

    EsperaBloqueo::SetBusyTimeout(5000);
    const QStringList messages = env.prompter.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], EsperaBloqueo::TextoBloqueada(path));
    EXPECT_EQ(env.prompter.calls[1].style, Vb::RetryCancel | Vb::Exclamation);
    EXPECT_FALSE(FrmCargando::instance().isVisible());
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Path(), path);
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_EQ(journal(), before);
    other.commit();
    Conexion().Execute("INSERT INTO APUNTES (FechaAPU, ImporteAPU) VALUES ('2024-04-01', 0)");
    EXPECT_EQ(Conexion().LastInsertId(), 3001);
}

// Another program holds BEGIN EXCLUSIVE: the program says at once that it waits, asks, and
// Cancelar abandons the compaction with no further message: no error, no second question, no path
// dialog. The file is as it was, byte for byte, and the session goes on on it.
TEST_F(CompactionTest, CancelarAtAnotherProgramsExclusiveLockLeavesTheFileAndTheSession) {
    const QString path = env.path("VMDB2.mdb");
    makeThinnedDatabase(path);
    const QByteArray before = journal();
    EsperaBloqueo::SetBusyTimeout(150);
    QByteArray file;
    {
        SecondConnection other(path);
        other.holdExclusiveLock();
        file = ReadWholeFile(path);
        ScriptedDataDialogs dialogs;
        env.prompter.answer(Vb::Yes);
        env.prompter.answer(Vb::Cancel);

        ModBD::CompactarDB();

        EXPECT_EQ(dialogs.avisos, QStringList({EsperaBloqueo::TextoEsperando(path), QString()}));
        EXPECT_TRUE(dialogs.reasons.isEmpty()) << "no path dialog";
        EXPECT_EQ(ReadWholeFile(path), file);
    }
    EsperaBloqueo::SetBusyTimeout(5000);
    const QStringList messages = env.prompter.messages();
    ASSERT_EQ(messages.size(), 2) << messages.join(" | ").toStdString();
    EXPECT_EQ(messages[1], EsperaBloqueo::TextoBloqueada(path));
    EXPECT_FALSE(FrmCargando::instance().isVisible());
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Path(), path);
    EXPECT_EQ(journal(), before);
    Conexion().Execute("INSERT INTO APUNTES (FechaAPU, ImporteAPU) VALUES ('2024-04-01', 0)");
    EXPECT_EQ(Conexion().LastInsertId(), 3001);
}

// Another program takes the database the moment the compaction is stored, before the check of
// the version that follows it, and the user gives up waiting: the "Espere..." window goes, and
// the last word says the file was compacted (the lock's question said nothing would be saved) and
// that only the check was left for the next opening. The session goes on on the compacted file.
TEST_F(CompactionTest, CancelarAfterTheCompactionWasStoredSaysItWasDone) {
    const QString path = env.path("VMDB2.mdb");
    makeThinnedDatabase(path);
    const QByteArray before = journal();
    const qint64 size = QFileInfo(path).size();
    EsperaBloqueo::SetBusyTimeout(150);
    SecondConnection other(path);
    // Called by the engine as each statement of the program's connection ends.
    struct Tras {
        SecondConnection* otro;
        bool tomado = false;
    } tras{&other};
    sqlite3_trace_v2(
        Conexion().Handle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void* ctx, void* p, void*) {
            auto* t = static_cast<Tras*>(ctx);
            if (!t->tomado && QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(p))) == "VACUUM") {
                t->otro->holdExclusiveLock();
                t->tomado = true;
            }
            return 0;
        },
        &tras);
    QString ventanaAlFinal;
    env.prompter.onMessage = [&](const PromptCall& c) {
        if (c.prompt.startsWith("Base de Datos")) ventanaAlFinal = FrmCargando::instance().isVisible() ? "visible" : "oculta";
        if (c.prompt == EsperaBloqueo::TextoBloqueada(path)) return int(Vb::Cancel);
        return int(Vb::Yes);
    };

    ModBD::CompactarDB();

    sqlite3_trace_v2(Conexion().Handle(), 0, nullptr, nullptr);
    other.commit();
    EsperaBloqueo::SetBusyTimeout(5000);
    EXPECT_TRUE(tras.tomado);
    const QStringList messages = env.prompter.messages();
    ASSERT_EQ(messages.size(), 3) << messages.join(" | ").toStdString();
    EXPECT_EQ(messages[1], EsperaBloqueo::TextoBloqueada(path));
    EXPECT_EQ(messages[2], "Base de Datos Correctamente Compactada\r\n\r\nLa compactación de " + path +
                               " ya estaba terminada y guardada. Lo que no se ha hecho es la comprobación de su versión que la sigue: "
                               "se hará la próxima vez que se abra la base de datos.");
    EXPECT_EQ(ventanaAlFinal, "oculta");
    EXPECT_FALSE(FrmCargando::instance().isVisible());
    EXPECT_LT(QFileInfo(path).size(), size / 2);
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(journal(), before);
}

// The "Espere..." window is drawn while the compaction waits for another program's lock, also
// after the lock question lay over it and the user chose Reintentar: nothing else draws it until
// the wait is over.
TEST_F(CompactionTest, TheWaitWindowIsDrawnWhileTheCompactionWaitsForALock) {
    const QString path = env.path("VMDB2.mdb");
    makeThinnedDatabase(path);
    EsperaBloqueo::SetBusyTimeout(150);
    SecondConnection other(path);
    other.holdExclusiveLock();
    struct Pintadas : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } pintadas;
    QLabel* texto = FrmCargando::instance().LblEstado;
    texto->installEventFilter(&pintadas);
    QList<int> alPreguntar;
    QStringList textos;
    env.prompter.onMessage = [&](const PromptCall& c) {
        if (c.prompt != EsperaBloqueo::TextoBloqueada(path)) return int(Vb::Yes);
        alPreguntar << pintadas.n;
        textos << texto->text();
        return int(alPreguntar.size() == 1 ? Vb::Retry : Vb::Cancel);
    };

    ModBD::CompactarDB();

    texto->removeEventFilter(&pintadas);
    EsperaBloqueo::SetBusyTimeout(5000);
    ASSERT_EQ(alPreguntar.size(), 2);
    EXPECT_EQ(textos, QStringList({"Compactando las Tablas...", "Compactando las Tablas..."}));
    EXPECT_GT(alPreguntar[0], 0);
    EXPECT_GT(alPreguntar[1], alPreguntar[0]) << "drawn again as the wait went on";
    EXPECT_FALSE(FrmCargando::instance().isVisible());
}
