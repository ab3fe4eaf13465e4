/*
 * Checks SplitterGeometry, the arithmetic of a two-panel splitter, and cSplitter, which applies it
 * to two controls in a container and is driven by mouse calls. By default the bar is 4 pixels at
 * position 128, each panel's least size is 8, and panel 2 is measured from the far end minus the
 * bar. cSplitter calls rest on the geometry's clamping, so the same numbers reappear in the
 * container tests. Errors are VbError numbers, which errorOf collects.
 */
#include "SplitterGeometry.h"
#include "VbError.h"
#include "cSplitter.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QRubberBand>
#include <QTest>
#include <QWidget>

namespace {
// Runs f and returns the VbError number it throws, or 0 when it returns normally; other exceptions
// pass through.
qint32 errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}
}  // namespace

// ---- The arithmetic ------------------------------------------------------------------------------

TEST(SplitterGeometryTest, PositionWithinThePanelsLimits) {
    // Each row is checked twice: limited clamps the wanted position, and a drag from 128 by wanted
    // minus 128 must land in the same place. Panel 2's least size 8 in 300 allows at most 300-8-4
    // = 288. Among clashing limits, panel 1's greatest beats panel 2's, each panel's least beats
    // its own greatest, and panel 1's least beats panel 2's, so extent 0 still gives 8.
    struct Row {
        const char* name;
        qint32 min1, min2, max1, max2;
        qint32 wanted, extent;
        qint32 expected;
    } rows[] = {
        {"defaults leave a free position alone", 8, 8, -1, -1, 128, 300, 128},
        {"3 pixels from the top stops at the least size", 8, 8, -1, -1, 3, 300, 8},
        {"5 pixels from the bottom stops at the least size of panel 2", 8, 8, -1, -1, 295, 300, 300 - 8 - 4},
        {"panel 1 greatest size", 8, 8, 100, -1, 200, 300, 100},
        {"panel 2 greatest size", 8, 8, -1, 50, 100, 300, 300 - 50 - 4},
        {"panel 1's greatest size wins over panel 2's", 8, 8, 100, 50, 128, 300, 100},
        {"panel 1's least size wins over its greatest", 150, 8, 100, -1, 128, 300, 150},
        {"panel 2's least size wins over its greatest", 8, 200, -1, 50, 128, 300, 300 - 200 - 4},
        {"below 1 means no limit", 0, 0, 0, 0, 299, 300, 299},
        {"a container with no extent", 8, 8, -1, -1, 128, 0, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SplitterGeometry g;
        g.setMinimumSize(1, row.min1);
        g.setMinimumSize(2, row.min2);
        g.setMaximumSize(1, row.max1);
        g.setMaximumSize(2, row.max2);
        EXPECT_EQ(g.limited(row.wanted, row.extent), row.expected);
        EXPECT_EQ(g.dragged(128, row.wanted - 128, row.extent), row.expected);
    }
}

// Horizontal orientation splits the height: panel 1 is 128, the bar 4, and panel 2 takes 300-132 =
// 168. Vertical splits the width in the same way, giving 200-132 = 68. Panel 2's size is floored
// at 0, and the panels follow the area's origin, so a 2-pixel inset moves them with it.
TEST(SplitterGeometryTest, PanelsOfA300PixelContainer) {
    SplitterGeometry g;
    const QRect area(0, 0, 200, 300);
    EXPECT_EQ(g.firstPanel(area), QRect(0, 0, 200, 128));
    EXPECT_EQ(g.bar(area), QRect(0, 128, 200, 4));
    EXPECT_EQ(g.secondPanel(area), QRect(0, 132, 200, 168));
    g.Orientation = cSPLTOrientationVertical;
    EXPECT_EQ(g.firstPanel(area), QRect(0, 0, 128, 300));
    EXPECT_EQ(g.bar(area), QRect(128, 0, 4, 300));
    EXPECT_EQ(g.secondPanel(area), QRect(132, 0, 68, 300));
    // A container too small for the first panel and the bar gives the second one no size.
    EXPECT_EQ(g.secondPanel(QRect(0, 0, 100, 300)), QRect(132, 0, 0, 300));
    // A frame's border: the panels sit inside its client area.
    EXPECT_EQ(g.firstPanel(QRect(2, 2, 196, 296)), QRect(2, 2, 128, 296));
}

// With KeepProportion, a resize scales the position by newExtent/extent and rounds half to even:
// 150*301/300 = 150.5 gives 150, and 150*303/300 = 151.5 gives 152. The limits apply afterwards:
// 280*100/300 rounds to 93, above 100-8-4 = 88, so 88.
TEST(SplitterGeometryTest, KeptProportion) {
    struct Row {
        const char* name;
        qint32 position, extent, newExtent;
        qint32 expected;
    } rows[] = {
        {"twice as high doubles the position", 128, 300, 600, 256},
        {"a half goes to the even neighbour below", 150, 300, 301, 150},
        {"a half goes to the even neighbour above", 150, 300, 303, 152},
        {"then the limits", 280, 300, 100, 88},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SplitterGeometry g;
        g.KeepProportion = true;
        g.setPosition(row.position, row.extent);
        g.resize(row.newExtent);
        EXPECT_EQ(g.Position(), row.expected);
    }
    SplitterGeometry off;
    off.setPosition(100, 300);
    off.resize(600);
    EXPECT_EQ(off.Position(), 100);  // without KeepProportion a resize keeps the position
}

// Proportion is the position as a percentage of the extent, 50 before any position is set; 120 of
// 300 gives 40. place stores a fraction above 1 as 1, and setPosition with extent 0 keeps the last
// proportion.
TEST(SplitterGeometryTest, ProportionAndSizes) {
    SplitterGeometry g;
    EXPECT_FLOAT_EQ(g.Proportion(), 50.0f);
    g.setPosition(120, 300);
    EXPECT_FLOAT_EQ(g.Proportion(), 40.0f);
    g.place(400, 300);  // a fraction above 1 reads as 100 %
    EXPECT_FLOAT_EQ(g.Proportion(), 100.0f);
    EXPECT_FLOAT_EQ(g.fraction(), 1.0f);
    g.setPosition(60, 0);  // no extent: the proportion stays
    EXPECT_FLOAT_EQ(g.Proportion(), 100.0f);

    struct Row {
        const char* name;
        std::function<void()> call;
        qint32 error;
    } rows[] = {
        {"proportion 0", [&] { g.setProportion(0); }, 0},
        {"proportion 100", [&] { g.setProportion(100); }, 0},
        {"proportion 100.5", [&] { g.setProportion(100.5f); }, ErrNum::InvalidPropertyValue},
        {"proportion below 0", [&] { g.setProportion(-0.5f); }, ErrNum::InvalidPropertyValue},
        {"bar size 0", [&] { g.setSplitterSize(0); }, 0},
        {"negative bar size", [&] { g.setSplitterSize(-1); }, ErrNum::InvalidPropertyValue},
        {"least size of panel 3", [&] { g.setMinimumSize(3, 10); }, ErrNum::SubscriptOutOfRange},
        {"greatest size of panel 0", [&] { g.MaximumSize(0); }, ErrNum::SubscriptOutOfRange},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(errorOf(row.call), row.error);
    }
    // Refused values leave the stored ones.
    EXPECT_FLOAT_EQ(g.Proportion(), 100.0f);
    EXPECT_EQ(g.SplitterSize(), 0);
}

// ---- The bar in a real container ----------------------------------------------------------------

class SplitterTest : public ::testing::Test {
protected:
    // A 200 by 300 container with two labels, shown and exposed before each test, so layout and
    // mouse grabs act on a real window.
    void SetUp() override {
        container.resize(200, 300);
        top = new QLabel("arriba", &container);
        bottom = new QLabel("abajo", &container);
        container.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
    }
    void TearDown() override {
        // Releases any grab a failing test left behind, so the next test starts with no grabber.
        if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    }
    // The band cSplitter creates inside the container when FullDrag is off, or null when there is
    // none.
    QRubberBand* band() const { return container.findChild<QRubberBand*>(); }

    QWidget container;
    QLabel* top = nullptr;
    QLabel* bottom = nullptr;
};

// Bind finds the container from the controls' parent and lays both out at once: 128 high, the bar,
// then 168. With a container set first, Bind reparents controls from another widget into it.
TEST_F(SplitterTest, BindLaysTheControlsOut) {
    cSplitter s;
    s.Bind(top, bottom);
    EXPECT_EQ(s.Container(), &container);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 128));
    EXPECT_EQ(bottom->geometry(), QRect(0, 132, 200, 168));

    // Controls from elsewhere are moved into the container.
    QWidget other;
    auto* left = new QLabel("izquierda", &other);
    auto* right = new QLabel("derecha", &other);
    cSplitter v;
    v.setContainer(&container);
    v.setOrientation(cSPLTOrientationVertical);
    v.Bind(left, right);
    EXPECT_EQ(left->parentWidget(), &container);
    EXPECT_EQ(right->parentWidget(), &container);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 128, 300));
    EXPECT_EQ(right->geometry(), QRect(132, 0, 68, 300));
}

