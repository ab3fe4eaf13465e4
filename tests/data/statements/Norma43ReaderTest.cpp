// The Norma 43 reader on its own: what each record gives, how a movement finds its text, and the
// bad data that stops the reading with the line named.

#include "StatementFixtures.h"
#include "TestEnvironment.h"
#include "data/program/Module1.h"
#include "data/statements/Norma43Reader.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {
// Splits the raw bytes into lines, then reads them as Norma 43, so each test goes through line
// splitting as well as record reading.
BankStatement readBytes(const QByteArray& bytes) { return Norma43Reader::read(StatementLines::split(bytes)); }

// One line per step: kind, line, text and the values it carries.
QString describe(const BankStatement& s) {
    QStringList out;
    for (const StatementStep& st : s.steps) {
        QString text = st.text;
        // A movement's text joins the 22 record's text and the following 23's text with "\r\n";
        // writing that as "/" keeps each step on one line of the description.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
        switch (st.kind) {
            case StatementStep::Account:
                // An account step shows its period as start..end, both taken from the header's two
                // dates.
                out << QStringLiteral("account@%1 %2 %3..%4")
                           .arg(st.line)
                           .arg(text, st.date.toString(Qt::ISODate), st.endDate.toString(Qt::ISODate));
                break;
            case StatementStep::Movement:
                out << QStringLiteral("mov@%1 %2 %3 [%4]")
                           .arg(st.line)
                           .arg(st.date.toString(Qt::ISODate), st.amount.toInvariantString(), text);
                break;
            case StatementStep::Notice:
                out << QStringLiteral("notice@%1 %2").arg(st.line).arg(text);
                break;
            case StatementStep::Problem:
                // A problem step shows only its line; the tests that expect one check its text
                // directly.
                out << QStringLiteral("problem@%1").arg(st.line);
                break;
            case StatementStep::ChooseAccount:
                out << QStringLiteral("choose@%1").arg(st.line);
                break;
        }
    }
    return out.join(QLatin1Char('\n'));
}

// Bank 1234, branch 5678, account 0123456789, period 050101 to 050131. The reader places the check
// digits it derives (01 for this account) between branch and account.
const QByteArray kHeader = n43Header("1234", "5678", "0123456789", "050101", "050131");
// The end record of the same account. Its notice writes the literal DC where the header step has
// the digits.
const QByteArray kEnd = n43End("1234", "5678", "0123456789");
}  // namespace

