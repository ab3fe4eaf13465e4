// The steps of the libzip zip engine, each on its own: the name an entry is stored under, the
// items a run adds and the entries it deletes, the password, the two-second rule of fUpdate and
// fFreshen, how an item is written, and which code a libzip failure becomes. ZipArchiveTest runs
// them together through cZip.

#include "CraftedArchive.h"
#include "ZipEntries.h"
#include "ZipSteps.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

using ZipSteps::Item;
using ZipSteps::Result;

// The entry names of the chosen items, sorted (a folder walk has no fixed order).
QStringList entriesOf(const QList<Item>& items) {
    // Collects the stored entry names, not the source paths, so cases compare what would go into
    // the archive.
    QStringList names;
    for (const Item& item : items) names << item.entry;
    names.sort();
    return names;
}

void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper. The calling test goes on after a
    // failure.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // QFile can set a file time only on an open file, which is why the file is opened first.
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace

// StoredName drops leading slashes and "." parts, and drops every ".." that would climb above the
// top. For example, "a/../../b" keeps only "b", because the first ".." cancels "a" and the second
// is discarded. With `junk`, only the last name part is kept.
TEST(ZipStepsStoredName, KeepsEveryEntryInsideTheFolderItIsExtractedInto) {
    const struct {
        const char* given;
        bool junk;
        const char* stored;
    } cases[] = {
        {"a/b.txt", false, "a/b.txt"},
        {"/x", false, "x"},
        {"//x/y", false, "x/y"},
        {"../x", false, "x"},
        {"../../a/b", false, "a/b"},
        {"./a/./b", false, "a/b"},
        {"a/../../b", false, "b"},
        {"..", false, ""},
        {".", false, ""},
        {"/", false, ""},
        {"a/b/", false, "a/b"},
        {"a/b/c.txt", true, "c.txt"},
        {"/x", true, "x"},
        {"../x", true, "x"},
        {"c.txt", true, "c.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.given) + (c.junk ? " (junk folders)" : ""));
        EXPECT_EQ(ZipSteps::StoredName(QString::fromUtf8(c.given), c.junk), QString::fromUtf8(c.stored));
    }
}

TEST(ZipStepsChooseItems, NamesPatternsAndFolders) {
    QTemporaryDir dir;
    WriteWholeFile(dir.filePath("a.txt"), "a");
    WriteWholeFile(dir.filePath("b.dat"), "b");
    WriteWholeFile(dir.filePath(".oculto.txt"), "o");
    WriteWholeFile(dir.filePath("sub/a.txt"), "sa");
    WriteWholeFile(dir.filePath("sub/hondo/d.txt"), "d");
    // Relative names and patterns in the cases resolve against this folder.
    const QDir base(dir.path());
    const struct {
        const char* name;
        QStringList names;
        std::function<void(ZPOPT&)> options;
        qint32 code;
        QString message;
        QStringList entries;
    } cases[] = {
        {"a file", {"a.txt"}, {}, ZipEngine::ZE_OK, {}, {"a.txt"}},
        {"a file that is not there",
         {"a.txt", "falta.txt"},
         {},
         ZipEngine::ZE_NAME,
         QStringLiteral("No existe el archivo 'falta.txt'."),
         {}},
        {"a pattern that matches nothing", {"*.nada"}, {}, ZipEngine::ZE_NAME, QStringLiteral("Ningún archivo coincide con '*.nada'."), {}},
        {"a pattern in the folder named", {"*.txt"}, {}, ZipEngine::ZE_OK, {}, {"a.txt"}},
        {"a pattern with its folder", {"sub/*.txt"}, {}, ZipEngine::ZE_OK, {}, {"sub/a.txt"}},
        {"a pattern with subfolders",
         {"*.txt"},
         [](ZPOPT& o) { o.fRecurse = 1; },
         ZipEngine::ZE_OK,
         {},
         {"a.txt", "sub/a.txt", "sub/hondo/d.txt"}},
        {"a pattern with hidden files", {"*.txt"}, [](ZPOPT& o) { o.fSystem = 1; }, ZipEngine::ZE_OK, {}, {".oculto.txt", "a.txt"}},
        {"a folder without recursion is its entry only", {"sub"}, {}, ZipEngine::ZE_OK, {}, {"sub/"}},
        {"a folder without recursion nor folder entries is nothing",
         {"sub"},
         [](ZPOPT& o) { o.fNoDirEntries = 1; },
         ZipEngine::ZE_NONE,
         QStringLiteral("No hay nada que hacer."),
         {}},
        {"a folder walked",
         {"sub"},
         [](ZPOPT& o) { o.fRecurse = 1; },
         ZipEngine::ZE_OK,
         {},
         {"sub/", "sub/a.txt", "sub/hondo/", "sub/hondo/d.txt"}},
        {"a folder walked without folder entries",
         {"sub"},
         [](ZPOPT& o) { o.fRecurse = 1, o.fNoDirEntries = 1; },
         ZipEngine::ZE_OK,
         {},
         {"sub/a.txt", "sub/hondo/d.txt"}},
        {"a folder walked with bare names",
         {"sub"},
         [](ZPOPT& o) { o.fRecurse = 1, o.fJunkDir = 1; },
         ZipEngine::ZE_OK,
         {},
         {"a.txt", "d.txt"}},
        {"the same file by a pattern and twice by name", {"*.txt", "a.txt", "a.txt"}, {}, ZipEngine::ZE_OK, {}, {"a.txt"}},
        {"two files of one bare name: the first is kept",
         {"a.txt", "sub/a.txt"},
         [](ZPOPT& o) { o.fJunkDir = 1; },
         ZipEngine::ZE_OK,
         {},
         {"a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A default ZPOPT, changed only by the case's own options.
        ZPOPT options;
        if (c.options) c.options(options);
        QList<Item> items;
        const Result result = ZipSteps::ChooseItems(c.names, base, options, items);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, c.message);
        // On failure only the code and the message are checked; the items are not compared.
        if (c.code == ZipEngine::ZE_OK) {
            EXPECT_EQ(entriesOf(items), c.entries);
        }
    }

    // Each item keeps where it is read from; the first of two of one bare name wins.
    ZPOPT junk;
    junk.fJunkDir = 1;
    QList<Item> items;
    ASSERT_TRUE(ZipSteps::ChooseItems({"a.txt", "sub/a.txt", "sub"}, base, junk, items).ok());
    ASSERT_EQ(items.size(), 1);
    // The item keeps the full source path of the top-level file, not its stored name.
    EXPECT_EQ(items.at(0).path, dir.filePath("a.txt"));
    EXPECT_FALSE(items.at(0).folder);
}

TEST(ZipStepsChooseDoomed, EachNameMustMatchAnEntry) {
    // Indexes 0 to 3. "A.TXT" differs from "a.txt" only in case, so matching by exact case leaves
    // it out of "*.txt".
    const QStringList entries{"a.txt", "b.txt", "c.dat", "A.TXT"};
    const struct {
        QStringList names;
        qint32 code;
        QString message;
        QList<quint64> doomed;
    } cases[] = {
        {{"b.txt"}, ZipEngine::ZE_OK, {}, {1}},
        {{"*.txt"}, ZipEngine::ZE_OK, {}, {0, 1}},  // case-sensitive: A.TXT stays
        {{"A.TXT"}, ZipEngine::ZE_OK, {}, {3}},
        {{"c.dat", "*.txt", "a.txt"}, ZipEngine::ZE_OK, {}, {2, 0, 1}},
        {{"?.dat"}, ZipEngine::ZE_OK, {}, {2}},
        {{"x.txt"}, ZipEngine::ZE_NAME, QStringLiteral("Ninguna entrada coincide con 'x.txt'."), {}},
        {{"a.txt", "B.TXT"}, ZipEngine::ZE_NAME, QStringLiteral("Ninguna entrada coincide con 'B.TXT'."), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(' ')).toStdString());
        QList<quint64> doomed;
        const Result result = ZipSteps::ChooseDoomed(c.names, entries, doomed);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, c.message);
        if (c.code == ZipEngine::ZE_OK) {
            EXPECT_EQ(doomed, c.doomed);
        }
    }
}

