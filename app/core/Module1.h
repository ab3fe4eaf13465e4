#pragma once
// Module1: the program's start-up and its program-wide state, read and written directly by the
// procedures of every window, and the small shared procedures that windows call.

#include "Currency.h"
#include "DataFormat.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;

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
// Runs the start-up; false when the program has to end without entering the event loop.
bool Main();

// ---- Fiscal year ---------------------------------------------------------------------------
// The current calendar year becomes the active fiscal year (created when missing).
void EjercicioPorDefecto();
// The user chooses the active fiscal year.
void ElegirEjercicio();

// ---- Currency presentation -----------------------------------------------------------------
QString CargarFormatoMoneda(qint16 decimales, QString simbolo, bool despues);
void FormatosMonedas();

// ---- Due periodic entries ------------------------------------------------------------------
void IntroducirApuntesPeriodicos();

// ---- Transfers -----------------------------------------------------------------------------

// ---- Bank-file fields ----------------------------------------------------------------------
// A date written yymmdd (two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999). Only the
// first six characters count. Text that is no date raises error 13.
QDate CambiarFecha(const QString& TextoFecha);
// An amount written as a debit/credit key (1: debit, negative) and the amount in hundredths.
// Text shorter than three characters raises error 5, a key that is not a digit error 13.
Currency DevolverImporte(const QString& TextoImporte);

// ---- Grid services -------------------------------------------------------------------------

// ---- Window state --------------------------------------------------------------------------

// ---- Small shared services -----------------------------------------------------------------
// Fills a combo box with one column of a table, sorted by it, and selects the first entry.
void CargarCombo(QComboBox* combo, const QString& tabla, const QString& columna);
void SeleccionaTodo(QLineEdit* box);
// Balance of an account over all its entries.
Currency SaldoActual(const QString& cuenta);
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
