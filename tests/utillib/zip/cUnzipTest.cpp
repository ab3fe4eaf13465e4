// cUnzip over a recording stand-in of the unzip engine: which options and names each property and
// run hand to the engine, how the engine's listing fills the directory, and how its callbacks
// become events.

#include "UnzipEngine.h"
#include "VbError.h"
#include "cUnzip.h"
#include "mUnzip.h"

#include <gtest/gtest.h>
#include <QMap>
#include <functional>

namespace {

// One entry as the engine lists it.
struct Listed {
    QByteArray name;
    // These defaults are what the listing test reads back for an entry given only by name:
    // FileSize 1000, FilePackedSize 550 and FileCompressionRatio 45.
    quint64 size = 1000;
    quint64 packed = 550;
    qint32 factor = 45;
    // A blank marks a plain entry and FileEncrypted reads it as false; the listing test passes 'E'
    // for an entry that FileEncrypted reports as true.
    char encrypted = ' ';
    // Only day and hour vary per entry, because the run below always sends month 3, year 2024 and
    // minute 5; so day 7 and hour 13 read back as 2024-03-07 13:05.
    qint32 day = 7, hour = 13;
};

// Records what cUnzip handed to the last run, reports the `listing` entries when the run is a
// listing, then hands its callback table to `during` and returns `result`; the version call is
// answered with fixed numbers.
class RecordingUnzipEngine : public UnzipEngine {
public:
    // Counts every call of Wiz_SingleEntryUnzip, listing runs included, so a test can prove that a
    // refused run never reached the engine.
    int runs = 0;
    DCL options;
    QStringList include;  // the names, without the table's empty slots
    // Both counts stay at -1 until a run happens.
    qint32 includeCount = -1;
    qint32 excludeCount = -1;
    // Every run returns this code; the failure test sets engine error codes here to check which
    // error number each one becomes.
    qint32 result = PK_OK;
    QList<Listed> listing;  // what a listing run reports
    // Called inside each run, after any listing has been sent, so a test can call replace, print,
    // service or password as the engine would while cUnzip's run is under way.
    std::function<void(USERFUNCTION&)> during;
    // Holds the structure exactly as cUnzip passed it in, before this engine writes its own
    // numbers into it.
    UzpVer2 versionSeen;

    // Besides recording, this checks the tables' shape on every run: both hold 1024 slots, and the
    // include slot at index ifnc is empty; with ifnc 0 that is slot 0 itself.
    qint32 Wiz_SingleEntryUnzip(qint32 ifnc, const QStringList& ifnv, qint32 xfnc, const QStringList& xfnv, const DCL& o,
                                USERFUNCTION& uf) override {
        ++runs;
        options = o;
        includeCount = ifnc;
        excludeCount = xfnc;
        // Keeping only the counted names lets a test compare the selection directly; a
        // whole-archive run gives an empty list.
        include = ifnv.mid(0, ifnc);
        EXPECT_EQ(ifnv.size(), 1024);
        EXPECT_EQ(ifnv.value(ifnc), QString()) << "the include table ends with an empty name";
        EXPECT_EQ(xfnv.size(), 1024);
        // Only a listing run (nvflag set) reports entries; each goes through
        // sendApplicationMessage with method "Defl:N" and CRC 0xCAFEF00D fixed, so in the
        // directory only the Listed fields differ from entry to entry.
        if (o.nvflag)
            for (const Listed& l : listing)
                uf.sendApplicationMessage(l.size, l.packed, l.factor, 3, l.day, 2024, l.hour, 5, ' ', l.name, "Defl:N", 0xCAFEF00Du,
                                          l.encrypted);
        // Runs after the listing, so anything a test does here sees the directory already sent.
        if (during) during(uf);
        return result;
    }
    // The test reads windll back as major, minor and revision (4, 5, 6), not the unzip numbers;
    // the 10-byte beta level holds "b2", a NUL and blanks, to show that cUnzip stops at the NUL.
    void UzpVersion2(UzpVer2& v) override {
        versionSeen = v;
        v.windll = {4, 5, 6, 0};
        v.unzip = {9, 9, 9, 0};
        v.betalevel = QByteArray("b2\0      \0", 10);
    }
    // Fixed text that the failure test expects to find inside each raised error's description.
    QString LastMessage() const override { return QStringLiteral("mensaje del motor"); }
};

// Puts the recording engine in place for its own lifetime and removes it on destruction, so no
// later test runs against an engine that no longer exists.
struct FakeUnzip {
    RecordingUnzipEngine engine;
    FakeUnzip() { mUnzip::SetEngine(&engine); }
    ~FakeUnzip() { mUnzip::SetEngine(nullptr); }
};

// Flattens the DCL fields that cUnzip sets into name and value strings, so a whole option set
// compares in one assertion and a mismatch shows the field by name.
QMap<QString, QString> fields(const DCL& o) {
    const auto n = [](qint32 v) { return QString::number(v); };
    return {{"ExtractOnlyNewer", n(o.ExtractOnlyNewer)},
            {"SpaceToUnderscore", n(o.SpaceToUnderscore)},
            {"PromptToOverwrite", n(o.PromptToOverwrite)},
            {"fQuiet", n(o.fQuiet)},
            {"ntflag", n(o.ntflag)},
            {"nvflag", n(o.nvflag)},
            {"ndflag", n(o.ndflag)},
            {"noflag", n(o.noflag)},
            {"naflag", n(o.naflag)},
            {"C_flag", n(o.C_flag)},
            {"lpszZipFN", o.lpszZipFN},
            {"lpszExtractDir", o.lpszExtractDir}};
}

// Fails the test if the call returns normally, and checks the number of the VbError it throws; an
// exception of any other type leaves this function uncaught.
void expectError(const std::function<void()>& call, qint32 number) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), number) << e.what();
    }
}

}  // namespace

