/*
 * Builds the modal chart-kind chooser: four radio buttons titled from
 * `ModGraficos::ClaseGrafico(i).titulo`, each of which records its index through `Tipo_Click`.
 * Aceptar and Cancelar then set the `Ok` flag and close the dialog with `accept` or `reject`. The
 * caller reads `Indice` and `Ok` after the dialog closes.
 */
#include "frmTipoGrafico.h"

#include "data/charts/ModGraficos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

frmTipoGrafico::frmTipoGrafico(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTipoGrafico"));
    setWindowTitle(QStringLiteral("Tipo de Gráfico"));
    Frame1 = new QGroupBox(QStringLiteral("Seleccione el Tipo de Gráfico que desea:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* opciones = new QVBoxLayout(Frame1);
    // The count of 4 must match the size of the `Tipo` array; `ClaseGrafico` is asked for indexes
    // 0 to 3.
    for (int i = 0; i < 4; ++i) {
        Tipo[i] = new QRadioButton(QString::fromUtf8(ModGraficos::ClaseGrafico(i).titulo), Frame1);
        Tipo[i]->setObjectName(QStringLiteral("Tipo_%1").arg(i));
        opciones->addWidget(Tipo[i]);
        // `i` is captured by value, so each button reports its own index; before any click
        // `Indice` keeps its default of 0.
        connect(Tipo[i], &QRadioButton::clicked, this, [this, i] { Tipo_Click(i); });
    }
    // Checking the first option makes the visible choice agree with the default index 0 when the
    // user accepts without clicking.
    Tipo[0]->setChecked(true);

    CmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setToolTip(QStringLiteral("Acepta los cambios y sale de esta ventana"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setToolTip(QStringLiteral("Cancela y sale de esta ventana"));
    connect(CmdAceptar, &QPushButton::clicked, this, &frmTipoGrafico::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &frmTipoGrafico::CmdCancelar_Click);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(botones);
    // The size is fixed only after both layouts are complete, so `sizeHint` covers every option
    // and both buttons.
    setFixedSize(sizeHint());
}

void frmTipoGrafico::CmdAceptar_Click() {
    m_ok = true;
    accept();
}

void frmTipoGrafico::CmdCancelar_Click() {
    m_ok = false;
    reject();
}
