// The strip's layout and hit test: widths and heights from the control's own font metrics, the
// 200-twip gaps, pictures, AutoSize, the colour rule of the build, and which item a press finds.

#include "Ticker.h"
#include "TickerStrip.h"

#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QImage>
#include <functional>

namespace {

// A fixed bold 9.75-point font, so every expected width and height below can be worked out from
// the same metrics the strip measures with.
QFont TestFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

// The pixel advance goes through the strip's own ToTwips, so the expected width is rounded exactly
// as the layout rounds it.
int TextWidth(const QString& text, const QFont& font) { return TickerStrip::ToTwips(QFontMetricsF(font).horizontalAdvance(text)); }

int TextHeight(const QFont& font) { return TickerStrip::ToTwips(QFontMetricsF(font).height()); }

// A solid pixmap whose only role in the layout is its pixel size, which becomes twips at 15 per
// pixel.
QPixmap Picture(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::blue);
    return p;
}

// Pixels where one channel stands out (the text is smoothed, so few are the pure colour).
int CountPixels(const QImage& image, const std::function<bool(const QColor&)>& test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y))) ++n;
    return n;
}

}  // namespace

TEST(TickerStripTest, WidthAndHeightComeFromTheFontAndThePictures) {
    const QFont font = TestFont();
    const QString a = QStringLiteral("y Gracias a todos "), b = QStringLiteral("Ana, ");
    const int ha = TextHeight(font);
    struct Row {
        const char* name;
        QList<QPair<QString, QPixmap>> items;
        int width;
        int height;
    };
    // Each strip opens with a 200-twip gap and each text is followed by one. A picture adds its
    // width and 100 twips before its text: 20 px gives 300 + 100. The height is the taller of text
    // and picture plus 200, so a 40-px picture gives 600 + 200.
    const Row rows[] = {
        {"one item", {{a, {}}}, 200 + TextWidth(a, font) + 200, ha + 200},
        {"two items", {{a, {}}, {b, {}}}, 200 + TextWidth(a, font) + 200 + TextWidth(b, font) + 200, ha + 200},
        {"a small picture", {{a, Picture(20, 10)}}, 200 + 300 + 100 + TextWidth(a, font) + 200, ha + 200},
        {"a picture taller than the text", {{b, Picture(4, 40)}}, 200 + 60 + 100 + TextWidth(b, font) + 200, 600 + 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Items items;
        for (const auto& [text, picture] : row.items) items.Add(text, picture);
        const TickerStrip strip = TickerStrip::Measure(items, font);
        EXPECT_EQ(strip.Width(), row.width);
        EXPECT_EQ(strip.Height(), row.height);
    }
}

TEST(TickerStripTest, RefreshDrawsTheStripOnceAndAutoSizeTakesItsHeight) {
    QWidget window;
    Ticker ticker(&window);
    ticker.setFont(TestFont());
    ticker.Items().Add(QStringLiteral("Gracias"));
    const int before = ticker.height();
    ticker.Refresh();

    const int width = 200 + TextWidth(QStringLiteral("Gracias"), TestFont()) + 200;
    const int height = TextHeight(TestFont()) + 200;
    EXPECT_EQ(ticker.Strip().Width(), width);
    // The picture's size is the strip's twips divided by 15 and rounded up: 3000 twips gives 200
    // px, 3001 gives 201.
    EXPECT_EQ(ticker.Picture().deviceIndependentSize().toSize(), QSize(int(std::ceil(width / 15.0)), int(std::ceil(height / 15.0))));
    // This ticker leaves AutoSize as it comes, and its height follows the drawn picture.
    EXPECT_EQ(ticker.height(), ticker.Picture().deviceIndependentSize().toSize().height());
    EXPECT_NE(ticker.height(), before);

    Ticker fixed(&window);
    fixed.setAutoSize(false);
    fixed.Items().Add(QStringLiteral("Gracias"));
    fixed.Refresh();
    // With AutoSize off, Refresh leaves the control at 31 pixels whatever the strip's height.
    EXPECT_EQ(fixed.height(), 31);
}

TEST(TickerStripTest, AnItemInTheBackgroundColourIsDrawnAndKeptInTheForegroundColour) {
    Ticker ticker;
    ticker.setBackColor(0xFF0000);  // blue
    ticker.setForeColor(0x0000FF);  // red
    ticker.Items().Add(QStringLiteral("MMMM"), QPixmap(), 0xFF0000);
    ticker.Items().Add(QStringLiteral("WWWW"), QPixmap(), 0x00FF00);  // green stays green
    ticker.Refresh();

    // Items are counted from 1. Item 1 was given the background colour and now holds the
    // foreground one. Item 2 keeps its green.
    EXPECT_EQ(ticker.Items().Item(1).Color, 0x0000FF);
    EXPECT_EQ(ticker.Items().Item(2).Color, 0x00FF00);
    const QImage strip = ticker.Picture().toImage();
    // Pure blue background pixels outnumber one row's width. The text checks use loose thresholds
    // because smoothing leaves few pure pixels.
    EXPECT_GT(CountPixels(strip, [](const QColor& c) { return c == QColor(0, 0, 255); }), strip.width());  // blue
    EXPECT_GT(CountPixels(strip, [](const QColor& c) { return c.red() > 160 && c.green() < 60; }), 20);    // red text
    EXPECT_GT(CountPixels(strip, [](const QColor& c) { return c.green() > 160 && c.red() < 60; }), 20);    // green text
}

TEST(TickerStripTest, APressFindsTheItemThatOwnsTheGapToItsLeft) {
    const QFont font = TestFont();
    Items items;
    items.Add(QStringLiteral("uno"));
    items.Add(QStringLiteral("dos"), Picture(20, 10));
    items.Add(QStringLiteral("tres"));
    const TickerStrip strip = TickerStrip::Measure(items, font);
    const auto& p = strip.Places();
    const int controlHeight = strip.Height();
    // The text band is centred vertically, so the middle row always falls inside it.
    const int middle = controlHeight / 2;
    const int h = p[0].textHeight;

    struct Row {
        const char* name;
        int d;
        int y;
        int item;
    };
    // HitTest answers the 1-based item number, or 0 for none. Each gap belongs to the item on its
    // right: offsets 1 through p[0].right() give item 1, and the next twip gives item 2. The
    // margin after the last text gives 0. The band's top edge is included, rounding as (height - h
    // + 1) / 2.
    const Row rows[] = {
        {"left of the strip", 0, middle, 0},
        {"first twip of the first gap", 1, middle, 1},
        {"right end of the first text", p[0].right(), middle, 1},
        {"just after the first text", p[0].right() + 1, middle, 2},
        {"on the second item's picture", p[1].pictureLeft + 10, middle, 2},
        {"in the gap just left of the third item", p[2].textLeft - 5, middle, 3},
        {"right end of the last text", p[2].right(), middle, 3},
        {"in the margin after the last text", p[2].right() + 1, middle, 0},
        {"top edge of the text", p[2].textLeft + 10, (controlHeight - h + 1) / 2, 3},
        {"above the text", p[2].textLeft + 10, (controlHeight - h) / 2 - 2, 0},
        {"below the text", p[2].textLeft + 10, (controlHeight + h) / 2 + 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(strip.HitTest(row.d, row.y, controlHeight), row.item);
    }
}

TEST(TickerStripTest, WithTwentyItemsAPressOnTheLastTextFindsTheLast) {
    Items items;
    for (int i = 1; i <= 20; ++i) items.Add(QStringLiteral("Persona %1, ").arg(i));
    const TickerStrip strip = TickerStrip::Measure(items, TestFont());
    const auto& last = strip.Places().back();
    // The strip ends at the last text's right edge plus the closing 200-twip gap, and a press in
    // the middle of that text still finds item 20.
    EXPECT_EQ(strip.HitTest(last.textLeft + last.textWidth / 2, strip.Height() / 2, strip.Height()), 20);
    EXPECT_EQ(strip.Width(), last.right() + 200);
}
