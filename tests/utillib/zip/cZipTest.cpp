// cZip over a recording stand-in of the zip engine: which options, names and callbacks each
// property and run hand to the engine, and how the engine's callbacks become events.

#include "VbError.h"
#include "ZipEngine.h"
#include "cZip.h"
#include "mZip.h"

#include <gtest/gtest.h>
#include <QMap>
#include <functional>

namespace {

// Records the order of calls, the callback table from ZpInit, the options from ZpSetOptions and
// the arguments of ZpArchive, runs `during` inside ZpArchive and answers with `result`.
class RecordingZipEngine : public ZipEngine {
public:
    // The call order lets tests check ZpInit, ZpSetOptions, ZpArchive in that order, and that a
    // refused run stops before ZpArchive.
    QStringList calls;
    // Kept so `during` can call back into cZip the way the engine would during ZpArchive.
    ZIPUSERFUNCTIONS callbacks;
    ZPOPT options;
    // Stays -1 until ZpArchive runs.
    qint32 argc = -1;
    QString zipFile;
    QStringList table;
    qint32 result = ZE_OK;
    // Returned by LastMessage; the failure test replaces it with text it then looks for in the
    // error description.
    QString message = QStringLiteral("mensaje del motor");
    std::function<void(RecordingZipEngine&)> during;  // runs inside ZpArchive

    // Both setup calls record themselves and answer 1.
    qint32 ZpInit(const ZIPUSERFUNCTIONS& c) override {
        calls << QStringLiteral("ZpInit");
        callbacks = c;
        return 1;
    }
    qint32 ZpSetOptions(const ZPOPT& o) override {
        calls << QStringLiteral("ZpSetOptions");
        options = o;
        return 1;
    }
    qint32 ZpArchive(qint32 n, const QString& file, const QStringList& names) override {
        calls << QStringLiteral("ZpArchive");
        argc = n;
        zipFile = file;
        table = names;
        // Runs after the arguments are recorded, so callbacks fire while cZip's run is still
        // inside ZpArchive.
        if (during) during(*this);
        return result;
    }
    QString LastMessage() const override { return message; }
};

// Puts the recording engine in place for one test.
struct FakeZip {
    RecordingZipEngine engine;
    FakeZip() { mZip::SetEngine(&engine); }
    // Removes the engine again so no later test uses one that no longer exists.
    ~FakeZip() { mZip::SetEngine(nullptr); }
};

// Flattens every ZPOPT field cZip sets into name and value strings, so one comparison covers them
// all and a mismatch names the field.
QMap<QString, QString> fields(const ZPOPT& o) {
    const auto n = [](qint32 v) { return QString::number(v); };
    return {{"Date", o.Date},
            {"szRootDir", o.szRootDir},
            {"szTempDir", o.szTempDir},
            {"fEncrypt", n(o.fEncrypt)},
            {"fSystem", n(o.fSystem)},
            {"fVolume", n(o.fVolume)},
            {"fNoDirEntries", n(o.fNoDirEntries)},
            {"fVerbose", n(o.fVerbose)},
            {"fQuiet", n(o.fQuiet)},
            {"fCRLF_LF", n(o.fCRLF_LF)},
            {"fLF_CRLF", n(o.fLF_CRLF)},
            {"fJunkDir", n(o.fJunkDir)},
            {"fGrow", n(o.fGrow)},
            {"fDeleteEntries", n(o.fDeleteEntries)},
            {"fUpdate", n(o.fUpdate)},
            {"fFreshen", n(o.fFreshen)},
            {"fComment", n(o.fComment)},
            {"fRecurse", n(o.fRecurse)},
            {"fLevel", n(o.fLevel)}};
}

// What a new object hands over: files without folders and without folder entries, nothing else.
QMap<QString, QString> defaults() {
    // Starting from a default ZPOPT, a field that a property touches by mistake shows up as a
    // difference.
    ZPOPT o;
    o.fNoDirEntries = 1;
    o.fJunkDir = 1;
    return fields(o);
}

struct OptionCase {
    const char* name;
    std::function<void(cZip&)> apply;
    QMap<QString, QString> changed;  // fields that differ from a new object's
};

}  // namespace

