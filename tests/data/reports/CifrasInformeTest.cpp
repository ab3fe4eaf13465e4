// The widest figure of a column, in twips, as the reports size their figure boxes by it. Arial 8.25
// is 0.0806 twips a unit of 2048 to the em: a digit is 1139 units, "," and "." 569, "-", "(" and
// ")" 682.

#include "data/reports/CifrasInforme.h"

#include <gtest/gtest.h>

namespace {

// Amounts written with a decimal point here, read as the Spanish text with a comma.
Currency C(const char* text) { return *Currency::parse(QString::fromUtf8(text).replace(QLatin1Char('.'), QLatin1Char(','))); }

int anchoMayor(FieldType tipo, const QString& formato, const QVector<QVariant>& valores) {
    ReportDesign d;
    ReportControl c = d.TextBox(QStringLiteral("TXT1"), 0, 0, 1050, 240, QStringLiteral("ImporteTMP"), TextAlign::Right);
    c.DataFormat = formato;
    ReportData datos({QStringLiteral("ImporteTMP")}, {tipo});
    for (const QVariant& v : valores) datos.AddRow({v});
    return CifrasInforme::AnchoMayor(c, datos);
}

QVariant dinero(const char* texto) { return QVariant::fromValue(C(texto)); }
QVariant pesetas(const char* euros) { return QVariant::fromValue(Regional::Converted{C(euros).raw(), 166.386}); }

}  // namespace

// The widest figure is not always the largest: a negative or a zero may print wider in its own
// case of the format, a rounding may add a digit, a format with optional decimals prints small
// figures with more digits, and a sum told in words is as wide as its words.
TEST(CifrasInformeTest, TheWidestFigureOfAColumn) {
    struct Case {
        const char* que;
        FieldType tipo;
        const char* formato;
        QVector<QVariant> valores;
        int ancho;
    } cases[] = {
        // "1.234,56": 6 digits and 2 signs, 7972 units.
        {"the largest", FieldType::Money, "#,##0.00", {dinero("12.5"), dinero("-3"), dinero("0"), dinero("1234.56")}, 643},
        // "(4.999,99)": 7972 + 2 × 682 units, wider than "5.000,00".
        {"a smaller negative in brackets", FieldType::Money, "#,##0.00;(#,##0.00)", {dinero("5000"), dinero("-4999.99")}, 753},
        // "sin importe": 10016 units.
        {"the zero's words", FieldType::Money, "0.00;-0.00;\"sin importe\"", {dinero("1"), dinero("-1"), dinero("0")}, 807},
        // 9,5 rounds to "10", 2278 units; -0,4 rounds to a zero without its minus.
        {"a digit added by rounding", FieldType::Money, "0", {dinero("9.4999"), dinero("9.5"), dinero("-0.4")}, 184},
        // "-0,01" (4668 units) is wider than "1,00" by its minus: -0,005 rounds away from zero, -0,004
        // to a zero without it.
        {"a minus kept by rounding", FieldType::Money, "0.00", {dinero("1"), dinero("-0.004"), dinero("-0.005")}, 377},
        // "0,5": 2847 units, wider than "10"; "0,25" (3986 units) wider than "10,".
        {"optional decimals", FieldType::Money, "General Number", {dinero("10"), dinero("0.5")}, 230},
        {"optional decimals of a format", FieldType::Money, "#,##0.##", {dinero("10"), dinero("0.25")}, 322},
        // "más de 1 €" as the words come (10132 units), wider than "99.999,00" (9111).
        {"words", FieldType::Money, "#,##0.00", {dinero("99999"), QVariant(QString::fromUtf8("más de 1 €"))}, 817},
        // 7.000 € are "1.164.702 Pts" (12639 units), -1 € "-166 Pts" (7627).
        {"conversions", FieldType::Conversion, "#,##0 \\P\\t\\s", {pesetas("-1"), pesetas("7000"), pesetas("0")}, 1019},
        {"nothing", FieldType::Money, "#,##0.00", {QVariant(), QVariant()}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(anchoMayor(c.tipo, QString::fromUtf8(c.formato), c.valores), c.ancho) << c.que;
}