// For each property, a listing run and then an extract run are compared field by field with a
// default DCL in which only that case's fields differ, so a property that writes a wrong or second
// field shows up.
TEST(cUnzipOptions, EachPropertyWritesItsOwnFieldForBothOperations) {
    const struct {
        const char* name;
        std::function<void(cUnzip&)> apply;
        QMap<QString, QString> changed;
    } cases[] = {
        {"new object", [](cUnzip&) {}, {}},
        {"ExtractOnlyNewer", [](cUnzip& u) { u.ExtractOnlyNewer(true); }, {{"ExtractOnlyNewer", "1"}}},
        {"SpaceToUnderScore", [](cUnzip& u) { u.SpaceToUnderScore(true); }, {{"SpaceToUnderscore", "1"}}},
        {"PromptToOverwrite", [](cUnzip& u) { u.PromptToOverwrite(true); }, {{"PromptToOverwrite", "1"}}},
        {"MessageLevel passes any value", [](cUnzip& u) { u.MessageLevel(7); }, {{"fQuiet", "7"}}},
        {"MessageLevel none", [](cUnzip& u) { u.MessageLevel(euzNoMessages); }, {{"fQuiet", "2"}}},
        {"TestZip", [](cUnzip& u) { u.TestZip(true); }, {{"ntflag", "1"}}},
        {"UseFolderNames", [](cUnzip& u) { u.UseFolderNames(true); }, {{"ndflag", "1"}}},
        {"OverwriteExisting", [](cUnzip& u) { u.OverwriteExisting(true); }, {{"noflag", "1"}}},
        {"ConvertCRToCRLF", [](cUnzip& u) { u.ConvertCRToCRLF(true); }, {{"naflag", "1"}}},
        {"CaseSensitiveFileNames", [](cUnzip& u) { u.CaseSensitiveFileNames(true); }, {{"C_flag", "1"}}},
        {"set and cleared again", [](cUnzip& u) { u.OverwriteExisting(true), u.OverwriteExisting(false); }, {}},
    };
    // Each case gets a new engine and object, so no setting carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUnzip fake;
        cUnzip unzip;
        // UnzipFolder is set before both runs, yet only the extract run is expected to pass it on.
        unzip.ZipFile(QStringLiteral("/copias/a.bak"));
        unzip.UnzipFolder(QStringLiteral("/destino"));
        c.apply(unzip);

        unzip.Directory();
        // Starting from a default DCL means any field the property should leave alone must still
        // hold its default.
        QMap<QString, QString> expected = fields(DCL());
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it) expected[it.key()] = it.value();
        expected["lpszZipFN"] = QStringLiteral("/copias/a.bak");
        // The listing run is told apart by nvflag 1, and lpszExtractDir keeps its default here.
        expected["nvflag"] = QStringLiteral("1");
        EXPECT_EQ(fields(fake.engine.options), expected) << "Directory";

        EXPECT_TRUE(unzip.Unzip());
        // The extract run reuses the same map with nvflag back at 0 and the folder added, so a
        // listing flag left set by Directory would fail this check.
        expected["nvflag"] = QStringLiteral("0");
        expected["lpszExtractDir"] = QStringLiteral("/destino");
        EXPECT_EQ(fields(fake.engine.options), expected) << "Unzip";
    }
}

