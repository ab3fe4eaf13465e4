// Backups and restores beside another program that holds the database's lock: each waits for it
// as every operation of the program waits (the notice at once, then Reintentar or Cancelar), a
// restore never replaces the file under another program's transaction, and Cancelar leaves the
// database and any earlier archive byte for byte as they were.

#include "CraftedArchive.h"
#include "NumeroDeError.h"
#include "ScriptedDataDialogs.h"
#include "SecondConnection.h"
#include "TestDatabase.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class CopiaBloqueoTest : public ::testing::Test {
protected:
    CopiaBloqueoTest() { EsperaBloqueo::SetBusyTimeout(150); }
    ~CopiaBloqueoTest() override { EsperaBloqueo::SetBusyTimeout(5000); }

    TestDatabase db;
    ScriptedDataDialogs dialogs;
    QTemporaryDir copias;

    QString copia(const QString& name) const { return copias.filePath(name); }
    // The questions about another program's lock, each the one a posting asks.
    int lockQuestions() const {
        int n = 0;
        for (const PromptCall& c : db.prompter.calls) {
            if (c.prompt != EsperaBloqueo::TextoBloqueada(db.dbPath())) continue;
            EXPECT_EQ(c.style, Vb::RetryCancel | Vb::Exclamation);
            ++n;
        }
        return n;
    }
    QStringList expectedNotices(int waits) const {
        QStringList out;
        for (int i = 0; i < waits; ++i) out << EsperaBloqueo::TextoEsperando(db.dbPath()) << QString();
        return out;
    }
};

}  // namespace

