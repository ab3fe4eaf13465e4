// Statement text: line ends of every kind, blank lines, the Windows-1252 code page or UTF-8, and
// the limits that keep a file that is not a statement from being read.

#include "data/statements/StatementLines.h"

#include <gtest/gtest.h>

namespace {
using StatementLines::Line;

QString show(const StatementLines::Result& r) {
    QStringList out;
    for (const Line& l : r.lines) out << QString::number(l.number) + QLatin1Char(':') + r.text(l);
    return out.join(QLatin1Char('|'));
}
}  // namespace

TEST(StatementLinesTest, LineEndsAndBlankLines) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", "1:a|2:b"},
        {"cr only", "a\rb\r", "1:a|2:b"},
        {"lf only", "a\nb\n", "1:a|2:b"},
        {"no final line end", "a\r\nb", "1:a|2:b"},
        {"mixed ends", "a\r\nb\nc\rd", "1:a|2:b|3:c|4:d"},
        {"blank lines keep the count", "a\r\n\r\n\nb", "1:a|4:b"},
        {"lf cr is two ends", "a\n\rb", "1:a|3:b"},
        {"cr cr lf", "a\r\r\nb", "1:a|3:b"},
        {"whitespace-only line is blank", "a\n \t\v\f\nb", "1:a|3:b"},
        {"leading stray lf",
         "\n\x0b"
         "22x",
         "2:\x0b"
         "22x"},
        {"spaces inside a line stay", " a b \n", "1: a b "},
        {"empty file", "", ""},
        {"only line ends", "\r\n\n\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = StatementLines::split(c.bytes);
        EXPECT_EQ(show(r), QString::fromLatin1(c.expected));
        EXPECT_EQ(r.tooLongLine, 0);
    }
}

TEST(StatementLinesTest, LineEndsAtEveryPlaceOfALongLine) {
    // Line ends are looked for several bytes at a time: one is found wherever it falls, and the
    // bytes that differ from CR or LF only by their high bit (0x8D, 0x8A) are text.
    for (const char* end : {"\r", "\n", "\r\n"}) {
        for (int length = 1; length <= 20; ++length) {
            SCOPED_TRACE(QByteArray(end).toHex().constData() + std::string(" after ") + std::to_string(length));
            QByteArray first(length, 'x');
            first[length - 1] = '\x8d';
            if (length > 2) first[length / 2] = '\x8a';
            const auto r = StatementLines::split(first + end + "segunda" + end);
            ASSERT_EQ(r.lines.size(), 2);
            EXPECT_EQ(r.text(0), StatementLines::fromWindows1252(first));
            EXPECT_EQ(r.lines[1].number, 2);
            EXPECT_EQ(r.text(1), QStringLiteral("segunda"));
        }
    }
}

TEST(StatementLinesTest, Windows1252CodePage) {
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\x80", QStringLiteral("€")},
        {"\xd1"
         "ANDU",
         QStringLiteral("ÑANDU")},
        {"caf\xe9", QStringLiteral("café")},
        {"\x93"
         "hola\x94",
         QStringLiteral("“hola”")},
        {"\x8a\x9a\x9f", QStringLiteral("ŠšŸ")},
        {"\xa0\xbf\xff", QStringLiteral("\u00a0¿ÿ")},
        {"\x81\x8d\x8f\x90\x9d", QStringLiteral("\u0081\u008d\u008f\u0090\u009d")},  // undefined: kept as controls
        {"plain", QStringLiteral("plain")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(StatementLines::fromWindows1252(c.bytes), c.text);
    }
}

TEST(StatementLinesTest, Utf8FileOrWindows1252File) {
    // The same words come out whole whether the bank wrote the file in UTF-8 or in Windows-1252.
    const QString text = QStringLiteral("COMISIÓN MANTENIMIENTO\r\nCobrança 12,50 €\r\nÑANDÚ “cuota”");
    const QString expected = QStringLiteral("1:COMISIÓN MANTENIMIENTO|2:Cobrança 12,50 €|3:ÑANDÚ “cuota”");
    const QByteArray windows1252(
        "COMISI\xd3N MANTENIMIENTO\r\nCobran\xe7"
        "a 12,50 \x80\r\n\xd1"
        "AND\xda \x93"
        "cuota\x94");
    EXPECT_EQ(show(StatementLines::split(text.toUtf8())), expected);
    EXPECT_EQ(show(StatementLines::split(windows1252)), expected);
    EXPECT_EQ(show(StatementLines::split("\xef\xbb\xbf" + text.toUtf8())), expected);  // byte order mark dropped

    // Anything that is not well-formed UTF-8 throughout is read as Windows-1252, as a whole.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain ASCII", "COMISION", QStringLiteral("COMISION")},
        {"one stray code page byte after UTF-8",
         "COMISI\xc3\x93N Cobran\xe7"
         "a",
         QStringLiteral("COMISIÃ\u201cN Cobrança")},
        {"a lead byte cut at the end", "Cobran\xc3", QStringLiteral("CobranÃ")},
        {"an overlong form",
         "\xc0\xaf"
         "x",
         QStringLiteral("À¯x")},
        {"an encoded surrogate", "\xed\xa0\x80", QStringLiteral("í\u00a0\u20ac")},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", QStringLiteral("ô\u0090\u20ac\u20ac")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(StatementLines::split(c.bytes)), QStringLiteral("1:") + c.text);
    }
}

TEST(StatementLinesTest, LinesDecodedIntoOneStringOneAfterAnother) {
    // A reader decodes every line into the same string: a short line after a long one comes out
    // whole and alone, and a copy kept of an earlier line is not touched.
    for (const QByteArray& bytes : {QByteArray("2201 LARGO\r\nC\xd3\r\n"), QByteArray("2201 LARGO\r\nC\xc3\x93\r\n")}) {
        SCOPED_TRACE(bytes.toHex().constData());
        const auto r = StatementLines::split(bytes);
        ASSERT_EQ(r.lines.size(), 2);
        QString into;
        r.text(r.lines[0], into);
        const QString kept = into;
        r.text(r.lines[1], into);
        EXPECT_EQ(into, QStringLiteral("CÓ"));
        EXPECT_EQ(kept, QStringLiteral("2201 LARGO"));
        r.text(r.lines[0], into);
        EXPECT_EQ(into, kept);
    }
}

TEST(StatementLinesTest, TooLongLineIsNamed) {
    const QByteArray bytes = "short\r\n" + QByteArray(81, 'x') + "\r\nlater\r\n";
    EXPECT_EQ(StatementLines::split(bytes, 80).tooLongLine, 2);
    EXPECT_EQ(StatementLines::split(bytes, 81).tooLongLine, 0);
}