// Each case is joined with \r\n, \r and \n in turn and must give the same steps, so the line
// ending never changes what is read.
TEST(Norma43ReaderTest, RecordsInOrder) {
    TestEnvironment env;
    // In these cases, key 1 is a charge and key 2 a credit, and the 14 digits carry two decimals:
    // 00000000012345 with key 1 is -123.45, and 00000000000050 with key 2 is 0.5.
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        const char* expected;
    } cases[] = {
        {"header gives the account number with its check digits", {kHeader}, "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31"},
        {"movement with its text",
         {kHeader, n43Movement("050131", '1', "00000000012345", "RECIBO LUZ"), n43Text("IBERDROLA ENERO"), kEnd},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\n"
         "mov@2 2005-01-31 -123.45 [RECIBO LUZ/IBERDROLA ENERO]\n"
         "notice@4 Leidos los datos de la cuenta: 1234-5678-DC-0123456789"},
        {"credit key and whole euros",
         {kHeader, n43Movement("050115", '2', "00000001234567", "NOMINA"), n43Text("EMPRESA SA")},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-15 12345.67 [NOMINA/EMPRESA SA]"},
        {"22 then 22: both are movements",
         {kHeader, n43Movement("050110", '1', "00000000001000", "UNO"), n43Movement("050111", '2', "00000000002000", "DOS"), kEnd},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-10 -10 [UNO]\nmov@3 2005-01-11 20 [DOS]\n"
         "notice@4 Leidos los datos de la cuenta: 1234-5678-DC-0123456789"},
        {"22 then 33: the account end is still read",
         {kHeader, n43Movement("050110", '1', "00000000001000", "UNO"), kEnd, n43Close()},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-10 -10 [UNO]\n"
         "notice@3 Leidos los datos de la cuenta: 1234-5678-DC-0123456789"},
        {"22 on the last line has no text",
         {kHeader, n43Movement("050110", '1', "00000000001000", "  UNO  ")},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-10 -10 [UNO]"},
        {"a 23 not after a 22 is ignored, as are 88 and unknown records",
         {kHeader, n43Text("SUELTO"), "99 whatever", n43Close()},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31"},
        {"only the first 23 completes a movement",
         {kHeader, n43Movement("050110", '1', "00000000001000", "UNO"), n43Text("PRIMERO"), n43Text("SEGUNDO")},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-10 -10 [UNO/PRIMERO]"},
        {"records without their trailing blanks are read",
         {kHeader.left(32), n43Movement("050110", '1', "00000000001000", "").left(42)},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-10 -10 []"},
        {"stray vertical tabs at a record's start",
         {"\v\v" + kHeader, "\v" + n43Movement("050110", '1', "00000000001000", "UNO"), "\v" + n43Text("TEXTO")},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-10 -10 [UNO/TEXTO]"},
        {"two accounts",
         {kHeader, n43Movement("050110", '1', "00000000001000", "UNO"), kEnd, n43Header("2100", "0418", "0200051332", "050201", "050228"),
          n43Movement("050203", '2', "00000000000050", "DOS"), n43End("2100", "0418", "0200051332")},
         "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\nmov@2 2005-01-10 -10 [UNO]\n"
         "notice@3 Leidos los datos de la cuenta: 1234-5678-DC-0123456789\n"
         "account@4 2100-0418-45-0200051332 2005-02-01..2005-02-28\nmov@5 2005-02-03 0.5 [DOS]\n"
         "notice@6 Leidos los datos de la cuenta: 2100-0418-DC-0200051332"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* end : {"\r\n", "\r", "\n"}) {
            // The hex form of the line ending names the pass in a failure message, where the raw
            // control characters would not show.
            SCOPED_TRACE(QByteArray(end).toHex().constData());
            EXPECT_EQ(describe(readBytes(join(c.lines, end))), QString::fromLatin1(c.expected));
        }
    }
}

// Two-digit years below 30 fall in the 2000s, and 30 and above in the 1900s: 29 gives 2029 and 30
// gives 1930. 000229 is valid because 2000 is a leap year.
TEST(Norma43ReaderTest, DatesFollowTheCenturyWindow) {
    TestEnvironment env;
    struct Case {
        const char* yymmdd;
        QDate date;
    } cases[] = {
        {"050131", QDate(2005, 1, 31)},  {"291231", QDate(2029, 12, 31)}, {"300101", QDate(1930, 1, 1)},
        {"991231", QDate(1999, 12, 31)}, {"000229", QDate(2000, 2, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yymmdd);
        const BankStatement s = readBytes(join({kHeader, n43Movement(c.yymmdd, '2', "00000000000100", "X")}));
        // Two steps are expected: the header's account and the movement. With no end record, there
        // is no notice.
        ASSERT_EQ(s.steps.size(), 2);
        EXPECT_EQ(s.steps[1].date, c.date);
    }
}

// Each field is the key followed by the 14 digits. The reader must agree with
// Module1::DevolverImporte on the same 15 characters, including all-nines and zero amounts under
// both keys.
TEST(Norma43ReaderTest, AmountsFollowTheBankFileRule) {
    TestEnvironment env;
    for (const char* field : {"100000000012345", "200000001234567", "199999999999999", "299999999999999", "200000000000000",
                              "100000000000000", "200000000000050"}) {
        SCOPED_TRACE(field);
        // field[0] goes in as the key and field + 1 as the digits that follow it.
        const BankStatement s = readBytes(join({kHeader, n43Movement("050110", field[0], field + 1, "X")}));
        ASSERT_EQ(s.steps.size(), 2);
        EXPECT_EQ(s.steps[1].amount, Module1::DevolverImporte(QString::fromLatin1(field)));
    }
}

TEST(Norma43ReaderTest, BadDataStopsAtItsLine) {
    TestEnvironment env;
    const QByteArray good = n43Movement("050110", '1', "00000000001000", "UNO");
    struct Case {
        const char* name;
        QByteArray bad;
        // The text the problem must contain: the minimum length (42 for a movement, 32 for a
        // header, 20 for an end), the bad field itself, or the key found.
        const char* mentions;
    } cases[] = {
        {"short movement", good.left(41), "necesita al menos 42"},
        {"short header", kHeader.left(31), "necesita al menos 32"},
        {"short account end", kEnd.left(19), "necesita al menos 20"},
        {"letters in the amount", n43Movement("050110", '1', "0000000ABC1000", "X"), "0000000ABC1000"},
        {"blank debit key", n43Movement("050110", ' ', "00000000001000", "X"), "no es un número"},
        {"debit/credit key 0", n43Movement("050110", '0', "00000000001783", "X"), "tiene la clave 0: se esperaba 1 (debe) o 2 (haber)"},
        {"debit/credit key 3", n43Movement("050110", '3', "00000000001783", "X"), "tiene la clave 3"},
        {"debit/credit key 9", n43Movement("050110", '9', "99999999999999", "X"), "tiene la clave 9"},
        // One byte inserted before the amount puts a 4 in the key's place and the charge's key
        // among the digits: -17,83 would read as a credit of 100.000.000.001,78.
        {"a byte inserted before the amount", n43Movement("050110", '1', "00000000001783", "X").insert(24, '0'),
         "tiene la clave 4: se esperaba 1 (debe) o 2 (haber)"},
        {"impossible date", n43Movement("050231", '1', "00000000001000", "X"), "050231"},
        {"letters in the date", n43Movement("05AB31", '1', "00000000001000", "X"), "05AB31"},
        {"zero date", n43Movement("000000", '1', "00000000001000", "X"), "000000"},
        {"letters in the bank code", n43Header("12A4", "5678", "0123456789", "050101", "050131"), "12A4"},
        {"impossible period", n43Header("1234", "5678", "0123456789", "051301", "050131"), "051301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BankStatement s = readBytes(join({kHeader, good, c.bad, good}));
        // stopped() reports that a problem ended the reading, with the problem as the last step.
        ASSERT_TRUE(s.stopped());
        EXPECT_EQ(s.steps.last().line, 3);
        // On failure, the whole problem text is printed, so a wrong message can be seen.
        EXPECT_TRUE(s.steps.last().text.contains(QString::fromUtf8(c.mentions))) << s.steps.last().text.toStdString();
        EXPECT_EQ(s.count(StatementStep::Movement), 1);  // the movement before it stays, the one after is not read
    }
}

// Editors and some banks' exports pad every line with blanks: a record is read at its places
// whatever blanks follow its eightieth character, and the file gives exactly what it gives
// without them.
TEST(Norma43ReaderTest, BlanksPastTheEightiethCharacterAreNoPartOfTheRecord) {
    TestEnvironment env;
    const QList<QByteArray> file = {kHeader,
                                    n43Movement("050110", '1', "00000000001000", "UNO"),
                                    n43Text("LUZ ENERO"),
                                    n43Movement("050111", '2', "00000000002000", "DOS"),
                                    n43Movement("050112", '1', "00000000000050", "TRES"),
                                    n43Text("AGUA"),
                                    kEnd,
                                    n43Close()};
    const char* unpadded =
        "account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31\n"
        "mov@2 2005-01-10 -10 [UNO/LUZ ENERO]\n"
        "mov@4 2005-01-11 20 [DOS]\n"
        "mov@5 2005-01-12 -0.5 [TRES/AGUA]\n"
        "notice@7 Leidos los datos de la cuenta: 1234-5678-DC-0123456789";
    struct Case {
        const char* name;
        QByteArrayList codes;  // the records padded
        QByteArray padding;
    } cases[] = {
        {"one blank after each 22", {"22"}, " "},
        {"blanks after the 11", {"11"}, QByteArray(3, ' ')},
        {"each 22 padded to 128 characters", {"22"}, QByteArray(48, ' ')},
        {"blanks after each 23", {"23"}, QByteArray(20, ' ')},
        {"a tab after each 23", {"23"}, "\t"},
        {"blanks after the 33", {"33"}, QByteArray(2, ' ')},
        {"blanks after the 88", {"88"}, QByteArray(7, ' ')},
        {"every record padded", {"11", "22", "23", "33", "88"}, QByteArray(176, ' ')},
    };
    // The unpadded file is checked first with ASSERT, so a mismatch in a padded case can only come
    // from its padding.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(end).toHex().constData());
        ASSERT_EQ(describe(readBytes(join(file, end))), QString::fromLatin1(unpadded));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QList<QByteArray> padded = file;
            for (QByteArray& line : padded)
                if (c.codes.contains(line.left(2))) line += c.padding;
            EXPECT_EQ(describe(readBytes(join(padded, end))), QString::fromLatin1(unpadded));
        }
    }
}

// Anything but blanks past the eightieth character is no part of the record either: the record is
// read at its places, and one notice, where the first such line was read, names every line that
// carries more.
TEST(Norma43ReaderTest, TextPastTheEightiethCharacterIsLeftUnreadAndNoted) {
    TestEnvironment env;
    const QByteArray uno = n43Movement("050110", '1', "00000000001000", "UNO");
    const QByteArray dos = n43Movement("050111", '2', "00000000002000", "DOS");
    const QString account = QStringLiteral("account@1 1234-5678-01-0123456789 2005-01-01..2005-01-31");
    const QString movUno = QStringLiteral("mov@2 2005-01-10 -10 [UNO/LUZ]");
    const QString read = QStringLiteral("notice@4 Leidos los datos de la cuenta: 1234-5678-DC-0123456789");
    // The ending of every such notice, after the line or lines it names.
    const QString tail = QStringLiteral(
        ", donde termina un registro Norma 43: ese texto no se ha leído. Compruebe la fecha y el importe de los movimientos al "
        "importarlos.");
    // The notice for a single line; its step carries that line's number, which the message
    // repeats.
    auto one = [&](int line) {
        return QStringLiteral("notice@%1 La línea %1 del fichero tiene texto después de la columna 80").arg(line) + tail;
    };
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        QStringList expected;
    } cases[] = {
        {"after the 11", {kHeader + "Z", uno, n43Text("LUZ"), kEnd}, {one(1), account, movUno, read}},
        {"after a 22", {kHeader, uno + "Z", n43Text("LUZ"), kEnd}, {account, one(2), movUno, read}},
        // A byte inserted among the references pushes the last of them out of the record.
        {"a byte inserted among the references",
         {kHeader, n43Movement("050110", '1', "00000000001000", "RECIBO LUZ ENERO 2005 REF 12").insert(59, 'X'), n43Text("LUZ"), kEnd},
         {account, one(2), QStringLiteral("mov@2 2005-01-10 -10 [RECIBO XLUZ ENERO 2005 REF 1/LUZ]"), read}},
        {"after a 23", {kHeader, uno, n43Text("LUZ") + "   REF 0099", kEnd}, {account, one(3), movUno, read}},
        {"after the 33", {kHeader, uno, n43Text("LUZ"), kEnd + "ZZ"}, {account, movUno, one(4), read}},
        {"after the 88, which is not read", {kHeader, uno, n43Text("LUZ"), kEnd, n43Close() + "Z"}, {account, movUno, read}},
        {"after a 23 that completes no movement, which is not read",
         {kHeader, n43Text("LUZ") + "Z", kEnd},
         {account, QStringLiteral("notice@3 Leidos los datos de la cuenta: 1234-5678-DC-0123456789")}},
        {"several lines, told once",
         {kHeader, uno, n43Text("LUZ") + "Z", dos + "\tZ", kEnd + "Z"},
         {account, QStringLiteral("notice@3 Las líneas 3, 4 y 5 del fichero tienen texto después de la columna 80") + tail, movUno,
          QStringLiteral("mov@4 2005-01-11 20 [DOS]"), QStringLiteral("notice@5 Leidos los datos de la cuenta: 1234-5678-DC-0123456789")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* end : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(QByteArray(end).toHex().constData());
            EXPECT_EQ(describe(readBytes(join(c.lines, end))), c.expected.join(QLatin1Char('\n')));
        }
    }

    // Past ten lines the rest are counted.
    QList<QByteArray> many{kHeader};
    // Thirteen movement lines, 2 to 14, each with text past column 80. The notice names the first
    // ten (2 to 11) and counts the other three.
    for (int i = 0; i < 13; ++i) many << dos + "Z";
    const BankStatement s = readBytes(join(many));
    EXPECT_EQ(s.count(StatementStep::Movement), 13);
    ASSERT_EQ(s.count(StatementStep::Notice), 1);
    EXPECT_EQ(s.steps[1].text, QStringLiteral("Las líneas 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 y otras 3 del fichero tienen texto después de la "
                                              "columna 80") +
                                   tail);
}

// A first line is recognised when it begins with 11, even after a vertical tab. A leading blank,
// another record code or an empty string is refused.
TEST(Norma43ReaderTest, RecognisesItsFirstLine) {
    EXPECT_TRUE(Norma43Reader::canRead(QString::fromLatin1(kHeader)));
    EXPECT_TRUE(Norma43Reader::canRead(QStringLiteral("\v11")));
    EXPECT_FALSE(Norma43Reader::canRead(QStringLiteral(" 11")));
    EXPECT_FALSE(Norma43Reader::canRead(QStringLiteral("22")));
    EXPECT_FALSE(Norma43Reader::canRead(QString()));
}
