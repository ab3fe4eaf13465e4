// Backups of the database and their restore, without windows: the archive holds one snapshot
// under the database's name, and a restore refuses anything but a sound backup of this program
// before it writes a byte, then replaces the database in one rename.

#include "CraftedArchive.h"
#include "HostileFiles.h"
#include "NumeroDeError.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "TestProcess.h"
#include "VbError.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>

namespace {

// Each test gets a fresh TestDatabase and a QTemporaryDir for archives, which Qt removes with its
// contents when the fixture goes. Keeping archives out of the program folder lets the tests expect
// that folder to list only VMDB2.mdb.
class CopiaSeguridadTest : public ::testing::Test {
protected:
    TestDatabase db;
    QTemporaryDir copias;  // where the archives go, apart from the database

    // Joins the name onto the archives' folder without checking that it exists, so
    // copia("no/existe/copia.bak") gives a path whose folders are missing, which the refusal test
    // needs.
    QString copia(const QString& name) const { return copias.filePath(name); }
    // Returns the error number the call raises, through NumeroDeError, passing the optional
    // description pointer on; callers that check only the number pass none.
    static qint32 errorOf(const std::function<void()>& call, QString* description = nullptr) { return NumeroDeError(call, description); }
    // Restores `archivo` over the test's database the way the program does.
    void restaurar(const QString& archivo) { db.restaurar(archivo); }
};

}  // namespace

