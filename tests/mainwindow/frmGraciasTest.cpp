// The thanks window: seven paragraphs and nineteen scrolling items, the same on every opening
// because every opening is a fresh window; Cerrar ends the modal display.

#include "Captura.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "Ticker.h"
#include "mainwindow/frmGracias.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QStringList ItemTexts(Ticker& ticker) {
    QStringList texts;
    for (const Item& item : ticker.Items()) texts << item.Text;
    return texts;
}

}  // namespace

TEST(frmGraciasTest, EachOpeningShowsTheSevenParagraphsAndNineteenItemsOnce) {
    TestEnvironment env;
    ModalDriver modals;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        frmGracias window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Agradecimientos... Porque es de Bien Nacidos el Ser Agradecidos:"));

        const QString text = window.lblTexto->text();
        const QStringList paragraphs = text.split(QStringLiteral("\r\n\r\n"));
        ASSERT_EQ(paragraphs.size(), 7) << text.toStdString();
        for (const QString& p : paragraphs) {
            EXPECT_TRUE(p.startsWith(QStringLiteral(" - A "))) << p.toStdString();
            EXPECT_FALSE(p.contains(QLatin1Char('\n'))) << p.toStdString();
        }
        // The sixth thanks the author of the library that keeps the passwords, naming its file.
        EXPECT_TRUE(paragraphs[5].contains(QStringLiteral("autor"))) << paragraphs[5].toStdString();
        EXPECT_TRUE(paragraphs[5].contains(QRegularExpression(QStringLiteral("\\(lib\\w+\\.so(\\.\\d+)*\\)"))))
            << paragraphs[5].toStdString();

        Ticker& ticker = *window.TckGracias;
        const QStringList items = ItemTexts(ticker);
        ASSERT_EQ(items.size(), 19);
        EXPECT_EQ(items.first(), QStringLiteral("y Gracias a todos los que me han dado ideas .... "));
        EXPECT_EQ(items.last(), QStringLiteral(" ... y muchos más que seguramente olvido ..."));
        for (int i = 1; i <= 17; ++i) EXPECT_TRUE(items[i].endsWith(QStringLiteral(", "))) << items[i].toStdString();
        for (const Item& item : ticker.Items()) {
            EXPECT_EQ(item.Color, 0);  // black: not the strip's background colour
            EXPECT_TRUE(item.Image.isNull());
            EXPECT_FALSE(item.Data.isValid());
        }

        // The stored design: menu colour, bold monospace font, the defaults for the rest; the
        // window switched it on after adding the items, so it scrolls.
        EXPECT_EQ(ticker.BackColor(), qint32(0x80000004u));
        EXPECT_EQ(ticker.ForeColor(), 255);
        EXPECT_TRUE(ticker.FontBold());
        EXPECT_EQ(ticker.FontName(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        EXPECT_FLOAT_EQ(ticker.FontSize(), 9.75f);
        EXPECT_EQ(ticker.Speed(), 4);
        EXPECT_EQ(ticker.Dir(), TickerDir::Left);
        EXPECT_TRUE(ticker.AutoSize());
        EXPECT_TRUE(ticker.Enabled());
        EXPECT_EQ(ticker.Strip().Places().size(), 19u);

        modals.then<frmGracias>([](frmGracias* w) { w->CmdCerrar->click(); });
        window.exec();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(modals.unexpected.isEmpty());
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST(frmGraciasTest, TheStripScrollsWhileTheWindowIsShown) {
    TestEnvironment env;
    frmGracias window;
    window.show();
    Ticker& ticker = *window.TckGracias;
    const int start = ticker.Offset();
    QElapsedTimer waited;
    waited.start();
    while (ticker.Offset() == start && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_LT(ticker.Offset(), start);  // moved to the left on its own timer
    GuardarCaptura(&window, "agradecimientos.png");
}
