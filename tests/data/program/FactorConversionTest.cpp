// One reading of the conversion factor for the options dialog and the currency formats.

#include "data/program/FactorConversion.h"

#include <gtest/gtest.h>

// Comma and dot are each a decimal separator, and blanks around the number are trimmed.
TEST(FactorConversionTest, DigitsWithAtMostOneSeparator) {
    struct Case {
        const char* texto;
        // An empty optional means the text is refused.
        std::optional<double> factor;
    } cases[] = {
        {"166,386", 166.386}, {"166.386", 166.386},
        {"1215.16", 1215.16}, {"1215,16", 1215.16},
        {"1", 1.0},           {" 2 ", 2.0},
        {"0", 0.0},           {",5", 0.5},
        {"5.", 5.0},          {"007", 7.0},
        {"1.215,16", {}},     {"1,215.16", {}},
        {"1.215.160", {}},    {"", {}},
        {"   ", {}},          {".", {}},
        {"abc", {}},          {"-1", {}},
        {"+1", {}},           {"1e3", {}},
        {"12 5", {}},         {"166,386 €", {}},
        {"0x10", {}},         {"inf", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        const auto leido = FactorConversion::Leer(QString::fromUtf8(c.texto));
        // Comparing presence first means the dereference below only happens when both sides hold a
        // value.
        ASSERT_EQ(leido.has_value(), c.factor.has_value());
        if (c.factor) {
            // Allows a few units of rounding, since 166.386 has no exact binary form.
            EXPECT_DOUBLE_EQ(*leido, *c.factor);
        }
    }
}
