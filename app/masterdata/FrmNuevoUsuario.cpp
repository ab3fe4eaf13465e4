/*
 * Builds the user dialog: a framed grid of name, a password box prepared by CajaContrasena and a
 * hidden check box. It is used as built for a new user, or for editing after PrepararEdicion,
 * which sets m_edicion, changes the caption and the password help, and shows the check box.
 * aceptar checks the name with NombreUsuario::MotivoNoAdmisible and the length with
 * PasswordHash::DemasiadoLarga. When the password changes and is not being taken away, aceptar
 * then asks for it again in FrmChkPass before calling Aceptar. The caller can read Edicion and
 * CambiaContrasena to decide what to store.
 */
#include "FrmNuevoUsuario.h"

#include "CajaContrasena.h"
#include "Prompter.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "data/program/NombreUsuario.h"
#include "data/program/PasswordHash.h"
#include "widgets/FrmChkPass.h"
#include "widgets/Module1Ventanas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sizes below are in twips, divided by this to get pixels (1440 twips per inch over 96 pixels per
// inch).
constexpr int kTwips = 15;
// Help text of the password box for a new user; PrepararEdicion replaces it with the editing text.
const QString kAyudaNueva = QStringLiteral("Introduzca la Contraseña del usuario");
const QString kAyudaEdicion = QStringLiteral("Déjela en blanco para conservar la Contraseña actual del usuario");
}  // namespace

FrmNuevoUsuario::FrmNuevoUsuario(QWidget* parent)
    : FichaDialog(QStringLiteral("FrmNuevoUsuario"), QStringLiteral("Nuevo Usuario"), parent) {
    Frame1 = new QGroupBox(QStringLiteral("Datos del Usuario:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblLabels_0 = Etiqueta(QStringLiteral("Nombre:"), QStringLiteral("lblLabels_0"), Frame1);
    txtfields_0 = Caja(QStringLiteral("txtfields_0"), QStringLiteral("Introduzca un Nombre para Identificar la cuenta"), Frame1);
    // 2700/15 = 180 pixels.
    txtfields_0->setMinimumWidth(2700 / kTwips);
    lblLabels_1 = Etiqueta(QStringLiteral("Contraseña:"), QStringLiteral("lblLabels_1"), Frame1);
    txtfields_1 = Caja(QStringLiteral("txtfields_1"), kAyudaNueva, Frame1);
    CajaContrasena::Preparar(txtfields_1);
    // A longer password is refused on Aceptar rather than cut while it is typed or pasted.
    txtfields_1->setMaxLength(32767);
    chkSinContrasena = new QCheckBox(QStringLiteral("&Quitar la contraseña"), Frame1);
    chkSinContrasena->setObjectName(QStringLiteral("chkSinContrasena"));
    chkSinContrasena->setToolTip(QStringLiteral("El usuario entrará sin contraseña"));
    // Hidden for a new user; only PrepararEdicion shows it.
    chkSinContrasena->hide();
    lblLabels_0->setBuddy(txtfields_0);
    lblLabels_1->setBuddy(txtfields_1);

    auto* campos = new QGridLayout(Frame1);
    campos->setHorizontalSpacing(10);
    campos->addWidget(lblLabels_0, 0, 0);
    campos->addWidget(txtfields_0, 0, 1);
    campos->addWidget(lblLabels_1, 1, 0);
    campos->addWidget(txtfields_1, 1, 1);
    campos->addWidget(chkSinContrasena, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Frame1);
    layout->addLayout(FilaBotones());
    setTabOrder(txtfields_0, txtfields_1);
    setTabOrder(txtfields_1, chkSinContrasena);
    setTabOrder(chkSinContrasena, cmdCancelar);
    setTabOrder(cmdCancelar, CmdAceptar);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    // Checking empties and disables the password box. Unchecking only enables it again, so the box
    // stays empty and, while editing, keeps the stored password unless something is typed.
    connect(chkSinContrasena, &QCheckBox::toggled, this, [this](bool sin) {
        if (sin) txtfields_1->clear();
        txtfields_1->setEnabled(!sin);
    });
    Form_Load();
}

void FrmNuevoUsuario::Form_Load() {
    setProperty("HelpContextID", 20);
    Ajustar();
}

void FrmNuevoUsuario::PrepararEdicion(const QString& nombre) {
    // Stays true for the dialog's lifetime; nothing turns it back off.
    m_edicion = true;
    setWindowTitle(QStringLiteral("Editar Usuario"));
    txtfields_0->setText(nombre);
    txtfields_1->clear();
    txtfields_1->setPlaceholderText(QStringLiteral("(sin cambios)"));
    txtfields_1->setToolTip(kAyudaEdicion);
    chkSinContrasena->show();
    // Ajustar runs again now that the check box is shown.
    Ajustar();
}

// Example: editing, box left empty, check box clear: all three terms are false, so the stored
// password stays and aceptar asks for no confirmation.
bool FrmNuevoUsuario::CambiaContrasena() const { return !m_edicion || chkSinContrasena->isChecked() || !txtfields_1->text().isEmpty(); }

void FrmNuevoUsuario::CmdAceptar_Click() {
    Guarded("FrmNuevoUsuario.CmdAceptar_Click", [&] { aceptar(); });
}

void FrmNuevoUsuario::aceptar() {
    Prompter& p = Prompter::instance();
    // The user's own settings are kept under its name: a name of blanks alone, one that falls on
    // a shared section or nests inside another would mix them up, and deleting the user would
    // delete them; a name the settings file reads back as a comment would be lost.
    if (const QString motivo = NombreUsuario::MotivoNoAdmisible(txtfields_0->text()); !motivo.isEmpty()) {
        p.MsgBox(motivo, Vb::OKOnly, Validacion);
        Module1::SeleccionaTodo(txtfields_0);
        return;
    }
    // The length is tested on whatever the box holds, before any confirmation is asked for.
    if (PasswordHash::DemasiadoLarga(txtfields_1->text())) {
        p.MsgBox(PasswordHash::AvisoDemasiadoLarga(), Vb::OKOnly, Validacion);
        Module1::SeleccionaTodo(txtfields_1);
        return;
    }
    // Taking the password away leaves nothing to confirm.
    if (CambiaContrasena() && !chkSinContrasena->isChecked()) {
        FrmChkPass confirmacion(this);
        confirmacion.exec();
        // The result of exec is not looked at; only the text left in the confirmation's Pass box
        // counts, compared exactly with the password box. A new user with an empty password must
        // therefore confirm an empty one too.
        if (confirmacion.Pass->text() != txtfields_1->text()) {
            p.MsgBox(QStringLiteral("La Contraseña no coincide. Introdúzcala de nuevo"), Vb::OKOnly, Validacion);
            // On a mismatch nothing is accepted; the next Aceptar shows the confirmation again.
            Module1::SeleccionaTodo(txtfields_1);
            return;
        }
    }
    Aceptar();
}
