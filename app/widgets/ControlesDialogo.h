#pragma once
// The controls the entry, transfer and statement-import dialogs share: picture buttons beside a field (today,
// calculator, concepts, accounts) drawn with the main window's images, the text buttons of the
// bottom row (Enter presses the one that has the focus, and from a box only the one a dialog makes
// its default), the description,
// amount and notes boxes, and the rows of label, field and button they stand in. The field rows of
// a whole entry are built from them by FilasApunte.
//
// The dialogs built with them do not place themselves: a process-wide event filter (Dialogos,
// utillib/widgets/Dialogos.cpp) centres each over the window that opens it, widens it to its
// caption and restores it when minimised, as it is shown.

#include "data/db/DataRules.h"
#include "widgets/MenuIcons.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <memory>

namespace ControlesDialogo {

inline QToolButton* Imagen(const QString& nombre, const QString& imagen, const QString& ayuda, QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setIcon(QIcon(MenuIcons::Image(imagen)));
    b->setToolTip(ayuda);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

inline QPushButton* Texto(const QString& nombre, const QString& texto, const QString& ayuda, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setAutoDefault(false);
    b->setMinimumWidth(1215 / 15);
    return b;
}

inline QLineEdit* Descripcion(QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QStringLiteral("txtDescripcion"));
    c->setToolTip(QStringLiteral("Introduzca una Descripción para el Asiento"));
    return c;
}

inline QLineEdit* Importe(QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QStringLiteral("txtImporte"));
    c->setToolTip(QStringLiteral("Importe del Asiento"));
    c->setAlignment(Qt::AlignRight);
    return c;
}

// The notes box stops at the length the database keeps, as a box with a maximum length does: the
// user sees the limit while typing or pasting instead of losing the end when the entry is stored.
inline QPlainTextEdit* Notas(QWidget* padre) {
    auto* c = new QPlainTextEdit(padre);
    c->setObjectName(QStringLiteral("txtNotas"));
    c->setTabChangesFocus(true);
    c->setFixedHeight(735 / 15);
    auto anterior = std::make_shared<QString>();
    QObject::connect(c, &QPlainTextEdit::textChanged, c, [c, anterior] {
        const QString texto = c->toPlainText();
        int cursor = -1;
        const QString admitido = DataRules::LimitarNotas(*anterior, texto, &cursor);
        *anterior = admitido;
        if (admitido == texto) return;
        const QSignalBlocker bloqueo(c);
        c->setPlainText(admitido);
        QTextCursor posicion = c->textCursor();
        posicion.setPosition(cursor < 0 ? int(admitido.size()) : cursor);
        c->setTextCursor(posicion);
    });
    return c;
}

// A list of names (accounts, concepts) that shows every name whole: it is as wide as its longest
// entry, whatever is loaded into it later.
inline QComboBox* ListaNombres(const QString& nombre, const QString& ayuda, QWidget* padre) {
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    c->setEditable(false);
    c->setToolTip(ayuda);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// A fixed dialog grows to what its contents need now (a list loaded with longer names); it never
// shrinks below the size it has.
inline void Crecer(QDialog* dialogo) {
    // A list of names is never narrower than its longest name (the layout shares the width of the
    // fields' columns by their least widths, and a list measures its least width only once).
    for (QComboBox* lista : dialogo->findChildren<QComboBox*>())
        if (lista->sizeAdjustPolicy() == QComboBox::AdjustToContents) lista->setMinimumWidth(lista->sizeHint().width());
    // The layouts keep the sizes they measured before the lists were filled: measure again.
    for (QWidget* w : dialogo->findChildren<QWidget*>()) w->updateGeometry();
    dialogo->setFixedSize(dialogo->sizeHint().expandedTo(dialogo->size()));
}

// One row of a dialog's frame: the label (which names the field for its access key), the field,
// and the picture button beside it. A wide field reaches the right edge instead.
inline void Fila(QGridLayout* rejilla, int fila, QLabel* etiqueta, QWidget* campo, QWidget* boton = nullptr, bool ancho = false) {
    etiqueta->setBuddy(campo);
    const bool alto = qobject_cast<QPlainTextEdit*>(campo) != nullptr;
    rejilla->addWidget(etiqueta, fila, 0, alto ? Qt::AlignTop : Qt::Alignment());
    if (ancho) rejilla->addWidget(campo, fila, 1, 1, 3);
    else rejilla->addWidget(campo, fila, 1);
    if (boton) rejilla->addWidget(boton, fila, 2);
}

}  // namespace ControlesDialogo
