#pragma once
// The buttons the entry and transfer dialogs share: picture buttons beside a field (today,
// calculator, concepts, accounts) drawn with the main window's images, and the text buttons of
// the bottom row, none of which Enter presses unless a dialog makes it its default.

#include "mainwindow/MenuIcons.h"

#include <QPushButton>
#include <QToolButton>

namespace BotonesDialogo {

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

}  // namespace BotonesDialogo