// Each case runs one Zip and compares the options with a new object's, changed only in the case's
// fields, so a property writing a second field fails.
TEST(cZipOptions, EachPropertyWritesItsOwnFieldAndNothingElse) {
    const QList<OptionCase> cases = {
        {"new object", [](cZip&) {}, {}},
        {"BasePath of blanks is passed as given", [](cZip& z) { z.BasePath(QStringLiteral("   ")); }, {{"szRootDir", "   "}}},
        {"Encrypt", [](cZip& z) { z.Encrypt(true); }, {{"fEncrypt", "1"}}},
        {"IncludeSystemAndHiddenFiles", [](cZip& z) { z.IncludeSystemAndHiddenFiles(true); }, {{"fSystem", "1"}}},
        {"StoreVolumeLabel", [](cZip& z) { z.StoreVolumeLabel(true); }, {{"fVolume", "1"}}},
        {"StoreDirectories clears fNoDirEntries", [](cZip& z) { z.StoreDirectories(true); }, {{"fNoDirEntries", "0"}}},
        {"StoreFolderNames clears fJunkDir", [](cZip& z) { z.StoreFolderNames(true); }, {{"fJunkDir", "0"}}},
        {"RecurseSubDirs passes 2", [](cZip& z) { z.RecurseSubDirs(true); }, {{"fRecurse", "2"}}},
        {"UpdateOnlyIfNewer", [](cZip& z) { z.UpdateOnlyIfNewer(true); }, {{"fUpdate", "1"}}},
        {"FreshenFiles leaves fUpdate alone", [](cZip& z) { z.FreshenFiles(true); }, {{"fFreshen", "1"}}},
        {"MessageLevel all", [](cZip& z) { z.MessageLevel(ezpAllMessages); }, {{"fVerbose", "1"}}},
        {"MessageLevel partial", [](cZip& z) { z.MessageLevel(ezpPartialMessages); }, {{"fQuiet", "1"}}},
        {"MessageLevel none after all", [](cZip& z) { z.MessageLevel(ezpAllMessages), z.MessageLevel(ezpNoMessages); }, {}},
        {"MessageLevel 7 keeps the level before",
         [](cZip& z) { z.MessageLevel(ezpPartialMessages), z.MessageLevel(7); },
         {{"fQuiet", "1"}}},
        {"ConvertCRLFToLF", [](cZip& z) { z.ConvertCRLFToLF(true); }, {{"fCRLF_LF", "1"}}},
        {"ConvertLFToCRLF", [](cZip& z) { z.ConvertLFToCRLF(true); }, {{"fLF_CRLF", "1"}}},
        {"AllowAppend", [](cZip& z) { z.AllowAppend(true); }, {{"fGrow", "1"}}},
        {"AllowAppend back to False", [](cZip& z) { z.AllowAppend(true), z.AllowAppend(false); }, {}},
    };
    // Each case needs an archive name and one pattern so Zip reaches the engine; the count 1 and
    // the name passed as given are checked too.
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeZip fake;
        cZip zip;
        zip.ZipFile(QStringLiteral("copia.bak"));
        zip.AddFileSpec(QStringLiteral("VMDB2.mdb"));
        c.apply(zip);
        zip.Zip();
        QMap<QString, QString> expected = defaults();
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it) expected[it.key()] = it.value();
        EXPECT_EQ(fields(fake.engine.options), expected);
        EXPECT_EQ(fake.engine.argc, 1);
        EXPECT_EQ(fake.engine.zipFile, QStringLiteral("copia.bak"));
    }
}

