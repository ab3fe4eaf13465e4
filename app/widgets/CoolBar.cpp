/*
 * Lays the bands of a CoolBar out in wrapped rows. AddBand wraps each child in a raised frame with
 * an optional caption, and each addition or resize runs relayout. layoutBands either only measures
 * the height needed for a width or also places the frames; heightForWidth, sizeHint and
 * minimumSizeHint use it only to measure. relayout asks the parent layout for a new size when the
 * needed height changes, and emits HeightChanged in twips when the actual height differs from the
 * last one reported.
 */
#include "CoolBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

namespace {
// Sizes given in twips are divided by this to get pixels, and HeightTwips multiplies back.
constexpr int kTwips = 15;
constexpr int kGap = 2;   // between bands and rows
constexpr int kGrip = 6;  // the band's grip at its left edge
}  // namespace

CoolBar::CoolBar(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);  // the layout gives the strip the height its rows need
    setSizePolicy(policy);
}

int CoolBar::AddBand(const QString& caption, QWidget* child, int minHeightTwips, int widthTwips, bool newRow, const QColor& color) {
    Band band;
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    if (color.isValid()) {
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, color);
        frame->setPalette(p);
        frame->setAutoFillBackground(true);
    }
    auto* layout = new QHBoxLayout(frame);
    // The wider left margin keeps the caption and the child clear of the grip.
    layout->setContentsMargins(kGrip + 2, 1, 2, 1);
    layout->setSpacing(4);
    if (!caption.isEmpty()) {
        band.label = new QLabel(caption, frame);
        layout->addWidget(band.label);
    }
    child->setParent(frame);
    layout->addWidget(child, 1);
    band.frame = frame;
    band.child = child;
    // Integer division truncates: 400 twips become 26 pixels.
    band.minHeight = minHeightTwips / kTwips;
    band.width = widthTwips / kTwips;
    band.newRow = newRow;
    m_bands.push_back(band);
    frame->show();
    relayout();
    // This index is what BandChild, BandFrame and BandCaption take; an index out of range gives
    // them an empty Band, so null or an empty caption.
    return int(m_bands.size()) - 1;
}

QString CoolBar::BandCaption(int band) const {
    const QLabel* l = m_bands.value(band).label;
    return l ? l->text() : QString();
}

int CoolBar::HeightTwips() const { return height() * kTwips; }

int CoolBar::layoutBands(int width, bool apply) const {
    const QMargins m = contentsMargins();
    const int inner = std::max(1, width - m.left() - m.right());
    int y = m.top();
    int i = 0;
    const int n = int(m_bands.size());
    while (i < n) {
        // Gather one row: at least one band; more while they fit and none asks for a new row.
        int j = i, used = m_bands[i].width, rowHeight = m_bands[i].minHeight;
        // A band wider than the strip still gets a row of its own. With an inner width of 300 and
        // band widths 100, 100 and 150: 100+2+100 = 202 fits, but 202+2+150 = 354 does not, so the
        // third band starts a new row.
        while (j + 1 < n && !m_bands[j + 1].newRow && used + kGap + m_bands[j + 1].width <= inner) {
            ++j;
            used += kGap + m_bands[j].width;
            rowHeight = std::max(rowHeight, m_bands[j].minHeight);
        }
        // A frame whose contents need more than the band's minimum height raises the whole row, so
        // nothing is clipped.
        for (int k = i; k <= j; ++k) rowHeight = std::max(rowHeight, m_bands[k].frame->minimumSizeHint().height());
        if (apply) {
            int x = m.left();
            for (int k = i; k <= j; ++k) {
                // The last band of a row stretches to the right edge, never below 1 pixel.
                const int w = k == j ? std::max(1, m.left() + inner - x) : m_bands[k].width;
                m_bands[k].frame->setGeometry(x, y, w, rowHeight);
                x += w + kGap;
            }
        }
        y += rowHeight + kGap;
        i = j + 1;
    }
    // This drops the gap after the last row; an empty strip is only its margins.
    return y - (n > 0 ? kGap : 0) + m.bottom();
}

int CoolBar::heightForWidth(int width) const { return layoutBands(width, false); }

QSize CoolBar::sizeHint() const {
    int w = 0;
    for (const Band& b : m_bands) w += b.width + kGap;
    // Before the strip has a width, it is measured as if all bands stood in one row.
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

QSize CoolBar::minimumSizeHint() const { return {50, heightForWidth(width() > 0 ? width() : 50)}; }

void CoolBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    relayout();
}

void CoolBar::relayout() {
    layoutBands(width(), true);
    const int needed = heightForWidth(width());
    // Asking for a new geometry only on a change avoids requesting a layout pass on every resize.
    if (needed != m_lastHeight) {
        m_lastHeight = needed;
        updateGeometry();
    }
    if (height() != m_reportedHeight) {
        m_reportedHeight = height();
        emit HeightChanged(height() * kTwips);
    }
}