TEST_F(CopiaSeguridadTest, BackupThenChangeThenRestoreBringsTheDataBack) {
    db.addAccount(QStringLiteral("CAJA"));
    db.addAccount(QStringLiteral("BANCO"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    EXPECT_TRUE(Conexion().IsOpen()) << "the backup needs no closing of the connection";
    // The archive's single entry takes its name from Crear's third argument, not from the database
    // file on disk.
    EXPECT_EQ(UnzipListing(copia("copia.bak")), QStringList{"VMDB2.mdb"});

    // Losing BANCO and gaining TARJETA makes the live list differ from the backup both ways, so
    // the restored BANCO, CAJA shows a row come back and a row gone.
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS WHERE NombreCUE = 'BANCO'"));
    db.addAccount(QStringLiteral("TARJETA"));
    ASSERT_EQ(cuentas(), QStringList({"CAJA", "TARJETA"}));

    restaurar(copia("copia.bak"));
    EXPECT_EQ(cuentas(), QStringList({"BANCO", "CAJA"}));
    // Readable rows are not enough: the whole restored file must also pass SQLite's own check.
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"}) << "nothing left beside the database";
}

TEST_F(CopiaSeguridadTest, ABackupOverAnExistingArchiveLeavesOneEntryOfTheCurrentData) {
    // A stale archive holding an old VMDB2.mdb and a second entry: the listing below shows Crear
    // replaces the archive outright, never adding to or updating entries inside it, or otro.txt
    // would remain.
    WriteCraftedArchive(copia("copia.bak"), {{"VMDB2.mdb", "antigua"}, {"otro.txt", "x"}});
    db.addAccount(QStringLiteral("ACTUAL"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    EXPECT_EQ(UnzipListing(copia("copia.bak")), QStringList{"VMDB2.mdb"});
    // With CUENTAS emptied, finding ACTUAL after the restore proves the entry came from this
    // backup, not from the crafted 'antigua' bytes.
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    restaurar(copia("copia.bak"));
    EXPECT_EQ(cuentas(), QStringList{"ACTUAL"});
}

TEST_F(CopiaSeguridadTest, ABackupThatCannotBeWrittenRaisesAndLeavesNoFile) {
    // A folder named like an archive.
    QDir().mkpath(copia("carpeta.bak"));
    // A link to the database, so the check that refuses the database itself has to follow links.
    QFile::link(db.dbPath(), copia("enlace.bak"));
    // The program's other files, whichever dialog named them: the act itself refuses them.
    const QString ajustes = db.settingsFolder() + QStringLiteral("/Velmora.ini");
    {
        // The settings file gets content so that, after the refusals, it can be shown unchanged.
        QFile f(ajustes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\n");
    }
    QFile::link(ajustes, copia("ajustes.bak"));
    // Opening a FIFO for writing blocks until some reader appears, so a backup that simply opened
    // it would hang here; the refusal has to come from the file's type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(copia("tuberia.bak")).constData(), 0600), 0);
    // Bytes of the database before any attempt, to prove no case wrote over it.
    const QByteArray base = ReadWholeFile(db.dbPath());
    // Each target path with a fragment its refusal must contain; the first fragment holds the tail
    // of the missing folder and its closing quote, so the missing folder is what gets named.
    const struct {
        QString archivo;
        const char* motivo;
    } cases[] = {
        {copia("no/existe/copia.bak"), "/no/existe' no existe"},
        {copia("carpeta.bak"), "es una carpeta, no un archivo"},
        {db.dbPath(), "es la propia base de datos"},
        {copia("enlace.bak"), "es la propia base de datos"},
        {db.dbPath() + QStringLiteral("-journal"), "es el diario de la base de datos"},
        {ajustes, "es un archivo de configuración del programa"},
        {copia("ajustes.bak"), "es un archivo de configuración del programa"},
        {db.programFolder() + QStringLiteral("ErrLog_20240615.txt"), "es el registro de errores del programa"},
        {copia("tuberia.bak"), "es una tubería con nombre (FIFO), no un archivo normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archivo.toStdString());
        QString description;
        // Every kind of refusal, missing folder, folder, the database, its journal, settings,
        // error log or FIFO, raises the same PathFileAccess; only the words differ.
        EXPECT_EQ(errorOf([&] { CopiaSeguridad::Crear(Conexion(), c.archivo, QStringLiteral("VMDB2.mdb")); }, &description),
                  ErrNum::PathFileAccess);
        EXPECT_TRUE(description.contains(c.archivo)) << description.toStdString();
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.motivo))) << description.toStdString();
    }
    // carpeta.bak in the listing shows folders are listed too, so the absent 'no' proves no folder
    // was made for the missing path, and no archive or leftover was written.
    EXPECT_EQ(FilesBelow(copias.path()), QStringList({"ajustes.bak", "carpeta.bak", "enlace.bak", "tuberia.bak"}));
    EXPECT_EQ(ReadWholeFile(ajustes), QByteArray("[Settings]\n"));
    // The journal and error log paths were refused by name alone: neither file existed and neither
    // was created.
    EXPECT_FALSE(QFileInfo::exists(db.dbPath() + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(db.programFolder() + QStringLiteral("ErrLog_20240615.txt")));
    EXPECT_EQ(ReadWholeFile(db.dbPath()), base) << "never written over the database itself";
    // Refusals leave the connection open for the program to go on.
    EXPECT_TRUE(Conexion().IsOpen());
}

TEST_F(CopiaSeguridadTest, ARestoreRefusesAnythingButASoundBackupAndWritesNothing) {
    db.addAccount(QStringLiteral("ACTUAL"));
    CopiaSeguridad::Crear(Conexion(), copia("buena.bak"), QStringLiteral("VMDB2.mdb"));
    const QByteArray buena = ReadWholeFile(copia("buena.bak"));
    // The exact database bytes a good archive holds, got by restoring it into a throwaway folder.
    const QByteArray baseBuena = [&] {
        QTemporaryDir d;
        WriteCraftedArchive(d.filePath("x.zip"), {});
        CopiaSeguridad::Restauracion r(copia("buena.bak"), d.filePath("VMDB2.mdb"));
        r.Sustituir();
        return ReadWholeFile(d.filePath("VMDB2.mdb"));
    }();
    // Above 4096 bytes there is a second page whose header can be damaged below.
    ASSERT_GT(baseBuena.size(), 4096);

    // Files that are SQLite but not a sound Velmora database of a version this program knows.
    const auto otraBase = [&](const QString& name, const std::function<void(DbConnection&)>& fill) {
        // Each foreign database is made through its own connection and closed before its bytes are
        // read, so the returned bytes are the complete file.
        const QString path = copias.filePath(name);
        DbConnection c(QStringLiteral("Ajena"));
        c.CreateAndOpen(path);
        fill(c);
        c.Close();
        return ReadWholeFile(path);
    };
    // A sound SQLite file, but with nothing of this program's schema.
    const QByteArray ajena = otraBase("ajena.sqlite", [](DbConnection& c) { c.Execute("CREATE TABLE NOTAS (texto TEXT)"); });
    // The program's full schema with its version one above CurrentVersion; this case must be
    // refused with the words "más moderna".
    const QByteArray futura = otraBase("futura.sqlite", [](DbConnection& c) {
        Schema::InitialiseDatabase(c);
        c.Execute("UPDATE VERSIONES SET VersionVER = ?", {Schema::CurrentVersion + 1});
    });
    // Bytes 4096 to 4159 overwritten with 0xA5: the first 4096 bytes stay valid, so the damage
    // shows only deeper in the file.
    QByteArray rota = baseBuena;
    for (qsizetype i = 4096; i < 4096 + 64; ++i) rota[i] = char(0xA5);  // the header of the second page

    // Where an absolute name or a link of an archive would lead: places of the test's own.
    const QString absoluta = copias.filePath(QStringLiteral("absoluta/VMDB2.mdb"));
    // The file a link entry points at; the restore must neither follow the link nor write there.
    const QString ajeno = copias.filePath(QStringLiteral("ajeno.txt"));
    WriteWholeFile(ajeno, "de otro programa\n");
    const struct {
        const char* name;
        QList<CraftedEntry> entries;  // empty with `raw` set: the archive file is `raw` itself
        QByteArray raw;
        qint32 number;
        const char* reason = nullptr;  // what the description says, when it matters
    } cases[] = {
        {"entry in the parent folder", {{"../VMDB2.mdb", baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"entry with an absolute path", {{absoluta, baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"entry in a folder", {{"datos/VMDB2.mdb", baseBuena}}, {}, ErrNum::InvalidFileFormat},
        {"two entries", {{"VMDB2.mdb", baseBuena}, {"leeme.txt", "hola"}}, {}, ErrNum::InvalidFileFormat},
        {"the database and its folder",
         {{"VMDB2.mdb/", {}, CraftedEntry::Folder}, {"VMDB2.mdb", baseBuena}},
         {},
         ErrNum::InvalidFileFormat},
        {"symbolic link named like the database", {{"VMDB2.mdb", ajeno.toUtf8(), CraftedEntry::Link}}, {}, ErrNum::InvalidFileFormat},
        {"foreign SQLite file", {{"VMDB2.mdb", ajena}}, {}, ErrNum::InvalidFileFormat},
        {"database of a newer version", {{"VMDB2.mdb", futura}}, {}, ErrNum::InvalidFileFormat, "más moderna"},
        {"damaged database", {{"VMDB2.mdb", rota}}, {}, ErrNum::InvalidFileFormat},
        {"text named like the database", {{"VMDB2.mdb", "no soy una base de datos"}}, {}, ErrNum::InvalidFileFormat},
        {"truncated archive", {}, buena.left(buena.size() * 2 / 3), ErrNum::InvalidFileFormat},
        {"text file renamed .bak", {}, "Lista de la compra: pan, leche.\n", ErrNum::InvalidFileFormat},
        {"empty file", {}, QByteArray(), ErrNum::InvalidFileFormat},
    };
    // Listing and bytes of the program folder before every case, to compare after each refusal.
    const QStringList carpetaBase = FilesBelow(db.programFolder());
    const QByteArray baseAntes = ReadWholeFile(db.dbPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "empty file" case has no entries and empty raw, so it too takes this branch and
        // writes a zero-byte archive.
        if (c.entries.isEmpty()) WriteWholeFile(copia("mala.bak"), c.raw);
        else WriteCraftedArchive(copia("mala.bak"), c.entries);
        // Even a bad archive must not be touched by the attempt to restore it.
        const QByteArray archivoAntes = ReadWholeFile(copia("mala.bak"));
        QString description;
        // Building the Restauracion alone raises: every check runs in the constructor, before any
        // Sustituir.
        EXPECT_EQ(errorOf([&] { CopiaSeguridad::Restauracion r(copia("mala.bak"), db.dbPath()); }, &description), c.number);
        // The user reads the archive's own path in every refusal.
        EXPECT_TRUE(description.contains(copia("mala.bak"))) << description.toStdString();
        if (c.reason) {
            EXPECT_TRUE(description.contains(QString::fromUtf8(c.reason))) << description.toStdString();
        }
        // The work folder is the program's business: the user reads the archive's name.
        EXPECT_FALSE(description.contains(QStringLiteral(".velmora-restaurar"))) << description.toStdString();
        // After each refusal: database, program folder, archive, the absolute target, the linked
        // file and the parent folder are all as before.
        EXPECT_EQ(ReadWholeFile(db.dbPath()), baseAntes);
        EXPECT_EQ(FilesBelow(db.programFolder()), carpetaBase);
        EXPECT_EQ(ReadWholeFile(copia("mala.bak")), archivoAntes);
        EXPECT_FALSE(QFileInfo::exists(absoluta));
        EXPECT_EQ(ReadWholeFile(ajeno), "de otro programa\n");
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(db.programFolder() + "../VMDB2.mdb").absoluteFilePath()));
    }
    // A missing archive is FileNotFound, not InvalidFileFormat like the bad ones.
    EXPECT_EQ(errorOf([&] { CopiaSeguridad::Restauracion r(copia("no-existe.bak"), db.dbPath()); }), ErrNum::FileNotFound);
    // The live data survived all thirteen refusals.
    EXPECT_EQ(cuentas(), QStringList{"ACTUAL"});
}

TEST_F(CopiaSeguridadTest, ABackupMadeOnAnotherSystemMayNameTheDatabaseInOtherCase) {
    db.addAccount(QStringLiteral("DE WINDOWS"));
    // The entry is named VMDB2.MDB while the database is VMDB2.mdb; the restore must match them
    // regardless of case.
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.MDB"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    restaurar(copia("copia.bak"));
    EXPECT_EQ(cuentas(), QStringList{"DE WINDOWS"});
    // The restored file keeps the database's own lowercase name, not the entry's, and no second
    // file appears.
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
}

TEST_F(CopiaSeguridadTest, TheJournalOfAWriterKilledOnTheOldFileNeverReachesTheRestoredOne) {
    // 2000 entries in one transaction make the backup's pages differ plainly from what the old
    // file keeps after the delete.
    db.addAccount(QStringLiteral("NUEVA"));
    {
        DbTransaction t(Conexion());
        for (int i = 0; i < 2000; ++i) db.addEntry(QDate(2024, 1, 1).addDays(i % 365), QStringLiteral("TRASPASO"), M("1"), "NUEVA");
        t.Commit();
    }
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    // Deleting all but three entries and VACUUM, which rebuilds the file, leaves the old database
    // smaller and unlike the backup.
    Conexion().Execute(QStringLiteral("DELETE FROM APUNTES WHERE CodigoAPU > 3"));
    Conexion().Execute(QStringLiteral("VACUUM"));
    // Closed so the journal left next belongs to no live connection of this process.
    Conexion().Close();
    // Another program died while it rewrote the old file.
    LeaveHotJournal(db.dbPath(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                                "INSERT INTO APUNTES (DescripcionAPU) SELECT hex(randomblob(40)) FROM n"));

    CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
    // The extracted work copy, read before Sustituir, is the reference for what the replaced
    // database must equal.
    const QByteArray restaurada = ReadWholeFile(
        QDir(db.programFolder()).entryInfoList({".velmora-restaurar-*"}, QDir::Dirs | QDir::Hidden).value(0).filePath() + "/VMDB2.mdb");
    r.Sustituir();
    // A hot journal left beside the new file would be rolled back into it on its next open,
    // writing the dead writer's old pages over the restored ones.
    EXPECT_FALSE(QFileInfo::exists(db.dbPath() + "-journal"));
    EXPECT_EQ(ReadWholeFile(db.dbPath()), restaurada) << "the database is what the archive held, byte for byte";
    Conexion().Open(db.dbPath());
    // All 2000 entries of the backup are back, none of the dead writer's rows.
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'NUEVA'")).toInt(), 2000);
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(CopiaSeguridadTest, ADatabaseWithObjectsTheProgramNeverCreatesIsRefusedAndNamed) {
    db.addAccount(QStringLiteral("ACTUAL"));
    const QByteArray baseAntes = ReadWholeFile(db.dbPath());
    const struct {
        const char* name;
        const char* create;
        const char* drop;
        const char* said;
    } cases[] = {
        {"trigger that empties the journal", "CREATE TRIGGER vaciar AFTER INSERT ON APUNTES BEGIN DELETE FROM APUNTES; END",
         "DROP TRIGGER vaciar", "el disparador «vaciar»"},
        {"view", "CREATE VIEW resumen AS SELECT * FROM APUNTES", "DROP VIEW resumen", "la vista «resumen»"},
        {"unknown table", "CREATE TABLE EXTRA (x)", "DROP TABLE EXTRA", "la tabla «EXTRA»"},
        {"unknown index", "CREATE INDEX IX_RARO ON APUNTES (NotasAPU)", "DROP INDEX IX_RARO", "el índice «IX_RARO»"},
        {"known name of an index on another table", "CREATE INDEX IX_EJERCICIOS2 ON CUENTAS (NotasCUE)", "DROP INDEX IX_EJERCICIOS2",
         "el índice «IX_EJERCICIOS2»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds one object the program never creates, backs up, then drops it from the
        // live database, so every archive carries exactly one stranger.
        Conexion().Execute(QString::fromUtf8(c.create));
        // Crear copies whatever the database holds; only the restore inspects the schema, so the
        // object does reach the archive.
        CopiaSeguridad::Crear(Conexion(), copia("hostil.bak"), QStringLiteral("VMDB2.mdb"));
        Conexion().Execute(QString::fromUtf8(c.drop));
        QString description;
        EXPECT_EQ(errorOf([&] { CopiaSeguridad::Restauracion r(copia("hostil.bak"), db.dbPath()); }, &description),
                  ErrNum::InvalidFileFormat);
        EXPECT_TRUE(description.contains(copia("hostil.bak"))) << description.toStdString();
        // The refusal names the kind and name of the object it found.
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.said))) << description.toStdString();
        // No work folder is left after a refused restore.
        EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
    }
    // What the program itself leaves is no stranger: its scratch tables, the index of earlier
    // versions, SQLite's statistics.
    Conexion().Execute(QStringLiteral("CREATE TABLE TempAPU AS SELECT ConceptoAPU FROM APUNTES"));
    // An index on CuentaAPU and EjercicioAPU under a name the restore must accept.
    Conexion().Execute(QStringLiteral("CREATE INDEX IX_APUNTES_Cuenta ON APUNTES (CuentaAPU, EjercicioAPU)"));
    // ANALYZE adds SQLite's sqlite_stat1 table, which is no stranger either.
    Conexion().Execute(QStringLiteral("ANALYZE"));
    CopiaSeguridad::Crear(Conexion(), copia("propia.bak"), QStringLiteral("VMDB2.mdb"));
    // The temporary Restauracion is built and destroyed without Sustituir, so only its checks run
    // and the database is not replaced.
    EXPECT_NO_THROW(CopiaSeguridad::Restauracion(copia("propia.bak"), db.dbPath()));
    (void)baseAntes;
}

TEST_F(CopiaSeguridadTest, AnEntryLargerThanADatabaseCanBeOrThanItDeclaresIsRefusedBeforeItFillsTheDisk) {
    db.addAccount(QStringLiteral("ACTUAL"));
    const QByteArray baseAntes = ReadWholeFile(db.dbPath());
    const struct {
        const char* name;
        qint64 real;
        quint32 declared;
        qint32 number;
        const char* said;
    } cases[] = {
        // 3 GB of zeros take 3 MB in the archive; the directory says so and is believed.
        {"declares more than a database can hold", 1 << 20, 3'000'000'000u, ErrNum::InvalidFileFormat, "más de lo que puede ocupar"},
        {"holds more than it declares", 8 << 20, 100'000, ErrNum::InvalidFileFormat, "más de los 100000 bytes que declara"},
    };
    // The first case is refused from its declared size alone; the second declares only 100000
    // bytes while holding 8 MiB (8388608 bytes), so only counting what is extracted can catch it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refused archives are rewritten under the same name each round.
        WriteLyingArchive(copia("bomba.bak"), QStringLiteral("VMDB2.mdb"), c.real, c.declared);
        QString description;
        EXPECT_EQ(errorOf([&] { CopiaSeguridad::Restauracion r(copia("bomba.bak"), db.dbPath()); }, &description), c.number);
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.said))) << description.toStdString();
        EXPECT_TRUE(description.contains(copia("bomba.bak"))) << description.toStdString();
        // Neither refusal names the work folder.
        EXPECT_FALSE(description.contains(QStringLiteral(".velmora-restaurar"))) << description.toStdString();
        // Nothing extracted is left behind.
        EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
        EXPECT_EQ(ReadWholeFile(db.dbPath()), baseAntes);
    }
}

TEST_F(CopiaSeguridadTest, ARestoreThatCannotWriteSaysSoAndNamesTheArchiveNotItsWorkFolder) {
    db.addAccount(QStringLiteral("ACTUAL"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    // A disk that takes no more than 4 KB of any new file: the extraction's writes fail.
    struct rlimit antes {};
    // The current limits, put back after the restore.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    // Past RLIMIT_FSIZE the system sends SIGXFSZ, which by default ends the process; ignored, the
    // write fails instead and the restore can raise.
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = antes;
    // A soft limit of 4096 bytes applies to every file this process writes, so the extraction of a
    // larger database fails after its first 4096 bytes.
    limite.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString description;
    // Only the restore runs under the limit; limit and signal come back before any expectation, so
    // the test's output and later tests write freely.
    const qint32 number = errorOf([&] { CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath()); }, &description);
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_EQ(number, ErrNum::DiskFull);
    // The words speak of writing, and line up with the archive's name, not of reading the archive.
    EXPECT_TRUE(description.startsWith(QStringLiteral("No se ha podido escribir"))) << description.toStdString();
    EXPECT_TRUE(description.contains(copia("copia.bak"))) << description.toStdString();
    EXPECT_FALSE(description.contains(QStringLiteral(".velmora-restaurar"))) << description.toStdString();
    EXPECT_FALSE(description.contains(QStringLiteral("Error al leer"))) << description.toStdString();
    // The partly extracted file was removed with its work folder.
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
}

TEST_F(CopiaSeguridadTest, ARestoreMadeWhereNoDatabaseWasLeavesOneOnlyItsOwnerReads) {
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    QTemporaryDir otra;
    // The target folder holds no database, so there is no old file to take permissions from.
    CopiaSeguridad::Restauracion r(copia("copia.bak"), otra.filePath("VMDB2.mdb"));
    r.Sustituir();
    struct stat estado {};
    ASSERT_EQ(::stat(QFile::encodeName(otra.filePath("VMDB2.mdb")).constData(), &estado), 0);
    // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner
    // alone.
    EXPECT_EQ(estado.st_mode & 0777, 0600u);
}

// A database path that is a symbolic link (a household kept in a synced or external folder behind
// it), straight or through a second link: the restore replaces the file the link leads to,
// extracting its work copy in that file's folder, and the link stays a link to it.
TEST_F(CopiaSeguridadTest, ARestoreThroughALinkReplacesTheFileItLeadsToAndTheLinkStays) {
    db.addAccount(QStringLiteral("COPIA"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    db.addAccount(QStringLiteral("ACTUAL"));
    // COPIA in the archive, ACTUAL live; the database is closed and removed so its path is free
    // for a link.
    Conexion().Close();
    const QByteArray actual = ReadWholeFile(db.dbPath());
    ASSERT_TRUE(QFile::remove(db.dbPath()));
    const struct {
        const char* name;
        QString enlace;      // the link the setting names, in the program folder
        QString intermedio;  // a link it leads to first, "" for none
    } cases[] = {
        {"a link", QStringLiteral("VMDB2.mdb"), QString()},
        {"a link to a relative link", QStringLiteral("VMDB2.mdb"), QStringLiteral("hogar.mdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate folder in each case stands for the one behind the link.
        QTemporaryDir sincronizada;
        const QString real = sincronizada.filePath("VMDB2.mdb");
        WriteWholeFile(real, actual);
        const QString enlace = db.path(c.enlace);
        if (c.intermedio.isEmpty()) {
            // QFile::link makes a symbolic link here, to the absolute path of the real file.
            ASSERT_TRUE(QFile::link(real, enlace));
        } else {
            // The intermediate link is relative to the program folder, where it lives, and the
            // setting's link leads to it by bare name, so both hops resolve relative to their
            // folder.
            ASSERT_EQ(::symlink(QFile::encodeName(QDir(db.programFolder()).relativeFilePath(real)).constData(),
                                QFile::encodeName(db.path(c.intermedio)).constData()),
                      0);
            ASSERT_EQ(::symlink(QFile::encodeName(c.intermedio).constData(), QFile::encodeName(enlace).constData()), 0);
        }
        // The program folder's listing with the links, which the restore must not change.
        const QStringList programa = FilesBelow(db.programFolder());
        {
            CopiaSeguridad::Restauracion r(copia("copia.bak"), enlace);
            // rename works only within one file system, so the work copy must be extracted beside
            // the file it will replace, not beside the link.
            EXPECT_EQ(QDir(sincronizada.path()).entryList({".velmora-restaurar-*"}, QDir::Dirs | QDir::Hidden).size(), 1)
                << "the work copy beside the file it replaces";
            EXPECT_EQ(FilesBelow(db.programFolder()), programa);
            r.Sustituir();
        }
        // The link is still a link and still leads to the real file, now holding the backup.
        EXPECT_TRUE(QFileInfo(enlace).isSymLink());
        EXPECT_EQ(QFileInfo(enlace).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
        EXPECT_EQ(FilesBelow(db.programFolder()), programa);
        // The work folder is gone from the real file's folder.
        EXPECT_EQ(FilesBelow(sincronizada.path()), QStringList{"VMDB2.mdb"});
        Conexion().Open(real);
        EXPECT_EQ(cuentas(), QStringList{"COPIA"});
        Conexion().Close();
        // The links are removed so that the next case can create its own under the same names.
        QFile::remove(enlace);
        if (!c.intermedio.isEmpty()) QFile::remove(db.path(c.intermedio));
    }
}

// Asked to keep it (as the path dialog's restore does), a restore keeps the file it replaces, a
// damaged database or a document the setting named by mistake, whole beside it under its name,
// " anterior " and the date and time, its extension last; never over another file.
TEST_F(CopiaSeguridadTest, ARestoreAskedToKeepTheFileItReplacesKeepsItWholeUnderADatedName) {
    db.addAccount(QStringLiteral("COPIA"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    Conexion().Close();
    QByteArray danada = ReadWholeFile(db.dbPath());
    // 64 bytes of 0xA5 halfway through the file: the damage the kept copy must carry unchanged.
    danada.replace(danada.size() / 2, 64, QByteArray(64, char(0xA5)));
    const struct {
        const char* name;
        QString archivo;
        QByteArray contenido;
        QString conservado;
    } cases[] = {
        {"a damaged database", QStringLiteral("VMDB2.mdb"), danada, QStringLiteral("VMDB2 anterior 2024-06-15 10.30.00.mdb")},
        {"a document", QStringLiteral("informe.odt"), "un documento", QStringLiteral("informe anterior 2024-06-15 10.30.00.odt")},
        {"a file without extension", QStringLiteral("notas"), "unas notas", QStringLiteral("notas anterior 2024-06-15 10.30.00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(c.archivo);
        WriteWholeFile(archivo, c.contenido);
        {
            CopiaSeguridad::Restauracion r(copia("copia.bak"), archivo);
            // Keeping is asked for before Sustituir, which is where the old file is set aside.
            r.ConservarSustituido();
            r.Sustituir();
            // The kept name is the file's base name, " anterior " and the date and time, then its
            // extension; "notas" has none, so nothing follows.
            EXPECT_EQ(r.Conservado(), carpeta.filePath(c.conservado));
        }
        // The kept file is the one replaced, byte for byte, damage included.
        EXPECT_EQ(ReadWholeFile(carpeta.filePath(c.conservado)), c.contenido);
        // A connection of its own opens the restored file at the old path and finds the backup's
        // account.
        DbConnection restaurada(QStringLiteral("restaurada"));
        restaurada.Open(archivo);
        EXPECT_EQ(restaurada.Scalar("SELECT NombreCUE FROM CUENTAS").toString(), QStringLiteral("COPIA"));
        restaurada.Close();
        // Sorted, as the listings compared elsewhere are: the restored file and the kept one,
        // nothing else.
        QStringList esperados{c.archivo, c.conservado};
        esperados.sort();
        EXPECT_EQ(FilesBelow(carpeta.path()), esperados);
    }

    // The same name taken already (a second restore within the second): the next number.
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath("informe.odt");
    WriteWholeFile(archivo, "primero");
    // The kept name is already taken by a file that must stay as it is.
    WriteWholeFile(carpeta.filePath("informe anterior 2024-06-15 10.30.00.odt"), "ya estaba");
    CopiaSeguridad::Restauracion r(copia("copia.bak"), archivo);
    r.ConservarSustituido();
    r.Sustituir();
    // The number goes before the extension: " (2)" after the time, then .odt.
    EXPECT_EQ(r.Conservado(), carpeta.filePath("informe anterior 2024-06-15 10.30.00 (2).odt"));
    EXPECT_EQ(ReadWholeFile(carpeta.filePath("informe anterior 2024-06-15 10.30.00.odt")), QByteArray("ya estaba"));
    EXPECT_EQ(ReadWholeFile(r.Conservado()), QByteArray("primero"));

    // Without a file in its place there is nothing to keep.
    QTemporaryDir vacia;
    {
        CopiaSeguridad::Restauracion nueva(copia("copia.bak"), vacia.filePath("VMDB2.mdb"));
        nueva.ConservarSustituido();
        nueva.Sustituir();
        // Without a file to set aside, Conservado stays empty and only the restored database is
        // written.
        EXPECT_EQ(nueva.Conservado(), QString());
    }
    EXPECT_EQ(FilesBelow(vacia.path()), QStringList{"VMDB2.mdb"});
}

// The file that takes the database's place is the one that was checked: one changed in the work
// folder after its check is not put in place.
TEST_F(CopiaSeguridadTest, AnExtractedFileChangedAfterItsCheckIsNotPutInPlace) {
    db.addAccount(QStringLiteral("ACTUAL"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    Conexion().Close();
    const QByteArray base = ReadWholeFile(db.dbPath());
    CopiaSeguridad::Restauracion r(copia("copia.bak"), db.dbPath());
    const QString extraido =
        QDir(db.programFolder()).entryInfoList({".velmora-restaurar-*"}, QDir::Dirs | QDir::Hidden).value(0).filePath() + "/VMDB2.mdb";
    {
        // One byte of the last page, the size kept.
        QFile f(extraido);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // One byte, ten before the end, overwritten in place: the size stays the same, so only the
        // content shows the change.
        ASSERT_TRUE(f.seek(f.size() - 10));
        f.write("X");
    }
    QString description;
    // Sustituir raises PathFileAccess and refuses to put the altered file in place.
    EXPECT_EQ(errorOf([&] { r.Sustituir(); }, &description), ErrNum::PathFileAccess);
    EXPECT_TRUE(description.contains(QStringLiteral("no contiene lo que contenía la copia de seguridad"))) << description.toStdString();
    // Sustituida reports no replacement and the database keeps its old bytes.
    EXPECT_FALSE(r.Sustituida());
    EXPECT_EQ(ReadWholeFile(db.dbPath()), base);
}

// The notes of a normal close are for the household's database: the file a restore extracts and
// checks beside it is the program's own work, and leaves none.
TEST_F(CopiaSeguridadTest, ARestoreLeavesNotesOfTheHouseholdFileOnly) {
    db.addAccount(QStringLiteral("ACTUAL"));
    CopiaSeguridad::Crear(Conexion(), copia("copia.bak"), QStringLiteral("VMDB2.mdb"));
    restaurar(copia("copia.bak"));
    Conexion().Close();
    // The notes are keyed by database path, one per file closed normally.
    const auto notas = SettingsStore::GetAllSettings(QStringLiteral("Velmora Cierres"), QStringLiteral("Cierres"));
    QStringList rutas;
    for (const auto& [clave, valor] : notas) rutas << clave;
    // Only the household database's absolute path has a note; the work copy opened for the
    // restore's checks left none.
    EXPECT_EQ(rutas, QStringList{QFileInfo(db.dbPath()).absoluteFilePath()});
}

// ---- Killed in the middle ----------------------------------------------------------------------

namespace {
// The body of the child process of the backup's kill test: backs the database up over one
// archive until it is killed. Arguments: the database, the archive.
const bool copiaSinFin = RegistrarHijo("copiar-sin-fin", [](const QStringList& args) {
    // The child opens the database through its own connection and loops until the parent kills it.
    DbConnection c(QStringLiteral("Hijo"));
    c.Open(args.at(0));
    for (qint64 n = 0;; ++n) {
        CopiaSeguridad::Crear(c, args.at(1), QStringLiteral("VMDB2.mdb"));
        std::printf("hecha %lld\n", static_cast<long long>(n));
        // Flushed at once, since stdout to a pipe is buffered and the parent waits for this line.
        std::fflush(stdout);
    }
    return 0;
});

// The body of the child process of the restore's kill test: restores two backups in turn over
// one database until it is killed. Arguments: the two archives, the database.
const bool restauraSinFin = RegistrarHijo("restaurar-sin-fin", [](const QStringList& args) {
    for (qint64 n = 0;; ++n) {
        // n % 2 takes the two archives in turn, a.bak then b.bak, always over the database named
        // third.
        CopiaSeguridad::Restauracion r(args.at(int(n % 2)), args.at(2));
        r.Sustituir();
        std::printf("restaurada %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
    return 0;
});
}  // namespace

TEST_F(CopiaSeguridadTest, KilledAtAnyMomentOfABackupTheArchiveIsWholeAndTheNextStartLeavesNothingOfIt) {
    db.addAccount(QStringLiteral("CAJA"));
    {
        DbTransaction t(Conexion());
        // 20000 entries with distinct notes make each backup take long enough for a kill to land
        // inside it.
        for (int i = 0; i < 20000; ++i)
            db.addEntry(QDate(2024, 1, 1).addDays(i % 365), QStringLiteral("TRASPASO"), M("1"), "CAJA", QString::number(i * 7919));
        t.Commit();
    }
    // destino must end holding only the archive; tmp stands in for the child's temporary folder.
    QDir().mkpath(copia("destino"));
    QDir().mkpath(copia("tmp"));
    // The child's temporary folder is a private one, so that what it leaves there can be told.
    const QByteArray tmpAntes = qgetenv("TMPDIR");
    // TMPDIR is set to the private folder only while f runs, so LimpiarRestos looks where the
    // child wrote; an unset TMPDIR is unset again, not left empty.
    const auto conTmpPrivado = [&](const std::function<void()>& f) {
        qputenv("TMPDIR", copia("tmp").toUtf8());
        f();
        if (tmpAntes.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", tmpAntes);
    };
    // A fixed seed makes each run's kill delays the same.
    QRandomGenerator random(20241214);
    int madeInAll = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets the private TMPDIR from its start.
        env.insert(QStringLiteral("TMPDIR"), copia("tmp"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), ArgumentosHijo("copiar-sin-fin", {db.dbPath(), copia("destino/copia.bak")}));
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        // Output can arrive in pieces; waiting for the first "hecha" ensures one whole archive
        // exists before the kill.
        while (!output.contains("hecha")) {
            ASSERT_TRUE(child.waitForReadyRead(30000)) << output.toStdString();
            output += child.readAllStandardOutput();
        }
        // bounded excludes its upper end: the kill lands 1 to 149 ms later, somewhere in a later
        // backup.
        QThread::msleep(random.bounded(1, 150));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(30000));
        output += child.readAllStandardOutput();
        // Lines printed before the kill still count.
        madeInAll += int(output.count("hecha"));

        // As the program's next start would, on the database the child was backing up.
        conTmpPrivado([&] { CopiaSeguridad::LimpiarRestos(db.dbPath()); });
        EXPECT_EQ(QDir(copia("tmp")).entryList({"*velmora*"}, QDir::AllEntries | QDir::Hidden), QStringList()) << "no snapshot left";
        // The archive is one whole entry, and no unfinished archive is beside it.
        EXPECT_EQ(FilesBelow(copia("destino")), QStringList{"copia.bak"}) << "no unfinished archive left";
        EXPECT_EQ(UnzipListing(copia("destino/copia.bak")), QStringList{"VMDB2.mdb"});
    }
    // Each round waited for at least one backup, so 8 rounds make at least 8.
    EXPECT_GE(madeInAll, 8);
    // What a process that still runs is working on stays.
    QDir().mkpath(copia("tmp/velmora-copia-1-abcdef"));
    // Names in destino and tmp planted after the rounds: all three must survive the cleaning.
    WriteWholeFile(copia("destino/.velmora-copia-1-abcdef"), "de otro");
    WriteWholeFile(copia("destino/.velmora-copia-x"), "ajeno");
    conTmpPrivado([&] { CopiaSeguridad::LimpiarRestos(db.dbPath()); });
    EXPECT_EQ(FilesBelow(copia("destino")), QStringList({".velmora-copia-1-abcdef", ".velmora-copia-x", "copia.bak"}));
    EXPECT_EQ(QDir(copia("tmp")).entryList({"*velmora*"}, QDir::AllEntries | QDir::Hidden), QStringList{"velmora-copia-1-abcdef"});
}

TEST_F(CopiaSeguridadTest, KilledAtAnyMomentOfARestoreTheDatabaseIsTheOldOrTheNewOneWhole) {
    // Two backups that differ in every page that matters: one account each, and a journal.
    const auto hacerCopia = [&](const QString& cuenta, const QString& archivo) {
        // Each backup holds one account with 3000 entries, so the two archives differ in every
        // table with rows.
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
    // Closed so that only the child writes the database.
    Conexion().Close();

    QRandomGenerator random(20240615);
    int restoredInAll = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    ArgumentosHijo("restaurar-sin-fin", {copia("a.bak"), copia("b.bak"), db.dbPath()}));
        ASSERT_TRUE(child.waitForStarted());
        // Wait for the child's first finished restore, then let it run a random while longer.
        QByteArray output;
        // The first "restaurada" means one replacement is done before the kill.
        while (!output.contains("restaurada")) {
            ASSERT_TRUE(child.waitForReadyRead(30000)) << output.toStdString();
            output += child.readAllStandardOutput();
        }
        // A kill 1 to 119 ms later, somewhere in a later restore.
        QThread::msleep(random.bounded(1, 120));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(30000));
        output += child.readAllStandardOutput();
        restoredInAll += int(output.count("restaurada"));

        // The next start clears what the killed restore left, and only that.
        CopiaSeguridad::LimpiarRestos(db.dbPath());
        // The cleaning leaves the program folder holding only the database.
        EXPECT_EQ(FilesBelow(db.programFolder()), QStringList{"VMDB2.mdb"});
        DbConnection check(QStringLiteral("TrasMatar"));
        ASSERT_NO_THROW(check.Open(db.dbPath()));
        EXPECT_EQ(check.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const QString cuenta = check.Scalar(QStringLiteral("SELECT NombreCUE FROM CUENTAS")).toString();
        // Whichever restore the kill interrupted, the database is one of the two archives whole:
        // one account and its 3000 entries.
        EXPECT_TRUE(cuenta == QLatin1String("ANTIGUA") || cuenta == QLatin1String("NUEVA")) << cuenta.toStdString();
        EXPECT_EQ(check.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = ?"), {cuenta}).toInt(), 3000);
    }
    // At least one restore per round, 8 in all.
    EXPECT_GE(restoredInAll, 8);
}
