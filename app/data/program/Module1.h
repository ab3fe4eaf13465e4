#pragma once
// Module1: the program-wide state, read and written directly by the procedures of every window,
// and the shared procedures that need no window. The procedures of the module that work on
// windows live above this library: the grid and window-state services in widgets/Module1Ventanas.h,
// transfers in journal/Module1Traspasos.h, start-up and the main window's background in
// mainwindow/Module1Main.h; the posting of the due periodic entries, which works on the books, in
// data/periodic/Module1Periodicos.h. All of them keep their names in namespace Module1.

#include "Currency.h"
#include "DataFormat.h"
#include "Session.h"
#include "VbError.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Module1 {

// ---- Program-wide state ----------------------------------------------------------------------
// The program-wide state is the session's one value (Session.h): procedures read and write its
// members as `session().EjercicioActivo`, `Module1::session().UsarMonedaAlternativa`.
// The two data formats that amount columns of grids and reports bind to.
DataFormat& FormatoDatosPrincipal();
DataFormat& FormatoDatosAlternativo();

// ---- Fiscal year ---------------------------------------------------------------------------
// The main window's caption for the active fiscal year: "Velmora - Versión 2.1.13 - Ejercicio 2024".
QString TituloEjercicio(int ejercicio);

// ---- Currency presentation -----------------------------------------------------------------
// Format text of the alternative currency: "#,##0.00 \A\B\C" (symbol after) or
// "\A\B\C #,##0;- \A\B\C #,##0" (symbol before).
QString CargarFormatoMoneda(qint16 decimales, QString simbolo, bool despues);
// Loads the currency globals from the user's settings and gives the two shared data formats
// their format texts (every column bound to them repaints).
void FormatosMonedas();

// ---- Bank-file fields ----------------------------------------------------------------------
// A date written yymmdd (two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999). Only the
// first six characters count. Text that is no date raises error 13.
QDate CambiarFecha(const QString& TextoFecha);
// An amount written as a debit/credit key (1: debit, negative) and the amount in hundredths.
// Text shorter than three characters raises error 5, a key that is not a digit error 13.
Currency DevolverImporte(const QString& TextoImporte);

// ---- Settings of window state --------------------------------------------------------------
// Takes the first comma-separated number off the text and returns it.
qint16 getToken(QString& texto);

// ---- Small shared services -----------------------------------------------------------------
// Balance of an account over all its entries of every fiscal year; 0 without entries.
Currency SaldoActual(const QString& cuenta);
// Whether the open database holds the fiscal year `ejercicio`.
bool ExisteEjercicio(int ejercicio);
// Starts the first desktop calculator found on the PATH; tells the user when there is none.
void ActivarCalculadora();

}  // namespace Module1
