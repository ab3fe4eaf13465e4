#include "TeclaIntro.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

void instalar() {
    static TeclaIntro filtro;
    QCoreApplication::instance()->installEventFilter(&filtro);
}

// Enter, on the main keys or the keypad, without Ctrl, Alt or Shift.
bool esIntro(const QKeyEvent* tecla) {
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) return false;
    return (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(instalar)

bool TeclaIntro::DialogoPropio(const QWidget* ventana) {
    if (!qobject_cast<const QDialog*>(ventana)) return false;
    for (const char* deQt : {"QMessageBox", "QFileDialog", "QInputDialog", "QProgressDialog", "QColorDialog", "QFontDialog",
                             "QErrorMessage", "QWizard", "QAbstractPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog"})
        if (ventana->inherits(deQt)) return false;
    return true;
}

bool TeclaIntro::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
        case QEvent::KeyPress: {
            // Only where the key arrives first, at the focused widget: a box that uses Enter itself
            // (a list that opens, a box of several lines) still gets it.
            auto* tecla = static_cast<QKeyEvent*>(evento);
            if (!esIntro(tecla)) break;
            auto* boton = qobject_cast<QAbstractButton*>(objeto);
            if (!boton || !(qobject_cast<QPushButton*>(boton) || qobject_cast<QToolButton*>(boton))) break;
            if (!boton->isEnabled()) break;
            if (!tecla->isAutoRepeat()) boton->click();
            return true;
        }
        case QEvent::Show: {
            // Only the buttons the dialog made default stay so: none becomes one by being first.
            auto* ventana = qobject_cast<QWidget*>(objeto);
            if (!ventana || !ventana->isWindow() || !DialogoPropio(ventana)) break;
            for (QPushButton* boton : ventana->findChildren<QPushButton*>())
                if (boton->autoDefault()) boton->setAutoDefault(false);
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(objeto, evento);
}