TEST_F(SplitterTest, FullDragMovesTheControlsWithThePointer) {
    cSplitter s;
    s.Bind(top, bottom);
    // The first argument is the button (1 left, 2 right in these tests), and the last two are x
    // and y. The press lands 2 pixels below the bar's top at 128, and every move keeps that
    // offset. So y 60 gives 58, y 5 gives 3, which is clamped to 8, and a release at 292 gives
    // 290, clamped to 288, which is 96 %.
    s.MouseDown(1, 0, 50, 130);
    EXPECT_TRUE(s.Dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), &container);  // the pointer stays with the container
    s.MouseMove(1, 0, 50, 60);
    EXPECT_EQ(top->height(), 58);
    EXPECT_EQ(container.cursor().shape(), Qt::SplitVCursor);
    s.MouseMove(1, 0, 50, 5);  // near the top: the least size
    EXPECT_EQ(top->height(), 8);
    s.MouseUp(1, 0, 50, 292);  // near the bottom: the least size of the other panel
    EXPECT_FALSE(s.Dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(s.Position(), 300 - 8 - 4);
    EXPECT_EQ(bottom->geometry(), QRect(0, 292, 200, 8));
    EXPECT_FLOAT_EQ(s.Proportion(), 288.0f / 3.0f);
}

// With FullDrag off, the press shows a band over the bar and moves only the band, 100 minus the
// 2-pixel offset giving 98. The controls move on release, and turning FullDrag back on deletes the
// band.
TEST_F(SplitterTest, WithoutFullDragABandShowsTheBarUntilRelease) {
    cSplitter s;
    s.setFullDrag(false);
    s.Bind(top, bottom);
    s.MouseDown(1, 0, 50, 130);
    ASSERT_NE(band(), nullptr);
    EXPECT_TRUE(band()->isVisible());
    EXPECT_EQ(band()->geometry(), QRect(0, 128, 200, 4));
    s.MouseMove(1, 0, 50, 100);
    EXPECT_EQ(band()->geometry(), QRect(0, 98, 200, 4));
    EXPECT_EQ(top->height(), 128);  // the controls wait for the release
    s.MouseUp(1, 0, 50, 100);
    EXPECT_FALSE(band()->isVisible());
    EXPECT_EQ(top->height(), 98);
    s.setFullDrag(true);
    EXPECT_EQ(band(), nullptr);
}