// Needs no engine: a new object answers false for each flag, follows every set, has MessageLevel 0
// and empty archive and folder names.
TEST(cUnzipOptions, BooleanPropertiesReadBackWhatWasSet) {
    const struct {
        const char* name;
        std::function<void(cUnzip&, bool)> set;
        std::function<bool(const cUnzip&)> get;
    } flags[] = {
        {"ExtractOnlyNewer", [](cUnzip& u, bool v) { u.ExtractOnlyNewer(v); }, [](const cUnzip& u) { return u.ExtractOnlyNewer(); }},
        {"SpaceToUnderScore", [](cUnzip& u, bool v) { u.SpaceToUnderScore(v); }, [](const cUnzip& u) { return u.SpaceToUnderScore(); }},
        {"PromptToOverwrite", [](cUnzip& u, bool v) { u.PromptToOverwrite(v); }, [](const cUnzip& u) { return u.PromptToOverwrite(); }},
        {"TestZip", [](cUnzip& u, bool v) { u.TestZip(v); }, [](const cUnzip& u) { return u.TestZip(); }},
        {"UseFolderNames", [](cUnzip& u, bool v) { u.UseFolderNames(v); }, [](const cUnzip& u) { return u.UseFolderNames(); }},
        {"OverwriteExisting", [](cUnzip& u, bool v) { u.OverwriteExisting(v); }, [](const cUnzip& u) { return u.OverwriteExisting(); }},
        {"ConvertCRToCRLF", [](cUnzip& u, bool v) { u.ConvertCRToCRLF(v); }, [](const cUnzip& u) { return u.ConvertCRToCRLF(); }},
        {"CaseSensitiveFileNames", [](cUnzip& u, bool v) { u.CaseSensitiveFileNames(v); },
         [](const cUnzip& u) { return u.CaseSensitiveFileNames(); }},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.name);
        cUnzip unzip;
        EXPECT_FALSE(f.get(unzip));
        f.set(unzip, true);
        EXPECT_TRUE(f.get(unzip));
        f.set(unzip, false);
        EXPECT_FALSE(f.get(unzip));
    }
    cUnzip unzip;
    EXPECT_EQ(unzip.MessageLevel(), 0);
    EXPECT_TRUE(unzip.ZipFile().isEmpty());
    EXPECT_TRUE(unzip.UnzipFolder().isEmpty());
}

TEST(cUnzipDirectory, ListsEntriesWithFolderNameAndDetails) {
    FakeUnzip fake;
    // A nested file, a folder's own entry ending in '/', and an entry whose sizes are large enough
    // for the size accessors to raise Overflow.
    fake.engine.listing = {
        {"docs/a/b.txt"},
        {"docs/"},  // a folder's own entry
        {"suelto.txt", 3000000000ull, 2500000000ull, 17, 'E', 28, 0},
    };
    cUnzip unzip;
    unzip.ZipFile(QStringLiteral("a.zip"));
    EXPECT_EQ(unzip.Directory(), 0);
    // Two of three: the folder's own entry is dropped, and the remaining entries are numbered from
    // 1.
    ASSERT_EQ(unzip.FileCount(), 2) << "the folder entry is not listed";

    EXPECT_EQ(unzip.Filename(1), QStringLiteral("b.txt"));
    // The listed path "docs/a/b.txt" splits into the name "b.txt" and the folder "docs\\a", with
    // '/' turned into '\\'.
    EXPECT_EQ(unzip.FileDirectory(1), QStringLiteral("docs\\a"));
    EXPECT_EQ(unzip.FileSize(1), 1000) << "uncompressed";
    EXPECT_EQ(unzip.FilePackedSize(1), 550) << "compressed";
    EXPECT_EQ(unzip.FileCompressionRatio(1), 45);
    // Built from the engine's fixed month 3, year 2024 and minute 5 plus this entry's day 7 and
    // hour 13.
    EXPECT_EQ(unzip.FileDate(1), QDateTime(QDate(2024, 3, 7), QTime(13, 5, 0)));
    EXPECT_EQ(unzip.FileCRC(1), 0xCAFEF00Du);
    EXPECT_EQ(unzip.FileCompressionMethod(1), QStringLiteral("Defl:N"));
    EXPECT_FALSE(unzip.FileEncrypted(1));
    // Every entry of a new listing starts selected.
    EXPECT_TRUE(unzip.FileSelected(1));

    EXPECT_EQ(unzip.Filename(2), QStringLiteral("suelto.txt"));
    // An entry at the archive's root has an empty folder.
    EXPECT_EQ(unzip.FileDirectory(2), QString());
    EXPECT_TRUE(unzip.FileEncrypted(2));
    // Hour 0 on day 28 gives midnight plus the fixed 5 minutes.
    EXPECT_EQ(unzip.FileDate(2), QDateTime(QDate(2024, 3, 28), QTime(0, 5, 0)));
    // Both sizes of this entry make their accessors raise Overflow, while its other fields still
    // read back.
    expectError([&] { unzip.FileSize(2); }, ErrNum::Overflow);
    expectError([&] { unzip.FilePackedSize(2); }, ErrNum::Overflow);

    // 0 and 3 lie just outside the one-based range 1 to 2, and both the getter and the setter
    // refuse them.
    for (const qint32 bad : {0, 3}) {
        SCOPED_TRACE(bad);
        expectError([&] { unzip.Filename(bad); }, ErrNum::SubscriptOutOfRange);
        expectError([&] { unzip.FileSelected(bad, false); }, ErrNum::SubscriptOutOfRange);
    }
}

