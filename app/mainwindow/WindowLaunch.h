#pragma once
// How the main menu opens another window, one function per instance policy. Each returns the
// action of a menu command, so that wiring a window into the command table is one line:
//
//   {"mnuCuentas", "frmMain.mnuCuentas_Click", "", "", UnaVentana<FrmCuentas2>()},
//
// What the window class must offer:
// - UnaVentana (one shared instance): static W& instance() that loads it on first use, and
//   static void unload(). Choosing the command again only brings the open window to the front.
// - VentanaNueva (a new modeless window each time): the constructor W() loads it; the window lives
//   until the user closes it.
// - VentanaModal (a fresh modal dialog each time): a QDialog whose constructor W(QWidget* owner)
//   loads it; it is released once its modal display ends.
// With a load test (PruebaCarga::Si) the window's public flag CancelarCarga is read after the
// load: when it is set the window has told the user what is missing and is closed unshown.

#include <QDialog>
#include <QWidget>
#include <functional>

class frmMain;

enum class PruebaCarga { No, Si };
enum class Propietario { Ninguno, VentanaPrincipal };

QWidget* VentanaPrincipal();  // the main window (the owner of dialogs shown "owned")

template <class W>
std::function<void()> UnaVentana(PruebaCarga prueba = PruebaCarga::No) {
    return [prueba] {
        W& w = W::instance();
        if constexpr (requires { w.CancelarCarga; }) {
            if (prueba == PruebaCarga::Si && w.CancelarCarga) {
                W::unload();  // the next choice loads it afresh and checks again
                return;
            }
        }
        w.show();
        w.raise();
        w.activateWindow();
    };
}

template <class W>
std::function<void()> VentanaNueva(PruebaCarga prueba = PruebaCarga::No) {
    return [prueba] {
        auto* w = new W();
        if constexpr (requires { w->CancelarCarga; }) {
            if (prueba == PruebaCarga::Si && w->CancelarCarga) {
                delete w;
                return;
            }
        }
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    };
}

template <class W>
std::function<void()> VentanaModal(Propietario propietario = Propietario::Ninguno) {
    return [propietario] {
        W dialog(propietario == Propietario::VentanaPrincipal ? VentanaPrincipal() : nullptr);
        dialog.exec();
    };
}
