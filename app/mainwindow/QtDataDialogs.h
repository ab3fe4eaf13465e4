#pragma once
// The program's windows for what the data layer asks and shows: the path dialog frmRuta and the
// "please wait" window FrmCargando; the notice of a wait for another program's lock goes to the
// splash at start-up, later to the main window's status line. Loading the application library makes them the default.

#include "data/base/DataDialogs.h"

class QtDataDialogs : public DataDialogs {
public:
    // Shows frmRuta with the reason and the file refused: the path given, or the configured one
    // once a backup has been restored into it there.
    QString AskDatabasePath(const QString& motivo, const QString& rechazado) override;
    std::unique_ptr<ProgressWindow> NewProgressWindow() override;
    // FrmCargando's shared instance.
    ProgressWindow& SharedProgressWindow() override;
    // On the splash while it is shown (start-up), else in the main window's status line, painted
    // there and then: the window is already on the screen, so no event loop has to run (none may,
    // in the middle of a statement). Nothing while neither is loaded.
    void AvisarEspera(const QString& texto) override;
    // Hides every FrmCargando shown and unloads the splash.
    void RetirarEsperas() override;

private:
    QString m_antes;  // what the status line said before the notice
    bool m_avisando = false;
    bool m_enSplash = false;  // the notice shown is on the splash
};
