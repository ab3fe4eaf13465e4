/*
 * Checks the Spanish money and regional layer. Currency keeps an amount as a qint64 count of
 * ten-thousandths (its raw value, so fromRaw(12345678) is 1234.5678), converts it to and from text
 * and doubles, and throws VbError on overflow or bad text. Regional formats and parses amounts,
 * numbers and dates as Spain writes them, and cLocalinfo answers regional items. The helper C
 * builds amounts from invariant dot-decimal literals, so each case states its input without using
 * the Spanish parsing under test. One test changes the process default QLocale and puts it back
 * before it ends.
 */
#include "Currency.h"
#include "Regional.h"
#include "VbError.h"
#include "cLocalinfo.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {
// Takes invariant text such as "1234.56" and dereferences the optional without a check, so every
// literal passed here must be one that parseInvariant accepts.
Currency C(const char* text) { return *Currency::parseInvariant(QString::fromLatin1(text)); }
}  // namespace

// Currency form groups thousands with dots, uses a comma for decimals, shows exactly two decimals
// and ends in " €". The 922337203685477.5807 case is the largest raw value, and its display rounds
// down to ,58 because the dropped digits 07 are below a half.
TEST(CurrencyTest, FormatsInSpanishCurrencyForm) {
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"1234.56", "1.234,56 €"},
        {"-1234.56", "-1.234,56 €"},
        {"0", "0,00 €"},
        {"999.995", "1.000,00 €"},  // half away from zero at display
        {"-0.004", "0,00 €"},       // no "-0,00"
        {"0.125", "0,13 €"},
        {"1234567.891", "1.234.567,89 €"},
        {"922337203685477.5807", "922.337.203.685.477,58 €"},
        {"100", "100,00 €"},
        {"1000", "1.000,00 €"},
    };
    // The streamed input value names the failing case in the report.
    for (const Case& c : cases) EXPECT_EQ(Regional::formatCurrency(C(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

// Spanish parsing trims surrounding spaces, accepts a leading sign, a trailing " €", a bare
// leading comma and dots only between three-digit groups. So "1.5" and "1.2345" are refused, as
// are "1 000" with an inner space and exponent or hex forms. The invariant string shows the stored
// result.
TEST(CurrencyTest, ParsesSpanishAmountsAndRefusesTheRest) {
    struct Case {
        const char* text;
        const char* expected;
    } good[] = {
        {"1.234,56", "1234.56"},  {"-0,5", "-0.5"}, {"1234,56", "1234.56"},    {" 12 ", "12"},        {"+3,25", "3.25"},
        {"1.234.567", "1234567"}, {",5", "0.5"},    {"1.234,56 €", "1234.56"}, {"0,00005", "0.0001"},  // fifth decimal rounds, half to even
                                                                                                       // -> up since 0.5 of the 4th odd? (0
                                                                                                       // even: stays)
    };
    // 0,00005: four decimals 0000, next digit 5 with nothing after: half to even keeps 0.
    good[8].expected = "0";
    for (const Case& c : good) {
        auto v = Currency::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->toInvariantString(), QString::fromLatin1(c.expected)) << c.text;
    }
    // Every entry must give an empty optional; none may throw, since parse reports failure only
    // through has_value.
    for (const char* bad : {"", "abc", "1,2,3", "12a", "1.5", "1.2345", "--1", "1 000", "€", "-", "1e5", "0x10", "12.34,5.6"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(bad)).has_value()) << bad;
    // fromText is the throwing form of the same parse; the try block runs it again because
    // EXPECT_THROW checks only the type and not the error number.
    EXPECT_THROW(Currency::fromText(QStringLiteral("doce")), VbError);
    try {
        Currency::fromText(QStringLiteral("doce"));
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::TypeMismatch);
    }
}

// Sums are exact because they add whole ten-thousandths: 0.10 + 0.20 - 0.30 is exactly zero, and
// 1000 additions of 0.01 give exactly 10. One raw unit past the qint64 maximum throws instead of
// wrapping.
TEST(CurrencyTest, ArithmeticIsExact) {
    EXPECT_TRUE((C("0.10") + C("0.20") - C("0.30")).isZero());
    Currency sum;
    for (int i = 0; i < 1000; ++i) sum += C("0.01");
    EXPECT_EQ(sum, C("10"));
    EXPECT_EQ(C("-25.5").abs(), C("25.5"));
    EXPECT_EQ(-C("25.5"), C("-25.5"));
    EXPECT_THROW(Currency::fromRaw(std::numeric_limits<qint64>::max()) + C("1"), VbError);
}

// fromDouble rounds to the fourth decimal with halves going to the even digit: 0.00015 rises to
// 0.0002, while 0.00025 falls to 0.0002. 1e300 has no ten-thousandths count that fits and throws.
// roundedEven and rounded differ only at halves, where rounded goes away from zero: 2.5 gives 2
// and 3 respectively.
TEST(CurrencyTest, DoubleConversionRoundsHalvesToEven) {
    EXPECT_EQ(Currency::fromDouble(0.00005), C("0"));
    EXPECT_EQ(Currency::fromDouble(0.00015), C("0.0002"));
    EXPECT_EQ(Currency::fromDouble(0.00025), C("0.0002"));
    EXPECT_EQ(Currency::fromDouble(-0.00015), C("-0.0002"));
    EXPECT_EQ(Currency::fromDouble(166.386), C("166.386"));
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2), C("0.3"));
    EXPECT_THROW(Currency::fromDouble(1e300), VbError);
    EXPECT_EQ(C("100").multipliedBy(166.386), C("16638.6"));
    EXPECT_EQ(C("2.5").roundedEven(0), C("2"));
    EXPECT_EQ(C("3.5").roundedEven(0), C("4"));
    EXPECT_EQ(C("2.5").rounded(0), C("3"));
    EXPECT_EQ(C("-2.5").rounded(0), C("-3"));
}

