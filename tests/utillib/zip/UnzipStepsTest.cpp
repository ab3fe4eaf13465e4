// The steps of the libzip unzip engine, each on its own: which entries the tables select, which
// are refused, where an entry is written and whether it replaces what is there, the disk-space
// check, the copy loop (fed by a reader that can lie about the size or fail), writing through a
// temporary file, and the password prompt. ZipArchiveTest runs them together through cUnzip.

#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "UnzipSteps.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QBuffer>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <tuple>

namespace {

using UnzipSteps::Problem;

// Builds a ZipEntry with the given name, size and kind, and a fixed modification time of
// 1,600,000,000 seconds after the epoch. The ExtractOnlyNewer test sets a file's time relative to
// this value, and the WriteEntry test checks that a written file gets exactly this time.
ZipEntry entryOf(const QString& name, quint64 size = 0, ZipEntry::Kind kind = ZipEntry::File) {
    ZipEntry e;
    e.name = name;
    e.size = size;
    e.kind = kind;
    e.modified = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    return e;
}

// A reader that hands out `data` in pieces of at most `piece` bytes, then fails with `error` when
// that is not empty, else reports the end.
struct ScriptedReader {
    explicit ScriptedReader(const QByteArray& data, qsizetype piece = 1000, const QString& error = {})
        : data(data), piece(piece), error(error) {}
    QByteArray data;
    qsizetype piece;
    QString error;
    // Read offset into `data`. Tests compare it with byte counts to see how far Copy or WriteEntry
    // went before stopping.
    qsizetype at = 0;
    // Counts every call, including the one that fails. The unopenable-destination case checks that
    // it stays 0.
    int calls = 0;

    UnzipSteps::Reader reader() {
        return [this](char* buffer, quint64 size, QString& why) -> qint64 {
            ++calls;
            // A piece is the smallest of `piece`, the caller's buffer size and what is left. For
            // example, 300 bytes with piece 100 give 100, 100, 100 and then 0.
            const qsizetype n = std::min({piece, qsizetype(size), data.size() - at});
            // The error only appears once the data is used up. So the read-error case first hands
            // out all 300 bytes, then returns -1 with `why` set.
            if (n == 0 && !error.isEmpty()) {
                why = error;
                return -1;
            }
            // When n is 0 and there is no error, nothing is copied and 0 is returned, which
            // reports the end.
            memcpy(buffer, data.constData() + at, size_t(n));
            at += n;
            return n;
        };
    }
};

}  // namespace

// ---- Choosing entries ------------------------------------------------------------------------

