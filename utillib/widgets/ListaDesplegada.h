#pragma once
// The list a drop-down opens shows each of its entries whole: as it opens, a list narrower than
// its widest entry widens to it (kept on the screen, moved left when it would leave it), so that
// no account or concept name is cut at the edge of the box it drops from.
//
// Qt sizes the list to the box above it (only some styles widen it, and never an editable box),
// and the program's lists often hold names longer than the box that shows the chosen one. Fixed
// here for every drop-down of every window at once; every program that links the widget half gets
// it as soon as its application object exists.

#include <QObject>

class QComboBox;

class ListaDesplegada : public QObject {
public:
    // The width, in pixels, that the open list of `lista` needs to show its widest entry whole.
    static int AnchoNecesario(const QComboBox* lista);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