TEST(cUnzipDirectory, ASecondListingReplacesTheFirstAndSettingTheArchiveEmptiesIt) {
    FakeUnzip fake;
    fake.engine.listing = {{"a.txt"}, {"b.txt"}};
    cUnzip unzip;
    unzip.ZipFile(QStringLiteral("a.zip"));
    unzip.Directory();
    // Deselecting before the second listing shows whether that listing resets the selection.
    unzip.FileSelected(2, false);
    unzip.Directory();
    ASSERT_EQ(unzip.FileCount(), 2) << "no entry listed twice";
    EXPECT_EQ(unzip.Filename(1), QStringLiteral("a.txt"));
    EXPECT_EQ(unzip.Filename(2), QStringLiteral("b.txt"));
    EXPECT_TRUE(unzip.FileSelected(2)) << "a new listing selects every entry";
    // Setting the archive again, even to the same name, empties the directory.
    unzip.ZipFile(QStringLiteral("a.zip"));
    EXPECT_EQ(unzip.FileCount(), 0);
}

TEST(cUnzipExtract, PassesTheSelectedNamesOrNoneForTheWholeArchive) {
    const struct {
        const char* name;
        bool list;
        QList<int> deselect;  // one-based
        QStringList expected;
    } cases[] = {
        {"no listing: the whole archive", false, {}, {}},
        {"all selected: the whole archive", true, {}, {}},
        {"one of three deselected", true, {2}, {"docs/a/b.txt", "c.txt"}},
        {"only one selected", true, {1, 3}, {"x.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUnzip fake;
        fake.engine.listing = {{"docs/a/b.txt"}, {"x.txt"}, {"c.txt"}};
        cUnzip unzip;
        unzip.ZipFile(QStringLiteral("a.zip"));
        if (c.list) unzip.Directory();
        // Indexes are one-based, as FileSelected takes them.
        for (const int i : c.deselect) unzip.FileSelected(i, false);
        EXPECT_TRUE(unzip.Unzip());
        EXPECT_EQ(fake.engine.include, c.expected);
        EXPECT_EQ(fake.engine.includeCount, c.expected.size());
        // No case here passes any exclude names.
        EXPECT_EQ(fake.engine.excludeCount, 0);
        if (c.list) {
            // Unzip leaves the directory and its three entries in place.
            EXPECT_EQ(unzip.FileCount(), 3) << "extracting leaves the directory as it was";
        }
    }
}

// Without an archive name Unzip answers false and never calls the engine; every engine failure
// code becomes a fixed error number whose description names the archive and carries the engine's
// message.
TEST(cUnzipExtract, AnswersTrueOnSuccessAndRaisesTheEnginesFailure) {
    {
        FakeUnzip fake;
        cUnzip unzip;
        EXPECT_FALSE(unzip.Unzip()) << "no archive";
        EXPECT_EQ(fake.engine.runs, 0);
    }
    const struct {
        qint32 code;
        qint32 number;
    } failures[] = {
        {UnzipEngine::PK_WARN, ErrNum::PathFileAccess},      {UnzipEngine::PK_ERR, ErrNum::InvalidFileFormat},
        {UnzipEngine::PK_BADERR, ErrNum::InvalidFileFormat}, {UnzipEngine::PK_NOZIP, ErrNum::FileNotFound},
        {UnzipEngine::PK_FIND, ErrNum::FileNotFound},        {UnzipEngine::PK_DISK, ErrNum::DiskFull},
        {UnzipEngine::IZ_CTRLC, ErrNum::UserInterrupt},      {UnzipEngine::IZ_BADPWD, ErrNum::PathFileAccess},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.code);
        FakeUnzip fake;
        fake.engine.result = f.code;
        cUnzip unzip;
        unzip.ZipFile(QStringLiteral("a.zip"));
        try {
            unzip.Unzip();
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), f.number);
            EXPECT_TRUE(e.description().contains(QStringLiteral("mensaje del motor")));
            EXPECT_TRUE(e.description().contains(QStringLiteral("a.zip")));
        }
        // A listing run that fails goes through the same code to number mapping.
        expectError([&] { unzip.Directory(); }, f.number);
    }
}

