#pragma once
// Where every dialog of the program opens and how it stands under a window manager, the same for
// the program's own dialogs and for Qt's (message boxes, file dialogs):
//
// - A dialog opens centred over the window that opens it: the active window, or, when none is
//   active (a message box has just closed and the window manager has not given the activation
//   back yet, or the main window has just been shown), the window the user worked in last. A dialog with a parent is centred over it by
//   Qt already; one the program places itself is left alone. Its first showing stands where
//   every later one does, its frame counted before the window manager has drawn it; shown again
//   over the same place with the same size (after a question, as the entry dialog after the
//   lock question), it stands exactly where it stood.
// - A window marked with CentrarEnPantalla opens in the middle of the screen, with the size it
//   has when it is shown (a fixed dialog widened to its caption first).
// - A window marked with ComoDialogo (a modeless window that is not a dialog, of which several can
//   be open) opens as a dialog does, centred over the window that opens it, and apart from
//   another of its kind that stands there already (Apartar).
// - A fixed dialog, and a message box, is at least as wide as its whole caption needs beside the
//   buttons of a title bar, so that a short one does not show its caption cut ("Seleccione e...
//   de Informe", "V...").
// - A window that waits for an answer (application-modal) is never left minimised: some window
//   managers offer a minimise box on every dialog, whatever the dialog asks for, and minimising it
//   hides the program's windows too while they stay blocked behind it. It comes straight back.
//
// Every program that links the widget half gets this as soon as its application object exists.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

class Dialogos : public QObject {
public:
    // The window a dialog or a message box opened now belongs to: the active modal window, the
    // active window, or the window that was active or shown last and is still in view; nullptr
    // when none.
    // `excepto` (the dialog being opened) is never its own owner.
    static QWidget* Propietario(const QWidget* excepto = nullptr);
    // A window that opens centred on the screen whatever window opens it, with the size it has
    // when it is shown (not when this is called).
    static void CentrarEnPantalla(QWidget* dialogo);
    // A window, not a dialog, that opens where a dialog would.
    static void ComoDialogo(QWidget* ventana);
    // Moves a window that stands where another window of its kind (its class) already shows, its
    // corner within a title bar's height of that one's, down and to the right by that height until
    // it stands apart, so that both captions can be seen; past the screen's free area it starts
    // again at its top left corner. A window alone stays where it is.
    static void Apartar(QWidget* ventana);
    // Where to move a window whose client area is `cliente` and whose frame is `marco` so that the
    // whole frame stands centred on `centro`, inside `libre` (when valid). Before a window's first
    // showing its frame is not known yet and its position is that of its client area; once known,
    // that of its frame: the same place comes out both ways.
    static QPoint Posicion(QSize cliente, QMargins marco, bool marcoConocido, QPoint centro, QRect libre);
    // The least width of a fixed dialog whose caption is `titulo`.
    static int AnchoParaTitulo(const QWidget* dialogo, const QString& titulo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
