/*
 * Checks the account check digits, whose entity, office and number are padded in place with
 * leading zeros to 4, 4 and 10 digits. It also checks the reading of six-digit dates with a
 * two-digit year and of amounts led by a sign key. Malformed input must raise a VbError that
 * carries a description, leave the inputs as they were and leave nothing on the error stack.
 */
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "data/ledger/ccc.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>

TEST(CheckDigitsTest, KnownVectors) {
    struct Case {
        const char *e, *o, *n, *digits, *ne, *no, *nn;
    } cases[] = {
        {"1234", "5678", "0123456789", "01", "1234", "5678", "0123456789"},
        {"", "", "", "00", "0000", "0000", "0000000000"},
        {"12", "34", "5", "83", "0012", "0034", "0000000005"},
        {"2222", "5678", "0123456789", "11", "2222", "5678", "0123456789"},
        // Real-looking codes checked by hand with the weights 1,2,4,8,5,10,9,7,3,6.
        {"2100", "0418", "0200051332", "45", "2100", "0418", "0200051332"},
        {"0049", "1500", "0510012345", "05", "0049", "1500", "0510012345"},
        // Eleven digits: the leftmost does not count.
        {"1234", "5678", "90123456789", "01", "1234", "5678", "90123456789"},
    };
    TestEnvironment env;
    for (const Case& c : cases) {
        QString e = c.e, o = c.o, n = c.n;
        // The three codes are passed by reference: "12", "34" and "5" come back as "0012", "0034"
        // and "0000000005", with digits 83.
        EXPECT_EQ(ccc::CalculaCCC(e, o, n), QString::fromLatin1(c.digits)) << c.e << "-" << c.o << "-" << c.n;
        EXPECT_EQ(e, QString::fromLatin1(c.ne));
        EXPECT_EQ(o, QString::fromLatin1(c.no));
        EXPECT_EQ(n, QString::fromLatin1(c.nn));
    }
    // An eight-digit code gives the same digit as the same code behind two zeros.
    EXPECT_EQ(ccc::chkpesos("12345678"), QStringLiteral("0"));
    EXPECT_EQ(ccc::chkpesos("0012345678"), QStringLiteral("0"));
}

TEST(CheckDigitsTest, MalformedCodesAreRefusedCleanly) {
    TestEnvironment env;
    struct Case {
        const char *e, *o, *n;
    } bad[] = {
        {"12a4", "5678", "1"},
        {"1234", "-567", "1"},
        {"1234", "5678", "12345678901x"},
        {"99999", "5678", "1"},
        {"1234", "5678", "123456789012"},
        {"1234", "56 78", "1"},
    };
    // Letters, a minus, an inner blank, a five-digit entity and a twelve-digit number are all
    // refused, while eleven digits pass.
    for (const Case& c : bad) {
        QString e = c.e, o = c.o, n = c.n;
        try {
            ccc::CalculaCCC(e, o, n);
            ADD_FAILURE() << c.e << "-" << c.o << "-" << c.n;
        } catch (const VbError& err) {
            EXPECT_FALSE(err.description().isEmpty());
        }
        EXPECT_EQ(e, QString::fromLatin1(c.e));  // nothing rewritten on failure
    }
    EXPECT_THROW(ccc::chkpesos("123456789012"), VbError);
    EXPECT_THROW(ccc::chkpesos("12-4"), VbError);
    // Refused codes leave no entry on the error stack.
    EXPECT_TRUE(ControlErrores().Stack().isEmpty());
}

TEST(BankFieldsTest, DatesWithTheCenturyWindow) {
    TestEnvironment env;
    // Years 00 to 29 fall in 2000-2029 and 30 to 99 in 1930-1999; characters after the first six
    // digits are ignored.
    EXPECT_EQ(Module1::CambiarFecha("050315"), QDate(2005, 3, 15));
    EXPECT_EQ(Module1::CambiarFecha("991231"), QDate(1999, 12, 31));
    EXPECT_EQ(Module1::CambiarFecha("291231"), QDate(2029, 12, 31));
    EXPECT_EQ(Module1::CambiarFecha("300101"), QDate(1930, 1, 1));
    EXPECT_EQ(Module1::CambiarFecha("0503151234"), QDate(2005, 3, 15));
    // A zero date, month 13, 31 April, letters, too few digits, empty text and an inner blank all
    // throw.
    for (const char* bad : {"000000", "051315", "050431", "abcdef", "0503", "", "05 315"})
        EXPECT_THROW(Module1::CambiarFecha(bad), VbError) << bad;
}

TEST(BankFieldsTest, AmountsWithTheirKey) {
    TestEnvironment env;
    struct Case {
        const char* text;
        const char* amount;
    } cases[] = {
        {"100000000012345", "-123.45"}, {"200000001234567", "12345.67"}, {"245", "0.45"},
        {"000000000000100", "1"},       {"1000000ABC12345", "0"},        {"199999999999999", "-999999999999.99"},
    };
    // The first character is the key, 1 for negative and 2 or 0 for positive, and the rest are
    // cents: "245" is 0,45 and "100000000012345" is -123,45.
    for (const Case& c : cases) EXPECT_EQ(Module1::DevolverImporte(c.text), M(c.amount)) << c.text;
    // Text under three characters is refused with a description, as is a leading blank, a letter
    // key or a minus key.
    for (const char* bad : {"", "12", " 00000000012345", "A00000000012345", "-00000000012345"}) {
        try {
            Module1::DevolverImporte(bad);
            ADD_FAILURE() << bad;
        } catch (const VbError& e) {
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}
