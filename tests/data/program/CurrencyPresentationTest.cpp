// The two currencies on screen: the format text of the alternative one, the settings it comes
// from, and the shared formats that amount columns bind to.

#include "SettingsStore.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <map>

TEST(CurrencyPresentationTest, FormatTextOfTheAlternativeCurrency) {
    TestEnvironment env;
    struct Case {
        qint16 decimals;
        const char* symbol;
        bool after;
        const char* format;
    } cases[] = {
        {2, "ABC", true, "#,##0.00 \\A\\B\\C"},
        {0, "ABC", false, "\\A\\B\\C #,##0;- \\A\\B\\C #,##0"},
        {3, "", true, "#,##0.000"},
        {3, "", false, "#,##0.000"},
        {1, "$", true, "#,##0.0 \\$"},
        {4, "Pts", true, "#,##0.0000 \\P\\t\\s"},
        {5, "X", true, "#,##0.00000 \\X"},
        {7, "X", true, "#,##0.00000 \\X"},
        {-1, "X", true, "#,##0.00000 \\X"},
        // Points and commas go, then the blanks around; blanks inside stay, escaped.
        {2, " P.t,s. ", true, "#,##0.00 \\P\\t\\s"},
        {2, "U S", true, "#,##0.00 \\U\\ \\S"},
        // A symbol of blanks only leaves the blanks around where it would have been.
        {2, "   ", true, "#,##0.00 "},
        {2, "   ", false, " #,##0.00;-  #,##0.00"},
        {0, "#0", false, "\\#\\0 #,##0;- \\#\\0 #,##0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Module1::CargarFormatoMoneda(c.decimals, QString::fromUtf8(c.symbol), c.after), QString::fromUtf8(c.format))
            << c.decimals << " '" << c.symbol << "' " << c.after;
}

TEST(CurrencyPresentationTest, SettingsGiveTheCurrencyGlobals) {
    using Settings = std::map<std::string, std::string>;
    struct Case {
        Settings settings;
        bool use;
        const char* symbol;
        double factor;
        const char* format;
    } cases[] = {
        {{}, false, "", 1.0, "#,##0"},
        {{{"MonedaAlternativa", "1"},
          {"SimboloMonedaAlt", "Pts"},
          {"FactorConversion", "166.386"},
          {"DecimalesAlt", "0"},
          {"ColocarAlt", "1"}},
         true,
         "Pts",
         166.386,
         "#,##0 \\P\\t\\s"},
        {{{"MonedaAlternativa", "-1"}, {"SimboloMonedaAlt", "$"}, {"DecimalesAlt", "2"}, {"ColocarAlt", "0"}},
         true,
         "$",
         1.0,
         "\\$ #,##0.00;- \\$ #,##0.00"},
        {{{"MonedaAlternativa", "True"}, {"ColocarAlt", "False"}}, true, "", 1.0, "#,##0"},
        // The older keys stand in for missing alternative ones.
        {{{"SimboloMoneda", "DM"}, {"Decimales", "3"}, {"Colocar", "0"}}, false, "DM", 1.0, "\\D\\M #,##0.000;- \\D\\M #,##0.000"},
        {{{"SimboloMoneda", "DM"}, {"SimboloMonedaAlt", "FF"}, {"Decimales", "3"}, {"DecimalesAlt", "1"}},
         false,
         "FF",
         1.0,
         "#,##0.0 \\F\\F"},
        // Spanish notation of the factor is read too.
        {{{"FactorConversion", "166,386"}}, false, "", 166.386, "#,##0"},
        // The options dialog's rule: one separator at most, no grouping, no exponent.
        {{{"FactorConversion", "1.215,16"}}, false, "", 1.0, "#,##0"},
        {{{"FactorConversion", "1e3"}}, false, "", 1.0, "#,##0"},
        // Values that do not convert are read as their defaults.
        {{{"MonedaAlternativa", "quizá"},
          {"FactorConversion", "mucho"},
          {"DecimalesAlt", "dos"},
          {"Decimales", "2"},
          {"ColocarAlt", "detrás"},
          {"SimboloMonedaAlt", "X"}},
         false,
         "X",
         1.0,
         "#,##0.00 \\X"},
        {{{"DecimalesAlt", "x"}, {"Decimales", "y"}, {"ColocarAlt", "z"}, {"Colocar", "0"}, {"SimboloMonedaAlt", "X"}},
         false,
         "X",
         1.0,
         "\\X #,##0;- \\X #,##0"},
    };
    for (const Case& c : cases) {
        TestEnvironment env;
        for (const auto& [k, v] : c.settings)
            SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, QString::fromStdString(k), QString::fromStdString(v));
        Module1::FormatosMonedas();
        const std::string label = c.format;
        EXPECT_EQ(Module1::session().FormatoMonedaPrincipal, QStringLiteral("Currency")) << label;
        EXPECT_EQ(Module1::session().SimboloMonedaPrincipal, QStringLiteral("€")) << label;
        EXPECT_EQ(Module1::session().UsarMonedaAlternativa, c.use) << label;
        EXPECT_EQ(Module1::session().SimboloMonedaAlternativa, QString::fromUtf8(c.symbol)) << label;
        EXPECT_DOUBLE_EQ(Module1::session().FactorMonedaAlternativa, c.factor) << label;
        EXPECT_EQ(Module1::session().FormatoMonedaAlternativa, QString::fromUtf8(c.format)) << label;
        EXPECT_EQ(Module1::FormatoDatosPrincipal().Format(), QStringLiteral("Currency")) << label;
        EXPECT_EQ(Module1::FormatoDatosAlternativo().Format(), QString::fromUtf8(c.format)) << label;
        EXPECT_TRUE(env.prompter.calls.isEmpty()) << label;
    }
}

// A factor that does not convert, while the alternative currency is shown, is told: the setting,
// its value and that 1 is used. Silently, the main amounts would show under the second currency's
// symbol as if converted.
TEST(CurrencyPresentationTest, AFactorThatDoesNotConvertIsToldWhenTheAlternativeCurrencyShows) {
    for (const char* factor : {"mucho", "1.215,16", "1e3", "-2", ""}) {
        SCOPED_TRACE(factor);
        TestEnvironment env;
        SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "MonedaAlternativa", "1");
        SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "SimboloMonedaAlt", "Pts");
        SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "FactorConversion", QString::fromUtf8(factor));
        Module1::FormatosMonedas();
        EXPECT_DOUBLE_EQ(Module1::session().FactorMonedaAlternativa, 1.0);
        ASSERT_EQ(env.prompter.calls.size(), 1);
        EXPECT_EQ(env.prompter.calls[0].prompt,
                  QStringLiteral("El ajuste FactorConversion vale \"") + QString::fromUtf8(factor) +
                      QStringLiteral("\", que no es un número: se usa el factor 1, y los importes en la moneda alternativa son los de la "
                                     "moneda principal.\r\n\r\nCorríjalo en Opciones (Factor de Conversión)."));
        EXPECT_EQ(env.prompter.calls[0].style, Vb::Exclamation);
    }
    // A factor that converts says nothing.
    TestEnvironment env;
    SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "MonedaAlternativa", "1");
    SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "FactorConversion", "166,386");
    Module1::FormatosMonedas();
    EXPECT_DOUBLE_EQ(Module1::session().FactorMonedaAlternativa, 166.386);
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST(CurrencyPresentationTest, BoundColumnsShowAmountsInTheCurrentFormats) {
    TestEnvironment env;
    Module1::FormatosMonedas();
    QSignalSpy alternative(&Module1::FormatoDatosAlternativo(), &DataFormat::formatChanged);
    EXPECT_EQ(Module1::FormatoDatosPrincipal().Text(M("1234.5")), QStringLiteral("1.234,50 €"));
    EXPECT_EQ(Module1::FormatoDatosPrincipal().Text(M("-1234.5")), QStringLiteral("-1.234,50 €"));

    // Pesetas after the number, no decimals.
    for (const auto& [k, v] : {std::pair{"MonedaAlternativa", "1"},
                               {"SimboloMonedaAlt", "Pts"},
                               {"FactorConversion", "166.386"},
                               {"DecimalesAlt", "0"},
                               {"ColocarAlt", "1"}})
        SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, k, v);
    Module1::FormatosMonedas();
    EXPECT_GE(alternative.count(), 1);
    const Currency pesetas = M("10").multipliedBy(Module1::session().FactorMonedaAlternativa);
    EXPECT_EQ(Module1::FormatoDatosAlternativo().Text(pesetas), QStringLiteral("1.664 Pts"));
    EXPECT_EQ(Module1::FormatoDatosAlternativo().Text(-pesetas), QStringLiteral("-1.664 Pts"));

    // Dollars before the number, two decimals: the same bound format repaints with the new text.
    const int before = alternative.count();
    SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "SimboloMonedaAlt", "US$");
    SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "DecimalesAlt", "2");
    SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "ColocarAlt", "0");
    Module1::FormatosMonedas();
    EXPECT_GT(alternative.count(), before);
    EXPECT_EQ(Module1::FormatoDatosAlternativo().Text(M("1234.5")), QStringLiteral("US$ 1.234,50"));
    EXPECT_EQ(Module1::FormatoDatosAlternativo().Text(M("-1234.5")), QStringLiteral("- US$ 1.234,50"));
}
