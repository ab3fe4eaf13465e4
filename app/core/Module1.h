#pragma once
// Module1: the program's start-up and its program-wide state, read and written directly by the
// procedures of every window, and the small shared procedures that windows call.

#include "Currency.h"
#include "DataFormat.h"
#include "VbError.h"

#include <QDate>
#include <QString>
#include <QStringList>

class FlexGrid;
class QComboBox;
class QLineEdit;
class QWidget;

namespace Module1 {

// ---- Program-wide state ----------------------------------------------------------------------
inline qint16 EjercicioActivo = 0;       // the active fiscal year
inline QString UsuarioActual;            // login name as typed, or "DESCONOCIDO"
inline QString SeccionGeneral;           // "Settings"
inline QString SeccionUsuario;           // user in upper case + "\Settings"
inline QString SeccionEstado;            // user in upper case + "\Estado"
inline QString RutaAplicacion;           // the program folder, ending in "/"
inline QString PosicionFondo;            // "Mosaico", "Centrado" or "Ajustado"
inline QStringList TiposCuenta;          // indices 0..6, the last one empty

// Currency presentation.
inline QString FormatoMonedaPrincipal;
inline QString SimboloMonedaPrincipal;
inline QString FormatoMonedaAlternativa;
inline QString SimboloMonedaAlternativa;
inline double FactorMonedaAlternativa = 1.0;
inline bool UsarMonedaAlternativa = false;
// The two data formats that amount columns of grids and reports bind to.
DataFormat& FormatoDatosPrincipal();
DataFormat& FormatoDatosAlternativo();

// ---- Start-up ------------------------------------------------------------------------------
// Runs the start-up; false when the program has to end without entering the event loop. The
// paths that end the program (a second running copy, a cancelled login, a fatal error) end it
// through EndProgram().
bool Main();
// Main's own error handler: a database failure raised by Main itself ends the program with the
// "Error Fatal" message; anything else is reported through the error service. Either way the
// program ends.
[[noreturn]] void TratarErrorArranque(const VbError& error);

// ---- Fiscal year ---------------------------------------------------------------------------
// The current calendar year becomes the active fiscal year (created when missing).
void EjercicioPorDefecto();
// The user chooses the active fiscal year in FrmEjercicio; closing it without accepting changes
// nothing.
void ElegirEjercicio();
// The main window's caption for the active fiscal year: "Velmora - Versión 2.1.13 - Ejercicio 2024".
QString TituloEjercicio(int ejercicio);

// ---- Currency presentation -----------------------------------------------------------------
// Format text of the alternative currency: "#,##0.00 \A\B\C" (symbol after) or
// "\A\B\C #,##0;- \A\B\C #,##0" (symbol before).
QString CargarFormatoMoneda(qint16 decimales, QString simbolo, bool despues);
// Loads the currency globals from the user's settings and gives the two shared data formats
// their format texts (every column bound to them repaints).
void FormatosMonedas();

// ---- Due periodic entries ------------------------------------------------------------------
// Offers, one by one, every periodic entry dated from 1 January of the active fiscal year up to
// today; each accepted one moves from APUPER into APUNTES.
void IntroducirApuntesPeriodicos();

// ---- Transfers -----------------------------------------------------------------------------
// One transfer between two accounts: asks for it in frmTraspasos (both dates preset to yesterday
// when the active year allows it) and, once accepted, posts its two "TRASPASO" entries, minus the
// amount on the origin account and plus it on the destination, both or neither. Returns whether
// a transfer was posted.
bool Traspasar();

// ---- Bank-file fields ----------------------------------------------------------------------
// A date written yymmdd (two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999). Only the
// first six characters count. Text that is no date raises error 13.
QDate CambiarFecha(const QString& TextoFecha);
// An amount written as a debit/credit key (1: debit, negative) and the amount in hundredths.
// Text shorter than three characters raises error 5, a key that is not a digit error 13.
Currency DevolverImporte(const QString& TextoImporte);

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
// Puts back what GuardarEstado saved, then shows or hides the alternative-currency column to
// match the current option.
void RecuperarEstado(QWidget* window, FlexGrid* grid = nullptr);
// Takes the first comma-separated number off the text and returns it.
qint16 getToken(QString& texto);

// ---- Small shared services -----------------------------------------------------------------
// Fills a combo box with one column of a table, sorted by it in Spanish order, and selects the
// first entry (none when the table is empty). Table and column must exist in the database.
void CargarCombo(QComboBox* combo, const QString& tabla, const QString& columna);
// Focus on the box with its whole text selected.
void SeleccionaTodo(QLineEdit* box);
// Balance of an account over all its entries of every fiscal year; 0 without entries.
Currency SaldoActual(const QString& cuenta);
// Starts the first desktop calculator found on the PATH; tells the user when there is none.
void ActivarCalculadora();

// ---- Main window background ----------------------------------------------------------------
// Paint the picture held by frmMain.PicFondo onto the main window's client area. PosicionarPicture
// empties the window's picture and repaints in the mode PosicionFondo names, compared exactly:
// "Mosaico" tiled, "Centrado" centred, "Ajustado" stretched; any other text paints nothing.
void PosicionarPicture();
void FondoMosaico();
void FondoCentrado();
void FondoAjustado();

}  // namespace Module1
