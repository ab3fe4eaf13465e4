/*
 * Keeps a splitter's position, bar size, panel limits and proportion, and derives the panel and
 * bar rectangles from them. setPosition limits a position and records position/extent as the
 * proportion; resize goes the other way, from the proportion to a limited position, only with
 * KeepProportion; place stores a position already limited. Panels 1 and 2 map to array slots 0 and
 * 1.
 */
#include "SplitterGeometry.h"

#include "VbError.h"

#include <algorithm>
#include <cmath>

float SplitterGeometry::Proportion() {
    // The fraction can exceed 1 when the position lies past the extent (300 in 200 gives 1.5);
    // reading clamps it and stores the clamp.
    if (m_proportion > 1.0f) m_proportion = 1.0f;
    return m_proportion * 100.0f;
}

void SplitterGeometry::setProportion(float percent) {
    // Written negated so that NaN is refused as well.
    if (!(percent >= 0.0f && percent <= 100.0f)) throw VbError(ErrNum::InvalidPropertyValue);
    m_proportion = percent / 100.0f;
}

void SplitterGeometry::setPosition(qint32 position, qint32 extent) {
    m_position = limited(position, extent);
    takeProportion(extent);
}

void SplitterGeometry::setSplitterSize(qint32 size) {
    if (size < 0) throw VbError(ErrNum::InvalidPropertyValue);
    m_splitterSize = size;
}

qsizetype SplitterGeometry::slot(qint32 panel) {
    if (panel != cSPLTLeftOrTopPanel && panel != cSPLTRightOrBottomPanel) throw VbError(ErrNum::SubscriptOutOfRange);
    return panel - 1;
}

qint32 SplitterGeometry::MinimumSize(qint32 panel) const { return m_minimum[slot(panel)]; }
void SplitterGeometry::setMinimumSize(qint32 panel, qint32 size) { m_minimum[slot(panel)] = size; }
qint32 SplitterGeometry::MaximumSize(qint32 panel) const { return m_maximum[slot(panel)]; }
void SplitterGeometry::setMaximumSize(qint32 panel, qint32 size) { m_maximum[slot(panel)] = size; }

qint32 SplitterGeometry::limited(qint32 position, qint32 extent) const {
    qint32 p = position;
    const qint32 s = m_splitterSize;
    // Extent 500, bar 4, panel 2 at most 100, position 128: 500-128-4 = 368 exceeds 100, so p =
    // 396; panel 2's least size 8 then holds (100 remains).
    if (m_maximum[1] >= 1 && extent - p - s > m_maximum[1]) p = extent - m_maximum[1] - s;
    if (m_maximum[0] >= 1 && p > m_maximum[0]) p = m_maximum[0];
    if (m_minimum[1] > 0 && extent - p - s < m_minimum[1]) p = extent - m_minimum[1] - s;
    // Applied last, so panel 1's least size wins over every other limit.
    if (m_minimum[0] >= 1 && p < m_minimum[0]) p = m_minimum[0];
    return p;
}

void SplitterGeometry::takeProportion(qint32 extent) {
    // An extent of 0 or less would divide by zero or give a meaningless fraction.
    if (extent > 0) m_proportion = float(m_position) / float(extent);
}

void SplitterGeometry::resize(qint32 extent) {
    if (!KeepProportion) return;
    // Proportion 0.5 in extent 301 wants 150.5, which becomes 150.
    const double wanted = std::nearbyint(double(m_proportion) * double(extent));  // halves to even
    m_position = limited(qint32(wanted), extent);
}

qint32 SplitterGeometry::dragged(qint32 startPosition, qint32 delta, qint32 extent) const { return limited(startPosition + delta, extent); }

void SplitterGeometry::place(qint32 position, qint32 extent) {
    m_position = position;
    takeProportion(extent);
}

QRect SplitterGeometry::firstPanel(const QRect& area) const {
    // A negative position gives an empty first panel rather than a negative size.
    const int p = std::max(0, m_position);
    return horizontal() ? QRect(area.left(), area.top(), area.width(), p) : QRect(area.left(), area.top(), p, area.height());
}

QRect SplitterGeometry::secondPanel(const QRect& area) const {
    // The second panel begins just past the bar, whose own rectangle is not clamped.
    const int start = m_position + m_splitterSize;
    return horizontal() ? QRect(area.left(), area.top() + start, area.width(), std::max(0, area.height() - start))
                        : QRect(area.left() + start, area.top(), std::max(0, area.width() - start), area.height());
}

QRect SplitterGeometry::bar(const QRect& area) const {
    return horizontal() ? QRect(area.left(), area.top() + m_position, area.width(), m_splitterSize)
                        : QRect(area.left() + m_position, area.top(), m_splitterSize, area.height());
}
