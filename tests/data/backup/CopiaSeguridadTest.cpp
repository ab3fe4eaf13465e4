// Backups of the database and their restore, without windows: the archive holds one snapshot
// under the database's name, and a restore refuses anything but a sound backup of this program
// before it writes a byte, then replaces the database in one rename.

#include "CraftedArchive.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"

#include <QDir>
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>

namespace {

class CopiaSeguridadTest : public ::testing::Test {
protected:
    TestDatabase db;
    QTemporaryDir copias;   // where the archives go, apart from the database

    QString copia(const QString& name) const { return copias.filePath(name); }
    QStringList cuentas() {
        QStringList names;
        const Recordset rs = Conexion().Query(QStringLiteral("SELECT NombreCUE FROM CUENTAS ORDER BY NombreCUE"));
        for (const auto& row : rs.Rows())
            names << row.first().toString();
        return names;
    }
    static qint32 errorOf(const std::function<void()>& call, QString* description = nullptr) {
        try {
            call();
        } catch (const VbError& e) {
            if (description) *description = e.description();
            return e.number();
        }
        return 0;
    }
    // Restores `archivo` over the test's database the way the program does.
    void restaurar(const QString& archivo) {
        CopiaSeguridad::Restauracion r(archivo, db.dbPath());
        Conexion().Close();
        r.Sustituir();
        Conexion().Open(db.dbPath());
    }
};

}  // namespace