TEST(UnzipStepsSelected, IncludeAndExcludeTablesWithTheirCaseRule) {
    // Each row gives an entry name, the include and exclude tables, the case rule, whether the
    // entry is selected, and the marks expected in a fresh list with one slot per include pattern.
    const struct {
        const char* name;
        QString entry;
        QStringList include;
        QStringList exclude;
        Qt::CaseSensitivity cs;
        bool selected;
        QList<bool> matched;
    } cases[] = {
        {"no tables: everything", "a.txt", {}, {}, Qt::CaseInsensitive, true, {}},
        {"named", "a.txt", {"a.txt"}, {}, Qt::CaseSensitive, true, {true}},
        {"not named", "b.txt", {"a.txt"}, {}, Qt::CaseInsensitive, false, {false}},
        {"named in another case, case-blind", "A.TXT", {"a.txt"}, {}, Qt::CaseInsensitive, true, {true}},
        {"named in another case, exactly", "A.TXT", {"a.txt"}, {}, Qt::CaseSensitive, false, {false}},
        {"by pattern, only the names that match are marked",
         "docs/a.txt",
         {"x", "*.txt", "docs/?.txt"},
         {},
         Qt::CaseSensitive,
         true,
         {false, true, true}},
        {"excluded", "secreto.txt", {}, {"secreto*"}, Qt::CaseSensitive, false, {}},
        {"excluded though named: the name still counts as matched",
         "secreto.txt",
         {"*.txt"},
         {"secreto.txt"},
         Qt::CaseSensitive,
         false,
         {true}},
        {"excluded in another case, case-blind", "Secreto.TXT", {}, {"secreto.txt"}, Qt::CaseInsensitive, false, {}},
        {"not excluded in another case, exactly", "Secreto.TXT", {}, {"secreto.txt"}, Qt::CaseSensitive, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marks start all false with one slot per include pattern. Selected sets the slot of
        // every pattern that matches: in the pattern row, "*.txt" and "docs/?.txt" are set and "x"
        // is not.
        QList<bool> matched(c.include.size(), false);
        EXPECT_EQ(UnzipSteps::Selected(c.entry, c.include, c.exclude, c.cs, matched), c.selected);
        EXPECT_EQ(matched, c.matched);
    }

    // Over a run the marks add up: a name matched by an earlier entry stays matched.
    const QStringList include{"a.txt", "b.txt", "c.txt"};
    // The three calls share one list. b.txt sets slot 1 and a.txt sets slot 0. z.txt matches
    // nothing and clears nothing, which leaves true, true, false.
    QList<bool> matched(include.size(), false);
    UnzipSteps::Selected(QStringLiteral("b.txt"), include, {}, Qt::CaseSensitive, matched);
    UnzipSteps::Selected(QStringLiteral("a.txt"), include, {}, Qt::CaseSensitive, matched);
    UnzipSteps::Selected(QStringLiteral("z.txt"), include, {}, Qt::CaseSensitive, matched);
    EXPECT_EQ(matched, QList<bool>({true, true, false}));
}

// ---- Checking an entry -----------------------------------------------------------------------

TEST(UnzipStepsRefusal, UnsafeNamesAndSpecialFilesAreNeverWritten) {
    // These are suffixes only. The loop builds the full message as "Se omite la entrada '" plus
    // the entry name plus the suffix.
    const QString unsafe = QStringLiteral("': su nombre saldría de la carpeta de destino.");
    const QString special = QStringLiteral("': no es un archivo normal.");
    const struct {
        QString name;
        ZipEntry::Kind kind;
        QString reason;  // empty: the entry may be written
    } cases[] = {
        {"a/b.txt", ZipEntry::File, {}},       {"a/", ZipEntry::Folder, {}},
        {"a..b.txt", ZipEntry::File, {}},      {"../x", ZipEntry::File, unsafe},
        {"a/../../x", ZipEntry::File, unsafe}, {"..\\x", ZipEntry::File, unsafe},
        {"/etc/x", ZipEntry::File, unsafe},    {"\\x", ZipEntry::File, unsafe},
        {"C:x", ZipEntry::File, unsafe},       {"", ZipEntry::File, unsafe},
        {"../", ZipEntry::Folder, unsafe},     {"../enlace", ZipEntry::Link, unsafe},  // the name is judged first
        {"enlace", ZipEntry::Link, special},   {"fifo", ZipEntry::Other, special},
    };
    // "a..b.txt" is accepted while "../x" and "a/../../x" are not, so two dots inside a name are
    // not taken as a parent step. Backslashes, a leading slash, a drive prefix and the empty name
    // are refused as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Every entry is given size 1 and the row's kind. A refused entry yields PK_WARN, and an
        // accepted one a false Problem whose code is PK_OK.
        const Problem p = UnzipSteps::Refusal(entryOf(c.name, 1, c.kind));
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(p);
            EXPECT_EQ(p.code, UnzipEngine::PK_OK);
        } else {
            EXPECT_EQ(p.code, UnzipEngine::PK_WARN);
            EXPECT_EQ(p.message, QStringLiteral("Se omite la entrada '") + c.name + c.reason);
        }
    }
}

