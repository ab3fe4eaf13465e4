/*
 * A modal dialog with one password box and an Aceptar button, built on DialogoSoloAceptar set to
 * close only after acceptance. The box is prepared through CajaContrasena::Preparar. Form_Load
 * then records a help context and freezes the dialog at its laid-out size, and CmdAceptar_Click
 * only accepts, leaving the reading of Pass to the caller.
 */
#include "FrmChkPass.h"

#include "CajaContrasena.h"

#include "data/program/ErrorPolicy.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmChkPass::FrmChkPass(QWidget* parent) : DialogoSoloAceptar(CierreVentana::SoloTrasAceptar, parent) {
    setObjectName(QStringLiteral("FrmChkPass"));
    setWindowTitle(QStringLiteral("Validación"));

    Frame = new QGroupBox(QStringLiteral("Comprobación de Contraseña:"), this);
    Frame->setObjectName(QStringLiteral("Frame"));
    lblLabels = new QLabel(QStringLiteral("Contraseña:"), Frame);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    Pass = new QLineEdit(Frame);
    Pass->setObjectName(QStringLiteral("Pass"));
    CajaContrasena::Preparar(Pass);
    Pass->setMinimumWidth(180);
    lblLabels->setBuddy(Pass);
    // Not the default button: Enter in the box does not close the dialog (Alt+A does).
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Both flags are cleared: an auto-default button becomes the default while it has focus, and
    // Enter would then press it.
    CmdAceptar->setAutoDefault(false);
    CmdAceptar->setDefault(false);

    auto* inFrame = new QHBoxLayout(Frame);
    inFrame->addWidget(lblLabels);
    inFrame->addWidget(Pass, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Frame);
    layout->addLayout(buttons);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    // Runs after the layout is complete, so adjustSize measures every widget.
    Form_Load();
}

void FrmChkPass::Form_Load() {
    Guarded("FrmChkPass.Form_Load", [&] {
        // Stored as a dynamic property on the dialog, with the value 20.
        setProperty("HelpContextID", 20);
        adjustSize();
        // The size just computed becomes fixed, so the window cannot be resized.
        setFixedSize(size());
    });
}

void FrmChkPass::CmdAceptar_Click() {
    Guarded("FrmChkPass.CmdAceptar_Click", [&] { accept(); });
}
