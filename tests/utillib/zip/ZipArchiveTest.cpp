// cZip and cUnzip over the real libzip engines, with Info-ZIP's `unzip` as the oracle of what was
// written: names, contents, replacing and appending, failures that must be reported, and archives
// crafted to escape the extraction folder.

#include "CraftedArchive.h"
#include "HostileFiles.h"
#include "NotAFile.h"
#include "VbError.h"
#include "cUnzip.h"
#include "cZip.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

namespace {

class ZipArchive : public ::testing::Test {
protected:
    // Each test gets its own fixture object, so each test starts from a fresh empty temporary
    // folder, and that folder is removed with everything below it when the test ends.
    QTemporaryDir dir;
    // Every name passed here resolves inside the test's folder, so the folder listings checked by
    // FilesBelow show only what the test and the code under test wrote.
    QString at(const QString& name) const { return dir.filePath(name); }

    // A new cZip writing `archive` from the given patterns.
    static void zipFiles(const QString& archive, const QStringList& specs, const std::function<void(cZip&)>& options = {}) {
        cZip zip;
        zip.ZipFile(archive);
        for (const QString& s : specs) zip.AddFileSpec(s);
        // AllowAppend(false) is set before `options` runs, so a case that needs appending can turn
        // it back on. Without `options`, each call replaces the archive whole.
        zip.AllowAppend(false);
        if (options) options(zip);
        zip.Zip();
    }
    // Returns the VbError number thrown by `call`, or 0 if it returned normally, so an expected 0
    // means success. Exceptions of any other type pass through to gtest.
    static qint32 errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const VbError& e) {
            return e.number();
        }
        return 0;
    }
};

}  // namespace

TEST_F(ZipArchive, RoundTripStoresTheBareNameWithTheSameBytes) {
    QByteArray data;
    for (int i = 0; i < 20000; ++i) data += QByteArray::number(i * 7919 % 1000) + ';';
    WriteWholeFile(at("datos/VMDB2.mdb"), data);
    // No folder option is set, so the entry is stored under its bare name. The ".bak" extension
    // shows that the archive name need not end in ".zip".
    zipFiles(at("copia.bak"), {at("datos/VMDB2.mdb")});

    EXPECT_EQ(UnzipListing(at("copia.bak")), QStringList{"VMDB2.mdb"});

    cUnzip unzip;
    unzip.ZipFile(at("copia.bak"));
    unzip.Directory();
    ASSERT_EQ(unzip.FileCount(), 1);
    EXPECT_EQ(unzip.Filename(1), QStringLiteral("VMDB2.mdb"));
    // The entry has no folder part, so its directory is empty rather than "datos".
    EXPECT_EQ(unzip.FileDirectory(1), QString());
    EXPECT_EQ(unzip.FileSize(1), data.size());
    EXPECT_LT(unzip.FilePackedSize(1), data.size());
    // The CRC read back from the listing must match one computed over the original bytes.
    EXPECT_EQ(unzip.FileCRC(1), Crc32(data));
    EXPECT_EQ(unzip.FileCompressionMethod(1), QStringLiteral("Defl:N"));

    unzip.UnzipFolder(at("fuera"));
    EXPECT_TRUE(unzip.Unzip());
    EXPECT_EQ(ReadWholeFile(at("fuera/VMDB2.mdb")), data);
    // The extraction folder must hold only the one file, with no temporary file or folder left
    // beside it.
    EXPECT_EQ(FilesBelow(at("fuera")), QStringList{"VMDB2.mdb"});
}

