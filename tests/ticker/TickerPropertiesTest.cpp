// The ticker's properties: range errors that keep the old value, the enabled rule, the stored
// property map (defaults left out, round trip, load order) and the colour byte order.

#include "Ticker.h"
#include "TickerError.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTimer>

namespace {

// `findChild` returns one `QTimer` child, and these tests take it to be the timer that scrolls.
QTimer* ScrollTimer(Ticker& ticker) { return ticker.findChild<QTimer*>(); }

}  // namespace

TEST(TickerPropertiesTest, SpeedOutsideOneToTenIsRefusedAndKeepsTheOldSpeed) {
    struct Row {
        int value;
        bool accepted;
    };
    // The rows cover values below 1, above 10 and far beyond; 1 and 10 themselves are accepted.
    const Row rows[] = {{0, false}, {11, false}, {-3, false}, {70000, false}, {1, true}, {10, true}, {7, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Ticker ticker;
        ticker.setObjectName(QStringLiteral("TckGracias"));
        // Speed 6 is set first so a refused value can be seen to keep 6. The spy is made only
        // after it, so that change is not counted.
        ticker.setSpeed(6);
        QSignalSpy changed(&ticker, &Ticker::PropertyChanged);
        try {
            ticker.setSpeed(row.value);
            EXPECT_TRUE(row.accepted);
            EXPECT_EQ(ticker.Speed(), row.value);
            ASSERT_EQ(changed.count(), 1);
            EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Speed"));
        } catch (const TickerError& e) {
            EXPECT_FALSE(row.accepted);
            // The unsigned constant is cast to `qint32`, the type `number()` returns.
            EXPECT_EQ(e.number(), qint32(0x80040001u));
            // The source of the error is the object name set above.
            EXPECT_EQ(e.source(), QStringLiteral("TckGracias"));
            EXPECT_EQ(e.description(), QStringLiteral("Speed must be between 1 and 10"));
            EXPECT_EQ(ticker.Speed(), 6);
            EXPECT_EQ(changed.count(), 0);
        }
    }
}

TEST(TickerPropertiesTest, DirOtherThanLeftOrRightIsRefusedAndKeepsTheOldDirection) {
    struct Row {
        qint32 value;
        bool accepted;
    };
    // Left is 0 and Right is 1. The values 2 and -1, cast into the enum, must be refused.
    const Row rows[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Ticker ticker;
        ticker.setObjectName(QStringLiteral("TckGracias"));
        // Starting at Right lets a refused value show that it kept Right rather than the default
        // Left.
        ticker.setDir(TickerDir::Right);
        try {
            ticker.setDir(static_cast<TickerDir>(row.value));
            EXPECT_TRUE(row.accepted);
            EXPECT_EQ(static_cast<qint32>(ticker.Dir()), row.value);
        } catch (const TickerError& e) {
            EXPECT_FALSE(row.accepted);
            EXPECT_EQ(e.number(), qint32(0x80040002u));
            EXPECT_EQ(e.source(), QStringLiteral("TckGracias"));
            EXPECT_EQ(e.description(), QStringLiteral("Only Left = 0 and Right = 1 allowed for this property"));
            EXPECT_EQ(ticker.Dir(), TickerDir::Right);
        }
    }
}

TEST(TickerPropertiesTest, EnabledStaysOffWhileThereAreNoItems) {
    Ticker ticker;
    // With no items, `setEnabled(true)` leaves the ticker off and the timer stopped.
    ticker.setEnabled(true);
    EXPECT_FALSE(ticker.Enabled());
    EXPECT_FALSE(ScrollTimer(ticker)->isActive());

    ticker.Items().Add(QStringLiteral("algo"));
    // After an item is added and `Refresh` is called, enabling starts the timer at 100 ms.
    ticker.Refresh();
    ticker.setEnabled(true);
    EXPECT_TRUE(ticker.Enabled());
    EXPECT_TRUE(ScrollTimer(ticker)->isActive());
    EXPECT_EQ(ScrollTimer(ticker)->interval(), 100);

    ticker.setEnabled(false);
    EXPECT_FALSE(ticker.Enabled());
    EXPECT_FALSE(ScrollTimer(ticker)->isActive());
}

TEST(TickerPropertiesTest, ANewControlTakesTheWindowFontAndTheDefaults) {
    QWidget window;
    QFont windowFont(QStringLiteral("DejaVu Serif"), 13);
    window.setFont(windowFont);
    // Made with the window as its parent, the ticker takes the window's font.
    Ticker ticker(&window);
    EXPECT_EQ(ticker.Font(), windowFont);
    EXPECT_EQ(ticker.Speed(), 4);
    EXPECT_TRUE(ticker.AutoSize());
    EXPECT_EQ(ticker.Dir(), TickerDir::Left);
    EXPECT_EQ(ticker.ForeColor(), 255);
    EXPECT_EQ(ticker.BackColor(), 0);
    EXPECT_FALSE(ticker.Enabled());
    // At 15 twips per pixel, 5100 / 15 = 340 and 465 / 15 = 31.
    EXPECT_EQ(ticker.size(), QSize(340, 31));  // 5100 x 465 twips
    // Only the name and size of its font differ from their stored defaults ("" and 0).
    const QVariantMap stored = ticker.WriteProperties();
    // `QVariantMap::keys()` comes back sorted, so "FontName" comes before "FontSize".
    EXPECT_EQ(stored.keys(), QStringList({QStringLiteral("FontName"), QStringLiteral("FontSize")}));
    EXPECT_EQ(stored.value(QStringLiteral("FontName")).toString(), windowFont.family());
}

TEST(TickerPropertiesTest, StoredPropertiesComeBackTheSame) {
    QWidget window;
    Ticker saved(&window);
    saved.Items().Add(QStringLiteral("x"));
    // A value with the top bit set, negative as `qint32`, must come back unchanged.
    saved.setBackColor(qint32(0x80000004u));
    saved.setForeColor(0x00FF00);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // A fractional point size checks that the size is kept as a float, not rounded.
    font.setPointSizeF(9.75);
    saved.setFont(font);
    saved.setFontBold(true);
    saved.setFontItalic(true);
    saved.setFontUnderline(true);
    saved.setFontStrikethru(true);
    saved.setSpeed(9);
    saved.setAutoSize(false);
    saved.setDir(TickerDir::Right);
    saved.setEnabled(true);

    const QVariantMap stored = saved.WriteProperties();
    // Once every property differs from its default, each of these 13 names is stored.
    for (const char* name : {"BackColor", "ForeColor", "Enabled", "Font", "FontBold", "FontItalic", "FontName", "FontSize",
                             "FontStrikethru", "FontUnderline", "Speed", "AutoSize", "Dir"})
        EXPECT_TRUE(stored.contains(QString::fromLatin1(name))) << name;

    Ticker loaded(&window);
    loaded.ReadProperties(stored);
    EXPECT_EQ(loaded.BackColor(), qint32(0x80000004u));
    EXPECT_EQ(loaded.ForeColor(), 0x00FF00);
    EXPECT_EQ(loaded.Font(), saved.Font());
    EXPECT_TRUE(loaded.FontBold());
    EXPECT_TRUE(loaded.FontItalic());
    EXPECT_TRUE(loaded.FontUnderline());
    EXPECT_TRUE(loaded.FontStrikethru());
    EXPECT_EQ(loaded.FontName(), QStringLiteral("DejaVu Sans Mono"));
    // `FontSize` is a float, so it is compared with `EXPECT_FLOAT_EQ`.
    EXPECT_FLOAT_EQ(loaded.FontSize(), 9.75f);
    EXPECT_EQ(loaded.Speed(), 9);
    EXPECT_FALSE(loaded.AutoSize());
    EXPECT_EQ(loaded.Dir(), TickerDir::Right);
    // Loading happens before the host adds items: a stored Enabled never starts the timer.
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_FALSE(ScrollTimer(loaded)->isActive());
}

TEST(TickerPropertiesTest, MissingNamesReadAsTheirDefaults) {
    QWidget window;
    Ticker ticker(&window);
    ticker.setSpeed(2);
    ticker.setDir(TickerDir::Right);
    ticker.setAutoSize(false);
    ticker.setForeColor(0);
    ticker.setBackColor(0xFFFFFF);
    // Only Speed is given. Every other property falls back to its default and overrides the values
    // set just above.
    ticker.ReadProperties({{QStringLiteral("Speed"), 8}});
    EXPECT_EQ(ticker.Speed(), 8);
    EXPECT_EQ(ticker.Dir(), TickerDir::Left);
    EXPECT_TRUE(ticker.AutoSize());
    EXPECT_EQ(ticker.ForeColor(), 255);
    EXPECT_EQ(ticker.BackColor(), 0);
    // The default font is the parent window's font.
    EXPECT_EQ(ticker.Font(), window.font());
}

TEST(TickerPropertiesTest, AStoredSpeedOutOfRangeFailsTheLoad) {
    Ticker ticker;
    // The 1 to 10 range also holds during a load: a stored 0 throws.
    EXPECT_THROW(ticker.ReadProperties({{QStringLiteral("Speed"), 0}}), TickerError);
}