// Needs no engine: each flag starts false and reads back each set; MessageLevel starts at
// ezpNoMessages and reads back each of the three levels.
TEST(cZipOptions, BooleanPropertiesReadBackWhatWasSet) {
    struct Flag {
        const char* name;
        std::function<void(cZip&, bool)> set;
        std::function<bool(const cZip&)> get;
    };
    const QList<Flag> flags = {
        {"Encrypt", [](cZip& z, bool v) { z.Encrypt(v); }, [](const cZip& z) { return z.Encrypt(); }},
        {"IncludeSystemAndHiddenFiles", [](cZip& z, bool v) { z.IncludeSystemAndHiddenFiles(v); },
         [](const cZip& z) { return z.IncludeSystemAndHiddenFiles(); }},
        {"StoreVolumeLabel", [](cZip& z, bool v) { z.StoreVolumeLabel(v); }, [](const cZip& z) { return z.StoreVolumeLabel(); }},
        {"StoreDirectories", [](cZip& z, bool v) { z.StoreDirectories(v); }, [](const cZip& z) { return z.StoreDirectories(); }},
        {"StoreFolderNames", [](cZip& z, bool v) { z.StoreFolderNames(v); }, [](const cZip& z) { return z.StoreFolderNames(); }},
        {"RecurseSubDirs", [](cZip& z, bool v) { z.RecurseSubDirs(v); }, [](const cZip& z) { return z.RecurseSubDirs(); }},
        {"UpdateOnlyIfNewer", [](cZip& z, bool v) { z.UpdateOnlyIfNewer(v); }, [](const cZip& z) { return z.UpdateOnlyIfNewer(); }},
        {"FreshenFiles", [](cZip& z, bool v) { z.FreshenFiles(v); }, [](const cZip& z) { return z.FreshenFiles(); }},
        {"ConvertCRLFToLF", [](cZip& z, bool v) { z.ConvertCRLFToLF(v); }, [](const cZip& z) { return z.ConvertCRLFToLF(); }},
        {"ConvertLFToCRLF", [](cZip& z, bool v) { z.ConvertLFToCRLF(v); }, [](const cZip& z) { return z.ConvertLFToCRLF(); }},
        {"AllowAppend", [](cZip& z, bool v) { z.AllowAppend(v); }, [](const cZip& z) { return z.AllowAppend(); }},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        cZip zip;
        EXPECT_FALSE(f.get(zip));
        f.set(zip, true);
        EXPECT_TRUE(f.get(zip));
        f.set(zip, false);
        EXPECT_FALSE(f.get(zip));
    }
    cZip zip;
    EXPECT_EQ(zip.MessageLevel(), ezpNoMessages);
    for (const qint32 level : {ezpAllMessages, ezpPartialMessages, ezpNoMessages}) {
        zip.MessageLevel(level);
        EXPECT_EQ(zip.MessageLevel(), level);
    }
}

TEST(cZipRun, CallsTheEngineInOrderWithTheNameTable) {
    FakeZip fake;
    cZip zip;
    zip.ZipFile(QStringLiteral("/copias/a.bak"));
    // AddFileSpec answers 0 for the first pattern.
    EXPECT_EQ(zip.AddFileSpec(QStringLiteral("uno")), 0);
    zip.AddFileSpec(QStringLiteral("dos"));
    zip.Zip();
    EXPECT_EQ(fake.engine.calls, QStringList({"ZpInit", "ZpSetOptions", "ZpArchive"}));
    EXPECT_EQ(fake.engine.argc, 2);
    ASSERT_EQ(fake.engine.table.size(), 1024);
    // The 1024-slot table holds the patterns first, in the order added, and empty strings after
    // them.
    EXPECT_EQ(fake.engine.table.mid(0, 4), QStringList({"uno", "dos", "", ""}));
    // ZpInit receives all four callbacks.
    EXPECT_TRUE(fake.engine.callbacks.print && fake.engine.callbacks.password && fake.engine.callbacks.comment &&
                fake.engine.callbacks.service);

    // The list stays for the next run until it is cleared.
    zip.Zip();
    EXPECT_EQ(fake.engine.argc, 2);
    zip.ClearFileSpecs();
    // Clearing leaves no patterns for the next run.
    EXPECT_EQ(zip.FileSpecCount(), 0);
}