TEST(ZipStepsReadPassword, AnEmptyOrRefusedPasswordCancelsTheRun) {
    const struct {
        const char* name;
        bool callback;
        qint32 answer;
        QByteArray given;
        qint32 code;
        QByteArray password;
    } cases[] = {
        {"given", true, 0, "clave", ZipEngine::ZE_OK, "clave"},
        {"refused", true, 1, "clave", ZipEngine::ZE_ABORT, {}},
        {"empty", true, 0, {}, ZipEngine::ZE_ABORT, {}},
        {"no callback", false, 0, {}, ZipEngine::ZE_ABORT, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A default ZIPUSERFUNCTIONS has no password callback, which is the last case.
        ZIPUSERFUNCTIONS callbacks;
        int asked = 0;
        if (c.callback)
            callbacks.password = [&](QByteArray& buffer, qint32 size, const QByteArray& prompt, const QByteArray& entry) {
                ++asked;
                EXPECT_EQ(size, 256);
                EXPECT_EQ(buffer.size(), 256);
                EXPECT_EQ(prompt, QByteArray("Enter password: "));
                EXPECT_TRUE(entry.isEmpty());
                // The callback gets a 256-byte buffer and writes only the given bytes at its
                // start. The expected "clave" shows that only those bytes become the password.
                buffer.replace(0, c.given.size(), c.given);
                // A nonzero answer refuses the request, which ends the run with ZE_ABORT just like
                // an empty password.
                return c.answer;
            };
        QByteArray password;
        const Result result = ZipSteps::ReadPassword(callbacks, password);
        EXPECT_EQ(result.code, c.code);
        // Every way of getting no password fails with this same message, and success carries no
        // message.
        EXPECT_EQ(result.message, c.code ? QStringLiteral("No se ha dado ninguna contraseña.") : QString());
        if (c.code == ZipEngine::ZE_OK) {
            EXPECT_EQ(password, c.password);
        }
        // The callback must be asked exactly once, or never when none is set.
        EXPECT_EQ(asked, c.callback ? 1 : 0);
    }
}

TEST(ZipStepsMustWrite, UpdateAndFreshenReplaceOnlyFilesNewerByMoreThanTwoSeconds) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    WriteWholeFile(path, "a");
    // A fixed whole-second time, so t ± n below compares exactly.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    setModified(path, when);
    const qint64 t = when.toSecsSinceEpoch();
    enum Mode { Add, Update, Freshen };
    const struct {
        const char* name;
        Mode mode;
        bool inArchive;
        // No value means the entry's time was not read. In that case an entry present in the
        // archive is written anyway.
        std::optional<qint64> archived;
        bool written;
    } cases[] = {
        {"adding: new", Add, false, {}, true},
        {"adding: an older entry is replaced", Add, true, t - 100, true},
        {"adding: a newer entry is replaced too", Add, true, t + 100, true},
        {"update: new", Update, false, {}, true},
        {"update: file 2 s newer", Update, true, t - 2, true},
        {"update: file 1 s newer is the same", Update, true, t - 1, false},
        {"update: same time", Update, true, t, false},
        {"update: file older", Update, true, t + 10, false},
        {"update: entry time unread", Update, true, {}, true},
        {"freshen: new is not added", Freshen, false, {}, false},
        {"freshen: file 2 s newer", Freshen, true, t - 2, true},
        {"freshen: file 1 s newer is the same", Freshen, true, t - 1, false},
        {"freshen: entry time unread", Freshen, true, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZPOPT options;
        // With both flags false, the case runs as plain adding.
        options.fUpdate = c.mode == Update;
        options.fFreshen = c.mode == Freshen;
        EXPECT_EQ(ZipSteps::MustWrite(options, c.inArchive, c.archived, path), c.written);
    }
}

TEST(ZipStepsWriteItem, LevelEncryptionAndFolderEntries) {
    // Characters '0' to '9' give their level. Anything else, including 0 for no level, gives 6.
    EXPECT_EQ(ZipSteps::CompressionLevel('0'), 0);
    EXPECT_EQ(ZipSteps::CompressionLevel('1'), 1);
    EXPECT_EQ(ZipSteps::CompressionLevel('9'), 9);
    EXPECT_EQ(ZipSteps::CompressionLevel(0), 6) << "no level: zip programs' default, not libzip's 9";
    EXPECT_EQ(ZipSteps::CompressionLevel('a'), 6);

    QTemporaryDir dir;
    QByteArray data;
    // 2000 copies of a 14-byte string, 28,000 bytes that compress well.
    for (int i = 0; i < 2000; ++i) data += "fila repetida;";
    WriteWholeFile(dir.filePath("datos.txt"), data);
    const QString archive = dir.filePath("copia.zip");
    int code = 0;
    // ZIP_CREATE | ZIP_TRUNCATE starts an empty archive even if the file exists.
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    ZPOPT stored;
    stored.fLevel = '0';
    ZPOPT deflated;
    ZPOPT encrypted;
    encrypted.fEncrypt = 1;
    // Each Item is {source path, stored name, folder flag}. The second argument says whether the
    // archive already has that name.
    EXPECT_TRUE(ZipSteps::WriteItem(za, {dir.filePath("datos.txt"), "guardado.txt"}, false, stored, {}).ok());
    EXPECT_TRUE(ZipSteps::WriteItem(za, {dir.filePath("datos.txt"), "comprimido.txt"}, false, deflated, {}).ok());
    EXPECT_TRUE(ZipSteps::WriteItem(za, {dir.filePath("datos.txt"), "cifrado.txt"}, false, encrypted, "clave").ok());
    EXPECT_TRUE(ZipSteps::WriteItem(za, {dir.path(), "carpeta/", true}, false, deflated, {}).ok());
    // A folder entry the archive has already is left as it is, not added twice.
    EXPECT_TRUE(ZipSteps::WriteItem(za, {dir.path(), "carpeta/", true}, true, deflated, {}).ok());
    // The same name again replaces the entry.
    EXPECT_TRUE(ZipSteps::WriteItem(za, {dir.filePath("datos.txt"), "guardado.txt"}, true, stored, {}).ok());

    // libzip writes the archive only on zip_close, so the entries can be read back only after
    // this.
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);

    // Six WriteItem calls leave four entries: the repeated folder entry is kept once, and the
    // repeated "guardado.txt" replaces the first in place at index 0.
    const QList<ZipEntry> entries = ZipEntries::List(archive);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("guardado.txt"));
    EXPECT_EQ(entries.at(0).method, ZIP_CM_STORE);
    // A stored entry without encryption takes exactly its 28,000 raw bytes.
    EXPECT_EQ(entries.at(0).packed, quint64(data.size()));
    EXPECT_EQ(entries.at(1).name, QStringLiteral("comprimido.txt"));
    EXPECT_EQ(entries.at(1).method, ZIP_CM_DEFLATE);
    EXPECT_LT(entries.at(1).packed, quint64(data.size()));
    EXPECT_FALSE(entries.at(1).encrypted);
    EXPECT_EQ(entries.at(2).name, QStringLiteral("cifrado.txt"));
    EXPECT_TRUE(entries.at(2).encrypted);
    EXPECT_EQ(entries.at(3).name, QStringLiteral("carpeta/"));
    EXPECT_EQ(entries.at(3).kind, ZipEntry::Folder);
}

