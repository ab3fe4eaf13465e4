#pragma once
// What the data layer must ask or show the user while it works, given to it by the program's top
// level (as the Prompter gives message boxes), so that no data procedure includes a window: the
// path of a database file that cannot be opened, the "please wait" window of long database work,
// and the notice that the program is waiting for another program's lock. The program's windows install themselves as the default when the
// application library is loaded; without them nothing is asked or shown: no path is given and progress goes nowhere.

#include <QString>

#include <memory>

// The "please wait" window of long database work (upgrades, compaction).
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void SetText(const QString& text) = 0;
    // Shows the bar at step `step` of `steps`, counted from 1.
    virtual void SetStep(int step, int steps) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Paints the window now: while the work runs nothing else would paint it.
    virtual void Refresh() = 0;
};

class DataDialogs {
public:
    virtual ~DataDialogs() = default;

    // The path the user gives for the database file when the configured one cannot be opened
    // (`motivo` says why, as the user reads it); "" when none is given. `rechazado` is the file
    // that was refused for what it holds, offered again (a file renamed on a second try, one
    // another copy of the program had open); "" for a file that is not there.
    virtual QString AskDatabasePath(const QString& motivo, const QString& rechazado) = 0;
    // A progress window of the caller's own, gone with the pointer.
    virtual std::unique_ptr<ProgressWindow> NewProgressWindow() = 0;
    // The one shared progress window, kept to the end.
    virtual ProgressWindow& SharedProgressWindow() = 0;
    // Says at once that the program is waiting, and why (`texto`); "" withdraws it, and what was
    // shown before comes back. It is given in the middle of a statement: it must show without
    // running any other work of the program (no event loop). Nothing is shown by default.
    virtual void AvisarEspera(const QString& texto) { static_cast<void>(texto); }
    // Takes down every "please wait" window still shown, and the start-up's splash: the work they
    // stood for has ended in an error that is now reported, and the program ends after the
    // report. Nothing is shown by default.
    virtual void RetirarEsperas() {}

    // The one installed by a test, else the program's default, else one without windows.
    static DataDialogs& instance();
    static void setInstance(DataDialogs* dialogs);  // nullptr: the default again
    static void setDefault(DataDialogs* dialogs);
};
