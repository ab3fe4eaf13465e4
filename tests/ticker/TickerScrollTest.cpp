// Scrolling: the step per tick, the wrap on either side, the restart on a resize, what the band
// shows, the mouse events, and a Refresh without items.

#include "Ticker.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A ticker 300 pixels (4500 twips) wide holding `count` items, refreshed and scrolling.
struct ScrollingTicker {
    QWidget window;
    Ticker* ticker;
    explicit ScrollingTicker(int count = 3) {
        ticker = new Ticker(&window);
        ticker->setGeometry(0, 0, 300, 31);
        window.resize(320, 60);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        for (int i = 1; i <= count; ++i) ticker->Items().Add(QStringLiteral("Elemento %1").arg(i));
        ticker->Refresh();
        ticker->setEnabled(true);
    }
};

int WidthTwips(const Ticker& t) { return t.width() * 15; }

}  // namespace

TEST(TickerScrollTest, TheStripMovesSpeedTimesFiftyAndReentersWholeFromTheOtherSide) {
    struct Row {
        const char* name;
        TickerDir dir;
        int speed;
    };
    const Row rows[] = {
        {"left at speed 4", TickerDir::Left, 4},
        {"left at speed 10", TickerDir::Left, 10},
        {"right at speed 1", TickerDir::Right, 1},
        {"right at speed 7", TickerDir::Right, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScrollingTicker s;
        Ticker& t = *s.ticker;
        t.setDir(row.dir);
        t.setSpeed(row.speed);
        const int step = row.speed * 50 * (row.dir == TickerDir::Left ? -1 : 1);
        const int stripWidth = t.Strip().Width();
        ASSERT_EQ(t.Offset(), WidthTwips(t));  // the resize put the strip at the right edge

        int expected = t.Offset();
        bool wrapped = false;
        for (int tick = 0; tick < 2000 && !wrapped; ++tick) {
            t.Tick();
            expected += step;
            if (row.dir == TickerDir::Left && expected <= -stripWidth) {
                expected = WidthTwips(t);
                wrapped = true;
            } else if (row.dir == TickerDir::Right && expected >= WidthTwips(t)) {
                expected = -stripWidth;
                wrapped = true;
            }
            ASSERT_EQ(t.Offset(), expected) << "tick " << tick;
        }
        EXPECT_TRUE(wrapped);
        // From here it runs the whole way again.
        t.Tick();
        EXPECT_EQ(t.Offset(), expected + step);
    }
}

TEST(TickerScrollTest, ATickCopiesThePictureWithoutDrawingTheStripAgain) {
    ScrollingTicker s(50);
    const qint64 picture = s.ticker->Picture().cacheKey();
    for (int i = 0; i < 30; ++i) {
        s.ticker->Tick();
        s.ticker->repaint();
    }
    EXPECT_EQ(s.ticker->Picture().cacheKey(), picture);
    s.ticker->Refresh();
    EXPECT_NE(s.ticker->Picture().cacheKey(), picture);
}

TEST(TickerScrollTest, AResizeRestartsTheStripAtTheRightEdge) {
    ScrollingTicker s;
    s.ticker->Tick();
    s.ticker->Tick();
    ASSERT_NE(s.ticker->Offset(), WidthTwips(*s.ticker));
    s.ticker->resize(420, s.ticker->height());
    EXPECT_EQ(s.ticker->Offset(), 420 * 15);
    // The offset survives a Refresh that keeps the height.
    s.ticker->Tick();
    const int offset = s.ticker->Offset();
    s.ticker->Refresh();
    EXPECT_EQ(s.ticker->Offset(), offset);
}

TEST(TickerScrollTest, TheBandShowsTheStripOnlyWhileScrolling) {
    ScrollingTicker s;
    Ticker& t = *s.ticker;
    t.setBackColor(0xFFFFFF);
    t.setForeColor(0x000000);
    t.Refresh();
    t.resize(300, t.height());  // strip at the right edge, out of sight
    // Move it until its first text is inside the band.
    while (t.Offset() > 0) t.Tick();
    t.Tick();
    auto textPixels = [&] {  // anything but the white background
        const QImage band = t.grab().toImage();
        int n = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                if (band.pixelColor(x, y) != QColor(Qt::white)) ++n;
        return n;
    };
    EXPECT_GT(textPixels(), 20);
    t.setEnabled(false);
    EXPECT_EQ(textPixels(), 0);
}

TEST(TickerScrollTest, RefreshWithoutItemsStopsTheTimerAndLeavesOnlyTheBackground) {
    ScrollingTicker s;
    Ticker& t = *s.ticker;
    while (t.Items().Count() > 0) t.Items().Remove(1);
    t.Refresh();
    EXPECT_TRUE(t.Picture().isNull());
    EXPECT_FALSE(t.findChild<QTimer*>()->isActive());
    EXPECT_FALSE(t.Enabled());
    const QImage band = t.grab().toImage();
    EXPECT_EQ(band.pixelColor(band.width() / 2, band.height() / 2), QColor(0, 0, 0));
}

TEST(TickerScrollTest, APressOnAnItemReportsItWithButtonAndShift) {
    ScrollingTicker s;
    Ticker& t = *s.ticker;
    t.setAutoSize(false);
    // Bring the strip's left edge near the band's left edge and show it there.
    while (t.Offset() > 300) t.Tick();
    t.Tick();
    const int shown = t.Offset() + 4 * 50;  // the tick drew at the offset before its step
    const auto& second = t.Strip().Places()[1];
    const int x = (shown + second.textLeft + second.textWidth / 2) / 15;

    QSignalSpy down(&t, &Ticker::MouseDown);
    QSignalSpy click(&t, &Ticker::Click);
    QTest::mousePress(&t, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(x, t.height() / 2));
    QTest::mouseRelease(&t, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(x, t.height() / 2));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), 2);
    EXPECT_EQ(down.at(0).at(1).toInt(), 3);
    EXPECT_EQ(down.at(0).at(2).value<Item*>(), &t.Items().Item(2));
    EXPECT_EQ(click.count(), 1);

    // Above the text: a click, but no item.
    QTest::mouseClick(&t, Qt::LeftButton, Qt::NoModifier, QPoint(x, 0));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(click.count(), 2);
}

TEST(TickerScrollTest, ADoubleClickIsOneClickAndOneDoubleClick) {
    ScrollingTicker s;
    QSignalSpy click(s.ticker, &Ticker::Click);
    QSignalSpy dbl(s.ticker, &Ticker::DblClick);
    // What the window system sends for a double click.
    const QPoint at(5, 5);
    QTest::mousePress(s.ticker, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(s.ticker, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(s.ticker, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), s.ticker->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(s.ticker, &second);
    QTest::mouseRelease(s.ticker, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(click.count(), 1);  // the second release belongs to the double click
}