// Near the type's limit a rounding up has no value of the type to give: the type says so, as its
// sums do, and a figure shown with fewer decimals is rounded on its digits.
TEST(CurrencyTest, RoundingPastTheLimitIsAnOverflowAndShowsAsItself) {
    // Raw qint64 maximum, 922337203685477.5807; menor is the minimum, -922337203685477.5808.
    const Currency mayor = Currency::fromRaw(std::numeric_limits<qint64>::max());
    const Currency menor = Currency::fromRaw(std::numeric_limits<qint64>::min());
    // Rounding either extreme to a whole number would need 922337203685478 in magnitude, which is
    // one past what fits, so both calls throw.
    EXPECT_THROW((void)mayor.rounded(0), VbError);
    EXPECT_THROW((void)menor.roundedEven(0), VbError);
    // Two decimals turn ...477,5807 into ...477,58, which lowers the raw value by exactly 7.
    EXPECT_EQ(mayor.rounded(2), Currency::fromRaw(std::numeric_limits<qint64>::max() - 7));
    const struct {
        Currency value;
        int decimals;
        const char* expected;
    } cases[] = {
        {mayor, 0, "922.337.203.685.478"},
        {mayor, 2, "922.337.203.685.477,58"},
        {mayor, 4, "922.337.203.685.477,5807"},
        {menor, 0, "-922.337.203.685.478"},
        {menor, 3, "-922.337.203.685.477,581"},
        {C("-0.4"), 0, "0"},
        {C("0.5"), 0, "1"},
    };
    // The third argument asks for thousands grouping; with false, as in NumericFormatTexts, 1234
    // shows as "1234,00". The display rounds on the digits, so the extremes show ...478 even
    // though rounded(0) throws. -0.4 shows as "0", without a minus sign.
    for (const auto& c : cases) EXPECT_EQ(Regional::formatNumber(c.value, c.decimals, true), QString::fromUtf8(c.expected)) << c.expected;
}

