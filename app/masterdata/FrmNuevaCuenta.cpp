/*
 * Builds the account-entry dialog: a framed grid of name, number with a check button beside it,
 * account type and notes, above the shared button row, with the type list filled from
 * ModCuentas::Tipos. Aceptar goes through aceptar, which refuses a blank name and then checks the
 * number only for one account type. That check tests the number's layout with
 * ModCuentas::FormatoValido, then its check digits by comparing DigitosCorrectos with
 * DigitosActuales. Either number warning can be overruled, and Aceptar is then called. The check
 * button runs the same two tests but only reports and never accepts; each handler runs inside
 * Guarded under its own name.
 */
#include "FrmNuevaCuenta.h"

#include "Prompter.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/Module1Ventanas.h"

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
// Sizes below are given in twips and divided by this to get pixels: 1440 twips per inch over 96
// pixels per inch gives 15.
constexpr int kTwips = 15;
}  // namespace

FrmNuevaCuenta::FrmNuevaCuenta(QWidget* parent) : FichaDialog(QStringLiteral("FrmNuevaCuenta"), QStringLiteral("Nueva Cuenta"), parent) {
    Frame1 = new QGroupBox(QStringLiteral("Datos de la Cuenta:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblLabels_0 = Etiqueta(QStringLiteral("Nombre:"), QStringLiteral("lblLabels_0"), Frame1);
    txtfields_0 = Caja(QStringLiteral("txtfields_0"), QStringLiteral("Introduzca un Nombre para Identificar la cuenta"), Frame1);
    lblLabels_1 = Etiqueta(QStringLiteral("Número:"), QStringLiteral("lblLabels_1"), Frame1);
    txtfields_1 =
        Caja(QStringLiteral("txtfields_1"), QStringLiteral("Introduzca el Número de cuenta en formato 0000-0000-00-0000000000"), Frame1);
    // Wide enough for a whole account code.
    txtfields_1->setMinimumWidth(txtfields_1->fontMetrics().horizontalAdvance(QStringLiteral("0000-0000-00-0000000000")) + 16);
    cmdChequear = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), Frame1);
    cmdChequear->setObjectName(QStringLiteral("cmdChequear"));
    cmdChequear->setToolTip(QStringLiteral("Comprobar el número de cuenta"));
    // Off so that this button, when it has focus, does not become the dialog's default button that
    // Enter would press.
    cmdChequear->setAutoDefault(false);
    // Example: 375/15 = 25 is raised to the 28-pixel minimum width, and 315/15 = 21 gives way to
    // the number box's own height whenever that is taller, so the button lines up with the box.
    cmdChequear->setFixedSize(std::max(375 / kTwips, 28), std::max(315 / kTwips, txtfields_1->sizeHint().height()));
    lbl = Etiqueta(QStringLiteral("Tipo de Cuenta:"), QStringLiteral("lbl"), Frame1);
    cmbTipocuenta = new QComboBox(Frame1);
    cmbTipocuenta->setObjectName(QStringLiteral("cmbTipocuenta"));
    cmbTipocuenta->setEditable(false);
    lblLabels_2 = Etiqueta(QStringLiteral("Notas:"), QStringLiteral("lblLabels_2"), Frame1);
    txtfields_2 = new QPlainTextEdit(Frame1);
    txtfields_2->setObjectName(QStringLiteral("txtfields_2"));
    txtfields_2->setToolTip(QStringLiteral("Introduzca las Notas que desee"));
    txtfields_2->setTabChangesFocus(true);
    // 615/15 = 41 pixels; setTabChangesFocus above lets Tab leave the notes instead of typing a
    // tab into them.
    txtfields_2->setFixedHeight(615 / kTwips);
    // Each label is bound to its field, so the label's shortcut sends focus to that field.
    for (auto [label, buddy] : {std::pair<QLabel*, QWidget*>{lblLabels_0, txtfields_0},
                                {lblLabels_1, txtfields_1},
                                {lbl, cmbTipocuenta},
                                {lblLabels_2, txtfields_2}})
        label->setBuddy(buddy);

    // The number box takes all the stretch of its row, and the check button keeps its fixed size
    // to the right.
    auto* numero = new QHBoxLayout;
    numero->setSpacing(4);
    numero->addWidget(txtfields_1, 1);
    numero->addWidget(cmdChequear);
    auto* campos = new QGridLayout(Frame1);
    campos->setHorizontalSpacing(10);
    campos->addWidget(lblLabels_0, 0, 0);
    campos->addWidget(txtfields_0, 0, 1);
    campos->addWidget(lblLabels_1, 1, 0);
    campos->addLayout(numero, 1, 1);
    campos->addWidget(lbl, 2, 0);
    campos->addWidget(cmbTipocuenta, 2, 1);
    campos->addWidget(lblLabels_2, 3, 0, Qt::AlignTop);
    campos->addWidget(txtfields_2, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Frame1);
    layout->addLayout(FilaBotones());
    // Tab runs name, number, check button, type, notes, then Cancel before Aceptar.
    setTabOrder(txtfields_0, txtfields_1);
    setTabOrder(txtfields_1, cmdChequear);
    setTabOrder(cmdChequear, cmbTipocuenta);
    setTabOrder(cmbTipocuenta, txtfields_2);
    setTabOrder(txtfields_2, cmdCancelar);
    setTabOrder(cmdCancelar, CmdAceptar);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdChequear, &QPushButton::clicked, this, [this] { cmdChequear_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    Form_Load();
}

void FrmNuevaCuenta::Form_Load() {
    Guarded("FrmNuevaCuenta.Form_Load", [&] {
        setProperty("HelpContextID", 4);
        cmbTipocuenta->clear();
        cmbTipocuenta->addItems(ModCuentas::Tipos());
        // The first type is preselected; with an empty list nothing is selected.
        cmbTipocuenta->setCurrentIndex(cmbTipocuenta->count() > 0 ? 0 : -1);
        Ajustar();
    });
}

void FrmNuevaCuenta::CmdAceptar_Click() {
    Guarded("FrmNuevaCuenta.CmdAceptar_Click", [&] { aceptar(); });
}

void FrmNuevaCuenta::aceptar() {
    Prompter& p = Prompter::instance();
    // A name of blanks alone would be an account nobody can tell apart.
    if (txtfields_0->text().trimmed().isEmpty()) {
        p.MsgBox(QStringLiteral("El nombre de la cuenta no puede estar vacío."), Vb::OKOnly, Validacion);
        Module1::SeleccionaTodo(txtfields_0);
        return;
    }
    // Only the type at position 1 of the session's list gets the number checks; for any other type
    // the dialog accepts right after the name check, whatever the number holds.
    const QString corriente = Module1::session().TiposCuenta.value(1);
    if (cmbTipocuenta->currentText() != corriente) {
        Aceptar();
        return;
    }
    const QString numero = txtfields_1->text();
    // Layout first, because the check-digit comparison below is only reached for a number with the
    // expected layout.
    if (!ModCuentas::FormatoValido(numero)) {
        const int r = p.MsgBox(QStringLiteral("El formato de la cuenta bancaria debería ser: 9999-9999-99-9999999999") + Vb::CrLf +
                                   QStringLiteral("¿Desea continuar de todos modos?"),
                               Vb::OKCancel);
        // Cancel sends the user back to the number with it selected; OK accepts the number as
        // typed and skips the check-digit test.
        if (r != Vb::OK) {
            Module1::SeleccionaTodo(txtfields_1);
            return;
        }
        Aceptar();
        return;
    }
    const QString correctos = ModCuentas::DigitosCorrectos(numero);
    // If the digits DigitosCorrectos computes differ from those in the number, the message shows
    // the corrected account and the user may still keep the number as typed.
    if (correctos != ModCuentas::DigitosActuales(numero)) {
        const int r = p.MsgBox(QStringLiteral("El dígito de control del Número de cuenta no parece correcto, la cuenta correcta sería: ") +
                                   correctos + Vb::CrLf + QStringLiteral("¿Desea continuar con la cuenta introducida de todos modos?"),
                               Vb::YesNo);
        // No leaves the dialog open with the number unchanged and not selected.
        if (r != Vb::Yes) return;
    }
    Aceptar();
}

// Runs the same two tests as aceptar but only reports: a bad layout gets a validation message and
// the number is selected; wrong digits get an information message naming the right ones. Nothing
// is accepted here.
void FrmNuevaCuenta::cmdChequear_Click() {
    Guarded("FrmNuevaCuenta.cmdChequear_Click", [&] {
        Prompter& p = Prompter::instance();
        const QString numero = txtfields_1->text();
        if (!ModCuentas::FormatoValido(numero)) {
            p.MsgBox(QStringLiteral("El número de cuenta tiene que tener formato 9999-9999-99-9999999999"), Vb::OKOnly, Validacion);
            Module1::SeleccionaTodo(txtfields_1);
            return;
        }
        const QString correctos = ModCuentas::DigitosCorrectos(numero);
        if (correctos != ModCuentas::DigitosActuales(numero))
            p.MsgBox(QStringLiteral("El dígito de control del Número de cuenta no es correcto") + Vb::CrLf +
                         QStringLiteral("El dígito de Control de la cuenta correcto es: ") + correctos,
                     Vb::OKOnly | Vb::Information);
        else p.MsgBox(QStringLiteral("El número de Cuenta es correcto."), Vb::OKOnly | Vb::Information);
    });
}
