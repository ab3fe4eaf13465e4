#pragma once
// The Enter key in every window, as a desktop user expects it: Enter on a button that has the
// focus presses that button; anywhere else in a dialog it presses the dialog's default button,
// and a dialog that names no default button lets Enter in its boxes do nothing.
//
// Qt does otherwise in two ways, both fixed here for every window of the program at once: a
// focused button that is not an "auto default" one passes Enter on to the dialog, which presses
// its default button instead; and a dialog without a default button makes its first "auto
// default" button the default when it shows. Qt's own ready-made dialogs (message boxes, file and
// input dialogs) choose their default buttons themselves and are left as they are.
//
// Every program that links the widget half gets this as soon as its application object exists.

#include <QObject>

class QWidget;

class TeclaIntro : public QObject {
public:
    // True for a dialog of the program's own, false for one of Qt's ready-made dialogs.
    static bool DialogoPropio(const QWidget* ventana);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
