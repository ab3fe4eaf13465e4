/*
 * Asks for a user name and password, pre-filling the name from the account the process runs under,
 * and checks the pair through ModUsuarios::Acceso. Success sets Ok and hides the dialog; a refused
 * pair shows a message and leaves it open for another try. Cancelar, Esc and the close box all
 * leave Ok false. Form_Load and both click handlers run under Guarded with their procedure names.
 */
#include "frmLogin.h"

#include "CajaContrasena.h"
#include "Prompter.h"
#include "data/ledger/ModUsuarios.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/PasswordHash.h"

#include <pwd.h>
#include <unistd.h>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Inicio de sesión"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    lblLabels_0 = new QLabel(QStringLiteral("Usuari&o:"), this);
    lblLabels_0->setObjectName(QStringLiteral("lblLabels_0"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    lblLabels_0->setBuddy(txtUserName);
    lblLabels_1 = new QLabel(QStringLiteral("&Contraseña:"), this);
    lblLabels_1->setObjectName(QStringLiteral("lblLabels_1"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    CajaContrasena::Preparar(txtPassword);
    lblLabels_1->setBuddy(txtPassword);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Only Aceptar is default, so Enter in either field presses Aceptar rather than Cancelar.
    cmdCancel->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->addWidget(lblLabels_0, 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(lblLabels_1, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->setColumnMinimumWidth(1, 200);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Tab runs name, password, Cancelar, Aceptar, matching the buttons' order on screen.
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdCancel);
    setTabOrder(cmdCancel, cmdOK);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Runs inside the constructor, so the fields are filled and the size fixed before the caller
    // shows the dialog.
    Form_Load();
}

QString frmLogin::NombreCuentaSistema() {
    // Uses the effective user's password entry; with no entry or no name it falls back to the USER
    // variable, which gives an empty string when unset.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

void frmLogin::Form_Load() {
    Guarded("frmLogin.Form_Load", [&] {
        setProperty("HelpContextID", 20);
        txtUserName->setText(NombreCuentaSistema());
        txtPassword->clear();
        // The size is frozen only after the name is filled, so the dialog keeps the size its
        // contents need.
        adjustSize();
        setFixedSize(size());
    });
}

void frmLogin::cmdOK_Click() {
    Guarded("frmLogin.cmdOK_Click", [&] {
        // No stored password is longer: say so rather than let the user try again and again.
        if (PasswordHash::DemasiadoLarga(txtPassword->text())) {
            Prompter::instance().MsgBox(PasswordHash::AvisoDemasiadoLarga(), Vb::OKOnly, QStringLiteral("Inicio de sesión"));
            return;
        }
        // The name is compared in its one form, as the users window stores it. With no user
        // stored the answer is the same refusal, so the user learns that nobody gets in.
        if (ModUsuarios::Acceso(txtUserName->text(), txtPassword->text())) {
            // Ok is set before hide, because hiding ends the modal run without accept and Ok is
            // what records success.
            Ok = true;
            hide();
            return;
        }
        // Both fields keep what was typed and the dialog stays open.
        Prompter::instance().MsgBox(QStringLiteral("El Acceso no es válido. Vuelva a intentarlo"), Vb::OKOnly,
                                    QStringLiteral("Inicio de sesión"));
    });
}

void frmLogin::cmdCancel_Click() {
    Guarded("frmLogin.cmdCancel_Click", [&] {
        Ok = false;
        hide();
    });
}

// Esc and the close box leave the same way as Cancelar.
void frmLogin::reject() {
    // Ok is reset before the base class closes the dialog, so every exit other than an accepted
    // login leaves it false.
    Ok = false;
    QDialog::reject();
}
