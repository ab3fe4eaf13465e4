// Compaction while another program writes into the database, and a compaction killed halfway:
// no transaction that committed is ever lost, the other program's writes all land, and nothing
// like a second copy of the data is left behind.

#include "SecondConnection.h"
#include "SqliteTool.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

void fill(int entries) {
    DbTransaction t(Conexion());
    for (int i = 0; i < entries; ++i)
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
            "VALUES (?, 'LUZ', ?, ?, 2024, ?, 'CAJA')",
            {QDate(2024, 1, 1).addDays(i % 366), QString("Recibo %1").arg(i), -100 * (i + 1), QString(150, QChar('n'))});
    // Room for the compaction to give back.
    Conexion().Execute("DELETE FROM APUNTES WHERE CodigoAPU % 3 = 0");
    t.Commit();
}

QByteArray journal(DbConnection& db) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    const Recordset rs = db.Query("SELECT * FROM APUNTES ORDER BY CodigoAPU");
    for (const auto& row : rs.Rows())
        for (const QVariant& v : row) h.addData(v.toString().toUtf8() + '|');
    return h.result();
}

const char* const kChildPath = "VELMORA_COMPACTAR_EN";

}  // namespace

TEST(CompactionSafetyTest, AnotherProgramWritingMeanwhileLosesNothing) {
    TestDatabase t;
    // A user who finds the database busy waits and retries.
    EsperaBloqueo::SetBusyTimeout(200);
    Conexion().Close();
    Conexion().Open(t.dbPath());
    fill(2000);
    const int before = Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt();
    const auto otros = [] { return Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE DescripcionAPU LIKE 'otro %'").toInt(); };
    // The other program: small transactions of a few rows, each waiting for the lock as long as
    // it takes; it stops at its first failure. It gets a batch of them before each compaction,
    // while a third program holds the database's write lock, so that the whole batch waits; that
    // lock goes when the compaction asks whether to begin, and the other program's transactions
    // then commit while the compaction runs, however fast this machine writes. Whole transactions
    // only, for one cut short would hold its lock while it waits for the rest.
    const int rounds = 4, transactionsPerRound = 60, rows = 5;
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), t.dbPath()});
    ASSERT_TRUE(writer.waitForStarted(30000));
    writer.write(".bail on\n.timeout 30000\n");

    std::unique_ptr<SecondConnection> tercero;
    int overlapped = 0, written = 0;
    t.prompter.onMessage = [&](const PromptCall& c) {
        if (c.style == (Vb::YesNo | Vb::Question)) {
            // The compaction starts while the other program still has transactions of the round
            // to commit: they wait for its lock, and must land in the file the compaction leaves.
            if (otros() < written) ++overlapped;
            tercero.reset();
            return Vb::Yes;
        }
        return c.style == (Vb::RetryCancel | Vb::Exclamation) ? Vb::Retry : Vb::OK;
    };
    for (int round = 0; round < rounds; ++round) {
        // The batch before has landed whole: the new one waits in full.
        QElapsedTimer espera;
        espera.start();
        while (otros() < written && espera.elapsed() < 60000) QThread::msleep(10);
        ASSERT_EQ(otros(), written) << writer.readAll().toStdString();
        tercero = std::make_unique<SecondConnection>(t.dbPath());
        ASSERT_TRUE(tercero->exec(QStringLiteral("BEGIN IMMEDIATE")));
        QString batch;
        for (int n = 0; n < transactionsPerRound; ++n) {
            batch += QStringLiteral("BEGIN;\n");
            for (int r = 0; r < rows; ++r)
                batch += QStringLiteral(
                             "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) "
                             "VALUES ('2024-05-01', 'LUZ', 'otro %1', -1, 2024, 'CAJA');\n")
                             .arg(++written);
            batch += QStringLiteral("COMMIT;\n");
        }
        writer.write(batch.toUtf8());
        while (writer.bytesToWrite() > 0 && writer.waitForBytesWritten(30000)) {
        }
        ModBD::CompactarDB();
        ASSERT_FALSE(tercero) << "the compaction did not ask";
    }
    writer.closeWriteChannel();
    writer.waitForFinished(60000);
    t.prompter.onMessage = nullptr;
    const QString output = QString::fromUtf8(writer.readAll());
    EXPECT_EQ(writer.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    EXPECT_EQ(overlapped, rounds);  // the writes and the compactions did overlap
    EsperaBloqueo::SetBusyTimeout(5000);
    for (const QString& m : t.prompter.messages())
        EXPECT_TRUE(m.startsWith("Va a dar comienzo") || m == "Base de Datos Correctamente Compactada" ||
                    m == EsperaBloqueo::TextoBloqueada(t.dbPath()))
            << m.toStdString();

    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), before + written);
    EXPECT_EQ(Conexion().Scalar("SELECT count(DISTINCT DescripcionAPU) FROM APUNTES WHERE DescripcionAPU LIKE 'otro %'").toInt(), written);
    EXPECT_TRUE(QDir(t.programFolder()).entryList({"DBT_*"}).isEmpty());
}

// The compaction runs in a process of its own, killed at several moments: each time the database
// opens afterwards with every row it had, sound, and the folders hold no copy of it.
TEST(CompactionSafetyTest, AKilledCompactionLeavesTheDatabaseWholeAndNoCopy) {
    if (qEnvironmentVariableIsSet(kChildPath)) {
        // The child: compacts the database of the given folder, saying when it starts.
        ScriptedPrompter yes;  // every question answered with its first button
        Prompter::setInstance(&yes);
        TestSession sesion(qEnvironmentVariable(kChildPath));  // the anonymous user, in the given folder
        ModBD::AbrirConexion();
        std::printf("compactando\n");
        std::fflush(stdout);
        ModBD::CompactarDB();
        std::printf("hecho\n");
        std::fflush(stdout);
        Prompter::setInstance(nullptr);
        return;
    }
    TestDatabase t;
    fill(40000);
    const QByteArray before = journal(Conexion());
    Conexion().Close();
    const QString scratch = t.path("tmp");
    QDir().mkpath(scratch);

    for (int delay : {0, 40, 120, 250, 400, 700}) {
        SCOPED_TRACE(delay);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildPath), t.programFolder());
        environment.insert(QStringLiteral("TMPDIR"), scratch);  // where SQLite and Qt put their temporary files
        environment.insert(QStringLiteral("SQLITE_TMPDIR"), scratch);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CompactionSafetyTest.AKilledCompactionLeavesTheDatabaseWholeAndNoCopy")});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray said;
        while (!said.contains("compactando") && child.waitForReadyRead(60000)) said += child.readAllStandardOutput();
        ASSERT_TRUE(said.contains("compactando")) << said.toStdString();
        QThread::msleep(delay);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(30000);

        // Only the database, and perhaps the journal that takes it back to before the compaction.
        QStringList files = QDir(t.programFolder()).entryList(QDir::Files);
        files.removeAll("VMDB2.mdb");
        files.removeAll("VMDB2.mdb-journal");
        EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();
        QDirIterator it(scratch, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            EXPECT_LT(QFileInfo(f).size(), 64 * 1024) << f.toStdString();
        }

        DbConnection db(QStringLiteral("despues"));
        db.Open(t.dbPath());
        EXPECT_EQ(journal(db), before);
        EXPECT_EQ(db.Scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
        db.Close();
        EXPECT_FALSE(QFile::exists(t.dbPath() + "-journal"));
    }
}