TEST(ZipStepsFailures, LibzipErrorsBecomeTheEnginesCodes) {
    const struct {
        int error;
        qint32 open;
        qint32 close;
    } cases[] = {
        {ZIP_ER_NOZIP, ZipEngine::ZE_FORM, ZipEngine::ZE_WRITE},  {ZIP_ER_INCONS, ZipEngine::ZE_FORM, ZipEngine::ZE_WRITE},
        {ZIP_ER_CRC, ZipEngine::ZE_FORM, ZipEngine::ZE_WRITE},    {ZIP_ER_TMPOPEN, ZipEngine::ZE_OPEN, ZipEngine::ZE_CREAT},
        {ZIP_ER_RENAME, ZipEngine::ZE_OPEN, ZipEngine::ZE_CREAT}, {ZIP_ER_READ, ZipEngine::ZE_OPEN, ZipEngine::ZE_READ},
        {ZIP_ER_OPEN, ZipEngine::ZE_OPEN, ZipEngine::ZE_READ},    {ZIP_ER_NOENT, ZipEngine::ZE_OPEN, ZipEngine::ZE_WRITE},
        {ZIP_ER_WRITE, ZipEngine::ZE_OPEN, ZipEngine::ZE_WRITE},  {ZIP_ER_CLOSE, ZipEngine::ZE_OPEN, ZipEngine::ZE_WRITE},
        {ZIP_ER_MEMORY, ZipEngine::ZE_OPEN, ZipEngine::ZE_WRITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ZipSteps::OpenFailure(c.error), c.open);
        EXPECT_EQ(ZipSteps::CloseFailure(c.error), c.close);
    }

    // libzip reads a file only on closing: one gone by then is a read failure of the close.
    QTemporaryDir dir;
    WriteWholeFile(dir.filePath("a.txt"), "a");
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(dir.filePath("copia.zip")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    // Writing succeeds although the source file is removed next, because libzip reads the file
    // only on closing.
    ASSERT_TRUE(ZipSteps::WriteItem(za, {dir.filePath("a.txt"), "a.txt"}, false, ZPOPT(), {}).ok());
    ASSERT_TRUE(QFile::remove(dir.filePath("a.txt")));
    ASSERT_NE(zip_close(za), 0);
    // After a failed zip_close, the handle still holds the error, whose libzip code becomes
    // ZE_READ.
    EXPECT_EQ(ZipSteps::CloseFailure(zip_error_code_zip(zip_get_error(za))), ZipEngine::ZE_READ);
    // A failed zip_close leaves the archive open, so zip_discard frees it without writing.
    zip_discard(za);
}
