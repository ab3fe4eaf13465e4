/*
 * Carries the options dialog's changes to the running program through the main window's singleton.
 * Each override forwards one setting to the background label, the menu object, the toolbar or the
 * program module. A reopened connection is remembered so that AbrirOpciones can tell the main
 * window afterwards that its data was replaced.
 */
#include "DestinoOpcionesMain.h"

#include "CommandToolbar.h"
#include "Module1Main.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "frmMain.h"
#include "tools/frmOpciones.h"

#include <QLabel>

void AbrirOpciones() {
    DestinoOpcionesMain destino;
    frmOpciones dialogo(destino, &frmMain::instance());
    dialogo.Form_Load();
    dialogo.exec();
    // Windows left open behind the dialog hold the rows of the database used before.
    if (destino.ConexionReabierta()) frmMain::instance().DatosSustituidos();
}

void DestinoOpcionesMain::AbrirConexion() {
    ModBD::AbrirConexion();
    // Set only after the call returns; if opening throws, the flag stays false and the main window
    // is not told.
    m_reabierta = true;
}

void DestinoOpcionesMain::CargarFondo(const QPixmap& picture) {
    QLabel* fondo = frmMain::instance().PicFondo;
    if (picture.isNull()) fondo->clear();
    else fondo->setPixmap(picture);
}

void DestinoOpcionesMain::PosicionarFondo(const QString& posicion) {
    // Stored in the session first, because PosicionarPicture reads it there to choose among
    // tiling, centring and fitting.
    Module1::session().PosicionFondo = posicion;
    Module1::PosicionarPicture();
}

void DestinoOpcionesMain::MenuForeColor(qint32 color) {
    frmMain& main = frmMain::instance();
    main.QrzMenu->ForeColor(&main, color);
}

void DestinoOpcionesMain::MenuSelectColor(qint32 color) {
    frmMain& main = frmMain::instance();
    main.QrzMenu->SelectColor(&main, color);
}

void DestinoOpcionesMain::MenuFullSelect(bool on) {
    frmMain& main = frmMain::instance();
    main.QrzMenu->FullSelect(&main, on ? 1 : 0);
}

void DestinoOpcionesMain::MenuComplexChecks(bool on) {
    frmMain& main = frmMain::instance();
    main.QrzMenu->ComplexChecks(&main, on ? 1 : 0);
}

void DestinoOpcionesMain::MenuRightToLeft(bool on) {
    frmMain& main = frmMain::instance();
    main.QrzMenu->RightToLeft(&main, on ? 1 : 0);
}

void DestinoOpcionesMain::BarraHerramientas(int appearance, int buttonStyle) {
    CommandToolbar* barra = frmMain::instance().TBMain;
    barra->SetAppearance(appearance);
    // The border follows the appearance: a three-dimensional toolbar (1) gets the single line, a
    // flat one (0) none.
    barra->SetBorderStyle(barra->Appearance());
    barra->SetButtonStyle(buttonStyle);
}

void DestinoOpcionesMain::FormatosMonedas() { Module1::FormatosMonedas(); }
