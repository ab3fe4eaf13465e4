/*
 * Keeps the bar's arithmetic in m_geo and does the widget work around it: the container's extent
 * along the dragged axis, the placing of the two controls, and the rubber band. Setters that
 * change the geometry call Resize, which recomputes against the current extent and then lays out;
 * a drag only calls layout or moves the band. A drag records the pointer and the position at
 * mouse-down and places every later position relative to them.
 */
#include "cSplitter.h"

#include "VbError.h"

#include <QRubberBand>

cSplitter::cSplitter(QObject* parent) : QObject(parent) {}

// Dropping the object in the middle of a drag must not leave the container holding the mouse or
// showing the split cursor.
cSplitter::~cSplitter() {
    if (m_grabbed) m_grabbed->releaseMouse();
    if (m_container) m_container->unsetCursor();
}

void cSplitter::setFullDrag(bool value) {
    if (value == m_fullDrag) return;
    m_fullDrag = value;
    // The band is needed only without full drag; showBar builds it again when it is next wanted.
    if (m_fullDrag) m_band.reset();
}

void cSplitter::setOrientation(qint32 value) {
    if (value == m_geo.Orientation) return;
    m_geo.Orientation = value;
    // A horizontal bar moves up and down, hence the vertical split cursor; the container's cursor
    // is replaced only if one was already set on it.
    m_cursor = QCursor(m_geo.horizontal() ? Qt::SplitVCursor : Qt::SplitHCursor);
    if (m_container && m_container->testAttribute(Qt::WA_SetCursor)) m_container->setCursor(m_cursor);
    Resize();
}

void cSplitter::setProportion(float value) {
    m_geo.setProportion(value);
    Resize();
}

void cSplitter::setPosition(qint32 value) {
    if (value == m_geo.Position()) return;
    if (!m_container) throw VbError(ErrNum::ObjectNotSet);
    m_geo.setPosition(value, extent());
    Resize();
}

void cSplitter::setSplitterSize(qint32 value) {
    if (value == m_geo.SplitterSize()) return;
    m_geo.setSplitterSize(value);
    Resize();
}

void cSplitter::setMinimumSize(qint32 ePanel, qint32 value) {
    if (value == m_geo.MinimumSize(ePanel)) return;
    m_geo.setMinimumSize(ePanel, value);
    Resize();
}

// Stored without laying the controls out again.
void cSplitter::setMaximumSize(qint32 ePanel, qint32 value) { m_geo.setMaximumSize(ePanel, value); }

void cSplitter::Bind(QWidget* oLeftTop, QWidget* oRightBottom) {
    if (!m_container && oLeftTop) m_container = oLeftTop->parentWidget();
    m_first = oLeftTop;
    m_second = oRightBottom;
    for (QWidget* w : {oLeftTop, oRightBottom}) {
        if (!w || !m_container || w->parentWidget() == m_container) continue;
        const bool visible = !w->isHidden();
        // setParent hides a widget, so its earlier visibility is restored after the move.
        w->setParent(m_container);
        w->setVisible(visible);
    }
    // The bar's cursor is set on the container; the controls keep theirs.
    for (QWidget* w : {oLeftTop, oRightBottom})
        if (w && !w->testAttribute(Qt::WA_SetCursor)) w->setCursor(Qt::ArrowCursor);
    Resize();
}

qint32 cSplitter::extent() const {
    const QRect a = area();
    return m_geo.horizontal() ? a.height() : a.width();
}

QRect cSplitter::area() const { return m_container ? m_container->contentsRect() : QRect(); }

// Only the coordinate along the dragged axis counts: for a horizontal bar, a pointer at (10.6,
// 40.4) gives 40.
qint32 cSplitter::pointer(float x, float y) const { return qRound(m_geo.horizontal() ? y : x); }

void cSplitter::layout() {
    if (!bound()) return;
    const QRect a = area();
    m_first->setGeometry(m_geo.firstPanel(a));
    m_second->setGeometry(m_geo.secondPanel(a));
}

void cSplitter::Resize() {
    if (!bound()) return;
    m_geo.resize(extent());
    layout();
}

void cSplitter::showBar() {
    if (!m_band) m_band = std::make_unique<QRubberBand>(QRubberBand::Line, m_container);
    m_band->setGeometry(m_geo.bar(area()));
    m_band->raise();
    m_band->show();
}

void cSplitter::MouseDown(qint16 Button, qint16 Shift, float x, float y) {
    Q_UNUSED(Shift);
    if (Button != 1) return;
    bool bCancel = false;
    // The arguments pass by reference, so a connected slot can read the point and set bCancel.
    emit Split(x, y, bCancel);
    if (bCancel) return;
    m_dragging = true;
    // Later moves are measured from here: with pointer 100 and position 200 at mouse-down, a
    // pointer at 130 asks dragged() for position 200 moved by 30.
    m_startPointer = pointer(x, y);
    m_startPosition = m_geo.Position();
    if (!m_container) throw VbError(ErrNum::ObjectNotSet);
    // The container holds the mouse until the button goes up.
    m_container->grabMouse();
    m_grabbed = m_container;
    if (!m_fullDrag) showBar();
}

void cSplitter::MouseMove(qint16 Button, qint16 Shift, float x, float y) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    if (!bound()) return;
    // Set on every move, dragging or not, so the pointer shows the split cursor over the bar.
    m_container->setCursor(m_cursor);
    if (!m_dragging) return;
    m_geo.place(m_geo.dragged(m_startPosition, pointer(x, y) - m_startPointer, extent()), extent());
    if (m_fullDrag) layout();
    else showBar();
}

void cSplitter::MouseUp(qint16 Button, qint16 Shift, float x, float y) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    // Whatever else happens, the mouse is free again.
    if (m_grabbed) m_grabbed->releaseMouse();
    m_grabbed = nullptr;
    if (!bound() || !m_dragging) return;
    if (m_band) m_band->hide();
    // The final position comes from the release point and the controls are placed, in rubber-band
    // mode as well.
    m_geo.place(m_geo.dragged(m_startPosition, pointer(x, y) - m_startPointer, extent()), extent());
    layout();
    m_dragging = false;
}