// Another program holds BEGIN EXCLUSIVE and has not written yet. Cancelar leaves the database as
// it was; Reintentar once the other program has committed puts the backup in place, and that
// program's write went into the database it wrote to, not into a file already swapped away.
TEST_F(CopiaBloqueoTest, ARestoreWaitsForAnotherProgramsTransactionAndAsks) {
    db.addAccount(QStringLiteral("COPIA"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    db.addAccount(QStringLiteral("ACTUAL"));
    Conexion().Close();
    const QByteArray antes = ReadWholeFile(db.dbPath());

    SecondConnection otro(db.dbPath());
    otro.holdExclusiveLock();
    {
        CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
        db.prompter.answer(Vb::Cancel);
        EXPECT_EQ(NumeroDeError([&] { r.Sustituir(); }), ErrNum::DatabaseLocked);
        EXPECT_FALSE(r.Sustituida());
    }
    EXPECT_EQ(lockQuestions(), 1);
    EXPECT_EQ(dialogs.avisos, expectedNotices(1)) << "told at once that it waits, and why";
    EXPECT_EQ(ReadWholeFile(db.dbPath()), antes);
    EXPECT_FALSE(QFileInfo::exists(db.dbPath() + "-journal"));

    // The other program writes and commits while the user reads the question; Reintentar.
    db.prompter.clear();
    dialogs.avisos.clear();
    bool escrito = false;
    db.prompter.onMessage = [&](const PromptCall& c) {
        if (c.prompt != EsperaBloqueo::TextoBloqueada(db.dbPath())) return 0;
        escrito = otro.exec(QStringLiteral("INSERT INTO CUENTAS (NombreCUE) VALUES ('AJENA'); COMMIT"));
        return int(Vb::Retry);
    };
    {
        CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
        r.Sustituir();
        EXPECT_TRUE(r.Sustituida());
    }
    db.prompter.onMessage = nullptr;
    EXPECT_TRUE(escrito) << "the other program's transaction ended in the file it began in";
    EXPECT_EQ(lockQuestions(), 1);
    Conexion().Open(db.dbPath());
    EXPECT_EQ(cuentas(), QStringList{"COPIA"});
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
}

// Another program in the middle of a write, its journal beside the database: the restore waits for
// it as every operation waits for another program's lock (the notice at once, then Reintentar or
// Cancelar). Cancelar leaves the database, and the other program's transaction, as they were;
// Reintentar once that program has committed puts the backup in place.
TEST_F(CopiaBloqueoTest, ARestoreBesideAnUnfinishedWriteWaitsAsEveryOperationAndAsks) {
    db.addAccount(QStringLiteral("COPIA"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    db.addAccount(QStringLiteral("ACTUAL"));
    Conexion().Close();
    SecondConnection escritor(db.dbPath());
    ASSERT_TRUE(escritor.exec(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO CUENTAS (NombreCUE) VALUES ('AJENA')")));
    ASSERT_TRUE(QFileInfo::exists(db.dbPath() + "-journal"));
    const QByteArray antes = ReadWholeFile(db.dbPath());
    {
        CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
        db.prompter.answer(Vb::Retry);  // still writing: asked again
        db.prompter.answer(Vb::Cancel);
        EXPECT_EQ(NumeroDeError([&] { r.Sustituir(); }), ErrNum::DatabaseLocked);
        EXPECT_FALSE(r.Sustituida());
    }
    EXPECT_EQ(lockQuestions(), 2);
    EXPECT_EQ(dialogs.avisos, expectedNotices(2)) << "each wait told at once";
    EXPECT_EQ(ReadWholeFile(db.dbPath()), antes);
    EXPECT_TRUE(QFileInfo::exists(db.dbPath() + "-journal")) << "the other program's write goes on";

    db.prompter.clear();
    dialogs.avisos.clear();
    db.prompter.onMessage = [&](const PromptCall& c) {
        if (c.prompt != EsperaBloqueo::TextoBloqueada(db.dbPath())) return 0;
        escritor.commit();
        return int(Vb::Retry);
    };
    {
        CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
        r.Sustituir();
        EXPECT_TRUE(r.Sustituida());
    }
    db.prompter.onMessage = nullptr;
    EXPECT_EQ(lockQuestions(), 1);
    Conexion().Open(db.dbPath());
    EXPECT_EQ(cuentas(), QStringList{"COPIA"});
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
}

// The lock taken before the program closes its own connection: Cancelar there leaves that
// connection open, and the idle connection does not stand in the way of the swap.
TEST_F(CopiaBloqueoTest, TheRestoresLockIsTakenWhileTheProgramsConnectionIsStillOpen) {
    db.addAccount(QStringLiteral("COPIA"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    {
        SecondConnection otro(db.dbPath());
        otro.holdExclusiveLock();
        CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
        db.prompter.answer(Vb::Cancel);
        EXPECT_EQ(NumeroDeError([&] { r.Bloquear(); }), ErrNum::DatabaseLocked);
        EXPECT_TRUE(Conexion().IsOpen());
    }
    EXPECT_TRUE(cuentas().isEmpty());
    CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
    r.Bloquear();
    Conexion().Close();
    r.Sustituir();
    EXPECT_EQ(lockQuestions(), 1);
    Conexion().Open(db.dbPath());
    EXPECT_EQ(cuentas(), QStringList{"COPIA"});
}

// A backup while another program holds BEGIN EXCLUSIVE: the notice at once, then the question;
// Cancelar (3218) leaves the earlier archive as it was, Reintentar once the lock is gone writes
// the new one.
TEST_F(CopiaBloqueoTest, ABackupWaitsForAnotherProgramsLockAndAsks) {
    db.addAccount(QStringLiteral("CAJA"));
    WriteWholeFile(copia("copia.bak"), "la copia de ayer");
    SecondConnection otro(db.dbPath());
    otro.holdExclusiveLock();

    db.prompter.answer(Vb::Retry);  // still held: asked again
    db.prompter.answer(Vb::Cancel);
    EXPECT_EQ(NumeroDeError([&] { CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb")); }),
              ErrNum::DatabaseLocked);
    EXPECT_EQ(lockQuestions(), 2);
    EXPECT_EQ(dialogs.avisos, expectedNotices(2)) << "each wait told at once";
    EXPECT_EQ(ReadWholeFile(copia("copia.bak")), QByteArray("la copia de ayer"));
    EXPECT_EQ(FilesBelow(copias.path()), QStringList{"copia.bak"});

    db.prompter.clear();
    db.prompter.onMessage = [&](const PromptCall& c) {
        if (c.prompt != EsperaBloqueo::TextoBloqueada(db.dbPath())) return 0;
        otro.commit();
        return int(Vb::Retry);
    };
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    db.prompter.onMessage = nullptr;
    EXPECT_EQ(lockQuestions(), 1);
    EXPECT_EQ(UnzipListing(copia("copia.bak")), QStringList{"VMDB2.mdb"});
}
