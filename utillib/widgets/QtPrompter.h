#pragma once
// The window-based prompter of the running program: message boxes, input boxes and file dialogs.
// Loading the widget part of the library makes it the default prompter.

#include "Prompter.h"

#include <functional>

class QWidget;

class QtPrompter : public Prompter {
public:
    // The style flag that adds an "Ayuda" button to a message box, beside its answers.
    static constexpr int ConAyuda = Vb::MsgBoxHelpButton;
    // What the "Ayuda" button of a message box (style ConAyuda) does: the program's
    // help sets it, and is given the window the box belongs to (nullptr when none) and the topic the
    // box names (0: none, the window's). Without it the button does nothing; either way the box
    // stays open.
    static void SetAyuda(std::function<void(QWidget* propietario, int tema)> ayuda);

    int MsgBox(const QString& prompt, int style = Vb::OKOnly, const QString& title = QString()) override;
    int MsgBoxTema(const QString& prompt, int style, const QString& title, int tema) override;
    QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString()) override;
    QString GetOpenFileName(const QString& title, const QString& filter, const QString& initial = QString()) override;
    QString GetSaveFileName(const QString& title, const QString& filter, const QString& initial = QString()) override;
    QString GetOpenFileNameIndex(const QString& title, const QString& filter, int filterIndex, const QString& initial = QString()) override;
};
