#pragma once
// Module1's shared services for windows of every subsystem: searching, centring and summing in a
// grid, saving and restoring a window's place and its grid's column widths, and filling a combo box.

#include "data/program/Module1.h"

#include <QList>
#include <QRect>
#include <QString>

class FlexGrid;
class QComboBox;
class QLineEdit;
class QWidget;

namespace Module1 {

// ---- Grid services -------------------------------------------------------------------------
// What a grid search looks for: the text, whole-cell or part-of-cell matching, and the column
// (0: every visible column).
struct CriterioBusqueda {
    QString texto;
    bool exacto = false;
    int columna = 0;
};
// The search as the find dialog frmBuscar holds it now.
CriterioBusqueda CriterioDeBuscar();
// Makes the first cell that matches, from the start cell on, the grid's current cell; tells the
// user when nothing matches and leaves the current cell alone. Returns whether it found one.
bool BuscarEnGrid(FlexGrid* grid, int filaInicio, int columnaInicio);
bool BuscarEnGrid(FlexGrid* grid, int filaInicio, int columnaInicio, const CriterioBusqueda& criterio);
// Scrolls the grid so that its current row is in view, three rows from the edge.
void CentrarGrid(FlexGrid* grid);
// The top row CentrarGrid chooses for a grid of `filas` rows, `alto` twips high with rows of
// `altoFila` twips, whose current row is `fila` and top row `filaSuperior`.
int FilaSuperiorCentrada(int filas, int fila, int filaSuperior, double alto, double altoFila);
// The floating sum of the amounts of the selected rows (column `columna`) at X, Y (twips), shown
// while the selection spans more than one row and column, hidden otherwise.
void MostrarToolTip(FlexGrid* grid, QLineEdit* box, int columna, int X, int Y);

// ---- Window state --------------------------------------------------------------------------
// Saves a window's position and size (twips) and its grid's column widths under the user's
// window-state section, keyed by the caption without blanks. Nothing while minimised.
void GuardarEstado(QWidget* window, FlexGrid* grid = nullptr);
// Puts back what GuardarEstado saved, then shows or hides the alternative-currency column (the
// first column captioned in that currency) to match the current option. Call it once the grid is
// laid out: saved widths that do not fit that layout (another number of columns, a width out of
// range, a column it shows hidden or narrower than its heading) are ignored whole. The window comes back whole on the
// available area of a screen there is now, however far off it was saved.
void RecuperarEstado(QWidget* window, FlexGrid* grid = nullptr);
// The window rectangle (pixels, frame's top left corner and client size) moved and shrunk onto
// the available area of the screen that holds its centre, or of the main screen when none does.
QRect EnPantalla(const QWidget* window, QRect rectangulo);
// Moves and sizes a window to that rectangle brought onto the screen (EnPantalla); a window not
// shown yet is brought on it once more when the window manager has framed it, should its real
// frame take it off.
void ColocarEnPantalla(QWidget* window, const QRect& rectangulo);

// ---- Small shared services -----------------------------------------------------------------
// Fills a combo box with one column of a table, sorted by it in Spanish order, and selects the
// first entry (none when the table is empty). Table and column must exist in the database. A
// reading given up at another program's lock leaves the list as it was, out of date: it is read
// again before it opens or changes (ListaAlDia).
void CargarCombo(QComboBox* combo, const QString& tabla, const QString& columna);
// The same for lists that offer the same names, read once: all are filled, or all left as they
// were and out of date.
void CargarCombos(const QList<QComboBox*>& combos, const QString& tabla, const QString& columna);
// Watches lists filled otherwise with that column's names, as CargarCombos does (ListaAlDia):
// after a reading given up, or a write refused for a name that has gone, they are read again
// before they offer one.
void VigilarCombos(const QList<QComboBox*>& combos, const QString& tabla, const QString& columna);
// Focus on the box with its whole text selected.
void SeleccionaTodo(QLineEdit* box);
}  // namespace Module1
