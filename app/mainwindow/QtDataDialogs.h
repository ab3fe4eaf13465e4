#pragma once
// The program's windows for what the data layer asks and shows: the path dialog frmRuta and the
// "please wait" window FrmCargando. Loading the application library makes them the default.

#include "data/program/DataDialogs.h"

class QtDataDialogs : public DataDialogs {
public:
    // Shows frmRuta with the reason; closed other than by "Aceptar", the dialog is gone and so is
    // its text.
    QString AskDatabasePath(const QString& motivo) override;
    std::unique_ptr<ProgressWindow> NewProgressWindow() override;
    // FrmCargando's shared instance.
    ProgressWindow& SharedProgressWindow() override;
};
