/*
 * Builds the program's one find dialog and answers its two buttons. instance() creates it on first
 * use, runs Form_Load once and keeps it for the rest of the run; isLoaded() tells whether that has
 * happened without creating it. Aceptar adds the typed text to cmbTexto's history, sets the result
 * read through Ok() and closes the dialog. Cancelar, Esc and the close box all clear that result
 * through one path. Because the object is only hidden, every widget keeps its state for the next
 * show.
 */
#include "frmBuscar.h"

#include "data/program/ErrorPolicy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Holds the single instance behind a function-local static, so it is null before first use and
// instance() and isLoaded() share the same pointer.
frmBuscar*& theDialog() {
    static frmBuscar* d = nullptr;
    return d;
}
}  // namespace

frmBuscar& frmBuscar::instance() {
    if (!theDialog()) {
        theDialog() = new frmBuscar();  // lives until the program ends
        // Form_Load runs here once, right after construction, and never again on later shows.
        theDialog()->Form_Load();
    }
    return *theDialog();
}

bool frmBuscar::isLoaded() { return theDialog() != nullptr; }

frmBuscar::frmBuscar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBuscar"));
    setWindowTitle(QStringLiteral("Buscar En"));
    setModal(true);

    FraDatos = new QGroupBox(QStringLiteral("Información de Búsqueda:"), this);
    FraDatos->setObjectName(QStringLiteral("FraDatos"));
    Label = new QLabel(QStringLiteral("Texto a Buscar:"), FraDatos);
    Label->setObjectName(QStringLiteral("Label"));
    cmbTexto = new QComboBox(FraDatos);
    cmbTexto->setObjectName(QStringLiteral("cmbTexto"));
    cmbTexto->setEditable(true);
    // With NoInsert, Enter in the editable box does not add the text by itself; CmdAceptar_Click
    // adds it, so each accepted search enters the list once.
    cmbTexto->setInsertPolicy(QComboBox::NoInsert);  // "Aceptar" keeps the history itself
    cmbTexto->setMinimumWidth(260);
    LblCampo = new QLabel(QStringLiteral("Campo en el que Buscar:"), FraDatos);
    LblCampo->setObjectName(QStringLiteral("LblCampo"));
    cmbCampo = new QComboBox(FraDatos);
    cmbCampo->setObjectName(QStringLiteral("cmbCampo"));
    Label->setBuddy(cmbTexto);
    LblCampo->setBuddy(cmbCampo);
    auto* datos = new QGridLayout(FraDatos);
    datos->addWidget(Label, 0, 0);
    datos->addWidget(cmbTexto, 0, 1);
    datos->addWidget(LblCampo, 1, 0);
    datos->addWidget(cmbCampo, 1, 1);
    datos->setColumnStretch(1, 1);

    FraOpciones = new QGroupBox(QStringLiteral("Opciones de Búsqueda:"), this);
    FraOpciones->setObjectName(QStringLiteral("FraOpciones"));
    chkDesdePrimero = new QCheckBox(QStringLiteral("Comenzar desde el Primer Registro"), FraOpciones);
    chkDesdePrimero->setObjectName(QStringLiteral("chkDesdePrimero"));
    chkDesdePrimero->setChecked(true);
    chkExacto = new QCheckBox(QStringLiteral("Buscar coincidencia Exacta"), FraOpciones);
    chkExacto->setObjectName(QStringLiteral("chkExacto"));
    auto* opciones = new QVBoxLayout(FraOpciones);
    opciones->addWidget(chkDesdePrimero);
    opciones->addWidget(chkExacto);

    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FraDatos);
    layout->addWidget(FraOpciones);
    layout->addLayout(botones);
    // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
}

void frmBuscar::Form_Load() {
    Guarded("frmBuscar.Form_Load", [&] { HelpContextID = 27; });
}

bool frmBuscar::Ok() const {
    ProcGuard guard("frmBuscar.Ok");
    return m_ok;
}

void frmBuscar::CmdAceptar_Click() {
    Guarded("frmBuscar.CmdAceptar_Click", [&] {
        // The history keeps every accepted text, repeated or empty ones too.
        const QString texto = cmbTexto->currentText();
        // Appending and then selecting the new last item makes the accepted text current, so the
        // next show opens with it in the box.
        cmbTexto->addItem(texto);
        cmbTexto->setCurrentIndex(cmbTexto->count() - 1);
        cmbTexto->setEditText(texto);
        // m_ok is set before the dialog closes, so Ok() already answers when exec() returns to the
        // caller.
        m_ok = true;
        hide();
        done(QDialog::Accepted);
    });
}

void frmBuscar::CmdCancelar_Click() {
    Guarded("frmBuscar.CmdCancelar_Click", [&] {
        m_ok = false;
        hide();
        done(QDialog::Rejected);
    });
}

// Esc and the close box count as "Cancelar".
void frmBuscar::reject() { CmdCancelar_Click(); }