// RelativePath drops the folders unless ndflag is set, and turns blanks into underscores when
// SpaceToUnderscore is set. Backslashes count as separators and come out as slashes:
// "docs\\sub\\x.txt" with ndflag gives "docs/sub/x.txt", and without it gives "x.txt".
TEST(UnzipStepsRelativePath, FolderNamesAndBlanks) {
    const struct {
        const char* name;
        bool folders;
        bool underscores;
        const char* relative;
    } cases[] = {
        {"docs/mi nota.txt", false, false, "mi nota.txt"},
        {"docs/mi nota.txt", true, false, "docs/mi nota.txt"},
        {"docs/mi nota.txt", false, true, "mi_nota.txt"},
        {"mis docs/mi nota.txt", true, true, "mis_docs/mi_nota.txt"},
        {"docs\\sub\\x.txt", false, false, "x.txt"},
        {"docs\\sub\\x.txt", true, false, "docs/sub/x.txt"},
        {"x.txt", true, false, "x.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.folders ? " ndflag" : "") + (c.underscores ? " SpaceToUnderscore" : ""));
        DCL o;
        o.ndflag = c.folders;
        o.SpaceToUnderscore = c.underscores;
        EXPECT_EQ(UnzipSteps::RelativePath(QString::fromUtf8(c.name), o), QString::fromUtf8(c.relative));
    }
    // FolderPath keeps blanks and the trailing separator but turns each backslash into a slash.
    EXPECT_EQ(UnzipSteps::FolderPath(QStringLiteral("mis docs\\sub/")), QStringLiteral("mis docs/sub/"));
}

// Fixture for MayWrite. Each name resolves to a path inside a fresh temporary folder, and the
// replace callback records what it was given and returns `answer`.
class UnzipStepsMayWrite : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
    USERFUNCTION callbacks;
    QList<QByteArray> asked;  // what the replace callback was given, up to the first NUL
    qint32 answer = 0;

    void SetUp() override {
        callbacks.replace = [this](QByteArray& buffer) {
            // The callback must receive a buffer of exactly 32801 bytes holding the name, ended by
            // a NUL. Only the part before the first NUL is recorded.
            EXPECT_EQ(buffer.size(), 32801);
            asked << buffer.left(buffer.indexOf('\0'));
            return answer;
        };
    }
    // Passes the name both as the entry's name and as the name below the folder, with the full
    // path in the temporary folder. Without a problem pointer, any Problem MayWrite raises fails
    // the test; with one, the caller inspects it instead.
    bool mayWrite(const QString& name, const DCL& o, UnzipSteps::Replacing& replacing, Problem* problem = nullptr) {
        Problem p;
        const bool result = UnzipSteps::MayWrite(entryOf(name), at(name), name, o, callbacks, replacing, p);
        if (problem) *problem = p;
        else EXPECT_FALSE(p) << p.message.toStdString();
        return result;
    }
};

TEST_F(UnzipStepsMayWrite, WhatIsInTheWayAndTheOptionsThatReplaceIt) {
    // Three things stand in the way: a plain file, a folder whose name looks like a file, and a
    // link to a path that does not exist.
    WriteWholeFile(at("x.txt"), "viejo");
    QDir().mkpath(at("carpeta.txt"));
    QFile::link(at("no-existe"), at("enlace.txt"));
    // `prompt` asks through the callback, `replace` (noflag) overwrites without asking, and a
    // default DCL keeps whatever is there.
    DCL prompt;
    prompt.PromptToOverwrite = 1;
    DCL replace;
    replace.noflag = 1;
    UnzipSteps::Replacing replacing;

    EXPECT_TRUE(mayWrite(QStringLiteral("nuevo.txt"), prompt, replacing)) << "nothing there: written without asking";
    EXPECT_TRUE(mayWrite(QStringLiteral("x.txt"), replace, replacing)) << "noflag";
    EXPECT_FALSE(mayWrite(QStringLiteral("x.txt"), DCL(), replacing)) << "kept by default";
    EXPECT_TRUE(mayWrite(QStringLiteral("enlace.txt"), replace, replacing)) << "a dangling link is something there";
    EXPECT_FALSE(mayWrite(QStringLiteral("enlace.txt"), DCL(), replacing));
    // None of the calls so far reached the callback. noflag and the default decide on their own,
    // and with `prompt` nothing was in the way of nuevo.txt.
    EXPECT_TRUE(asked.isEmpty());

    Problem p;
    // Even noflag does not replace a folder. MayWrite refuses it and reports PK_WARN with the full
    // path.
    EXPECT_FALSE(mayWrite(QStringLiteral("carpeta.txt"), replace, replacing, &p)) << "a folder is never replaced";
    EXPECT_EQ(p.code, UnzipEngine::PK_WARN);
    EXPECT_EQ(p.message, QStringLiteral("No se puede escribir '") + at("carpeta.txt") + QStringLiteral("': es una carpeta."));

    // With PromptToOverwrite set but no callback to ask, the existing file is kept.
    callbacks.replace = nullptr;
    EXPECT_FALSE(mayWrite(QStringLiteral("x.txt"), prompt, replacing)) << "nobody to ask: kept";
}

