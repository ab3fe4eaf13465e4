/*
 * A modal dialog with four radio options and an Aceptar button. Opt_Click stores the index of the
 * option clicked in m_tipoSel, which TipoSel returns. CmdAceptar_Click accepts the dialog. Every
 * size is written in twips and turned into pixels by px.
 */
#include "FrmSelTipoInforme.h"

#include "data/program/ErrorPolicy.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Integer division by 15 twips per pixel, so it truncates: px(120) is 8, px(105) is 7.
constexpr int px(int twips) { return twips / 15; }
}  // namespace

FrmSelTipoInforme::FrmSelTipoInforme(QWidget* parent) : DialogoSoloAceptar(CierreVentana::SoloTrasAceptar, parent) {
    setObjectName(QStringLiteral("FrmSelTipoInforme"));
    setWindowTitle(QStringLiteral("Seleccione el tipo de Informe"));
    setModal(true);

    FraTipoGrafico = new QGroupBox(QStringLiteral("Seleccione el Tipo de Informe:"), this);
    FraTipoGrafico->setObjectName(QStringLiteral("FraTipoGrafico"));
    QFont negrita = FraTipoGrafico->font();
    negrita.setBold(true);
    // Bold only for the group's title; each option is set back to normal below, since a child
    // widget takes its parent's font.
    FraTipoGrafico->setFont(negrita);
    const char* textos[] = {"Detallando todos los movimientos", "Agrupado por conceptos", "Agrupado por cuentas", "Agrupado por fechas"};
    auto* opciones = new QVBoxLayout(FraTipoGrafico);
    opciones->setContentsMargins(px(240), px(120), px(120), px(120));
    opciones->setSpacing(px(105));
    for (int i = 0; i < 4; ++i) {
        Opt[i] = new QRadioButton(QString::fromUtf8(textos[i]), FraTipoGrafico);
        Opt[i]->setObjectName(QStringLiteral("Opt_") + QString::number(i));
        QFont normal = Opt[i]->font();
        normal.setBold(false);
        Opt[i]->setFont(normal);
        opciones->addWidget(Opt[i]);
        // i is captured by value, so each button reports its own index.
        connect(Opt[i], &QRadioButton::clicked, this, [this, i] { Opt_Click(i); });
    }
    // setChecked emits no clicked, so m_tipoSel keeps its starting 0, which matches this first
    // option.
    Opt[0]->setChecked(true);

    CmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // At least 81 by 41 pixels.
    CmdAceptar->setMinimumSize(px(1215), px(615));
    CmdAceptar->setDefault(true);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(120), px(120), px(120), px(120));
    layout->addWidget(FraTipoGrafico);
    layout->addLayout(buttons);
    // At least 250 by 194 pixels (3750 and 2910 twips), larger if the layout asks for more, then
    // fixed.
    setFixedSize(qMax(px(3750), sizeHint().width()), qMax(px(2910), sizeHint().height()));
}

void FrmSelTipoInforme::Opt_Click(int index) {
    Guarded("FrmSelTipoInforme.Opt_Click", [&] { m_tipoSel = qint16(index); });
}

void FrmSelTipoInforme::CmdAceptar_Click() {
    Guarded("FrmSelTipoInforme.CmdAceptar_Click", [&] { accept(); });
}
