#pragma once
// The arithmetic of a splitter bar (cSplitter): where the bar lies in a container of a given
// extent, the limits that keep each panel between its least and greatest size, the proportion that
// a resize may keep, and the rectangles of the two panels. Pixels throughout; no widget involved.
//
// Horizontal (any orientation but 2): a bar across the container between a top and a bottom
// panel, Position counted from the top. Vertical (2): a bar from top to bottom between a left and
// a right panel, Position counted from the left. A container with no extent leaves the proportion
// as it was.

#include <QRect>
#include <array>

enum ESPLTOrientationConstants : qint32 {
    cSPLTOrientationHorizontal = 1,
    cSPLTOrientationVertical = 2,
};

enum ESPLTPanelConstants : qint32 {
    cSPLTLeftOrTopPanel = 1,
    cSPLTRightOrBottomPanel = 2,
};

class SplitterGeometry {
public:
    bool KeepProportion = false;
    qint32 Orientation = cSPLTOrientationHorizontal;

    bool horizontal() const { return Orientation != cSPLTOrientationVertical; }

    // Percent (0 to 100); a stored fraction above 1 reads as 100.
    float Proportion();
    // 0 to 100, both included, else error 380 (the stored value stays).
    void setProportion(float percent);
    float fraction() const { return m_proportion; }

    qint32 Position() const { return m_position; }
    // Stores the position, applies the limits for `extent` and takes the proportion from it.
    void setPosition(qint32 position, qint32 extent);

    qint32 SplitterSize() const { return m_splitterSize; }
    // 0 or more, else error 380.
    void setSplitterSize(qint32 size);

    // Panel 1 or 2, else error 9. Below 1 means no limit.
    qint32 MinimumSize(qint32 panel) const;
    void setMinimumSize(qint32 panel, qint32 size);
    qint32 MaximumSize(qint32 panel) const;
    void setMaximumSize(qint32 panel, qint32 size);

    // `position` kept within the panels' limits, in this order, a later step winning: greatest
    // size of panel 2, of panel 1, least size of panel 2, of panel 1.
    qint32 limited(qint32 position, qint32 extent) const;
    // A resize to `extent`: with KeepProportion the position follows the proportion (rounded,
    // a half to the even neighbour), then the limits.
    void resize(qint32 extent);
    // The position while the pointer has moved `delta` pixels along the splitter's axis since a
    // press at `startPosition`, within the limits.
    qint32 dragged(qint32 startPosition, qint32 delta, qint32 extent) const;
    // The position becomes `position` as it is (already limited) and the proportion follows it.
    void place(qint32 position, qint32 extent);

    // The rectangles of the first (left/top) and second (right/bottom) panel and of the bar, in a
    // container whose client area is `area`. A panel's size never goes below 0.
    QRect firstPanel(const QRect& area) const;
    QRect secondPanel(const QRect& area) const;
    QRect bar(const QRect& area) const;

private:
    static qsizetype slot(qint32 panel);
    void takeProportion(qint32 extent);

    float m_proportion = 0.5f;
    qint32 m_position = 128;
    qint32 m_splitterSize = 4;
    std::array<qint32, 2> m_minimum{8, 8};
    std::array<qint32, 2> m_maximum{-1, -1};
};
