#include "DialogoSoloAceptar.h"

#include <QCloseEvent>
#include <QKeyEvent>

DialogoSoloAceptar::DialogoSoloAceptar(CierreVentana cierre, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint), m_cierre(cierre) {}

void DialogoSoloAceptar::accept() {
    m_aceptado = true;
    QDialog::accept();
}

void DialogoSoloAceptar::showEvent(QShowEvent* event) {
    // A dialog shown again (a shared instance) has not been accepted in this display yet.
    m_aceptado = false;
    QDialog::showEvent(event);
}

void DialogoSoloAceptar::keyPressEvent(QKeyEvent* event) {
    // No cancel: Escape does not end the display.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogoSoloAceptar::closeEvent(QCloseEvent* event) {
    if (m_cierre == CierreVentana::SoloTrasAceptar && !m_aceptado) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
