/*
 * Lets the user pick one existing account from a combo box that is refilled on every exec(). The
 * list comes from ModCuentas::NombresEnOrdenDeAlta. When that list is empty, the user is warned
 * with one shared message and exec() returns Rejected without showing the dialog. Aceptar only
 * hides the dialog; the caller reads the choice through Ok() and CmbCuentas.
 */
#include "frmSelCuenta.h"

#include "Prompter.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/ErrorPolicy.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// One message serves both HayCuentas and Form_Load, so the user sees the same wording wherever the
// lack of accounts is found.
void AvisarSinCuentas() {
    Prompter::instance().MsgBox(QStringLiteral("No existe ninguna cuenta. Cree alguna cuenta para acceder a esta función."),
                                Vb::OKOnly | Vb::Critical);
}
}  // namespace

frmSelCuenta& frmSelCuenta::instance() {
    // Created on first call and never deleted, so the one dialog lasts the whole run.
    static frmSelCuenta* dialogo = new frmSelCuenta();
    return *dialogo;
}

frmSelCuenta::frmSelCuenta(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelCuenta"));
    setWindowTitle(QStringLiteral("Seleccione la Cuenta Bancaria"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = new QLabel(QStringLiteral("Seleccione la Cuenta:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmbCuentas = new QComboBox(this);
    CmbCuentas->setObjectName(QStringLiteral("CmbCuentas"));
    CmbCuentas->setEditable(false);
    CmbCuentas->setMinimumWidth(3000 / 15);
    Label1->setBuddy(CmbCuentas);
    CmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);

    auto* fila = new QHBoxLayout;
    fila->addWidget(Label1);
    fila->addWidget(CmbCuentas, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 12, 12);
    layout->setSpacing(16);
    layout->addLayout(fila);
    layout->addLayout(botones);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    adjustSize();
    // Fixes the size at the one adjustSize computed from the layout, so the window cannot be
    // resized.
    setFixedSize(size());
}

int frmSelCuenta::exec() {
    // A list that could not be read is never shown: the failure (another program's lock given up,
    // a disk that refuses the read) goes to the operation that asked for an account, which ends
    // there with nothing written.
    m_ok = false;
    Form_Load();
    if (m_sinCuentas) return QDialog::Rejected;
    return QDialog::exec();
}

bool frmSelCuenta::HayCuentas() {
    if (!ModCuentas::NombresEnOrdenDeAlta().isEmpty()) return true;
    AvisarSinCuentas();
    return false;
}

void frmSelCuenta::Form_Load() {
    ProcGuard guard("frmSelCuenta.Form_Load");
    CmbCuentas->clear();
    const QStringList cuentas = ModCuentas::NombresEnOrdenDeAlta();
    m_sinCuentas = cuentas.isEmpty();
    // Returns at once after the warning, leaving the combo empty.
    if (m_sinCuentas) return AvisarSinCuentas();
    CmbCuentas->addItems(cuentas);
    CmbCuentas->setCurrentIndex(0);
}

void frmSelCuenta::CmdAceptar_Click() {
    Guarded("frmSelCuenta.CmdAceptar_Click", [&] {
        // With no accounts listed, Aceptar still hides the dialog but m_ok stays false.
        m_ok = !m_sinCuentas;
        hide();
    });
}

// The close box chooses nothing.
void frmSelCuenta::reject() {
    m_ok = false;
    QDialog::reject();
}
