// The bank text reader on its own: the account is chosen first, then one movement per line.

#include "TestEnvironment.h"
#include "data/statements/BankTextReader.h"

#include <gtest/gtest.h>

namespace {
// Splits raw bytes into lines and reads them as one statement.
BankStatement readText(const char* text) { return BankTextReader::read(StatementLines::split(QByteArray(text))); }
}  // namespace

TEST(BankTextReaderTest, MovementsAfterTheHeader) {
    TestEnvironment env;
    // The first line is a header and is skipped. Lines may end in \r\n, \n or \r, and dates take
    // one or two digits per part and a two- or four-digit year.
    const BankStatement s = readText(
        "Cuenta;Fecha;Valor;Concepto;Importe;Saldo\r\n"
        "1;31/01/2005;31/01/2005;RECIBO LUZ;-123,45;1.000,00\r\n"
        "2;1/2/05;1/2/05;NOMINA ENERO;1.500,00\n"
        "3;02-02-2005;;  CON BLANCOS  ;+0,5;\r");
    // The statement holds one ChooseAccount step, then one Movement per data line.
    ASSERT_EQ(s.steps.size(), 4);
    EXPECT_EQ(s.steps[0].kind, StatementStep::ChooseAccount);
    EXPECT_EQ(s.steps[1].date, QDate(2005, 1, 31));
    EXPECT_EQ(s.steps[1].amount.toInvariantString(), QStringLiteral("-123.45"));
    EXPECT_EQ(s.steps[1].text, QStringLiteral("RECIBO LUZ"));
    EXPECT_EQ(s.steps[2].date, QDate(2005, 2, 1));
    // Points group thousands and the comma marks decimals, so "1.500,00" reads as 1500.
    EXPECT_EQ(s.steps[2].amount.toInvariantString(), QStringLiteral("1500"));
    EXPECT_EQ(s.steps[3].text, QStringLiteral("  CON BLANCOS  "));  // notes as they stand
    EXPECT_EQ(s.steps[3].line, 4);
}

TEST(BankTextReaderTest, HeaderOnlyOrEmpty) {
    TestEnvironment env;
    // Without data lines the statement still asks for the account and holds nothing else.
    for (const char* text : {"Cuenta;Fecha;Valor;Concepto;Importe\r\n", "", "\r\n\r\n"}) {
        SCOPED_TRACE(text);
        const BankStatement s = readText(text);
        ASSERT_EQ(s.steps.size(), 1);
        EXPECT_EQ(s.steps[0].kind, StatementStep::ChooseAccount);
    }
}

TEST(BankTextReaderTest, BadDataStopsAtItsLine) {
    TestEnvironment env;
    struct Case {
        const char* name;
        const char* line;
        const char* mentions;
    } cases[] = {
        {"missing fields", "1;31/01/2005;x;TEXTO", "4 campos"},   {"no separators", "una linea cualquiera", "1 campos"},
        {"bad date", "1;31/02/2005;x;TEXTO;-1,00", "31/02/2005"}, {"empty date", "1;;x;TEXTO;-1,00", "La fecha"},
        {"bad amount", "1;01/02/2005;x;TEXTO;-1,0O", "-1,0O"},    {"point as decimal", "1;01/02/2005;x;TEXTO;12.50", "12.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = QByteArray("cabecera\r\n1;01/01/2005;x;BIEN;1,00\r\n") + c.line + "\r\n1;01/01/2005;x;DESPUES;1,00\r\n";
        const BankStatement s = BankTextReader::read(StatementLines::split(text));
        ASSERT_TRUE(s.stopped());
        // The last step names the bad line, and its text mentions the bad value or the field
        // count.
        EXPECT_EQ(s.steps.last().line, 3);
        EXPECT_TRUE(s.steps.last().text.contains(QString::fromUtf8(c.mentions))) << s.steps.last().text.toStdString();
        EXPECT_EQ(s.count(StatementStep::Movement), 1);
    }
}