TEST_F(UnzipStepsMayWrite, ExtractOnlyNewerKeepsAFileThatIsNotOlderThanTheEntry) {
    // The entry is built only for its fixed modification time.
    const QDateTime entryTime = entryOf({}).modified;
    const struct {
        const char* name;
        qint64 offset;  // of the file's time from the entry's
        bool written;
    } cases[] = {
        {"file older", -10, true},
        {"file as old", 0, false},
        {"file newer", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is rewritten each round so every case starts from a plain file. Its
        // modification time is then set to the entry's time plus the row's offset.
        WriteWholeFile(at("x.txt"), "viejo");
        QFile file(at("x.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(entryTime.addSecs(c.offset), QFileDevice::FileModificationTime));
        file.close();
        DCL o;
        o.ExtractOnlyNewer = 1;
        // noflag is set as well so that only the time decides; without it, the default would keep
        // the file anyway. A file 10 seconds older is replaced, while one as old or newer is kept.
        o.noflag = 1;
        UnzipSteps::Replacing replacing;
        EXPECT_EQ(mayWrite(QStringLiteral("x.txt"), o, replacing), c.written);
    }
}

TEST_F(UnzipStepsMayWrite, EachAnswerOfTheReplaceCallbackAndWhatIsRemembered) {
    WriteWholeFile(at("x.txt"), "viejo");
    WriteWholeFile(at("y.txt"), "viejo");
    const struct {
        const char* name;
        qint32 answer;
        bool x, y;       // written
        int prompts;     // for both
        bool all, none;  // remembered afterwards
    } cases[] = {
        {"this file", UnzipSteps::ReplaceThisFile, true, true, 2, false, false},
        {"all files", UnzipSteps::ReplaceAllFiles, true, true, 1, true, false},
        {"none", UnzipSteps::ReplaceNone, false, false, 1, false, true},
        {"do not (any other answer)", 100, false, false, 2, false, false},
    };
    // With "this file", x is written and y is asked about again, giving two prompts. "All" asks
    // once and remembers it, so y is written without asking. "None" asks once, keeps x and
    // remembers it, so y is kept without asking. Any other answer keeps the file and remembers
    // nothing, so y is asked about too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        answer = c.answer;
        DCL o;
        o.PromptToOverwrite = 1;
        // A fresh Replacing for each row, so no answer from an earlier row is remembered.
        UnzipSteps::Replacing replacing;
        EXPECT_EQ(mayWrite(QStringLiteral("x.txt"), o, replacing), c.x);
        EXPECT_EQ(mayWrite(QStringLiteral("y.txt"), o, replacing), c.y);
        EXPECT_EQ(asked.size(), c.prompts);
        // value(0) would give an empty array if nothing had been asked. Every row here asks at
        // least once, about x first.
        EXPECT_EQ(asked.value(0), QByteArray("x.txt")) << "the callback is given the name below the folder";
        EXPECT_EQ(replacing.all, c.all);
        EXPECT_EQ(replacing.none, c.none);
    }

    // Remembered from an earlier answer: no more questions, and noflag wins over "none".
    asked.clear();
    DCL o;
    o.PromptToOverwrite = 1;
    // Replacing is initialised as {all, none}.
    UnzipSteps::Replacing all{true, false};
    EXPECT_TRUE(mayWrite(QStringLiteral("x.txt"), o, all));
    UnzipSteps::Replacing none{false, true};
    EXPECT_FALSE(mayWrite(QStringLiteral("x.txt"), o, none));
    o.noflag = 1;
    // With noflag set, the file is written even though "none" is remembered.
    EXPECT_TRUE(mayWrite(QStringLiteral("x.txt"), o, none));
    EXPECT_TRUE(asked.isEmpty());
}

// RoomFor compares the declared size with the free space at the target. A 1-byte entry passes. The
// largest quint64 fails with PK_DISK and a message giving the name, the size in bytes and the
// target path.
TEST(UnzipStepsRoomFor, ADeclaredSizeLargerThanTheFreeSpaceIsRefused) {
    QTemporaryDir dir;
    const QDir target(dir.path());
    const qint64 free = QStorageInfo(dir.path()).bytesAvailable();
    ASSERT_GT(free, 0);
    EXPECT_FALSE(UnzipSteps::RoomFor(entryOf(QStringLiteral("poco.mdb"), 1), target));

    const quint64 huge = std::numeric_limits<quint64>::max();
    const Problem p = UnzipSteps::RoomFor(entryOf(QStringLiteral("VMDB2.mdb"), huge), target);
    EXPECT_EQ(p.code, UnzipEngine::PK_DISK);
    EXPECT_EQ(p.message, QStringLiteral("No hay espacio para 'VMDB2.mdb' (") + QString::number(huge) + QStringLiteral(" bytes) en '") +
                             dir.path() + QStringLiteral("'."));
    // A size one tebibyte (2^40 bytes) above what QStorageInfo reports free is also refused. So
    // the check is not only against sizes near the type's limit.
    EXPECT_EQ(UnzipSteps::RoomFor(entryOf(QStringLiteral("VMDB2.mdb"), quint64(free) + (quint64(1) << 40)), target).code,
              UnzipEngine::PK_DISK);
}

// ---- Writing an entry ------------------------------------------------------------------------

TEST(UnzipStepsCopy, ReadsToTheEndAndStopsAtTheFirstByteBeyondTheDeclaredSize) {
    QByteArray data;
    // 300 bytes cycling through a to z, so a cut-short copy can be compared as a prefix of the
    // data.
    for (int i = 0; i < 300; ++i) data += char('a' + i % 26);
    // With pieces of 100 and 250 declared, 200 bytes are written. The third piece would bring the
    // total to 300, above 250, so it is refused whole and the reader ends at 300. With 0 declared,
    // the first piece already goes beyond, so nothing is written and the reader ends at 100.
    const struct {
        const char* name;
        quint64 declared;
        QString error;
        qint32 code;
        QString message;
        qsizetype written;  // bytes that reach `out`
    } cases[] = {
        {"as declared", 300, {}, UnzipEngine::PK_OK, {}, 300},
        {"less than declared", 1000, {}, UnzipEngine::PK_OK, {}, 300},
        {"longer than declared",
         250,
         {},
         UnzipEngine::PK_ERR,
         QStringLiteral("x.mdb: ocupa más de los 250 bytes que declara el archivo comprimido."),
         200},
        {"declares nothing",
         0,
         {},
         UnzipEngine::PK_ERR,
         QStringLiteral("x.mdb: ocupa más de los 0 bytes que declara el archivo comprimido."),
         0},
        {"read error", 1000, QStringLiteral("Error de lectura"), UnzipEngine::PK_ERR, QStringLiteral("x.mdb: Error de lectura"), 300},
    };
    for (const auto& c : cases) {
        // Each row also runs with a null device, as when testing. The same codes and messages come
        // back, but nothing is written.
        for (const bool writing : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (writing ? "" : " (nothing written)"));
            ScriptedReader source{data, 100, c.error};
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            const Problem p = UnzipSteps::Copy(entryOf(QStringLiteral("x.mdb"), c.declared), source.reader(), writing ? &out : nullptr,
                                               QStringLiteral("/destino/x.mdb"));
            EXPECT_EQ(p.code, c.code);
            EXPECT_EQ(p.message, c.message);
            EXPECT_EQ(out.data(), writing ? data.left(c.written) : QByteArray());
            // After success or a read error the reader has been drained to 300. After an overlong
            // entry it stands one 100-byte piece past what was written.
            EXPECT_EQ(source.at, c.code == UnzipEngine::PK_OK || !c.error.isEmpty() ? data.size() : c.written + 100)
                << "the copy stops at the piece that goes beyond";
        }
    }

    // A device that takes nothing: PK_DISK with the destination's name.
    ScriptedReader source{data, 100, {}};
    // A QBuffer opened read-only refuses writes. Note that read problems name the entry, while
    // this disk problem names the destination path passed in.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    const Problem p = UnzipSteps::Copy(entryOf(QStringLiteral("x.mdb"), 300), source.reader(), &readOnly, QStringLiteral("/destino/x.mdb"));
    EXPECT_EQ(p.code, UnzipEngine::PK_DISK);
    EXPECT_TRUE(p.message.startsWith(QStringLiteral("/destino/x.mdb: "))) << p.message.toStdString();
}

TEST(UnzipStepsWriteEntry, OnlyAWholeEntryReplacesTheDestination) {
    QTemporaryDir dir;
    const QDir target(dir.path());
    const QByteArray data(5000, 'z');
    // The entry's name differs from the destination names used below. This shows that read
    // problems quote the entry name, not the path written to.
    const ZipEntry e = entryOf(QStringLiteral("docs/VMDB2.mdb"), 5000);

    ScriptedReader whole{data};
    // Writing a whole entry returns a false Problem. It creates the missing "sub" folder here,
    // where the last argument is true, and gives the file the entry's time.
    EXPECT_FALSE(UnzipSteps::WriteEntry(e, whole.reader(), target, QStringLiteral("sub/VMDB2.mdb"), true, true));
    EXPECT_EQ(ReadWholeFile(dir.filePath("sub/VMDB2.mdb")), data);
    EXPECT_EQ(QFileInfo(dir.filePath("sub/VMDB2.mdb")).lastModified(), e.modified) << "the entry's time";

    // Longer than declared, or unreadable: the file that was there stays, nothing else is left.
    WriteWholeFile(dir.filePath("VMDB2.mdb"), "el de antes");
    ScriptedReader longer{data + "más"};
    Problem p = UnzipSteps::WriteEntry(e, longer.reader(), target, QStringLiteral("VMDB2.mdb"), true, false);
    EXPECT_EQ(p.code, UnzipEngine::PK_ERR);
    EXPECT_TRUE(p.message.contains(QStringLiteral("ocupa más de los 5000 bytes"))) << p.message.toStdString();
    // This reader hands out 10 bytes and then fails. The message is the entry's name followed by
    // the reader's reason.
    ScriptedReader broken{data.left(10), 1000, QStringLiteral("datos dañados")};
    p = UnzipSteps::WriteEntry(e, broken.reader(), target, QStringLiteral("VMDB2.mdb"), true, false);
    EXPECT_EQ(p.code, UnzipEngine::PK_ERR);
    EXPECT_EQ(p.message, QStringLiteral("docs/VMDB2.mdb: datos dañados"));
    EXPECT_EQ(ReadWholeFile(dir.filePath("VMDB2.mdb")), QByteArray("el de antes"));
    // Only the old file and the earlier "sub" result exist, so neither failure left a partial or
    // temporary file beside the destination.
    EXPECT_EQ(FilesBelow(dir.path()), QStringList({"VMDB2.mdb", "sub", "sub/VMDB2.mdb"}));

    // Testing reads the entry through and writes nothing, folders included.
    ScriptedReader tested{data};
    // With writing off, the reader is still drained to all 5000 bytes and "otra" is never created.
    // An overlong entry still gives PK_ERR.
    EXPECT_FALSE(UnzipSteps::WriteEntry(e, tested.reader(), target, QStringLiteral("otra/VMDB2.mdb"), false, true));
    EXPECT_EQ(tested.at, data.size());
    ScriptedReader testedLonger{data + "más"};
    EXPECT_EQ(UnzipSteps::WriteEntry(e, testedLonger.reader(), target, QStringLiteral("otra/VMDB2.mdb"), false, true).code,
              UnzipEngine::PK_ERR);
    EXPECT_EQ(FilesBelow(dir.path()), QStringList({"VMDB2.mdb", "sub", "sub/VMDB2.mdb"}));

    // A destination that cannot be opened: PK_DISK, and the reader is never asked.
    ScriptedReader unasked{data};
    // "no/hay" does not exist and the last argument is false, so the destination cannot be opened.
    // WriteEntry fails before it reads anything.
    p = UnzipSteps::WriteEntry(e, unasked.reader(), target, QStringLiteral("no/hay/VMDB2.mdb"), true, false);
    EXPECT_EQ(p.code, UnzipEngine::PK_DISK);
    EXPECT_TRUE(p.message.startsWith(dir.filePath("no/hay/VMDB2.mdb") + QStringLiteral(": "))) << p.message.toStdString();
    EXPECT_EQ(unasked.calls, 0);
}

// A disk that fills while an entry is written, at its first byte, half-way or in its last bytes
// (the flush before the rename), keeps the file that was there and leaves nothing beside it:
// PK_DISK, with the destination and the disk's reason.
TEST(UnzipStepsWriteEntry, ADiskThatRefusesTheEntryKeepsTheFileThatWasThere) {
    // 200000 bytes, read in pieces of 65536.
    const QByteArray data(200000, 'z');
    const ZipEntry e = entryOf(QStringLiteral("VMDB2.mdb"), quint64(data.size()));
    const struct {
        const char* name;
        int error;
        long long permitidos;
        const char* motivo;
    } cases[] = {
        {"full at once", ENOSPC, 0, "disco lleno"},
        {"full half-way", ENOSPC, 100000, "disco lleno"},
        {"full at the last bytes", ENOSPC, 199990, "disco lleno"},
        {"failing", EIO, 100000, "error de lectura o escritura del disco"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        WriteWholeFile(dir.filePath("VMDB2.mdb"), "el de antes");
        ScriptedReader whole{data, 65536};
        Problem p;
        {
            DiscoQueFalla disco(dir.path(), c.permitidos, c.error);
            p = UnzipSteps::WriteEntry(e, whole.reader(), QDir(dir.path()), QStringLiteral("VMDB2.mdb"), true, false);
            // At least one refusal confirms the write really hit the failure, rather than
            // finishing before the limit.
            EXPECT_GT(disco.rechazos(), 0);
        }
        EXPECT_EQ(p.code, UnzipEngine::PK_DISK);
        EXPECT_EQ(p.message, dir.filePath("VMDB2.mdb") + QStringLiteral(": ") + QString::fromUtf8(c.motivo));
        EXPECT_EQ(ReadWholeFile(dir.filePath("VMDB2.mdb")), QByteArray("el de antes"));
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{"VMDB2.mdb"});
    }
}

// ---- Opening an entry ------------------------------------------------------------------------

class UnzipStepsOpenEntry : public ::testing::Test {
protected:
    // Fixture that builds an archive with two AES-256 entries sharing one password and one plain
    // entry. It then reopens the archive read-only and lists its entries.
    QTemporaryDir dir;
    zip_t* za = nullptr;
    QList<ZipEntry> entries;
    USERFUNCTION callbacks;
    // The nth call hands out given[n-1], or an empty password once the list runs out.
    QStringList given;        // the passwords the callback hands out, one per call
    qint32 refuse = 0;        // its answer
    QList<QByteArray> asked;  // the entry names it was asked for

    void SetUp() override {
        const QString path = dir.filePath("cifrado.zip");
        int code = 0;
        zip_t* w = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(w, nullptr);
        // Static, because zip_source_buffer with freep 0 reads this memory only when zip_close
        // writes the archive. The text must still be alive then.
        static const char uno[] = "primero", dos[] = "segundo", claro[] = "a la vista";
        for (const auto& [name, text, secret] :
             {std::tuple{"uno.txt", uno, true}, std::tuple{"dos.txt", dos, true}, std::tuple{"claro.txt", claro, false}}) {
            zip_source_t* source = zip_source_buffer(w, text, strlen(text), 0);
            const zip_int64_t index = zip_file_add(w, name, source, 0);
            ASSERT_GE(index, 0);
            if (secret) {
                ASSERT_EQ(zip_file_set_encryption(w, zip_uint64_t(index), ZIP_EM_AES_256, "clave"), 0);
            }
        }
        // zip_close is what actually writes the archive to disk, so it must succeed before the
        // file is reopened for reading.
        ASSERT_EQ(zip_close(w), 0);
        za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        ASSERT_NE(za, nullptr);
        QString error;
        ASSERT_TRUE(ZipEntries::List(za, entries, error));
        // The callback checks the buffer size of 256 and the prompt text. It records which entry
        // it was asked for, then writes the password over the start of the buffer.
        callbacks.password = [this](QByteArray& buffer, qint32 size, const QByteArray& prompt, const QByteArray& entry) {
            EXPECT_EQ(size, 256);
            EXPECT_EQ(prompt, QByteArray("Enter password: "));
            asked << entry;
            const QByteArray password = given.value(asked.size() - 1).toUtf8();
            buffer.replace(0, password.size(), password);
            return refuse;
        };
    }
    void TearDown() override {
        // zip_discard closes the read-only archive without writing anything.
        if (za) zip_discard(za);
    }
    // Opens entry `index` and reads it whole; the empty text when it does not open.
    QByteArray open(quint64 index, QByteArray& password, Problem& problem) {
        // OpenEntry returns an open file or null. The password is kept in `password` for later
        // entries, and any failure goes into `problem`.
        zip_file* file = UnzipSteps::OpenEntry(za, index, entries.at(qsizetype(index)), callbacks, password, problem);
        if (!file) return {};
        char buffer[100] = {};
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        zip_fclose(file);
        // A negative count from zip_fread becomes an empty result.
        return QByteArray(buffer, int(qMax<zip_int64_t>(n, 0)));
    }
};

// A kept password counts as one of the three tries. So a wrong kept password leaves two prompts,
// and the fourth given password is never used. An empty password is taken as no password at all,
// so it yields PK_ERR rather than IZ_BADPWD.
TEST_F(UnzipStepsOpenEntry, APasswordIsAskedThreeTimesAtMostAndKeptForTheNextEntries) {
    const struct {
        const char* name;
        QByteArray kept;  // password known before
        QStringList given;
        qint32 refuse;
        QByteArray text;  // read from the entry
        int asked;
        qint32 code;
        QString message;  // its start
    } cases[] = {
        {"right at once", {}, {"clave"}, 0, "primero", 1, UnzipEngine::PK_OK, {}},
        {"right at the third try", {}, {"mala", "otra", "clave"}, 0, "primero", 3, UnzipEngine::PK_OK, {}},
        {"known already", "clave", {}, 0, "primero", 0, UnzipEngine::PK_OK, {}},
        {"known but wrong: two more tries", "mala", {"otra", "clave"}, 0, "primero", 2, UnzipEngine::PK_OK, {}},
        {"wrong three times", {}, {"a", "b", "c", "clave"}, 0, {}, 3, UnzipEngine::IZ_BADPWD, QStringLiteral("uno.txt: ")},
        {"known but wrong, then two wrong", "mala", {"b", "c", "clave"}, 0, {}, 2, UnzipEngine::IZ_BADPWD, QStringLiteral("uno.txt: ")},
        {"refused", {}, {"clave"}, 1, {}, 1, UnzipEngine::IZ_BADPWD, QStringLiteral("No se ha dado la contraseña de 'uno.txt'.")},
        {"empty: libzip takes it for none, not a wrong one", {}, {""}, 0, {}, 1, UnzipEngine::PK_ERR, QStringLiteral("uno.txt: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        given = c.given;
        refuse = c.refuse;
        asked.clear();
        QByteArray password = c.kept;
        Problem p;
        EXPECT_EQ(open(0, password, p), c.text);
        EXPECT_EQ(asked.size(), c.asked);
        // The default makes rows with no prompt pass. Otherwise, the first question must name
        // uno.txt.
        EXPECT_EQ(asked.value(0, "uno.txt"), QByteArray("uno.txt")) << "the callback is told which entry";
        EXPECT_EQ(p.code, c.code);
        EXPECT_TRUE(p.message.startsWith(c.message)) << p.message.toStdString();
        // After a success, `password` holds the right one, and entry 1 opens without the callback
        // being asked.
        if (c.code == UnzipEngine::PK_OK) {
            // The right password is kept: the next entry opens without asking.
            asked.clear();
            EXPECT_EQ(password, QByteArray("clave"));
            EXPECT_EQ(open(1, password, p), QByteArray("segundo"));
            EXPECT_TRUE(asked.isEmpty());
        }
    }
}

TEST_F(UnzipStepsOpenEntry, APlainEntryNeedsNoPasswordAndAnEncryptedOneNeedsACallback) {
    QByteArray password;
    Problem p;
    // Entry 2 is not encrypted. It opens with an empty password and no prompt, and the password
    // stays empty.
    EXPECT_EQ(open(2, password, p), QByteArray("a la vista"));
    EXPECT_FALSE(p);
    EXPECT_TRUE(asked.isEmpty());

    callbacks.password = nullptr;
    // With no password callback and no kept password, the encrypted entry cannot be opened and
    // IZ_BADPWD is reported with the entry's name.
    EXPECT_EQ(open(0, password, p), QByteArray());
    EXPECT_EQ(p.code, UnzipEngine::IZ_BADPWD);
    EXPECT_EQ(p.message, QStringLiteral("No se ha dado la contraseña de 'uno.txt'."));
}