TEST(cUnzipExtract, MoreThan1023NamesFailBeforeTheEngineRuns) {
    FakeUnzip fake;
    // 1025 entries are listed; deselecting one below leaves 1024 selected names, one more than fit
    // in the 1024-slot table alongside its closing empty slot.
    for (int i = 0; i < 1025; ++i) fake.engine.listing.append({QByteArray("f") + QByteArray::number(i)});
    cUnzip unzip;
    unzip.ZipFile(QStringLiteral("a.zip"));
    unzip.Directory();
    // The only run so far is the listing.
    ASSERT_EQ(fake.engine.runs, 1);
    unzip.FileSelected(1, false);
    try {
        unzip.Unzip();
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::SubscriptOutOfRange);
        // The error's source ends with ".NuUnzip", which points to where the count was refused.
        EXPECT_TRUE(e.source().endsWith(QStringLiteral(".NuUnzip"))) << e.source().toStdString();
    }
    // The run count is still 1: the oversized table never reached the engine.
    EXPECT_EQ(fake.engine.runs, 1);
    // After the refusal mUnzip holds no current object any more.
    EXPECT_TRUE(mUnzip::CurrentUnzip().isNull()) << "a failed run lets go of the object";

    // With 1023 selected, the largest count accepted, the run goes through and all 1023 names are
    // passed.
    unzip.FileSelected(2, false);  // 1023 names pass
    EXPECT_TRUE(unzip.Unzip());
    EXPECT_EQ(fake.engine.includeCount, 1023);
}

TEST(cUnzipVersion, ReportsTheInterfaceVersionAndThePaddedBetaLevel) {
    FakeUnzip fake;
    cUnzip unzip;
    qint32 major = 0, minor = 0, revision = 0;
    const QDateTime given(QDate(2001, 2, 3), QTime(4, 5, 6));
    QDateTime date = given;
    QString extra;
    unzip.GetVersion(major, minor, revision, date, extra);
    // cUnzip hands over a structure with structlen 64 and the beta level, date and zlib version
    // text fields filled with blanks and a closing NUL: 10, 20 and 10 bytes.
    EXPECT_EQ(fake.engine.versionSeen.structlen, 64u);
    EXPECT_EQ(fake.engine.versionSeen.betalevel, QByteArray(9, ' ') + '\0');
    EXPECT_EQ(fake.engine.versionSeen.date, QByteArray(19, ' ') + '\0');
    EXPECT_EQ(fake.engine.versionSeen.zlib_version, QByteArray(9, ' ') + '\0');
    EXPECT_EQ(major, 4);
    EXPECT_EQ(minor, 5);
    EXPECT_EQ(revision, 6);
    // Reading stops at the NUL after "b2" and the text is padded with blanks to ten characters.
    EXPECT_EQ(extra, QStringLiteral("b2        "));
    // GetVersion leaves the date argument as it was given.
    EXPECT_EQ(date, given);

    // The real engine is a release: an empty beta level reads as ten blanks.
    mUnzip::SetEngine(nullptr);
    unzip.GetVersion(major, minor, revision, date, extra);
    EXPECT_EQ(extra, QString(10, QLatin1Char(' ')));
    EXPECT_GE(major, 1);
}

// ---- Callbacks and events --------------------------------------------------------------------

