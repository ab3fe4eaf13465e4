#include "FrmNuevoConcepto.h"

#include "Prompter.h"
#include "core/ErrorPolicy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kTwips = 15;
}  // namespace

FrmNuevoConcepto::FrmNuevoConcepto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmNuevoConcepto"));
    setWindowTitle(QStringLiteral("Nuevo Concepto Contable"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    FraConcepto = new QGroupBox(QStringLiteral("Datos del Concepto Contable:"), this);
    FraConcepto->setObjectName(QStringLiteral("FraConcepto"));
    {
        QFont f = FraConcepto->font();
        f.setBold(true);
        FraConcepto->setFont(f);
    }
    auto etiqueta = [this](const char* texto, const char* nombre) {
        auto* l = new QLabel(QString::fromUtf8(texto), FraConcepto);
        l->setObjectName(QString::fromLatin1(nombre));
        QFont f = l->font();
        f.setBold(false);
        l->setFont(f);
        return l;
    };
    lblLabels_0 = etiqueta("Tipo:", "lblLabels_0");
    CmbTipoCON = new QComboBox(FraConcepto);
    CmbTipoCON->setObjectName(QStringLiteral("CmbTipoCON"));
    CmbTipoCON->setEditable(false);
    CmbTipoCON->setToolTip(QStringLiteral("Seleccione el tipo de Concepto Contable"));
    CmbTipoCON->setMinimumWidth(2055 / kTwips);
    lblLabels_1 = etiqueta("Nombre:", "lblLabels_1");
    txtfields_0 = new QLineEdit(FraConcepto);
    txtfields_0->setObjectName(QStringLiteral("txtfields_0"));
    txtfields_0->setMaxLength(50);
    txtfields_0->setToolTip(QStringLiteral("Introduzca un Código para Identificar el concepto Contable. Pueden ser Números (1,2,3,4...) o "
                                           "Letras (mas recomendable...Ocio, Coche, Rentas, Intereses, Sueldos,...)"));
    txtfields_0->setMinimumWidth(2055 / kTwips);
    lblLabels_2 = etiqueta("Descripción:", "lblLabels_2");
    txtfields_1 = new QLineEdit(FraConcepto);
    txtfields_1->setObjectName(QStringLiteral("txtfields_1"));
    txtfields_1->setMaxLength(50);
    txtfields_1->setToolTip(QStringLiteral("Introduzca la descripción para el Concepto Contable"));
    txtfields_1->setMinimumWidth(4335 / kTwips);
    lblLabels_3 = etiqueta("Notas:", "lblLabels_3");
    txtfields_2 = new QPlainTextEdit(FraConcepto);
    txtfields_2->setObjectName(QStringLiteral("txtfields_2"));
    txtfields_2->setTabChangesFocus(true);
    txtfields_2->setFixedHeight(735 / kTwips);
    for (QWidget* w : {static_cast<QWidget*>(CmbTipoCON), static_cast<QWidget*>(txtfields_0), static_cast<QWidget*>(txtfields_1),
                       static_cast<QWidget*>(txtfields_2)}) {
        QFont f = w->font();
        f.setBold(false);
        w->setFont(f);
    }
    lblLabels_0->setBuddy(CmbTipoCON);
    lblLabels_1->setBuddy(txtfields_0);
    lblLabels_2->setBuddy(txtfields_1);
    lblLabels_3->setBuddy(txtfields_2);

    cmdCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    CmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // No default button: Enter never accepts.
    for (QPushButton* b : {cmdCancelar, CmdAceptar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(1215 / kTwips, 615 / kTwips);
    }

    auto* campos = new QGridLayout(FraConcepto);
    campos->setHorizontalSpacing(10);
    campos->addWidget(lblLabels_0, 0, 0);
    campos->addWidget(CmbTipoCON, 0, 1, Qt::AlignLeft);
    campos->addWidget(lblLabels_1, 1, 0);
    campos->addWidget(txtfields_0, 1, 1, Qt::AlignLeft);
    campos->addWidget(lblLabels_2, 2, 0);
    campos->addWidget(txtfields_1, 2, 1);
    campos->addWidget(lblLabels_3, 3, 0, Qt::AlignTop);
    campos->addWidget(txtfields_2, 3, 1);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdCancelar);
    botones->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FraConcepto);
    layout->addLayout(botones);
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
        CmbTipoCON->setCurrentIndex(1);
        adjustSize();
        setFixedSize(size());
    });
}

void FrmNuevoConcepto::PonerTipo(const QString& tipo) {
    int i = CmbTipoCON->findText(tipo);
    if (i < 0 && !tipo.isEmpty()) {
        CmbTipoCON->addItem(tipo);
        i = CmbTipoCON->count() - 1;
    }
    if (i >= 0) CmbTipoCON->setCurrentIndex(i);
}

void FrmNuevoConcepto::CmdAceptar_Click() {
    Guarded("FrmNuevoConcepto.CmdAceptar_Click", [&] {
        // A name of blanks alone would be a concept nobody can tell apart.
        if (txtfields_0->text().trimmed().isEmpty()) {
            Prompter::instance().MsgBox(QStringLiteral("Ha de introducir un nombre para el Concepto Contable"), Vb::OKOnly);
            return;
        }
        // Description and notes are never stored empty.
        if (txtfields_1->text().trimmed().isEmpty()) txtfields_1->setText(QStringLiteral(" "));
        if (txtfields_2->toPlainText().trimmed().isEmpty()) txtfields_2->setPlainText(QStringLiteral(" "));
        m_ok = true;
        hide();
    });
}

void FrmNuevoConcepto::CmdCancelar_Click() {
    Guarded("FrmNuevoConcepto.CmdCancelar_Click", [&] {
        m_ok = false;
        hide();
    });
}

// Esc and the close box leave as Cancelar does.
void FrmNuevoConcepto::reject() {
    m_ok = false;
    QDialog::reject();
}
