#pragma once
// The window-based prompter of the running program: message boxes, input boxes and file dialogs.
// Loading the widget part of the library makes it the default prompter.

#include "Prompter.h"

class QtPrompter : public Prompter {
public:
    int MsgBox(const QString& prompt, int style = Vb::OKOnly, const QString& title = QString()) override;
    QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString()) override;
    QString GetOpenFileName(const QString& title, const QString& filter, const QString& initial = QString()) override;
    QString GetSaveFileName(const QString& title, const QString& filter, const QString& initial = QString()) override;
    QString GetOpenFileNameIndex(const QString& title, const QString& filter, int filterIndex,
                                 const QString& initial = QString()) override;
};
