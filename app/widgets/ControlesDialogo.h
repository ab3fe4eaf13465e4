#pragma once
// The controls the entry, transfer and statement-import dialogs share: picture buttons beside a field (today,
// calculator, concepts, accounts) drawn with the main window's images, the text buttons of the
// bottom row (none of which Enter presses unless a dialog makes it its default), the description,
// amount and notes boxes, and the rows of label, field and button they stand in.

#include "widgets/MenuIcons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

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

inline QPlainTextEdit* Notas(QWidget* padre) {
    auto* c = new QPlainTextEdit(padre);
    c->setObjectName(QStringLiteral("txtNotas"));
    c->setTabChangesFocus(true);
    c->setFixedHeight(735 / 15);
    return c;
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
