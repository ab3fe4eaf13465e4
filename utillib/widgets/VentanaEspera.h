#pragma once
// The window-based wait of the running program (EsperaCancelable): a small window over the one the
// user works in says what is awaited, with a Cancelar button, once the wait lasts more than a
// moment. Loading the widget part of the library makes it the default wait.
//
// The window is not modal, so that the window manager's close of the program's other windows
// still reaches the program (a modal window would have it dropped): while it waits, a filter on
// the application holds back the user's input to every other window, and a close of one of them
// gives the wait up and is done again once the wait is over.

#include "EsperaCancelable.h"

class VentanaEspera : public EsperaCancelable {
public:
    // The window's name (its object name), for whoever looks for it.
    static constexpr const char* Nombre = "VentanaEspera";
    // Milliseconds the wait lasts before the window shows.
    static constexpr int Retardo = 300;

    bool Esperar(const QString& aviso, const std::function<bool()>& terminada) override;
};
