// No test hands a device to code that may write it. The tests run as root in continuous
// integration, where a write that a mutant or a fault lets through really happens: a PDF written
// over /dev/null once left it a regular file. This test reads every source of tests/ and fails on
// any string literal naming a path under /dev/, unless the table below lists it as one that only
// a reader ever gets, with the reason. A device case takes a target of the test's own instead:
// a FIFO it makes (FifoAt), or a file of its own folder that the program is told is a device
// (DispositivoFingido).

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStringList>

namespace {

bool IsHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool IsIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The string literals of a C++ source, in order, with their escapes as written; comments, character
// literals and digit separators are passed over.
QStringList Literals(const QString& text) {
    QStringList out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (IsIdentifierChar(c)) {
            // A word; R" at its end opens a raw string when the word is R or a prefix and R.
            qsizetype j = i;
            while (j < n && IsIdentifierChar(text[j])) ++j;
            const QString word = text.mid(i, j - i);
            static const QStringList raw = {"R", "u8R", "uR", "UR", "LR"};
            if (j < n && text[j] == QLatin1Char('"') && raw.contains(word)) {
                const qsizetype open = text.indexOf(QLatin1Char('('), j + 1);
                if (open < 0) break;
                const QString close = QLatin1Char(')') + text.mid(j + 1, open - j - 1) + QLatin1Char('"');
                const qsizetype end = text.indexOf(close, open + 1);
                if (end < 0) break;
                out << text.mid(open + 1, end - open - 1);
                i = end + close.size();
            } else if (j < n && text[j] == QLatin1Char('\'') && j + 1 < n && IsHexDigit(text[j - 1]) && IsHexDigit(text[j + 1])) {
                i = j + 1;  // a digit separator: the number goes on
            } else {
                i = j;
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != QLatin1Char('\n')) j += text[j] == QLatin1Char('\\') ? 2 : 1;
            if (c == QLatin1Char('"')) out << text.mid(i + 1, j - i - 1);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

bool NamesADevice(const QString& literal) { return literal.contains(QLatin1String("/dev/")) || literal == QLatin1String("/dev"); }

// The literals under /dev/ that only a reader ever gets.
struct OnlyRead {
    const char* file;  // under tests/
    const char* literal;
    const char* why;
};
const OnlyRead kOnlyRead[] = {
    {"utillib/mail/MailPeers.cpp", "--conf-file=/dev/null", "the DNS peer reads its (empty) configuration from it"},
    {"utillib/zip/ZipEntriesTest.cpp", "/dev/null", "the archive lister, which only reads, is to refuse it as no archive"},
    {"data/program/IndiceAyudaTest.cpp", "/dev/zero", "a help page that the help index, which only reads, is to pass over"},
};

}  // namespace

TEST(SystemPathsTest, LiteralsAreFoundOutsideComments) {
    const struct {
        const char* name;
        QString source;
        QStringList literals;
    } cases[] = {
        {"plain", R"(f("/dev/null", x);)", {"/dev/null"}},
        {"escapes", R"(a = "x\"/dev/y"; b = "z";)", {R"(x\"/dev/y)", "z"}},
        {"a line comment", "// LinkTo(log, \"/dev/null\")\nf(\"a\");", {"a"}},
        {"a block comment", "/* \"/dev/null\" */ f(\"b\");", {"b"}},
        {"a character literal", R"(c = '"'; d = "e";)", {"e"}},
        {"digit separators", R"(n = 1'000'000; s = "/dev/zero";)", {"/dev/zero"}},
        {"a raw string", "s = R\"x(/dev/null \"quoted\")x\"; t = \"u\";", {"/dev/null \"quoted\"", "u"}},
        {"a raw string with a prefix", "s = u8R\"(/dev/null)\";", {"/dev/null"}},
        {"an address", R"(u = "http://example.org/"; // "/dev/")", {"http://example.org/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Literals(c.source), c.literals);
    }
    EXPECT_TRUE(NamesADevice(QStringLiteral("/dev/null")));
    EXPECT_TRUE(NamesADevice(QStringLiteral("--conf-file=/dev/null")));
    EXPECT_TRUE(NamesADevice(QStringLiteral("/dev")));
    EXPECT_FALSE(NamesADevice(QStringLiteral("/devoluciones.txt")));
    EXPECT_FALSE(NamesADevice(QStringLiteral("/tmp/x")));
}

TEST(SystemPathsTest, NoTestNamesADeviceButForAReaderListedHere) {
    const QDir tests(QStringLiteral(VELMORA_SOURCE_DIR "/tests"));
    const QString self = QStringLiteral("architecture/SystemPathsTest.cpp");  // names them in its own table
    QStringList found;
    QSet<QString> allowedSeen;
    int read = 0;
    QDirIterator it(tests.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = tests.relativeFilePath(path);
        if (relative == self) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++read;
        for (const QString& literal : Literals(QString::fromUtf8(f.readAll()))) {
            if (!NamesADevice(literal)) continue;
            bool allowed = false;
            for (const OnlyRead& r : kOnlyRead)
                if (relative == QLatin1String(r.file) && literal == QLatin1String(r.literal)) {
                    allowed = true;
                    allowedSeen << relative + QLatin1Char(' ') + literal;
                }
            if (!allowed) found << QStringLiteral("tests/") + relative + QStringLiteral(" names \"") + literal + QLatin1Char('"');
        }
    }
    ASSERT_GT(read, 100);  // the tests were found
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString()
                                 << "\nA test never hands a system path to code that may write it: make the target in the test's own "
                                    "folder (a FIFO with FifoAt, a device with DispositivoFingido), or, for one that only a reader ever "
                                    "gets, list it in this test with the reason.";
    // An entry whose use is gone goes too, so that the list says what is there.
    for (const OnlyRead& r : kOnlyRead)
        EXPECT_TRUE(allowedSeen.contains(QLatin1String(r.file) + QLatin1Char(' ') + QLatin1String(r.literal)))
            << r.file << ": " << r.literal;
}