TEST_F(SplitterTest, PressesThatStartNoDrag) {
    cSplitter s;
    s.Bind(top, bottom);
    // A Split handler that sets cancel stops the press from starting a drag or grabbing the mouse.
    QObject::connect(&s, &cSplitter::Split, [](float&, float&, bool& cancel) { cancel = true; });
    s.MouseDown(1, 0, 50, 130);
    EXPECT_FALSE(s.Dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    cSplitter r;
    r.Bind(top, bottom);
    // A right-button press starts nothing, but a release with any button ends the left-button
    // drag: 90 minus the 2-pixel offset gives 88.
    r.MouseDown(2, 0, 50, 130);  // right button
    EXPECT_FALSE(r.Dragging());
    r.MouseDown(1, 0, 50, 130);
    r.MouseMove(1, 0, 50, 100);
    r.MouseUp(2, 0, 50, 90);  // any button ends the drag
    EXPECT_FALSE(r.Dragging());
    EXPECT_EQ(r.Position(), 88);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Even with no controls bound, the press grabs the mouse for the container and the release frees
// it.
TEST_F(SplitterTest, TheMouseIsFreedEvenWhenTheControlsAreNotBound) {
    cSplitter s;
    s.setContainer(&container);
    s.MouseDown(1, 0, 50, 130);
    EXPECT_EQ(QWidget::mouseGrabber(), &container);
    s.MouseUp(1, 0, 50, 130);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// With no container, setPosition throws ObjectNotSet. MouseDown throws it too, after marking the
// drag as begun but before grabbing the mouse. The later move, Resize and release raise nothing
// and leave the default position of 128.
TEST_F(SplitterTest, BeforeAContainerIsSet) {
    cSplitter s;
    EXPECT_EQ(errorOf([&] { s.setPosition(50); }), ErrNum::ObjectNotSet);
    EXPECT_EQ(errorOf([&] { s.MouseDown(1, 0, 10, 10); }), ErrNum::ObjectNotSet);
    EXPECT_TRUE(s.Dragging());  // the press had begun
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Moves, releases and resizes wait for the bound state.
    s.MouseMove(1, 0, 10, 40);
    s.Resize();
    s.MouseUp(1, 0, 10, 40);
    EXPECT_EQ(s.Position(), 128);
}

// setProportion moves the bar only with KeepProportion on; 100 % then clamps to 300-8-4 = 288, and
// a refused 100.5 leaves it there. A press at 290 (offset 2) released at 122 gives 120, which is
// 40 %, and Resize to 600 doubles it to 240 with panel 2 starting at 244. A Resize at height 0
// keeps the 40 %, so height 300 gives 120 again.
TEST_F(SplitterTest, ProportionAndResize) {
    cSplitter s;
    s.Bind(top, bottom);
    s.setProportion(100);  // without KeepProportion the bar stays
    EXPECT_EQ(top->height(), 128);
    s.setKeepProportion(true);
    s.setProportion(100);  // far end, then the limits
    EXPECT_EQ(s.Position(), 288);
    EXPECT_EQ(errorOf([&] { s.setProportion(100.5f); }), ErrNum::InvalidPropertyValue);
    EXPECT_EQ(s.Position(), 288);

    // The user drags to 40 %; a container twice as high keeps 40 %.
    s.MouseDown(1, 0, 50, 290);
    s.MouseUp(1, 0, 50, 122);
    EXPECT_EQ(s.Position(), 120);
    container.resize(200, 600);
    s.Resize();
    EXPECT_EQ(s.Position(), 240);
    EXPECT_EQ(bottom->geometry(), QRect(0, 244, 200, 356));

    // A container with no height does no harm and keeps the proportion.
    container.resize(200, 0);
    s.Resize();
    container.resize(200, 300);
    s.Resize();
    EXPECT_EQ(s.Position(), 120);
}

// setPosition(200) gives 200/300, or 66.7 %, and a 10-pixel bar starts panel 2 at 210, 90 high.
// The new least size applies at the next setPosition, where 199 is above 300-150-10 = 140.
// Vertical orientation reuses position 140 across the width, and a button-0 move only sets the
// cursor.
TEST_F(SplitterTest, SizesAndPositionSetInCode) {
    cSplitter s;
    s.Bind(top, bottom);
    s.setPosition(200);
    EXPECT_EQ(top->height(), 200);
    EXPECT_FLOAT_EQ(s.Proportion(), 200.0f / 3.0f);
    s.setSplitterSize(10);
    EXPECT_EQ(bottom->geometry(), QRect(0, 210, 200, 90));
    s.setMinimumSize(2, 150);  // takes effect at the next position or drag
    s.setPosition(199);
    EXPECT_EQ(s.Position(), 300 - 150 - 10);
    s.setOrientation(cSPLTOrientationVertical);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 140, 300));
    s.MouseMove(0, 0, 10, 10);
    EXPECT_EQ(container.cursor().shape(), Qt::SplitHCursor);
}
