#pragma once
// Drags the mouse over a grid from one data row to another (column `col`), button still held.

#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

inline void DragOverRows(FlexGrid* g, int fromRow, int toRow, int col) {
    const QRect a = g->visualRect(g->model()->index(fromRow - 1, col));
    const QRect b = g->visualRect(g->model()->index(toRow - 1, col));
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, a.center());
    QMouseEvent drag(QEvent::MouseMove, b.center(), g->viewport()->mapToGlobal(b.center()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &drag);
}

inline void ReleaseOverRow(FlexGrid* g, int row, int col) {
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, col)).center());
}