TEST_F(CopiaSeguridadTest, BackupThenChangeThenRestoreBringsTheDataBack) {
    db.addAccount(QStringLiteral("CAJA"));
    db.addAccount(QStringLiteral("BANCO"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    EXPECT_TRUE(Conexion().IsOpen()) << "the backup needs no closing of the connection";
    EXPECT_EQ(UnzipListing(copia("copia.bak")), QStringList{"VMDB2.mdb"});

    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS WHERE NombreCUE = 'BANCO'"));
    db.addAccount(QStringLiteral("TARJETA"));
    ASSERT_EQ(cuentas(), QStringList({"CAJA", "TARJETA"}));

    restaurar(copia("copia.bak"));
    EXPECT_EQ(cuentas(), QStringList({"BANCO", "CAJA"}));
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"}) << "nothing left beside the database";
}

TEST_F(CopiaSeguridadTest, ABackupOverAnExistingArchiveLeavesOneEntryOfTheCurrentData) {
    WriteCraftedArchive(copia("copia.bak"), {{"VMDB2.mdb", "antigua"}, {"otro.txt", "x"}});
    db.addAccount(QStringLiteral("ACTUAL"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    EXPECT_EQ(UnzipListing(copia("copia.bak")), QStringList{"VMDB2.mdb"});
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    restaurar(copia("copia.bak"));
    EXPECT_EQ(cuentas(), QStringList{"ACTUAL"});
}

TEST_F(CopiaSeguridadTest, ABackupThatCannotBeWrittenRaisesAndLeavesNoFile) {
    QDir().mkpath(copia("carpeta.bak"));
    QFile::link(db.dbPath(), copia("enlace.bak"));
    const QByteArray base = ReadWholeFile(db.dbPath());
    for (const QString& archivo : {copia("no/existe/copia.bak"), copia("carpeta.bak"), db.dbPath(), copia("enlace.bak")}) {
        SCOPED_TRACE(archivo.toStdString());
        QString description;
        EXPECT_EQ(errorOf([&] { CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb")); }, &description),
                  ErrNum::PathFileAccess);
        EXPECT_TRUE(description.contains(archivo)) << description.toStdString();
    }
    EXPECT_EQ(FilesBelow(copias.path()), QStringList({"carpeta.bak", "enlace.bak"}));
    EXPECT_EQ(ReadWholeFile(db.dbPath()), base) << "never written over the database itself";
    EXPECT_TRUE(Conexion().IsOpen());
}

TEST_F(CopiaSeguridadTest, ARestoreRefusesAnythingButASoundBackupAndWritesNothing) {
    db.addAccount(QStringLiteral("ACTUAL"));
    CopiaSeguridad::Crear(Conexion(), copia("buena.bak"), QStringLiteral("VMDB2.mdb"));
    const QByteArray buena = ReadWholeFile(copia("buena.bak"));
    const QByteArray baseBuena = [&] {
        QTemporaryDir d;
        WriteCraftedArchive(d.filePath("x.zip"), {});
        CopiaSeguridad::Restauracion r(copia("buena.bak"), d.filePath("VMDB2.mdb"));
        r.Sustituir();
        return ReadWholeFile(d.filePath("VMDB2.mdb"));
    }();
    ASSERT_GT(baseBuena.size(), 4096);

    // Files that are SQLite but not a sound Velmora database of a version this program knows.
    const auto otraBase = [&](const QString& name, const std::function<void(DbConnection&)>& fill) {
        const QString path = copias.filePath(name);
        DbConnection c(QStringLiteral("Ajena"));
        c.CreateAndOpen(path);
        fill(c);
        c.Close();
        return ReadWholeFile(path);
    };
    const QByteArray ajena = otraBase("ajena.sqlite", [](DbConnection& c) { c.Execute("CREATE TABLE NOTAS (texto TEXT)"); });
    const QByteArray futura = otraBase("futura.sqlite", [](DbConnection& c) {
        Schema::InitialiseDatabase(c);
        c.Execute("UPDATE VERSIONES SET VersionVER = ?", {Schema::CurrentVersion + 1});
    });
    QByteArray rota = baseBuena;
    for (qsizetype i = 4096; i < 4096 + 64; ++i) rota[i] = char(0xA5);   // the header of the second page

    const QString absoluta = QDir::tempPath() + QStringLiteral("/velmora-prueba-absoluta/VMDB2.mdb");
    const struct {
        const char* name;
        QList<CraftedEntry> entries;   // empty with `raw` set: the archive file is `raw` itself
        QByteArray raw;
        qint32 number;
        const char* reason = nullptr;   // what the description says, when it matters
    } cases[] = {
        {"entry in the parent folder", {{"../VMDB2.mdb", baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"entry with an absolute path", {{absoluta, baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"entry in a folder", {{"datos/VMDB2.mdb", baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"two entries", {{"VMDB2.mdb", baseBuena}, {"leeme.txt", "hola"}}, {}, ErrNum::InvalidFileFormat},
        {"the database and its folder", {{"VMDB2.mdb/", {}, CraftedEntry::Folder}, {"VMDB2.mdb", baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"symbolic link named like the database", {{"VMDB2.mdb", "/etc/passwd", CraftedEntry::Link}}, {}, ErrNum::InvalidFileFormat},
        {"another file name", {{"OTRA.mdb", baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"foreign SQLite file", {{"VMDB2.mdb", ajena}}, {}, ErrNum::InvalidFileFormat},
        {"database of a newer version", {{"VMDB2.mdb", futura}}, {}, ErrNum::InvalidFileFormat, "más moderna"},
        {"damaged database", {{"VMDB2.mdb", rota}}, {}, ErrNum::InvalidFileFormat},
        {"text named like the database", {{"VMDB2.mdb", "no soy una base de datos"}}, {}, ErrNum::InvalidFileFormat},
        {"truncated archive", {}, buena.left(buena.size() * 2 / 3), ErrNum::InvalidFileFormat},
        {"text file renamed .bak", {}, "Lista de la compra: pan, leche.\n", ErrNum::InvalidFileFormat},
        {"empty file", {}, QByteArray(), ErrNum::InvalidFileFormat},
    };
    const QStringList carpetaBase = FilesBelow(db.programFolder());
    const QByteArray baseAntes = ReadWholeFile(db.dbPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.entries.isEmpty())
            WriteWholeFile(copia("mala.bak"), c.raw);
        else
            WriteCraftedArchive(copia("mala.bak"), c.entries);
        const QByteArray archivoAntes = ReadWholeFile(copia("mala.bak"));
        QString description;
        EXPECT_EQ(errorOf([&] { CopiaSeguridad::Restauracion r(copia("mala.bak"), db.dbPath()); }, &description), c.number);
        EXPECT_TRUE(description.contains(copia("mala.bak"))) << description.toStdString();
        if (c.reason) {
            EXPECT_TRUE(description.contains(QString::fromUtf8(c.reason))) << description.toStdString();
            EXPECT_FALSE(description.contains(QStringLiteral(".velmora-restaurar"))) << description.toStdString();
        }
        EXPECT_EQ(ReadWholeFile(db.dbPath()), baseAntes);
        EXPECT_EQ(FilesBelow(db.programFolder()), carpetaBase);
        EXPECT_EQ(ReadWholeFile(copia("mala.bak")), archivoAntes);
        EXPECT_FALSE(QFileInfo::exists(absoluta));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(db.programFolder() + "../VMDB2.mdb").absoluteFilePath()));
    }
    EXPECT_EQ(errorOf([&] { CopiaSeguridad::Restauracion r(copia("no-existe.bak"), db.dbPath()); }), ErrNum::FileNotFound);
    EXPECT_EQ(cuentas(), QStringList{"ACTUAL"});
}

TEST_F(CopiaSeguridadTest, ABackupMadeOnAnotherSystemMayNameTheDatabaseInOtherCase) {
    db.addAccount(QStringLiteral("DE WINDOWS"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.MDB"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    restaurar(copia("copia.bak"));
    EXPECT_EQ(cuentas(), QStringList{"DE WINDOWS"});
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
}

// ---- Killed in the middle ----------------------------------------------------------------------

namespace {
const char* const ChildVariable = "VELMORA_RESTAURAR_SIN_FIN";
}

// Not a test of its own: the body of the child process below, which restores two backups in
// turn over one database until it is killed.
TEST(CopiaSeguridadHijo, RestoresWithoutEnd) {
    const QStringList args = qEnvironmentVariable(ChildVariable).split(QLatin1Char('|'));
    if (args.size() != 3) GTEST_SKIP() << "only run as the child of the kill test";
    for (qint64 n = 0;; ++n) {
        CopiaSeguridad::Restauracion r(args.at(n % 2), args.at(2));
        r.Sustituir();
        std::printf("restaurada %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}

TEST_F(CopiaSeguridadTest, KilledAtAnyMomentOfARestoreTheDatabaseIsTheOldOrTheNewOneWhole) {
    // Two backups that differ in every page that matters: one account each, and a journal.
    const auto hacerCopia = [&](const QString& cuenta, const QString& archivo) {
        Conexion().Execute(QStringLiteral("DELETE FROM APUNTES"));
        Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
        db.addAccount(cuenta);
        DbTransaction t(Conexion());
        for (int i = 0; i < 3000; ++i) db.addEntry(QDate(2024, 1, 1).addDays(i % 365), QStringLiteral("TRASPASO"), M("1"), cuenta);
        t.Commit();
        CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb"));
    };
    hacerCopia(QStringLiteral("ANTIGUA"), copia("a.bak"));
    hacerCopia(QStringLiteral("NUEVA"), copia("b.bak"));
    Conexion().Close();

    QRandomGenerator random(20240615);
    int restoredInAll = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), copia("a.bak") + '|' + copia("b.bak") + '|' + db.dbPath());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CopiaSeguridadHijo.RestoresWithoutEnd")});
        ASSERT_TRUE(child.waitForStarted());
        // Wait for the child's first finished restore, then let it run a random while longer.
        QByteArray output;
        while (!output.contains("restaurada")) {
            ASSERT_TRUE(child.waitForReadyRead(30000)) << output.toStdString();
            output += child.readAllStandardOutput();
        }
        QThread::msleep(random.bounded(1, 120));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(30000));
        output += child.readAllStandardOutput();
        restoredInAll += int(output.count("restaurada"));

        DbConnection check(QStringLiteral("TrasMatar"));
        ASSERT_NO_THROW(check.Open(db.dbPath()));
        EXPECT_EQ(check.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const QString cuenta = check.Scalar(QStringLiteral("SELECT NombreCUE FROM CUENTAS")).toString();
        EXPECT_TRUE(cuenta == QLatin1String("ANTIGUA") || cuenta == QLatin1String("NUEVA")) << cuenta.toStdString();
        EXPECT_EQ(check.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = ?"), {cuenta}).toInt(), 3000);
    }
    EXPECT_GE(restoredInAll, 8);
}
