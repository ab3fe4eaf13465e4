/*
 * The shared base of the record dialogs. The constructor creates Cancelar and Aceptar, and a
 * subclass places them with FilaBotones below its own fields. Aceptar, Cancelar and reject set
 * m_ok before the dialog goes away, so the caller reads Ok() and not the result of exec. showEvent
 * moves the focus to the first usable field. Etiqueta, Caja, PonerTipoEn and Ajustar are helpers
 * the subclasses use to build and size their contents.
 */
#include "FichaDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

FichaDialog::FichaDialog(const QString& nombre, const QString& titulo, QWidget* parent) : QDialog(parent) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    cmdCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    CmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Both buttons are neither default nor auto-default, and each is at least 81 by 41 (1215/15 by
    // 615/15).
    for (QPushButton* b : {cmdCancelar, CmdAceptar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(1215 / 15, 615 / 15);
    }
}

QHBoxLayout* FichaDialog::FilaBotones() {
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    fila->addWidget(cmdCancelar);
    fila->addWidget(CmdAceptar);
    return fila;
}

void FichaDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The buttons were made before the fields; left to itself, the window would give the focus to
    // whatever was made first once the window manager activates it.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (w == cmdCancelar || w == CmdAceptar) continue;
        // Skips anything that cannot take Tab focus, is disabled, hidden, or hands its focus to a
        // proxy.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(this) || w->focusProxy()) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void FichaDialog::Aceptar() {
    m_ok = true;
    // Hiding ends the modal display; m_ok is already set by then, so a caller looping on exec()
    // sees the answer.
    hide();
}

void FichaDialog::Cancelar() {
    m_ok = false;
    hide();
}

void FichaDialog::reject() {
    m_ok = false;
    // Esc and the close box come through here, so they count as Cancelar.
    QDialog::reject();
}

QLabel* FichaDialog::Etiqueta(const QString& texto, const QString& nombre, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    return l;
}

QLineEdit* FichaDialog::Caja(const QString& nombre, const QString& ayuda, QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setMaxLength(50);
    c->setToolTip(ayuda);
    return c;
}

void FichaDialog::PonerTipoEn(QComboBox* lista, const QString& tipo) {
    int i = lista->findText(tipo);
    // A type missing from the list is appended and selected. An empty type that is not found
    // selects nothing and leaves the list as it was.
    if (i < 0 && !tipo.isEmpty()) {
        lista->addItem(tipo);
        i = lista->count() - 1;
    }
    if (i >= 0) lista->setCurrentIndex(i);
}

void FichaDialog::Ajustar() {
    // Free again first, so that a dialog fixed once can grow to controls shown later.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    // Fixes both the minimum and the maximum size to the size just computed.
    setFixedSize(size());
}