// The conversion takes a quick path for values whose fraction is far from a half; its results
// are those of the careful rounding (through 15 significant digits, halves to even) everywhere:
// payments of loans, amounts times factors, values next to halves and large values.
TEST(CurrencyTest, DoubleConversionGivesTheCarefulRoundingEverywhere) {
    // Reference rounding computed in long double: the value is scaled to ten-thousandths, then
    // floored. The leftover fraction is snapped to nine decimals so that noise around a half
    // counts as exactly a half. The base then goes up when the fraction is above a half, or
    // exactly a half on an odd base.
    auto cuidadoso = [](double value) {
        const long double scaled = static_cast<long double>(value) * Currency::Scale;
        const long double fl = std::floor(scaled);
        long double frac = scaled - fl;
        frac = std::round(frac * 1e9L) / 1e9L;
        qint64 base = static_cast<qint64>(fl);
        if (frac > 0.5L || (frac == 0.5L && (base % 2 != 0))) ++base;
        return base;
    };
    // Fixed seed, so each run checks the same 200000 rounds of values.
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> unidad(0.0, 1.0);
    std::vector<double> valores;
    for (int i = 0; i < 200000; ++i) {
        // The exponent u*12-4 spans -4 to 8, so magnitudes spread evenly by order from 1e-4 to
        // 1e8; every other value is negated.
        const double escala = std::pow(10.0, unidad(rng) * 12.0 - 4.0);  // 1e-4 .. 1e8
        valores.push_back((i % 2 ? -1 : 1) * unidad(rng) * escala);
        // Next to a half of a ten-thousandth, on either side and exactly on it.
        const double mitad = (std::floor(unidad(rng) * 1e8) + 0.5) / 1e4;
        valores.push_back(mitad);
        valores.push_back(std::nextafter(mitad, 0.0));
        valores.push_back(std::nextafter(mitad, 1e300));
        valores.push_back(mitad * (1 + (unidad(rng) - 0.5) * 1e-9));
    }
    for (int r = 1; r <= 100; ++r) {
        // Monthly rate for yearly rates from 0.1% (r = 1) to 10% (r = 100). The annuity formula
        // gives the instalment on 250000 over n months, for n from 1 to 995 in steps of 7.
        const double i = r * 0.1 / 100.0 / 12.0;
        for (int n = 1; n <= 1000; n += 7) valores.push_back(i / (1.0 - 1.0 / std::pow(1.0 + i, n)) * 250000.0);
    }
    for (double v : {0.00005, 0.00015, 1e8 + 0.00005, 99999999.99995, 1e9 + 0.00015, -0.00025, 166.386 * 100, 0.1 + 0.2})
        valores.push_back(v);
    int distintos = 0;
    for (double v : valores)
        if (Currency::fromDouble(v).raw() != cuidadoso(v) && ++distintos <= 5) ADD_FAILURE() << "value " << v;
    EXPECT_EQ(distintos, 0);
}

