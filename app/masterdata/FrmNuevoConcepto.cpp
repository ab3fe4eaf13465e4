/*
 * Builds the concept dialog: a framed grid of type, name, description and notes above the shared
 * button row. The type list holds INGRESO and GASTO, with GASTO preselected. On Aceptar a name is
 * required and a blank description or blank notes become a single space before Aceptar is called.
 * Cancel runs Cancelar inside Guarded.
 */
#include "FrmNuevoConcepto.h"

#include "Prompter.h"
#include "data/program/ErrorPolicy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sizes below are in twips, divided by this to get pixels (1440 twips per inch over 96 pixels per
// inch).
constexpr int kTwips = 15;
}  // namespace

FrmNuevoConcepto::FrmNuevoConcepto(QWidget* parent)
    : FichaDialog(QStringLiteral("FrmNuevoConcepto"), QStringLiteral("Nuevo Concepto Contable"), parent) {
    FraConcepto = new QGroupBox(QStringLiteral("Datos del Concepto Contable:"), this);
    FraConcepto->setObjectName(QStringLiteral("FraConcepto"));
    lblLabels_0 = Etiqueta(QStringLiteral("Tipo:"), QStringLiteral("lblLabels_0"), FraConcepto);
    CmbTipoCON = new QComboBox(FraConcepto);
    CmbTipoCON->setObjectName(QStringLiteral("CmbTipoCON"));
    CmbTipoCON->setEditable(false);
    CmbTipoCON->setToolTip(QStringLiteral("Seleccione el tipo de Concepto Contable"));
    // 2055/15 = 137 pixels, the same minimum as the name box, so both short fields start at one
    // width.
    CmbTipoCON->setMinimumWidth(2055 / kTwips);
    lblLabels_1 = Etiqueta(QStringLiteral("Nombre:"), QStringLiteral("lblLabels_1"), FraConcepto);
    txtfields_0 = Caja(QStringLiteral("txtfields_0"),
                       QStringLiteral("Introduzca un Código para Identificar el concepto Contable. Pueden ser Números (1,2,3,4...) o "
                                      "Letras (mas recomendable...Ocio, Coche, Rentas, Intereses, Sueldos,...)"),
                       FraConcepto);
    txtfields_0->setMinimumWidth(2055 / kTwips);
    lblLabels_2 = Etiqueta(QStringLiteral("Descripción:"), QStringLiteral("lblLabels_2"), FraConcepto);
    txtfields_1 = Caja(QStringLiteral("txtfields_1"), QStringLiteral("Introduzca la descripción para el Concepto Contable"), FraConcepto);
    // 4335/15 = 289 pixels, wider than the name for a full description.
    txtfields_1->setMinimumWidth(4335 / kTwips);
    lblLabels_3 = Etiqueta(QStringLiteral("Notas:"), QStringLiteral("lblLabels_3"), FraConcepto);
    txtfields_2 = new QPlainTextEdit(FraConcepto);
    txtfields_2->setObjectName(QStringLiteral("txtfields_2"));
    txtfields_2->setTabChangesFocus(true);
    // 735/15 = 49 pixels; Tab moves on rather than typing into the notes.
    txtfields_2->setFixedHeight(735 / kTwips);
    lblLabels_0->setBuddy(CmbTipoCON);
    lblLabels_1->setBuddy(txtfields_0);
    lblLabels_2->setBuddy(txtfields_1);
    lblLabels_3->setBuddy(txtfields_2);
    // Only the frame's caption is bold, not what it holds.
    for (QWidget* w : FraConcepto->findChildren<QWidget*>()) {
        QFont f = w->font();
        f.setBold(false);
        w->setFont(f);
    }
    QFont negrita = FraConcepto->font();
    negrita.setBold(true);
    FraConcepto->setFont(negrita);

    auto* campos = new QGridLayout(FraConcepto);
    campos->setHorizontalSpacing(10);
    campos->addWidget(lblLabels_0, 0, 0);
    // AlignLeft keeps the type and name boxes at their own width, while the stretch of column 1
    // widens the description and notes.
    campos->addWidget(CmbTipoCON, 0, 1, Qt::AlignLeft);
    campos->addWidget(lblLabels_1, 1, 0);
    campos->addWidget(txtfields_0, 1, 1, Qt::AlignLeft);
    campos->addWidget(lblLabels_2, 2, 0);
    campos->addWidget(txtfields_1, 2, 1);
    campos->addWidget(lblLabels_3, 3, 0, Qt::AlignTop);
    campos->addWidget(txtfields_2, 3, 1);
    campos->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FraConcepto);
    layout->addLayout(FilaBotones());
    setTabOrder(CmbTipoCON, txtfields_0);
    setTabOrder(txtfields_0, txtfields_1);
    setTabOrder(txtfields_1, txtfields_2);
    setTabOrder(txtfields_2, cmdCancelar);
    setTabOrder(cmdCancelar, CmdAceptar);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    Form_Load();
}

void FrmNuevoConcepto::Form_Load() {
    Guarded("FrmNuevoConcepto.Form_Load", [&] {
        setProperty("HelpContextID", 3);
        CmbTipoCON->clear();
        CmbTipoCON->addItems({QStringLiteral("INGRESO"), QStringLiteral("GASTO")});
        // Index 1 is GASTO.
        CmbTipoCON->setCurrentIndex(1);
        Ajustar();
    });
}

void FrmNuevoConcepto::CmdAceptar_Click() {
    Guarded("FrmNuevoConcepto.CmdAceptar_Click", [&] {
        // A name of blanks alone would be a concept nobody can tell apart.
        if (txtfields_0->text().trimmed().isEmpty()) {
            // Unlike the other dialogs, this message is shown without the Validacion argument, and
            // the name is not selected.
            Prompter::instance().MsgBox(QStringLiteral("Ha de introducir un nombre para el Concepto Contable"), Vb::OKOnly);
            return;
        }
        // Description and notes are never stored empty.
        if (txtfields_1->text().trimmed().isEmpty()) txtfields_1->setText(QStringLiteral(" "));
        if (txtfields_2->toPlainText().trimmed().isEmpty()) txtfields_2->setPlainText(QStringLiteral(" "));
        Aceptar();
    });
}

void FrmNuevoConcepto::CmdCancelar_Click() {
    Guarded("FrmNuevoConcepto.CmdCancelar_Click", [&] { Cancelar(); });
}
