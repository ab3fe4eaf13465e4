#pragma once
// Module1.ImprimirGrid: prints the grid of an entries browser (the journal's, the periodic
// entries') in one of four report types the user chooses: every movement, or the sums by concept,
// by account or by date. The grid's columns are those of both browsers: 2 date, 3 concept,
// 4 description, 5 amount, 6 running balance, 7 and 8 the same in the alternative currency,
// 10 notes, 11 account; row 0 holds the captions. An amount or balance column that carries sort
// keys holds the amounts themselves in them (ten-thousandths), and those are printed, not the
// text the cell shows; a column without keys is read from its text. The blank row that an empty
// browser shows is not a movement: an empty grid prints an empty report.

#include "data/reports/InformeGrid.h"

#include <QString>
#include <QVector>

class FlexGrid;

namespace Module1 {

void ImprimirGrid(FlexGrid* grid, const QString& titulo);

// The grid's data rows as the print buffer takes them, in the grid's order.
QVector<InformeGrid::Fila> FilasDeGrid(const FlexGrid* grid);

}  // namespace Module1