TEST_F(ZipArchive, WritingAnewReplacesTheArchiveWholeAndAppendingKeepsItsEntries) {
    WriteWholeFile(at("a.txt"), "primero");
    WriteWholeFile(at("b.txt"), "segundo");
    zipFiles(at("copia.bak"), {at("a.txt"), at("b.txt")});
    ASSERT_EQ(UnzipListing(at("copia.bak")), QStringList({"a.txt", "b.txt"}));

    WriteWholeFile(at("a.txt"), "cambiado");
    // With append off, the second run rewrites the archive. b.txt, which is not named this time,
    // disappears.
    zipFiles(at("copia.bak"), {at("a.txt")});
    EXPECT_EQ(UnzipListing(at("copia.bak")), QStringList{"a.txt"}) << "AllowAppend False: one entry left";

    zipFiles(at("copia.bak"), {at("b.txt")}, [](cZip& z) { z.AllowAppend(true); });
    EXPECT_EQ(UnzipListing(at("copia.bak")), QStringList({"a.txt", "b.txt"}));

    cUnzip unzip;
    unzip.ZipFile(at("copia.bak"));
    unzip.UnzipFolder(at("fuera"));
    unzip.Unzip();
    EXPECT_EQ(ReadWholeFile(at("fuera/a.txt")), QByteArray("cambiado"));
}