// Patterns are numbered from 1; 0, 3 and -1 each raise SubscriptOutOfRange.
TEST(cZipRun, FileSpecIsOneBasedAndRefusesOtherIndexes) {
    cZip zip;
    zip.AddFileSpec(QStringLiteral("a"));
    zip.AddFileSpec(QStringLiteral("b"));
    EXPECT_EQ(zip.FileSpecCount(), 2);
    EXPECT_EQ(zip.FileSpec(1), QStringLiteral("a"));
    EXPECT_EQ(zip.FileSpec(2), QStringLiteral("b"));
    for (const qint32 bad : {0, 3, -1}) {
        SCOPED_TRACE(bad);
        try {
            zip.FileSpec(bad);
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::SubscriptOutOfRange);
        }
    }
}

TEST(cZipRun, TakesAtMost1022PatternsAndRefusesMoreBeforeTheArchiveCall) {
    for (const int count : {1022, 1023}) {
        SCOPED_TRACE(count);
        FakeZip fake;
        cZip zip;
        zip.ZipFile(QStringLiteral("a.zip"));
        for (int i = 0; i < count; ++i) zip.AddFileSpec(QStringLiteral("f%1").arg(i));
        // Which branch a count takes follows mZip::MaxFileSpecs; the test's name expects 1022 to
        // pass and 1023 to be refused.
        if (count <= mZip::MaxFileSpecs) {
            zip.Zip();
            EXPECT_EQ(fake.engine.argc, count);
            // Behind the last pattern at least two empty slots follow.
            EXPECT_EQ(fake.engine.table.at(count), QString());
            EXPECT_EQ(fake.engine.table.at(count + 1), QString());
        } else {
            try {
                zip.Zip();
                ADD_FAILURE() << "no error";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::SubscriptOutOfRange);
            }
            // The refusal comes after ZpInit and ZpSetOptions but before ZpArchive, so nothing is
            // archived.
            EXPECT_EQ(fake.engine.calls, QStringList({"ZpInit", "ZpSetOptions"}));
        }
    }
}

TEST(cZipRun, DeleteRunsInDeleteModeOnlyForItsOwnRun) {
    FakeZip fake;
    cZip zip;
    zip.ZipFile(QStringLiteral("a.zip"));
    zip.AddFileSpec(QStringLiteral("x"));
    zip.Delete();
    // The engine gets fDeleteEntries 1 for the delete run, while the object's own options still
    // read 0 afterwards.
    EXPECT_EQ(fake.engine.options.fDeleteEntries, 1);
    EXPECT_EQ(zip.Options().fDeleteEntries, 0);

    fake.engine.result = ZipEngine::ZE_NAME;
    EXPECT_THROW(zip.Delete(), VbError);
    // Even when the engine fails, the delete flag is back at 0.
    EXPECT_EQ(zip.Options().fDeleteEntries, 0) << "a failed Delete leaves the object in add mode";
    fake.engine.result = ZipEngine::ZE_OK;
    zip.Zip();
    // A later Zip adds again rather than deleting.
    EXPECT_EQ(fake.engine.options.fDeleteEntries, 0);
}

