#pragma once
// Message boxes, input boxes and file choosers go through one replaceable object, so that tests can
// answer them without a modal window. Styles and answers use the runtime's numbers.

#include <QString>

namespace Vb {
// Buttons
constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
// Icons
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
// Default button
constexpr int DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512;
// An "Ayuda" button beside the answers, which opens the help and leaves the box waiting
constexpr int MsgBoxHelpButton = 0x4000;
// Answers
constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
// CR LF, as the program's texts join their lines.
inline const QString CrLf = QStringLiteral("\r\n");
}  // namespace Vb

class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows a modal message; `title` empty means the program's title. Returns the answer.
    virtual int MsgBox(const QString& prompt, int style = Vb::OKOnly, const QString& title = QString()) = 0;
    // The same, where the box's "Ayuda" button (style Vb::MsgBoxHelpButton) opens the help topic
    // `tema` rather than that of the box's window (0 keeps the window's). A prompter without the
    // notion asks as MsgBox.
    virtual int MsgBoxTema(const QString& prompt, int style, const QString& title, int tema) {
        (void)tema;
        return MsgBox(prompt, style, title);
    }
    // Asks for a line of text; cancelling gives "".
    virtual QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString()) = 0;
    // File choosers; `filter` in the runtime's form "Texto (*.mdb)|*.mdb|Todos (*.*)|*.*", the one
    // form every file dialog of the program takes; `initial` is the folder or file the dialog
    // shows first. Cancelling gives "". The save chooser does not ask about a file already there:
    // its caller checks the name first, then asks.
    virtual QString GetOpenFileName(const QString& title, const QString& filter, const QString& initial = QString()) = 0;
    virtual QString GetSaveFileName(const QString& title, const QString& filter, const QString& initial = QString()) = 0;
    // An open-file chooser that offers the `filterIndex`-th choice of `filter` first (1-based, in
    // the order the filter lists them). A prompter without the notion asks as GetOpenFileName.
    virtual QString GetOpenFileNameIndex(const QString& title, const QString& filter, int filterIndex, const QString& initial = QString()) {
        (void)filterIndex;
        return GetOpenFileName(title, filter, initial);
    }

    // The prompter in use: the one a test installed, else the default of the program (the
    // window-based one, which the widget part of the library installs when it is loaded), else one
    // that asks nobody (a widget-free program): it writes the message to the error output and
    // answers with the default button, or "" for a text or a file.
    static Prompter& instance();
    // Replaces the prompter (tests); nullptr puts the default back.
    static void setInstance(Prompter* prompter);
    // The default prompter of the program.
    static void setDefault(Prompter* prompter);

    // The program's title, used where a message names no title of its own.
    static QString defaultTitle();
    static void setDefaultTitle(const QString& title);

    // The runtime's filter form turned into a file dialog's name filter list ("Texto (*.mdb);;Todos
    // (*)"); "" for a text in any other form.
    static QString qtFilter(const QString& vbFilter);
};
