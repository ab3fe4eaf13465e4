// The OFC reader on its own: tag and value reading, the date and amount rules, and what carries
// from one transaction to the next.

#include "StatementFixtures.h"
#include "TestEnvironment.h"
#include "data/statements/OfcReader.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {
// Joins the lines with the given ending and reads them through the same split used for any file,
// so the tests can vary the ending.
BankStatement readLines(const QList<QByteArray>& lines, const char* end = "\r\n") {
    return OfcReader::read(StatementLines::split(join(lines, end)));
}
}  // namespace

// dateOf trims blanks and reads six digits as YYMMDD or eight as YYYYMMDD, with 30 giving 1930 and
// 29 giving 2029. A time after the date, run on or after a blank, is accepted.
TEST(OfcReaderTest, DateRule) {
    struct Case {
        const char* text;
        QDate date;
    } cases[] = {
        {"050131", QDate(2005, 1, 31)},         {"20050131", QDate(2005, 1, 31)},
        {"20050131120000", QDate(2005, 1, 31)}, {"20050131120000[+1:CET]", QDate(2005, 1, 31)},
        {"050131 12:00", QDate(2005, 1, 31)},   {" 19991231 ", QDate(1999, 12, 31)},
        {"300101", QDate(1930, 1, 1)},          {"291231", QDate(2029, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = OfcReader::dateOf(QString::fromLatin1(c.text));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, c.date);
    }
    // Refused: empty text, four or seven digits, month 13, 31 February, letters, hyphens and an
    // all-zero date.
    for (const char* bad : {"", "0501", "0501311", "20051301", "050231", "abcdef", "2005-01-31", "00000000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(OfcReader::dateOf(QString::fromLatin1(bad)).has_value());
    }
}

// amountOf trims blanks and takes a single separator, dot or comma, as the decimal point. With
// both, dots group thousands before a decimal comma, so 1.234,56 is 1234.56 while 1,234.56 is
// refused.
TEST(OfcReaderTest, AmountRule) {
    struct Case {
        const char* text;
        const char* amount;
    } cases[] = {
        {"-12.50", "-12.5"}, {"-12,50", "-12.5"},     {"1234.56", "1234.56"},
        {"+7", "7"},         {"1.234,56", "1234.56"}, {"-1.234.567,89", "-1234567.89"},
        {" 0.00 ", "0"},     {"1.23456", "1.2346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = OfcReader::amountOf(QString::fromLatin1(c.text));
        ASSERT_TRUE(a.has_value());
        // Amounts keep four decimals, so 1.23456 becomes 1.2346. Trailing zeros are dropped, so
        // -12.50 shows as -12.5.
        EXPECT_EQ(a->toInvariantString(), QString::fromLatin1(c.amount));
    }
    // Refused: letters, repeated dots or commas with no decimal of the other kind, a comma before
    // a dot, and a sign with no digits.
    for (const char* bad : {"", "abc", "12a", "1.2.3", "1,2,3", "1,234.56", "- "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(OfcReader::amountOf(QString::fromLatin1(bad)).has_value());
    }
}

// ACCTID 050510012345 gives the check digits 05 and the account 0510012345. Name and memo are
// trimmed and joined with \r\n, and a closing notice follows the two movements.
TEST(OfcReaderTest, StatementWithItsMovements) {
    TestEnvironment env;
    const auto lines = ofcStatement("0049", "1500", "050510012345", "050101", "050131") +
                       ofcTransaction("050103", "-12.50", "RECIBO", "COMPANIA DE AGUAS") +
                       ofcTransaction("20050104", "300,00", " TRANSFERENCIA ", " DE JUAN ") + ofcEnd();
    for (const char* end : {"\r\n", "\r", "\n"}) {
        SCOPED_TRACE(QByteArray(end).toHex().constData());
        const BankStatement s = readLines(lines, end);
        ASSERT_EQ(s.steps.size(), 4);
        EXPECT_EQ(s.steps[0].kind, StatementStep::Account);
        EXPECT_EQ(s.steps[0].text, QStringLiteral("0049-1500-05-0510012345"));
        EXPECT_EQ(s.steps[0].date, QDate(2005, 1, 1));
        EXPECT_EQ(s.steps[0].endDate, QDate(2005, 1, 31));
        EXPECT_EQ(s.steps[1].date, QDate(2005, 1, 3));
        EXPECT_EQ(s.steps[1].amount.toInvariantString(), QStringLiteral("-12.5"));
        EXPECT_EQ(s.steps[1].text, QStringLiteral("RECIBO\r\nCOMPANIA DE AGUAS"));
        EXPECT_EQ(s.steps[2].text, QStringLiteral("TRANSFERENCIA\r\nDE JUAN"));
        // 300,00 is read with a decimal comma, so it gives 300.
        EXPECT_EQ(s.steps[2].amount.toInvariantString(), QStringLiteral("300"));
        EXPECT_EQ(s.steps[3].kind, StatementStep::Notice);
        EXPECT_EQ(s.steps[3].text, QStringLiteral("Se han importado los datos de la cuenta: 0049-1500-05-0510012345"));
    }
}

// Indentation by blanks or a tab, and a closing tag on the same line, are dropped; lines holding
// only a closing tag add no step. Fourteen digits of date and time still read as the day.
TEST(OfcReaderTest, IndentedTagsAndClosingTags) {
    TestEnvironment env;
    const QList<QByteArray> lines{"<OFC>",
                                  "  <BANKID>0049</BANKID>",
                                  "\t<BRANCHID>1500</BRANCHID>",
                                  "  <ACCTID>050510012345</ACCTID>",
                                  "  <DTSTART>20050101</DTSTART>",
                                  "  <DTEND>20050131</DTEND>",
                                  "    <STMTTRN>",
                                  "      <DTPOSTED>20050103000000</DTPOSTED>",
                                  "      <TRNAMT>-12.50</TRNAMT>",
                                  "      <NAME>RECIBO</NAME>",
                                  "      <MEMO>AGUA</MEMO>",
                                  "    </STMTTRN>",
                                  "</OFC>"};
    const BankStatement s = readLines(lines);
    ASSERT_EQ(s.steps.size(), 3);
    EXPECT_EQ(s.steps[0].text, QStringLiteral("0049-1500-05-0510012345"));
    EXPECT_EQ(s.steps[1].text, QStringLiteral("RECIBO\r\nAGUA"));
    EXPECT_EQ(s.steps[1].date, QDate(2005, 1, 3));
}

// A movement is produced at its memo. The second transaction, with a name and no memo, gives none,
// and its name does not join the third's memo.
TEST(OfcReaderTest, NotesDoNotCarryOver) {
    TestEnvironment env;
    const auto lines = ofcStatement("0049", "1500", "050510012345", "050101", "050131") +
                       ofcTransaction("050103", "-1.00", "PRIMERO", "MEMO1") +
                       ofcTransaction("050104", "-2.00", "SIN MEMO", nullptr) +  // adds nothing
                       ofcTransaction("050105", "-3.00", nullptr, "MEMO3") +     // its own memo, no earlier name
                       ofcEnd();
    const BankStatement s = readLines(lines);
    ASSERT_EQ(s.count(StatementStep::Movement), 2);
    EXPECT_EQ(s.steps[1].text, QStringLiteral("PRIMERO\r\nMEMO1"));
    EXPECT_EQ(s.steps[2].text, QStringLiteral("MEMO3"));
    // The third movement keeps its own date and amount, not those of the discarded second
    // transaction.
    EXPECT_EQ(s.steps[2].date, QDate(2005, 1, 5));
    EXPECT_EQ(s.steps[2].amount.toInvariantString(), QStringLiteral("-3"));
}

// Some banks write every transaction with MEMO and no NAME. Each movement keeps its own memo: no
// earlier memo gathers in front of it, however long the statement.
TEST(OfcReaderTest, MemoWithoutNameIsTheMovementsOwn) {
    TestEnvironment env;
    const QByteArray head =
        "<OFC>\r\n<DTSERVER>20050201\r\n<LANGUAGE>SPA\r\n<ACCTSTMT>\r\n<ACCTFROM>\r\n<BANKID>2100\r\n<BRANCHID>0418\r\n"
        "<ACCTID>450200051332\r\n<ACCTTYPE>0\r\n</ACCTFROM>\r\n<STMTRS>\r\n<CURDEF>EUR\r\n<BANKTRANLIST>\r\n"
        "<DTSTART>20050101\r\n<DTEND>20050131\r\n";
    const char* memos[] = {"RECIBO AGUAS DE LA VILLA",
                           "TRANSFERENCIA DE JUAN PEREZ",
                           "COMPRA TARJ. SUPERMERCADO",
                           "COMISION MANTENIMIENTO",
                           "RECIBO LUZ",
                           "REINTEGRO CAJERO",
                           "NOMINA EMPRESA"};
    QByteArray file = head;
    for (int round = 0; round < 6; ++round) {  // 42 movements: far beyond the 255-character cut if memos gathered
        for (int i = 0; i < 7; ++i) {
            // Movement i of each round is dated the 10th plus i, charged i+1 and a half, and given
            // memos[i] as its memo.
            file += "<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>200501" + QByteArray::number(10 + i) + "\r\n<TRNAMT>-" +
                    QByteArray::number(i + 1) + ",50\r\n<FITID>" + QByteArray::number(round * 7 + i) + "\r\n<MEMO>" + memos[i] +
                    "\r\n</STMTTRN>\r\n";
        }
    }
    file += "</BANKTRANLIST>\r\n</STMTRS>\r\n</ACCTSTMT>\r\n</OFC>\r\n";
    const BankStatement s = OfcReader::read(StatementLines::split(file));
    ASSERT_EQ(s.count(StatementStep::Movement), 42);
    int n = 0;
    for (const StatementStep& step : s.steps) {
        if (step.kind != StatementStep::Movement) continue;
        SCOPED_TRACE(n);
        // Each movement's text is exactly its own memo, whatever came before it.
        EXPECT_EQ(step.text, QString::fromLatin1(memos[n % 7]));
        EXPECT_EQ(step.date, QDate(2005, 1, 10 + n % 7));
        ++n;
    }
}

// The second account's lines follow straight on the first account's transaction, with DTEND but no
// DTSTART.
TEST(OfcReaderTest, SecondStatementStartsAfresh) {
    TestEnvironment env;
    QList<QByteArray> lines = ofcStatement("0049", "1500", "050510012345", "050101", "050131") + ofcTransaction("050103", "-1", "A", "B");
    lines += {"<BANKID>2100", "<BRANCHID>0418", "<ACCTID>450200051332", "<DTEND>050228"};
    lines += ofcTransaction("050203", "5", "C", "D") + ofcEnd();
    const BankStatement s = readLines(lines);
    ASSERT_EQ(s.count(StatementStep::Account), 2);
    // steps[0] and steps[1] are the first account and its movement, so the second account is
    // steps[2], with no notice between them.
    EXPECT_EQ(s.steps[2].kind, StatementStep::Account);
    EXPECT_EQ(s.steps[2].text, QStringLiteral("2100-0418-45-0200051332"));
    EXPECT_FALSE(s.steps[2].date.isValid());  // no start date of its own
    EXPECT_EQ(s.steps[2].endDate, QDate(2005, 2, 28));
}

TEST(OfcReaderTest, BadDataStopsAtItsLine) {
    TestEnvironment env;
    const auto head = ofcStatement("0049", "1500", "050510012345", "050101", "050131");  // 15 lines
    struct Case {
        const char* name;
        QList<QByteArray> tail;
        // The line of the bad value; where a date or amount is missing, it is the line of the
        // MEMO, since the memo is where the movement is made.
        int line;
        const char* mentions;
        int movements = 0;  // read before the bad line
    } cases[] = {
        {"bad posting date", {"<DTPOSTED>20051301"}, 16, "20051301"},
        {"bad amount", {"<DTPOSTED>050103", "<TRNAMT>12,5x"}, 17, "12,5x"},
        {"memo before any date", {"<TRNAMT>1", "<MEMO>X"}, 17, "<DTPOSTED>"},
        {"memo before any amount", {"<DTPOSTED>050103", "<MEMO>X"}, 17, "<TRNAMT>"},
        {"bad end date", {"<DTEND>2005"}, 16, "2005"},
        // A later transaction that lacks its date or amount does not take the one before's: the
        // import would offer it, and Aceptar would post it, with another movement's figures.
        {"later transaction without an amount",
         ofcTransaction("050103", "-1", "A", "B") + QList<QByteArray>{"<STMTTRN>", "<DTPOSTED>050104", "<MEMO>X", "</STMTTRN>"}, 26,
         "<TRNAMT>", 1},
        {"later transaction without a date",
         ofcTransaction("050103", "-1", "A", "B") + QList<QByteArray>{"<STMTTRN>", "<TRNAMT>-9", "<MEMO>X", "</STMTTRN>"}, 26, "<DTPOSTED>",
         1},
        {"transaction without a memo, then one without an amount",
         ofcTransaction("050103", "-1", "A", nullptr) + QList<QByteArray>{"<STMTTRN>", "<DTPOSTED>050104", "<MEMO>X", "</STMTTRN>"}, 25,
         "<TRNAMT>"},
        {"second movement of a file without <STMTTRN>",
         {"<DTPOSTED>050103", "<TRNAMT>-1", "<MEMO>A", "<NAME>B", "<MEMO>C"},
         20,
         "<DTPOSTED>",
         1},
    };
    // Each case is followed by a good transaction, which must not be read once the bad line stops
    // the reading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BankStatement s = readLines(head + c.tail + ofcTransaction("050110", "1", "N", "M"));
        ASSERT_TRUE(s.stopped());
        EXPECT_EQ(s.steps.last().line, c.line);
        EXPECT_TRUE(s.steps.last().text.contains(QString::fromUtf8(c.mentions))) << s.steps.last().text.toStdString();
        // One movement is read where a complete transaction with a memo precedes the bad line, and
        // none otherwise.
        EXPECT_EQ(s.count(StatementStep::Movement), c.movements);
    }
}

// Only the exact line <OFC> is recognised: letter case and any blank before or after matter, and
// an OFX header line is refused.
TEST(OfcReaderTest, RecognisesItsFirstLine) {
    EXPECT_TRUE(OfcReader::canRead(QStringLiteral("<OFC>")));
    EXPECT_FALSE(OfcReader::canRead(QStringLiteral("<OFC> ")));
    EXPECT_FALSE(OfcReader::canRead(QStringLiteral(" <OFC>")));
    EXPECT_FALSE(OfcReader::canRead(QStringLiteral("<ofc>")));
    EXPECT_FALSE(OfcReader::canRead(QStringLiteral("OFXHEADER:100")));
}