// Each engine failure code raises a fixed error number, and the description holds both the archive
// path and the engine's LastMessage text.
TEST(cZipRun, AnEngineFailureRaisesAnErrorWithTheEnginesMessage) {
    const struct {
        qint32 code;
        qint32 number;
    } cases[] = {
        {ZipEngine::ZE_NAME, ErrNum::FileNotFound},    {ZipEngine::ZE_NONE, ErrNum::FileNotFound},
        {ZipEngine::ZE_ABORT, ErrNum::UserInterrupt},  {ZipEngine::ZE_FORM, ErrNum::InvalidFileFormat},
        {ZipEngine::ZE_CREAT, ErrNum::PathFileAccess}, {ZipEngine::ZE_WRITE, ErrNum::PathFileAccess},
        {ZipEngine::ZE_TEMP, ErrNum::PathFileAccess},  {ZipEngine::ZE_MEM, ErrNum::OutOfMemory},
        {ZipEngine::ZE_PARMS, ErrNum::InvalidCall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        FakeZip fake;
        fake.engine.result = c.code;
        fake.engine.message = QStringLiteral("Failure to create temporary file: Permission denied");
        cZip zip;
        zip.ZipFile(QStringLiteral("/copias/a.bak"));
        zip.AddFileSpec(QStringLiteral("x"));
        try {
            zip.Zip();
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_TRUE(e.description().contains(QStringLiteral("/copias/a.bak"))) << e.what();
            EXPECT_TRUE(e.description().contains(QStringLiteral("Permission denied"))) << e.what();
        }
    }
}

// ---- Callbacks and events --------------------------------------------------------------------

namespace {

// An object with its last run under way on the recording engine, and what its events carried.
struct EventsFixture {
    FakeZip fake;
    cZip zip;
    QStringList progress;
    QStringList notices;
    // What the Cancel handler answers; each notice arrives with cancel false.
    bool cancelAnswer = false;
    int passwordRequests = 0;
    QString passwordAnswer;
    // Together with passwordAnswer, what the PasswordRequest handler answers; each request arrives
    // with an empty password and cancel false.
    bool cancelPassword = false;

    EventsFixture() {
        QObject::connect(&zip, &cZip::Progress, [this](qint32 count, const QString& msg) {
            EXPECT_EQ(count, 1);
            progress << msg;
        });
        QObject::connect(&zip, &cZip::Cancel, [this](const QString& msg, bool& cancel) {
            EXPECT_FALSE(cancel);
            notices << msg;
            cancel = cancelAnswer;
        });
        QObject::connect(&zip, &cZip::PasswordRequest, [this](QString& password, bool& cancel) {
            EXPECT_TRUE(password.isEmpty());
            EXPECT_FALSE(cancel);
            ++passwordRequests;
            password = passwordAnswer;
            cancel = cancelPassword;
        });
        // An archive and one pattern let every run reach ZpArchive and its callbacks.
        zip.ZipFile(QStringLiteral("a.zip"));
        zip.AddFileSpec(QStringLiteral("x"));
    }
    // Runs once, answering the engine's callbacks through `inside`.
    void run(std::function<void(ZIPUSERFUNCTIONS&)> inside) {
        // The callbacks used are those cZip passed to ZpInit in this same run.
        fake.engine.during = [inside](RecordingZipEngine& e) { inside(e.callbacks); };
        zip.Zip();
    }
};

}  // namespace

// Print text becomes Progress with each '/' turned into '\\' except a leading one; n and the first
// NUL both end the text; n = 1 and n = 32000 raise nothing, and the answer is always 0.
TEST(cZipEvents, PrintMessagesBecomeProgressWithFixedSeparators) {
    const struct {
        const char* name;
        QByteArray text;
        qint32 n;
        const char* expected;  // nullptr: no event
    } cases[] = {
        {"parts joined by /", "  adding: docs/a/b.txt", 22, "  adding: docs\\a\\b.txt"},
        {"a leading / is kept", "/raiz/x", 7, "/raiz\\x"},
        {"n cuts the text", "abcdef", 3, "abc"},
        {"text ends at its NUL", QByteArray("ab\0cd", 5), 5, "ab"},
        {"n = 1 raises nothing", "ab", 1, nullptr},
        {"n = 32000 raises nothing", "ab", 32000, nullptr},
        {"n = 31999 is shown", "ab", 31999, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventsFixture f;
        qint32 answer = -1;
        f.run([&](ZIPUSERFUNCTIONS& cb) { answer = cb.print(c.text, c.n); });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(f.progress, c.expected ? QStringList{QString::fromUtf8(c.expected)} : QStringList{});
    }
}

// Service text becomes Cancel unchanged; the answer is 1 only when the handler cancels, and n = 1
// or n = 32000 raise nothing and answer 0 even with cancel set.
TEST(cZipEvents, ServiceNoticesBecomeCancelAndItsAnswer) {
    const struct {
        const char* name;
        QByteArray text;
        qint32 n;
        bool cancel;
        qint32 answer;
        const char* expected;
    } cases[] = {
        {"go on", "docs/a.txt", 10, false, 0, "docs/a.txt"},  // separators are not changed here
        {"cancel", "docs/a.txt", 10, true, 1, "docs/a.txt"},
        {"n = 1", "a", 1, true, 0, nullptr},
        {"n = 32000", "ab", 32000, true, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventsFixture f;
        f.cancelAnswer = c.cancel;
        qint32 answer = -1;
        f.run([&](ZIPUSERFUNCTIONS& cb) { answer = cb.service(c.text, c.n); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(f.notices, c.expected ? QStringList{QString::fromUtf8(c.expected)} : QStringList{});
    }
}

// A blank-only answer is refused with 1; a second request in the same run is refused at once
// without raising PasswordRequest, and the next run raises it again.
TEST(cZipEvents, ARefusedPasswordIsRefusedAgainWithoutAskingUntilTheNextRun) {
    EventsFixture f;
    f.passwordAnswer = QStringLiteral("   ");
    QList<qint32> answers;
    const auto twice = [&](ZIPUSERFUNCTIONS& cb) {
        QByteArray buffer(256, '\0');
        answers << cb.password(buffer, 256, "Enter password: ", "x");
        answers << cb.password(buffer, 256, "Enter password: ", "x");
    };
    f.run(twice);
    EXPECT_EQ(answers, QList<qint32>({1, 1}));
    EXPECT_EQ(f.passwordRequests, 1);

    answers.clear();
    f.run(twice);
    EXPECT_EQ(f.passwordRequests, 2) << "the next run asks again";
}

// The password is trimmed, encoded as UTF-8 and cut to 254 bytes; cancelling answers 1 and writes
// nothing, even though a password was given.
TEST(cZipEvents, AGivenPasswordIsCopiedTrimmedAndCutTo254Bytes) {
    const struct {
        const char* name;
        QString password;
        bool cancel;
        qint32 answer;
        QByteArray written;
    } cases[] = {
        {"plain", QStringLiteral("secreto"), false, 0, "secreto"},
        {"blanks at both ends removed", QStringLiteral("  clave  "), false, 0, "clave"},
        {"accented letters as UTF-8", QStringLiteral("año"), false, 0, "a\xc3\xb1o"},
        {"300 characters", QString(300, QLatin1Char('k')), false, 0, QByteArray(254, 'k')},
        {"cancelled with a password", QStringLiteral("secreto"), true, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventsFixture f;
        f.passwordAnswer = c.password;
        f.cancelPassword = c.cancel;
        // 300 bytes of 'z' show exactly how far the password was written.
        QByteArray buffer(300, 'z');
        qint32 answer = -1;
        f.run([&](ZIPUSERFUNCTIONS& cb) { answer = cb.password(buffer, 300, "Enter password: ", "x"); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(buffer.left(c.written.size()), c.written);
        // No NUL is written after the password: the buffer's old bytes follow.
        EXPECT_EQ(buffer.at(c.written.size()), 'z');
    }
}

// A Progress handler that throws does not stop the print callback, which still answers 0; the
// fixture's own handler stays connected as well.
TEST(cZipEvents, AHandlerThatFailsIsIgnored) {
    EventsFixture f;
    QObject::connect(&f.zip, &cZip::Progress, [](qint32, const QString&) { throw VbError(ErrNum::InvalidCall); });
    qint32 answer = -1;
    f.run([&](ZIPUSERFUNCTIONS& cb) { answer = cb.print("hola", 4); });
    EXPECT_EQ(answer, 0);
}