TEST(cUnzipEvents, OverwritePromptAnswersWhatTheHandlerLeft) {
    // The replace callback asks the handler through OverwritePrompt; the handler gets the response
    // preset to euzDoNotOverwrite, and whatever it leaves becomes the callback's answer, which
    // stays euzDoNotOverwrite when no handler is connected.
    const struct {
        const char* name;
        bool connect;
        qint32 set;  // 0: the handler changes nothing
        qint32 expected;
    } cases[] = {
        {"no handler", false, 0, euzDoNotOverwrite},
        {"handler does nothing", true, 0, euzDoNotOverwrite},
        {"this file", true, euzOverwriteThisFile, euzOverwriteThisFile},
        {"all files", true, euzOverwriteAllFiles, euzOverwriteAllFiles},
        {"none", true, euzOverwriteNone, euzOverwriteNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUnzip fake;
        cUnzip unzip;
        QStringList asked;
        if (c.connect)
            QObject::connect(&unzip, &cUnzip::OverwritePrompt, [&](const QString& file, EUZOverWriteResponse& r) {
                // Each prompt starts at euzDoNotOverwrite, whatever the handler chose before.
                EXPECT_EQ(r, euzDoNotOverwrite);
                asked << file;
                if (c.set) r = EUZOverWriteResponse(c.set);
            });
        qint32 answer = -1;
        fake.engine.during = [&](USERFUNCTION& uf) {
            QByteArray buffer("docs/a.txt");
            // The name is followed by NUL bytes up to 32801 bytes in all; the asked name shows it
            // is read only up to its first NUL.
            buffer.append(QByteArray(32801 - buffer.size(), '\0'));
            answer = uf.replace(buffer);
        };
        unzip.ZipFile(QStringLiteral("a.zip"));
        unzip.Unzip();
        EXPECT_EQ(answer, c.expected);
        if (c.connect) {
            // The handler sees '\\' in place of '/', and is asked exactly once.
            EXPECT_EQ(asked, QStringList{QStringLiteral("docs\\a.txt")});
        }
    }
}

TEST(cUnzipEvents, PrintServiceAndPasswordCallbacksRaiseTheirEvents) {
    FakeUnzip fake;
    cUnzip unzip;
    QStringList progress, notices;
    int passwordRequests = 0;
    // Every Progress event here is expected to carry the count 1.
    QObject::connect(&unzip, &cUnzip::Progress, [&](qint32 n, const QString& m) {
        EXPECT_EQ(n, 1);
        progress << m;
    });
    QObject::connect(&unzip, &cUnzip::Cancel, [&](const QString& m, bool& cancel) {
        notices << m;
        // Cancelling only for a notice containing "alto" gives one notice answered 0 and one
        // answered 1.
        cancel = m.contains(QStringLiteral("alto"));
    });
    QObject::connect(&unzip, &cUnzip::PasswordRequest, [&](QString& p, bool&) {
        ++passwordRequests;
        // The first request answers a password with blanks around it, the second refuses with an
        // empty one.
        p = passwordRequests == 1 ? QStringLiteral(" clave ") : QString();
    });
    QList<qint32> answers;
    QByteArray buffer(256, 'z');
    fake.engine.during = [&](USERFUNCTION& uf) {
        // Only the full-length text becomes a Progress event; n = 1 and n = 32000 raise none, and
        // each print call answers 0.
        answers << uf.print("  inflating: docs/a.txt", 23) << uf.print("x", 1) << uf.print("ab", 32000);
        // "docs/a.txt" raises Cancel and answers 0, "docs/alto" raises Cancel and the handler's
        // cancel makes it 1; "alto" with n = 1 raises nothing and answers 0. Unlike the zip side,
        // '/' becomes '\\' here.
        answers << uf.service("docs/a.txt", 10) << uf.service("docs/alto", 9) << uf.service("alto", 1);
        // First call: " clave " is trimmed, written, answered 0; second: the empty answer refuses
        // with 1; third: refused with 1 without raising the event.
        answers << uf.password(buffer, 256, "", "a") << uf.password(buffer, 256, "", "a") << uf.password(buffer, 256, "", "a");
    };
    unzip.ZipFile(QStringLiteral("a.zip"));
    unzip.Unzip();
    EXPECT_EQ(progress, QStringList{QStringLiteral("  inflating: docs\\a.txt")});
    EXPECT_EQ(notices, QStringList({QStringLiteral("docs\\a.txt"), QStringLiteral("docs\\alto")}));
    EXPECT_EQ(answers, QList<qint32>({0, 0, 0, 0, 1, 0, 0, 1, 1}));
    // "clave" is followed by the buffer's old 'z', so no NUL is written after the password.
    EXPECT_EQ(buffer.left(6), QByteArray("clavez"));
    EXPECT_EQ(passwordRequests, 2) << "after a refusal the run asks no more";
}
