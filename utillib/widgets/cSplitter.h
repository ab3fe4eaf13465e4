#pragma once
// A splitter bar: divides a container widget between two controls, one on the top (or left) and
// one on the bottom (or right), with a gap of SplitterSize pixels between them that the user drags.
// The host forwards its container's mouse-down, mouse-move, mouse-up and resize events. While
// dragging, the controls follow the pointer (FullDrag), or a rubber band shows the bar and the
// controls move on release. During a drag the container holds the mouse, so the pointer's events
// stay with it; the mouse is always released on button-up.
//
// Coordinates are the container's, in pixels, as its mouse events give them. Buttons and shift
// state use the runtime's numbers (1 left, 2 right, 4 middle). The arithmetic lives in
// SplitterGeometry.

#include "SplitterGeometry.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QRubberBand;

class cSplitter : public QObject {
    Q_OBJECT
public:
    explicit cSplitter(QObject* parent = nullptr);
    ~cSplitter() override;

    bool FullDrag() const { return m_fullDrag; }
    void setFullDrag(bool value);
    qint32 Orientation() const { return m_geo.Orientation; }
    void setOrientation(qint32 value);
    // Percent; setting it outside 0..100 raises error 380.
    float Proportion() { return m_geo.Proportion(); }
    void setProportion(float value);
    qint32 Position() const { return m_geo.Position(); }
    // Raises error 91 before a container is set.
    void setPosition(qint32 value);
    bool KeepProportion() const { return m_geo.KeepProportion; }
    void setKeepProportion(bool value) { m_geo.KeepProportion = value; }
    QWidget* Container() const { return m_container; }
    void setContainer(QWidget* container) { m_container = container; }
    qint32 SplitterSize() const { return m_geo.SplitterSize(); }
    void setSplitterSize(qint32 value);
    qint32 MinimumSize(qint32 ePanel) const { return m_geo.MinimumSize(ePanel); }
    void setMinimumSize(qint32 ePanel, qint32 value);
    qint32 MaximumSize(qint32 ePanel) const { return m_geo.MaximumSize(ePanel); }
    void setMaximumSize(qint32 ePanel, qint32 value);

    // Binds the two controls; without a container the first control's parent becomes it, and both
    // controls are placed in the container.
    void Bind(QWidget* oLeftTop, QWidget* oRightBottom);
    void MouseDown(qint16 Button, qint16 Shift, float x, float y);
    void MouseMove(qint16 Button, qint16 Shift, float x, float y);
    void MouseUp(qint16 Button, qint16 Shift, float x, float y);
    void Resize();

    bool Dragging() const { return m_dragging; }

signals:
    // Before a drag starts; setting bCancel to true cancels it.
    void Split(float& x, float& y, bool& bCancel);

private:
    bool bound() const { return m_container && m_first && m_second; }
    qint32 extent() const;
    QRect area() const;
    void layout();
    void showBar();
    qint32 pointer(float x, float y) const;

    SplitterGeometry m_geo;
    bool m_fullDrag = true;
    bool m_dragging = false;
    qint32 m_startPointer = 0;
    qint32 m_startPosition = 0;
    QCursor m_cursor{Qt::SplitVCursor};
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    QPointer<QWidget> m_grabbed;
    std::unique_ptr<QRubberBand> m_band;
};
