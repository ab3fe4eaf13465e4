#pragma once
// A wait the user may give up. While an operation of the program runs outside its thread (the
// version check's download, in a process of its own), the program's events run and its windows
// repaint, the user's input to them is held back, and a notice says what is awaited, with a
// Cancelar button: Cancelar or Escape there gives the wait up. Closing a window of the program
// meanwhile gives it up too, and that window closes once the operation has unwound, with nothing
// shown in between: a close asked for during the wait ends the program.
//
// The wait in use: the one a test installed, else the window-based one that the widget part of
// the library installs when it is loaded, else one without any window that holds back the user's
// input and is never given up (a widget-free program).

#include <QString>

#include <functional>

class EsperaCancelable {
public:
    virtual ~EsperaCancelable() = default;

    // Runs events until `terminada()` holds (looked at after every batch of events) or the user
    // gives the wait up; `aviso` is the notice's text. True when `terminada()` held, false when the
    // wait was given up.
    virtual bool Esperar(const QString& aviso, const std::function<bool()>& terminada) = 0;

    static EsperaCancelable& instance();
    // Replaces the wait (tests); nullptr puts the default back.
    static void setInstance(EsperaCancelable* espera);
    // The default wait of the program.
    static void setDefault(EsperaCancelable* espera);
};
