/*
 * Moves a browse grid's current row to the first, last, next or previous data row and selects that
 * whole row, from column 1 to the last column. It then has Module1::CentrarGrid scroll the row
 * into view. A next or previous move past either end, or on a grid with only its header, beeps
 * through the replaceable handler instead.
 */
#include "Mod_Movi.h"

#include "FlexGrid.h"
#include "Module1Ventanas.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"

#include <QApplication>

namespace Mod_Movi {

namespace {
std::function<void()>& beepHandler() {
    // A function-local static, so it exists before any SetBeepHandler call; while empty, Beep
    // falls back to the system beep.
    static std::function<void()> h;
    return h;
}

void Beep() {
    if (beepHandler()) beepHandler()();
    else QApplication::beep();
}

// A grid without data rows (only its header) has nothing to move to.
bool hasDataRows(const FlexGrid* grid) { return grid->Rows() > grid->FixedRows(); }
}  // namespace

void SetBeepHandler(std::function<void()> handler) { beepHandler() = std::move(handler); }

void IrPrimero(FlexGrid* grid) {
    ProcGuard guard("Mod_Movi.IrPrimero");
    // On a header-only grid the first and last moves change nothing and do not beep; the grid is
    // still centred.
    if (hasDataRows(grid)) {
        grid->SetCol(1);
        grid->SetRow(1);
        grid->SetRowSel(1);
        grid->SetColSel(grid->Cols() - 1);
    }
    Module1::CentrarGrid(grid);
}

void IrUltimo(FlexGrid* grid) {
    ProcGuard guard("Mod_Movi.IrUltimo");
    if (hasDataRows(grid)) {
        grid->SetRow(grid->Rows() - 1);
        grid->SetRowSel(grid->Rows() - 1);
        grid->SetCol(1);
        grid->SetColSel(grid->Cols() - 1);
    }
    Module1::CentrarGrid(grid);
}

void IrSiguiente(FlexGrid* grid) {
    ProcGuard guard("Mod_Movi.IrSiguiente");
    // Rows() - 1 is the last row: with 5 rows, a current row of 4 beeps.
    if (!hasDataRows(grid) || grid->Row() >= grid->Rows() - 1) {
        Beep();
    } else {
        grid->SetRow(grid->Row() + 1);
        // Reads Row() after SetRow, so the selection follows the new row; swapping the two lines
        // would select the old one.
        grid->SetRowSel(grid->Row());
        grid->SetCol(1);
        grid->SetColSel(grid->Cols() - 1);
    }
    Module1::CentrarGrid(grid);
}

void IrAnterior(FlexGrid* grid) {
    ProcGuard guard("Mod_Movi.IrAnterior");
    if (!hasDataRows(grid) || grid->Row() <= 1) {
        Beep();
    } else {
        grid->SetRow(grid->Row() - 1);
        grid->SetRowSel(grid->Row());
        grid->SetCol(1);
        grid->SetColSel(grid->Cols() - 1);
    }
    Module1::CentrarGrid(grid);
}

}  // namespace Mod_Movi