TEST_F(ZipArchive, AFailedRunRaisesAndLeavesTheArchiveAsItWas) {
    WriteWholeFile(at("a.txt"), "uno");
    zipFiles(at("copia.bak"), {at("a.txt")});
    const QByteArray before = ReadWholeFile(at("copia.bak"));
    // A folder named like an archive, and a text file with a ".bak" name, are the targets of two
    // of the failure cases below.
    QDir().mkpath(at("carpeta.bak"));
    WriteWholeFile(at("texto.bak"), "esto no es un zip");

    // Each case gives an archive path, the files to add, whether to append, and the VbError number
    // the run must raise.
    const struct {
        const char* name;
        QString archive;
        QStringList specs;
        bool append;
        qint32 number;
    } cases[] = {
        {"file to add is missing", at("copia.bak"), {at("a.txt"), at("no-existe.txt")}, false, ErrNum::FileNotFound},
        {"pattern matches nothing", at("copia.bak"), {at("*.nada")}, false, ErrNum::FileNotFound},
        {"folder of the archive is missing", at("no/hay/carpeta.bak"), {at("a.txt")}, false, ErrNum::PathFileAccess},
        {"archive path is a folder", at("carpeta.bak"), {at("a.txt")}, false, ErrNum::PathFileAccess},
        {"appending to a file that is no archive", at("texto.bak"), {at("a.txt")}, true, ErrNum::InvalidFileFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qint32 number = 0;
        QString description;
        try {
            // The lambda replaces the AllowAppend(false) that zipFiles sets by default with the
            // case's own flag.
            zipFiles(c.archive, c.specs, [&](cZip& z) { z.AllowAppend(c.append); });
        } catch (const VbError& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(number, c.number) << description.toStdString();
        // Every failure message must name the archive path it concerns.
        EXPECT_TRUE(description.contains(c.archive)) << description.toStdString();
        // After each failed run, the good archive and the text file still hold their earlier
        // bytes. The missing-folder case must not create its parent folders.
        EXPECT_EQ(ReadWholeFile(at("copia.bak")), before);
        EXPECT_EQ(ReadWholeFile(at("texto.bak")), QByteArray("esto no es un zip"));
        EXPECT_FALSE(QFileInfo::exists(at("no")));
    }
    // Nothing half-written beside the archives either.
    EXPECT_EQ(FilesBelow(dir.path()), QStringList({"a.txt", "carpeta.bak", "copia.bak", "texto.bak"}));
}

TEST_F(ZipArchive, BasePathReadsRelativeNamesWithoutChangingTheCurrentFolder) {
    WriteWholeFile(at("base/sub/x.txt"), "x");
    const QString before = QDir::currentPath();
    // Both the relative archive name and the relative spec resolve against BasePath. That is why
    // the listing below reads base/copia.bak.
    zipFiles(QStringLiteral("copia.bak"), {QStringLiteral("sub/x.txt")}, [&](cZip& z) {
        z.BasePath(at("base"));
        z.StoreFolderNames(true);
    });
    // The current working directory must be the same after the run as before it.
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(UnzipListing(at("base/copia.bak")), QStringList{"sub/x.txt"});
}

TEST_F(ZipArchive, FoldersPatternsAndHiddenFiles) {
    WriteWholeFile(at("arbol/a.txt"), "a");
    WriteWholeFile(at("arbol/b.dat"), "b");
    WriteWholeFile(at("arbol/.oculto"), "o");
    WriteWholeFile(at("arbol/sub/c.txt"), "c");
    // This file's name holds pattern characters. Read as a pattern, "[1]*.txt" would match 1x.txt
    // instead, so the last case shows that an existing exact name is taken literally.
    WriteWholeFile(at("raro/[1]*.txt"), "literal");
    WriteWholeFile(at("raro/1x.txt"), "matched by the pattern");
    const struct {
        const char* name;
        QString pattern;
        std::function<void(cZip&)> options;
        QStringList expected;
    } cases[] = {
        {"pattern, bare names", QStringLiteral("arbol/*.txt"), {}, {"a.txt"}},
        {"pattern with subfolders", QStringLiteral("arbol/*.txt"), [](cZip& z) { z.RecurseSubDirs(true); }, {"a.txt", "c.txt"}},
        {"pattern with hidden files",
         QStringLiteral("arbol/*"),
         [](cZip& z) { z.IncludeSystemAndHiddenFiles(true); },
         {".oculto", "a.txt", "b.dat"}},
        {"folder walked with its names and folder entries",
         QStringLiteral("arbol"),
         [](cZip& z) { z.RecurseSubDirs(true), z.StoreFolderNames(true), z.StoreDirectories(true); },
         {"arbol/", "arbol/a.txt", "arbol/b.dat", "arbol/sub/", "arbol/sub/c.txt"}},
        {"folder walked without folder entries",
         QStringLiteral("arbol"),
         [](cZip& z) { z.RecurseSubDirs(true), z.StoreFolderNames(true); },
         {"arbol/a.txt", "arbol/b.dat", "arbol/sub/c.txt"}},
        {"a named hidden file is taken", QStringLiteral("arbol/.oculto"), {}, {".oculto"}},
        {"an existing name with pattern characters is taken as it is", QStringLiteral("raro/[1]*.txt"), {}, {"[1]*.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes copia.zip anew under BasePath, since zipFiles turns appending off, so
        // listings never carry entries from an earlier case.
        zipFiles(QStringLiteral("copia.zip"), {c.pattern}, [&](cZip& z) {
            z.BasePath(dir.path());
            if (c.options) c.options(z);
        });
        QStringList listed = UnzipListing(at("copia.zip"));
        // Sorted, because a folder walk has no fixed order.
        listed.sort();
        EXPECT_EQ(listed, c.expected);
    }
}

TEST_F(ZipArchive, DeleteRemovesTheNamedEntries) {
    WriteWholeFile(at("a.txt"), "a");
    WriteWholeFile(at("b.txt"), "b");
    WriteWholeFile(at("c.dat"), "c");
    zipFiles(at("copia.zip"), {at("a.txt"), at("b.txt"), at("c.dat")});
    cZip zip;
    zip.ZipFile(at("copia.zip"));
    // For Delete, specs are entry names in the archive, not paths on disk.
    zip.AddFileSpec(QStringLiteral("b.txt"));
    zip.Delete();
    EXPECT_EQ(UnzipListing(at("copia.zip")), QStringList({"a.txt", "c.dat"}));

    // The spec list keeps earlier names until cleared. "b.txt", no longer an entry, would make the
    // next Delete fail, because every name must match an entry.
    zip.ClearFileSpecs();
    // At this point the entries are a.txt and c.dat, so "*.txt" removes only a.txt.
    zip.AddFileSpec(QStringLiteral("*.txt"));
    zip.Delete();
    EXPECT_EQ(UnzipListing(at("copia.zip")), QStringList{"c.dat"});

    zip.ClearFileSpecs();
    zip.AddFileSpec(QStringLiteral("nada.txt"));
    EXPECT_EQ(errorOf([&] { zip.Delete(); }), ErrNum::FileNotFound);
    EXPECT_EQ(UnzipListing(at("copia.zip")), QStringList{"c.dat"});
}

TEST_F(ZipArchive, UpdateAndFreshenReplaceOnlyByNewerFiles) {
    WriteWholeFile(at("a.txt"), "viejo a");
    WriteWholeFile(at("b.txt"), "viejo b");
    zipFiles(at("copia.zip"), {at("a.txt")});
    // a.txt changes later than the archive was written; b.txt is new to the archive.
    WriteWholeFile(at("a.txt"), "nuevo a");
    QFile a(at("a.txt"));
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    // Moving the modification time 60 s ahead puts a.txt well past the two-second margin.
    // Otherwise the file and the archive just written could fall within the same couple of
    // seconds.
    a.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    a.close();

    // Freshen replaces a.txt because it is newer, but does not add b.txt because the archive lacks
    // it.
    zipFiles(at("copia.zip"), {at("a.txt"), at("b.txt")}, [](cZip& z) { z.FreshenFiles(true); });
    EXPECT_EQ(UnzipListing(at("copia.zip")), QStringList{"a.txt"}) << "freshen adds nothing new";

    // Update adds b.txt, which is new to the archive. a.txt is not named, so it keeps the contents
    // written by the freshen run.
    zipFiles(at("copia.zip"), {at("b.txt")}, [](cZip& z) { z.UpdateOnlyIfNewer(true); });
    EXPECT_EQ(UnzipListing(at("copia.zip")), QStringList({"a.txt", "b.txt"}));

    cUnzip unzip;
    unzip.ZipFile(at("copia.zip"));
    unzip.UnzipFolder(at("fuera"));
    unzip.Unzip();
    EXPECT_EQ(ReadWholeFile(at("fuera/a.txt")), QByteArray("nuevo a"));
}

TEST_F(ZipArchive, EventsReportProgressAndCancelStopsTheRun) {
    WriteWholeFile(at("a.txt"), "a");
    cZip zip;
    zip.ZipFile(at("copia.zip"));
    zip.AddFileSpec(at("a.txt"));
    QStringList progress;
    // Each added file is reported through Progress while the default message level is in effect.
    QObject::connect(&zip, &cZip::Progress, [&](qint32, const QString& m) { progress << m; });
    zip.Zip();
    EXPECT_EQ(progress, QStringList{QStringLiteral("  adding: a.txt")});

    progress.clear();
    // At ezpPartialMessages, the per-file "adding" lines are no longer sent.
    zip.MessageLevel(ezpPartialMessages);
    zip.Zip();
    EXPECT_TRUE(progress.isEmpty());

    // The Progress connection stays in place. The Cancel handler now asks to stop, so the run
    // raises UserInterrupt and must leave no archive file behind.
    QObject::connect(&zip, &cZip::Cancel, [](const QString&, bool& cancel) { cancel = true; });
    zip.ZipFile(at("cancelado.zip"));
    EXPECT_EQ(errorOf([&] { zip.Zip(); }), ErrNum::UserInterrupt);
    EXPECT_FALSE(QFileInfo::exists(at("cancelado.zip")));
}

TEST_F(ZipArchive, EncryptedEntriesNeedTheirPassword) {
    WriteWholeFile(at("secreto.txt"), "cosas");
    cZip zip;
    zip.ZipFile(at("cifrado.zip"));
    zip.AddFileSpec(at("secreto.txt"));
    zip.Encrypt(true);
    // With encryption on and no PasswordRequest handler connected, no password can be read, and
    // the run ends as cancelled without creating the archive.
    EXPECT_EQ(errorOf([&] { zip.Zip(); }), ErrNum::UserInterrupt) << "no password given";
    EXPECT_FALSE(QFileInfo::exists(at("cifrado.zip")));
    // The handler supplies the password on the next run. The bool parameter is left untouched.
    QObject::connect(&zip, &cZip::PasswordRequest, [](QString& p, bool&) { p = QStringLiteral("clave"); });
    zip.Zip();

    const struct {
        const char* name;
        QString password;
        qint32 number;
    } cases[] = {
        {"right password", QStringLiteral("clave"), 0},
        {"wrong password", QStringLiteral("otra"), ErrNum::PathFileAccess},
        {"no password", QString(), ErrNum::PathFileAccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cUnzip unzip;
        unzip.ZipFile(at("cifrado.zip"));
        unzip.Directory();
        EXPECT_TRUE(unzip.FileEncrypted(1));
        // Each case uses a new cUnzip whose handler answers with that case's password, which may
        // be empty.
        QObject::connect(&unzip, &cUnzip::PasswordRequest, [&](QString& p, bool&) { p = c.password; });
        // The folder is named after the expected error number, so the two failing cases share
        // "fuera-" plus that number. Both must leave it empty.
        const QString target = at(QStringLiteral("fuera-%1").arg(c.number));
        unzip.UnzipFolder(target);
        EXPECT_EQ(errorOf([&] { unzip.Unzip(); }), c.number);
        // A wrong or missing password raises PathFileAccess and writes nothing. The right one
        // extracts the single file.
        EXPECT_EQ(FilesBelow(target), c.number ? QStringList{} : QStringList{"secreto.txt"});
    }
}

// An entry whose compressed bytes were damaged after the archive was written: the extraction
// fails, says why in Spanish (libzip's own words are English), and writes nothing.
TEST_F(ZipArchive, DamagedContentsAreToldInSpanishAndNothingIsWritten) {
    QByteArray data;
    // The same data as the round-trip test: about 80 KB of text at roughly four bytes per value.
    for (int i = 0; i < 20000; ++i) data += QByteArray::number(i * 7919 % 1000) + ';';
    WriteWholeFile(at("datos/VMDB2.mdb"), data);
    zipFiles(at("copia.bak"), {at("datos/VMDB2.mdb")});
    // The archive is read whole so that a run of its bytes can be flipped and written back.
    QByteArray archivo = ReadWholeFile(at("copia.bak"));
    // Past the entry's local header (30 bytes and its name), inside its deflated data.
    for (int i = 200; i < 260; ++i) archivo[i] = char(archivo[i] ^ 0x5a);
    WriteWholeFile(at("copia.bak"), archivo);

    cUnzip unzip;
    unzip.ZipFile(at("copia.bak"));
    unzip.UnzipFolder(at("fuera"));
    QString descripcion;
    try {
        unzip.Unzip();
        ADD_FAILURE() << "damaged contents extracted";
    } catch (const VbError& e) {
        descripcion = e.description();
    }
    // The substring "dañad" accepts either gender of the Spanish word for damaged.
    EXPECT_TRUE(descripcion.contains(QStringLiteral("dañad"))) << descripcion.toStdString();
    // None of these English phrases from libzip may reach the message.
    for (const char* ingles : {"Zlib error", "CRC error", "Compressed data invalid", "Read error", "invalid"})
        EXPECT_FALSE(descripcion.contains(QLatin1String(ingles))) << descripcion.toStdString();
    // A failed extraction must leave the target folder empty, with no partly written file.
    EXPECT_EQ(FilesBelow(at("fuera")), QStringList{});
}

// ---- Extraction ------------------------------------------------------------------------------

TEST_F(ZipArchive, ExistingFilesAreReplacedOnlyWhenAllowed) {
    // The archive is built by WriteCraftedArchive, not by cZip, so extraction is tested on its
    // own.
    WriteCraftedArchive(at("a.zip"), {{"x.txt", "del archivo"}, {"y.txt", "del archivo"}});
    const struct {
        const char* name;
        std::function<void(cUnzip&)> options;
        qint32 answer;  // of the prompt handler
        const char* x;
        const char* y;
        // The prompt count is 2 when the answer covers one file, because both x.txt and y.txt ask.
        // It is 1 when the answer covers all files or none, because the first answer settles the
        // second file too.
        int prompts;
    } cases[] = {
        {"kept by default", {}, 0, "viejo", "viejo", 0},
        {"OverwriteExisting replaces", [](cUnzip& u) { u.OverwriteExisting(true); }, 0, "del archivo", "del archivo", 0},
        {"prompt: do not", [](cUnzip& u) { u.PromptToOverwrite(true); }, euzDoNotOverwrite, "viejo", "viejo", 2},
        {"prompt: this file", [](cUnzip& u) { u.PromptToOverwrite(true); }, euzOverwriteThisFile, "del archivo", "del archivo", 2},
        {"prompt: all files", [](cUnzip& u) { u.PromptToOverwrite(true); }, euzOverwriteAllFiles, "del archivo", "del archivo", 1},
        {"prompt: none", [](cUnzip& u) { u.PromptToOverwrite(true); }, euzOverwriteNone, "viejo", "viejo", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh target per case, holding both files with their old contents, so no case sees
        // another's result.
        QTemporaryDir target;
        WriteWholeFile(target.filePath("x.txt"), "viejo");
        WriteWholeFile(target.filePath("y.txt"), "viejo");
        cUnzip unzip;
        int prompts = 0;
        QObject::connect(&unzip, &cUnzip::OverwritePrompt, [&](const QString& f, EUZOverWriteResponse& r) {
            EXPECT_TRUE(f.endsWith(QStringLiteral(".txt")));
            ++prompts;
            r = EUZOverWriteResponse(c.answer);
        });
        unzip.ZipFile(at("a.zip"));
        unzip.UnzipFolder(target.path());
        if (c.options) c.options(unzip);
        EXPECT_TRUE(unzip.Unzip());
        EXPECT_EQ(ReadWholeFile(target.filePath("x.txt")), QByteArray(c.x));
        EXPECT_EQ(ReadWholeFile(target.filePath("y.txt")), QByteArray(c.y));
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(FilesBelow(target.path()), QStringList({"x.txt", "y.txt"})) << "no temporary file left";
    }
}

TEST_F(ZipArchive, FolderNamesSpacesAndSelectionByName) {
    // Caso.txt and caso.txt differ only in case. The folder is stored as its own "docs/" entry,
    // and one name holds a blank.
    WriteCraftedArchive(
        at("a.zip"),
        {{"docs/", {}, CraftedEntry::Folder}, {"docs/mi nota.txt", "nota"}, {"Caso.txt", "mayúsculas"}, {"caso.txt", "minúsculas"}});
    const struct {
        const char* name;
        std::function<void(cUnzip&)> options;
        QString deselect;  // entry name to deselect after listing, "" for none
        QStringList expected;
    } cases[] = {
        {"bare names", {}, {}, {"Caso.txt", "caso.txt", "mi nota.txt"}},
        {"folders kept", [](cUnzip& u) { u.UseFolderNames(true); }, {}, {"Caso.txt", "caso.txt", "docs", "docs/mi nota.txt"}},
        {"blanks to underscores", [](cUnzip& u) { u.SpaceToUnderScore(true); }, {}, {"Caso.txt", "caso.txt", "mi_nota.txt"}},
        {"names compared case-blind", {}, QStringLiteral("caso.txt"), {"Caso.txt", "caso.txt", "mi nota.txt"}},
        {"names compared exactly",
         [](cUnzip& u) { u.CaseSensitiveFileNames(true); },
         QStringLiteral("caso.txt"),
         {"Caso.txt", "mi nota.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir target;
        cUnzip unzip;
        unzip.ZipFile(at("a.zip"));
        unzip.UnzipFolder(target.path());
        if (c.options) c.options(unzip);
        if (!c.deselect.isEmpty()) {
            // Directory() loads the entries before selecting. The indexes run from 1 to
            // FileCount().
            unzip.Directory();
            for (qint32 i = 1; i <= unzip.FileCount(); ++i)
                if (unzip.Filename(i) == c.deselect) unzip.FileSelected(i, false);
        }
        EXPECT_TRUE(unzip.Unzip());
        EXPECT_EQ(FilesBelow(target.path()), c.expected);
    }
}

TEST_F(ZipArchive, ExtractOnlyNewerKeepsFilesThatAreNotOlder) {
    WriteCraftedArchive(at("a.zip"), {{"x.txt", "del archivo"}});
    QTemporaryDir target;
    // The file on disk is newer than the archive's entry, so ExtractOnlyNewer keeps it even though
    // OverwriteExisting is also set.
    WriteWholeFile(target.filePath("x.txt"), "más nuevo");  // written after the archive
    cUnzip unzip;
    unzip.ZipFile(at("a.zip"));
    unzip.UnzipFolder(target.path());
    unzip.ExtractOnlyNewer(true);
    unzip.OverwriteExisting(true);
    EXPECT_TRUE(unzip.Unzip());
    EXPECT_EQ(ReadWholeFile(target.filePath("x.txt")), QByteArray("más nuevo"));
}

TEST_F(ZipArchive, TestZipReadsEverythingAndWritesNothing) {
    WriteCraftedArchive(at("a.zip"), {{"x.txt", "contenido"}});
    QTemporaryDir target;
    cUnzip unzip;
    unzip.ZipFile(at("a.zip"));
    unzip.UnzipFolder(target.path());
    // In test mode the entries are read and checked, Unzip still reports success, and the target
    // folder stays empty.
    unzip.TestZip(true);
    EXPECT_TRUE(unzip.Unzip());
    EXPECT_TRUE(FilesBelow(target.path()).isEmpty());
}

TEST_F(ZipArchive, EntriesThatWouldEscapeTheFolderAreNeverWritten) {
    QTemporaryDir outside;
    // An absolute path into a separate temporary folder, so any file that escaped would show up
    // there.
    const QString absolute = outside.filePath(QStringLiteral("absoluta.txt"));
    const struct {
        const char* name;
        QList<CraftedEntry> entries;
        qint32 number;
    } cases[] = {
        {"parent folder", {{"../fuera.txt", "x"}}, ErrNum::PathFileAccess},
        {"parent folder deeper", {{"a/../../fuera.txt", "x"}}, ErrNum::PathFileAccess},
        {"backslash parent", {{"..\\fuera.txt", "x"}}, ErrNum::PathFileAccess},
        {"absolute path", {{absolute, "x"}}, ErrNum::PathFileAccess},
        {"symbolic link", {{"enlace", outside.path().toUtf8(), CraftedEntry::Link}}, ErrNum::PathFileAccess},
    };
    for (const auto& c : cases) {
        // Every case runs both without and with folder names, since either mode could let a
        // crafted path through.
        for (const bool folders : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (folders ? " with folder names" : ""));
            WriteCraftedArchive(at("malo.zip"), c.entries);
            const QString target = at("destino/dentro");
            cUnzip unzip;
            unzip.ZipFile(at("malo.zip"));
            unzip.UnzipFolder(target);
            unzip.UseFolderNames(folders);
            // Overwriting is allowed, so the refusal can only come from the path check, not from
            // an existing file.
            unzip.OverwriteExisting(true);
            EXPECT_EQ(errorOf([&] { unzip.Unzip(); }), c.number);
            EXPECT_TRUE(FilesBelow(target).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(at("destino/fuera.txt")));
            EXPECT_TRUE(FilesBelow(outside.path()).isEmpty());
        }
    }
}

// The archive's directory says 100,000 bytes; the entry inflates to 8 MB. The extraction stops
// at the size declared, names the entry, and leaves no file behind.
TEST_F(ZipArchive, AnEntryLargerThanItDeclaresIsRefusedAndNothingIsLeft) {
    // 8 << 20 is 8,388,608 bytes of real content against the 100,000 bytes the directory claims.
    WriteLyingArchive(at("miente.bak"), QStringLiteral("VMDB2.mdb"), 8 << 20, 100'000);
    QTemporaryDir target;
    cUnzip unzip;
    unzip.ZipFile(at("miente.bak"));
    unzip.UnzipFolder(target.path());
    QString description;
    try {
        unzip.Unzip();
        ADD_FAILURE() << "an entry larger than it declares was extracted";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::InvalidFileFormat);
        description = e.description();
    }
    EXPECT_TRUE(description.contains(QStringLiteral("VMDB2.mdb: ocupa más de los 100000 bytes que declara"))) << description.toStdString();
    EXPECT_TRUE(FilesBelow(target.path()).isEmpty());
}

TEST_F(ZipArchive, DamagedArchivesAreRefusedBeforeAnythingIsWritten) {
    QByteArray data;
    // The numbers 0 to 4999 written back to back come to 18,890 bytes (10·1 + 90·2 + 900·3 +
    // 4000·4).
    for (int i = 0; i < 5000; ++i) data += QByteArray::number(i);
    WriteWholeFile(at("VMDB2.mdb"), data);
    zipFiles(at("bueno.bak"), {at("VMDB2.mdb")});
    const QByteArray whole = ReadWholeFile(at("bueno.bak"));
    // Keeping only the first half drops the end of the file, where a zip archive's central
    // directory and end record sit.
    WriteWholeFile(at("cortado.bak"), whole.left(whole.size() / 2));
    WriteWholeFile(at("texto.bak"), "Esto es un texto, no una copia de seguridad.\n");
    QByteArray damaged = whole;
    damaged[40] = char(damaged[40] ^ 0x55);  // inside the compressed data
    WriteWholeFile(at("dañado.bak"), damaged);

    const struct {
        const char* file;
        qint32 number;
    } cases[] = {
        {"cortado.bak", ErrNum::InvalidFileFormat},
        {"texto.bak", ErrNum::InvalidFileFormat},
        {"dañado.bak", ErrNum::InvalidFileFormat},
        {"no-existe.bak", ErrNum::FileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir target;
        cUnzip unzip;
        unzip.ZipFile(at(QString::fromUtf8(c.file)));
        unzip.UnzipFolder(target.path());
        // A missing file raises FileNotFound. The cut, textual and damaged files raise
        // InvalidFileFormat, and in every case the target stays empty.
        EXPECT_EQ(errorOf([&] { unzip.Unzip(); }), c.number);
        EXPECT_TRUE(FilesBelow(target.path()).isEmpty());
    }
}

// A pipe or a folder given as the archive is never opened (a pipe would hold the listing for
// ever), and the listing and the extraction say what it is, in the words of every such refusal.
TEST_F(ZipArchive, APipeOrAFolderGivenAsTheArchiveIsToldForWhatItIs) {
    FifoAt fifo(at("copia.bak"), FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.bak"));
    const struct {
        const char* file;
        const char* what;
    } cases[] = {
        {"copia.bak", "es una tubería con nombre (FIFO), no un archivo normal."},
        {"carpeta.bak", "es una carpeta, no un archivo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString archivo = at(QString::fromUtf8(c.file));
        QTemporaryDir target;
        cUnzip unzip;
        unzip.ZipFile(archivo);
        unzip.UnzipFolder(target.path());
        // Both listing and extraction must refuse the path with the same number and the same exact
        // message.
        for (const auto& run : std::initializer_list<std::function<void()>>{[&] { unzip.Directory(); }, [&] { unzip.Unzip(); }}) {
            try {
                run();
                ADD_FAILURE() << "no error";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::FileNotFound);
                EXPECT_EQ(e.description(), "Error al leer el archivo comprimido '" + archivo + "': " + QString::fromUtf8(c.what));
            }
        }
        EXPECT_TRUE(FilesBelow(target.path()).isEmpty());
    }
    // The pipe has no writer, so opening it would block. It must never have been opened by either
    // run.
    EXPECT_FALSE(fifo.opened());
}