// Formats use sections split by ';' for positive and negative values, backslash escapes and quoted
// text for literals, and the named forms Currency, Standard and Fixed. With one section, a
// negative value puts its minus before the literals ("-A 5"). "#,##0.##" keeps the comma even when
// no decimals follow.
TEST(RegionalTest, NumericFormatTexts) {
    struct Case {
        const char* value;
        const char* format;
        const char* expected;
    } cases[] = {
        {"1234.5", "#,##0.00", "1.234,50"},
        {"1234.5", "#,##0", "1.235"},
        {"-1234.5", "#,##0.00", "-1.234,50"},
        {"1234.5", "#,##0.00 \\A\\B\\C", "1.234,50 ABC"},
        {"-5", "\\A\\B\\C #,##0;- \\A\\B\\C #,##0", "- ABC 5"},
        {"5", "\\A\\B\\C #,##0;- \\A\\B\\C #,##0", "ABC 5"},
        {"-5", "\\A #,##0", "-A 5"},
        {"0.5", "#,##0.00000", "0,50000"},
        {"12", "0000", "0012"},
        {"1234.5", "Currency", "1.234,50 €"},
        {"1234.5", "Standard", "1.234,50"},
        {"1234.5", "Fixed", "1234,50"},
        {"1234.5", "#,##0.##", "1.234,5"},
        {"1234", "#,##0.##", "1.234,"},
        {"0", "\"cero\"", "cero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regional::format(C(c.value), QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;
    EXPECT_EQ(Regional::format(166.386, QStringLiteral("#,##0.000")), QStringLiteral("166,386"));
    // The double 2.675 lies just below 2.675, yet the expected text is "2,68", the rounding of its
    // short decimal form.
    EXPECT_EQ(Regional::format(2.675, QStringLiteral("0.00")), QStringLiteral("2,68"));
    EXPECT_EQ(Regional::formatNumber(1234567.0, 0), QStringLiteral("1.234.567"));
    EXPECT_EQ(Regional::formatNumber(C("1234"), 2, false), QStringLiteral("1234,00"));
}

// A format prints a fixed number of decimals unless it has optional ones, is a percentage or is
// the general number, in any of its sections.
TEST(RegionalTest, FormatsWithFixedDecimals) {
    // Named forms are matched even when they have surrounding spaces and lowercase letters ("
    // currency "), and an escaped "\#" is a literal, not an optional digit. One section with
    // "0.0#" is enough to make a format not fixed, and the empty format is not fixed.
    struct Case {
        const char* format;
        bool fixed;
    } cases[] = {
        {"#,##0.00", true},
        {"#,##0 \\P\\T\\A", true},
        {"0000", true},
        {" currency ", true},
        {"Standard", true},
        {"Fixed", true},
        {"\"cero\"", true},
        {"#,##0.00;(#,##0.00);\"nada\"", true},
        {"\\# 0.00", true},
        {"#,##0.##", false},
        {"#,##0.00;-#,##0.0#", false},
        {"0.00%", false},
        {"Percent", false},
        {"General Number", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Regional::fixedDecimals(QString::fromUtf8(c.format)), c.fixed) << c.format;
}

// An amount in another currency is the exact product, rounded once, halves away from zero. The
// double product and the text of its fifteen significant digits each round on the way: near a half
// (or at a half the double misses) the last digit came out one too high or too low.
TEST(RegionalTest, ConvertedAmountsRoundOnceFromTheExactProduct) {
    // Raw amounts are held in __int128, so a case can exceed the money type, as with limite * 3
    // below.
    const __int128 limite = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        __int128 tenThousandths;
        double factor;
        const char* format;
        const char* expected;
    } cases[] = {
        {"near half below, two decimals", C("-1.36").raw(), 166.386, "#,##0.00", "-226,28"},                 // -226,28496
        {"near half below, no decimals", C("-128.86").raw(), 166.386, "#,##0", "-21.440"},                   // -21.440,49996
        {"large, no decimals", C("700000007.72").raw(), 166.386, "#,##0 \\P\\t\\s", "116.470.201.284 Pts"},  // ,49992
        {"large, two decimals", C("-1000017966.10").raw(), 166.386, "#,##0.00", "-166.388.989.307,51"},      // ,5146
        {"near half above", C("-1000017966.13").raw(), 166.386, "#,##0", "-166.388.989.313"},                // ,50618
        {"exact half up", C("0.01").raw(), 0.5, "#,##0.00", "0,01"},
        {"exact half of a negative", C("-0.01").raw(), 0.5, "#,##0.00", "-0,01"},
        {"exact half the double misses", C("1").raw(), 1.005, "0.00", "1,01"},             // 1.005 is 1.00499999... as a double
        {"exact half the double misses, large", C("0.05").raw(), 1.1, "0.00", "0,06"},     // 0,055
        {"exact half, five decimals", C("0.0001").raw(), 0.15, "#,##0.00000", "0,00002"},  // 0,000015
        {"symbol before, negative", C("-128.86").raw(), 166.386, "\\P\\t\\s #,##0;- \\P\\t\\s #,##0", "- Pts 21.440"},
        {"rounds to zero", C("-0.0001").raw(), 0.4, "#,##0.00", "0,00"},
        {"factor of seventeen digits", C("3").raw(), 0.1 + 0.2, "#,##0.00", "0,90"},  // 0,90000000000000012
        {"whole factor", C("12.345").raw(), 1000, "#,##0", "12.345"},
        {"small factor", C("1000").raw(), 0.00000601, "#,##0.00000", "0,00601"},
        {"currency format", C("2.5").raw(), 0.5, "Currency", "1,25 €"},
        {"zero factor", C("5").raw(), 0, "#,##0.00", "0,00"},
        {"sum beyond the money type", limite * 3, 166.386, "#,##0", "460.391.993.917.235.618"},
        {"negative factor", C("2").raw(), -0.25, "#,##0.00", "-0,50"},
    };
    // Converted pairs an exact raw amount with a factor. The product is formatted without passing
    // through Currency, so "sum beyond the money type" still prints all of its eighteen whole
    // digits.
    for (const Case& c : cases)
        EXPECT_EQ(Regional::format(Regional::Converted{c.tenThousandths, c.factor}, QString::fromUtf8(c.format)).toStdString(), c.expected)
            << c.name;
}

// parseNumber reads Spanish separators into a double; isNumeric refuses text with two decimal
// commas and empty text.
TEST(RegionalTest, Numbers) {
    EXPECT_DOUBLE_EQ(*Regional::parseNumber(QStringLiteral("166,386")), 166.386);
    EXPECT_DOUBLE_EQ(*Regional::parseNumber(QStringLiteral("-1.234,5")), -1234.5);
    EXPECT_FALSE(Regional::isNumeric(QStringLiteral("1,2,3")));
    EXPECT_FALSE(Regional::isNumeric(QStringLiteral("")));
    EXPECT_TRUE(Regional::isNumeric(QStringLiteral("7")));
}

// In formats, "mm" is the month except after "hh", where it means minutes, and "nn" always means
// minutes. Two-digit years from 00 to 29 land in the 2000s and from 30 upward in the 1900s.
// Impossible days such as 31 April give no date, and "-" is accepted as a separator.
TEST(RegionalTest, Dates) {
    const QDate d(2005, 3, 4);
    EXPECT_EQ(Regional::formatDate(d), QStringLiteral("04/03/2005"));
    EXPECT_EQ(Regional::formatDate(d, QStringLiteral("mm/dd/yyyy")), QStringLiteral("03/04/2005"));
    EXPECT_EQ(Regional::formatDate(d, QStringLiteral("yyyy-mm-dd")), QStringLiteral("2005-03-04"));
    EXPECT_EQ(Regional::formatDate(d, QStringLiteral("mmmm yyyy")), QStringLiteral("marzo 2005"));
    EXPECT_EQ(Regional::formatDate(d, QStringLiteral("dddd d \\de mmmm")), QString::fromUtf8("viernes 4 de marzo"));
    EXPECT_EQ(Regional::formatDate(d, QStringLiteral("yymmdd")), QStringLiteral("050304"));
    EXPECT_EQ(Regional::formatDate(QDateTime(d, QTime(9, 5, 7)), QStringLiteral("hh:mm:ss")), QStringLiteral("09:05:07"));
    EXPECT_EQ(Regional::formatDate(QDateTime(d, QTime(9, 5, 7)), QStringLiteral("nnss")), QStringLiteral("0507"));
    // General form writes the hour without a leading zero, unlike the "hh" code.
    EXPECT_EQ(Regional::generalDate(QDateTime(d, QTime(9, 5, 7))), QStringLiteral("04/03/2005 9:05:07"));
    EXPECT_EQ(Regional::longDate(d), QStringLiteral("viernes, 04 de marzo de 2005"));
    EXPECT_EQ(Regional::monthName(12), QStringLiteral("diciembre"));
    EXPECT_EQ(Regional::dayName(3), QString::fromUtf8("miércoles"));

    EXPECT_EQ(Regional::parseDate(QStringLiteral("31/12/99")), QDate(1999, 12, 31));
    EXPECT_EQ(Regional::parseDate(QStringLiteral("31/12/29")), QDate(2029, 12, 31));
    EXPECT_EQ(Regional::parseDate(QStringLiteral("1/1/30")), QDate(1930, 1, 1));
    EXPECT_EQ(Regional::parseDate(QStringLiteral("15-03-2005")), QDate(2005, 3, 15));
    EXPECT_FALSE(Regional::parseDate(QStringLiteral("31/04/2005")).has_value());
    EXPECT_FALSE(Regional::parseDate(QStringLiteral("13/13/2005")).has_value());
    EXPECT_FALSE(Regional::parseDate(QStringLiteral("ayer")).has_value());
}

// Spanish formats are kept whatever locale the system gives the program (LANG=en_US.UTF-8 as
// well): amounts, numbers, dates and the currency items read and write as in Spain.
TEST(RegionalTest, SpanishFormatsWhateverTheSystemLocale) {
    // Keeps the caller's default locale. Only EXPECT checks follow, and they do not return early,
    // so the restore at the end is always reached and later tests keep the locale they started
    // with.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Regional::formatCurrency(Currency()), QString::fromUtf8("0,00 €"));
    EXPECT_EQ(Regional::format(Currency::fromRaw(12345678), "Currency"), QString::fromUtf8("1.234,57 €"));
    EXPECT_EQ(Regional::formatDate(QDate(2024, 12, 31)), "31/12/2024");
    EXPECT_EQ(Regional::parseCurrency("1.234,56"), Currency::fromRaw(12345600));
    EXPECT_EQ(Regional::longDate(QDate(2026, 12, 14)), "lunes, 14 de diciembre de 2026");
    EXPECT_EQ(cLocalinfo().GetInfo(20), QString::fromUtf8("€"));
    QLocale::setDefault(antes);
}

// Items are asked for by number. Separators, the grouping "3;0", two decimals and the minus sign
// come out as in Spain, and an unknown item gives an empty QString.
TEST(LocalinfoTest, AnswersSpanishRegionalItems) {
    cLocalinfo info;
    EXPECT_EQ(info.GetInfo(LtSimboloMoneda), QString::fromUtf8("€"));
    EXPECT_EQ(info.GetInfo(LtDecimales), QStringLiteral("2"));
    EXPECT_EQ(info.GetInfo(LtNumDigitosEnGrupo), QStringLiteral("3;0"));
    EXPECT_EQ(info.GetInfo(LtNumSeparadorMiles), QStringLiteral("."));
    EXPECT_NE(info.GetInfo(16), info.GetInfo(15));
    EXPECT_EQ(info.GetInfo(LtSeparadorDecimal), QStringLiteral(","));
    EXPECT_EQ(info.GetInfo(LtNumSimboloSignoNegativo), QStringLiteral("-"));
    EXPECT_EQ(info.GetInfo(123456), QString());
}
