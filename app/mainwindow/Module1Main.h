#pragma once
// Module1's start-up, the choice of the fiscal year and the main window's background: the
// procedures of the module that open or paint the program's top-level windows.

#include "data/program/Module1.h"

namespace Module1 {

// ---- Start-up ------------------------------------------------------------------------------
// Runs the start-up; false when the program has to end without entering the event loop. The
// paths that end the program (a second running copy, a cancelled login, a fatal error) end it
// through EndProgram().
bool Main();
// Main's own error handler: a database failure raised by Main itself, or a write the disk refused,
// ends the program with the "Error Fatal" message; anything else is reported through the error
// service. Either way the program ends.
[[noreturn]] void TratarErrorArranque(const VbError& error);
// The account types the start-up offers, in the order the lists show them; "" (none) last.
QStringList TiposDeCuenta();
// What start-up says before it ends when it was given up at another program's lock on the database
// `ruta` before the main window showed.
QString TextoArranqueAbandonado(const QString& ruta);
// Mails an error report (the error service's mailer, which Main installs): while it travels a
// "please wait" window says "Enviando el informe de error...", and it is gone before the outcome
// is told.
void EnviarInforme(const QString& to, const QString& subject, const QString& body, const QString& attachment);

// ---- Fiscal year ---------------------------------------------------------------------------
// Fixes the active fiscal year as the start-up does: by the user's setting Ejercicios, the
// current calendar year (created when missing) or the user's choice.
void FijarEjercicio();
// The current calendar year becomes the active fiscal year (created when missing).
void EjercicioPorDefecto();
// The user chooses the active fiscal year in FrmEjercicio; closing it without accepting changes
// nothing.
void ElegirEjercicio();
// The fiscal years of a database about to be emptied, asked in FrmEjercicio as if no year were
// stored, and written by nobody yet: the years the user created and the one chosen among them
// (the one selected when the dialog was closed otherwise). No year when none was created.
struct EjerciciosNuevos {
    QList<int> creados;
    int elegido = 0;
};
EjerciciosNuevos ElegirEjercicioNuevo();
// Makes `ejercicio` the active fiscal year, named in the main window's caption.
void ActivarEjercicio(int ejercicio);

// ---- Main window background ----------------------------------------------------------------
// Paint the picture held by frmMain.PicFondo onto the main window's client area. PosicionarPicture
// empties the window's picture and repaints in the mode PosicionFondo names, compared exactly:
// "Mosaico" tiled, "Centrado" centred, "Ajustado" stretched; any other text paints nothing.
void PosicionarPicture();
void FondoMosaico();
void FondoCentrado();
void FondoAjustado();

}  // namespace Module1
