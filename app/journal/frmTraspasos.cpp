/*
 * Builds and runs the transfer dialog: the constructor lays out an origin frame (date,
 * description, amount, account, notes) and a destination frame (date, account), chains the tab
 * order and wires each button to its event procedure. Form_Load must run before the dialog is
 * shown: it fills both account lists and bounds both date pickers to the active fiscal year, or
 * sets the cancel flag. Acceptance runs Validar, whose checks stop at the first failure; only when
 * all pass is m_ok set and the dialog hidden, so the caller reads the fields and Importe
 * afterwards. A derived dialog reuses the protected constructor, the origin grid and ValidarPagos,
 * and calls Ajustar again after adding its rows.
 */
#include "frmTraspasos.h"

#include "frmNuevoApunte.h"
#include "widgets/ControlesDialogo.h"

#include "Clock.h"
#include "Prompter.h"
#include "VbError.h"
#include "data/ledger/ModCuentas.h"
#include "data/ledger/NombreGuardado.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "masterdata/FrmCuentas2.h"
#include "widgets/DatePicker.h"
#include "widgets/ListaAlDia.h"
#include "widgets/Module1Ventanas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Twips per pixel, used to turn a size given in twips into pixels: 5655 twips in Ajustar become a
// minimum width of 5655 / 15 = 377 pixels.
constexpr int kTwips = 15;
const QString kAyudaCuenta = QStringLiteral("Seleccione la Cuenta a la que se refiere la transacción");

// Both account lists are built here, so they share the same help text.
QComboBox* listaCuentas(const QString& nombre, QWidget* padre) { return ControlesDialogo::ListaNombres(nombre, kAyudaCuenta, padre); }

// Refusals made while accepting carry the exclamation icon; the message about too few accounts in
// Form_Load has none.
void aviso(const QString& texto) { Prompter::instance().MsgBox(texto, Vb::OKOnly | Vb::Exclamation); }
}  // namespace

frmTraspasos::frmTraspasos(QWidget* parent)
    : frmTraspasos(QStringLiteral("frmTraspasos"), QStringLiteral("Traspasos Entre Cuentas"), parent) {}

// The public constructor delegates here with the dialog's own name; the object name set here is
// what proc prefixes to each procedure name.
frmTraspasos::frmTraspasos(const QString& nombre, const QString& titulo, QWidget* parent) : QDialog(parent) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    FraDatosEnvio = new QGroupBox(QStringLiteral("Datos del Origen del Traspaso:"), this);
    FraDatosEnvio->setObjectName(QStringLiteral("FraDatosEnvio"));
    FraDestino = new QGroupBox(QStringLiteral("Datos del Destino del Traspaso:"), this);
    FraDestino->setObjectName(QStringLiteral("FraDestino"));
    // The order of this table gives lblLabels its indices: 0 to 4 are the origin rows and 5 and 6
    // the destination rows, as the grid rows below take them.
    const struct {
        const char* texto;
        QGroupBox* marco;
    } etiquetas[] = {{"Fecha:", FraDatosEnvio}, {"Descripción:", FraDatosEnvio}, {"Importe:", FraDatosEnvio}, {"Cuenta:", FraDatosEnvio},
                     {"Notas:", FraDatosEnvio}, {"Fecha:", FraDestino},          {"Cuenta:", FraDestino}};
    int anchoEtiqueta = 0;
    for (const auto& e : etiquetas) {
        auto* l = new QLabel(QString::fromUtf8(e.texto), e.marco);
        // Each name is numbered before the label is appended, so the labels are named lblLabels_0
        // to lblLabels_6 in table order.
        l->setObjectName(QStringLiteral("lblLabels_") + QString::number(lblLabels.size()));
        anchoEtiqueta = std::max(anchoEtiqueta, l->sizeHint().width());
        lblLabels << l;
    }
    // Both frames' fields start at the same distance from the left.
    for (QLabel* l : lblLabels) l->setMinimumWidth(anchoEtiqueta);

    for (int i = 0; i < 2; ++i) {
        QGroupBox* marco = i == 0 ? FraDatosEnvio : FraDestino;
        cmdHoy[i] = ControlesDialogo::Imagen(QStringLiteral("cmdHoy_") + QString::number(i), QStringLiteral("ejercicio"),
                                             QStringLiteral("Ir a hoy"), marco);
        cmdCuenta[i] =
            ControlesDialogo::Imagen(QStringLiteral("cmdCuenta_") + QString::number(i), QStringLiteral("cuentas"), QString(), marco);
    }
    dtOrigen = new DatePicker(FraDatosEnvio);
    dtOrigen->setObjectName(QStringLiteral("dtOrigen"));
    txtDescripcion = ControlesDialogo::Descripcion(FraDatosEnvio);
    txtImporte = ControlesDialogo::Importe(FraDatosEnvio);
    cmdCalculadora = ControlesDialogo::Imagen(QStringLiteral("cmdCalculadora"), QStringLiteral("calc"), QString(), FraDatosEnvio);
    cmbCuentaOrigen = listaCuentas(QStringLiteral("cmbCuentaOrigen"), FraDatosEnvio);
    txtNotas = ControlesDialogo::Notas(FraDatosEnvio);
    dtDestino = new DatePicker(FraDestino);
    dtDestino->setObjectName(QStringLiteral("dtDestino"));
    cmbCuentaDestino = listaCuentas(QStringLiteral("cmbCuentaDestino"), FraDestino);

    // The origin grid is kept in m_origen so a derived dialog can add rows after row 4.
    auto* origen = m_origen = new QGridLayout(FraDatosEnvio);
    ControlesDialogo::Fila(origen, 0, lblLabels[0], dtOrigen, cmdHoy[0]);
    ControlesDialogo::Fila(origen, 1, lblLabels[1], txtDescripcion, nullptr, true);
    ControlesDialogo::Fila(origen, 2, lblLabels[2], txtImporte, cmdCalculadora);
    ControlesDialogo::Fila(origen, 3, lblLabels[3], cmbCuentaOrigen, cmdCuenta[0]);
    ControlesDialogo::Fila(origen, 4, lblLabels[4], txtNotas, nullptr, true);
    auto* destino = new QGridLayout(FraDestino);
    ControlesDialogo::Fila(destino, 0, lblLabels[5], dtDestino, cmdHoy[1]);
    ControlesDialogo::Fila(destino, 1, lblLabels[6], cmbCuentaDestino, cmdCuenta[1]);
    // Both grids get the same spacing, and in both only columns 1 and 3 take extra width.
    for (QGridLayout* rejilla : {origen, destino}) {
        rejilla->setHorizontalSpacing(6);
        rejilla->setColumnStretch(1, 1);
        rejilla->setColumnStretch(3, 1);
    }

    CmdCancelar = ControlesDialogo::Texto(QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"),
                                          QStringLiteral("Cancela la introducción del Apunte"), this);
    CmdAceptar = ControlesDialogo::Texto(QStringLiteral("CmdAceptar"), QStringLiteral("Aceptar"),
                                         QStringLiteral("Acepta este apunte y sale de la ventana de introducción de apuntes"), this);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdCancelar);
    botones->addWidget(CmdAceptar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FraDatosEnvio);
    layout->addWidget(FraDestino);
    layout->addLayout(botones);

    // The tab order goes down the origin rows, then the destination rows, then the buttons; each
    // pair i, i+1 is chained, so these 14 widgets take 13 calls.
    QWidget* orden[] = {dtOrigen, cmdHoy[0], txtDescripcion, txtImporte,       cmdCalculadora, cmbCuentaOrigen, cmdCuenta[0],
                        txtNotas, dtDestino, cmdHoy[1],      cmbCuentaDestino, cmdCuenta[1],   CmdCancelar,     CmdAceptar};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    // The index is captured by value, so each of the two buttons reports its own index, 0 for
    // origin and 1 for destination.
    for (int i = 0; i < 2; ++i) {
        connect(cmdHoy[i], &QToolButton::clicked, this, [this, i] { cmdHoy_Click(i); });
        connect(cmdCuenta[i], &QToolButton::clicked, this, [this, i] { cmdCuenta_Click(i); });
    }
    connect(cmdCalculadora, &QToolButton::clicked, this, [this] { cmdCalculadora_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    Ajustar();
}

void frmTraspasos::Ajustar() {
    // A derived dialog adds rows after this dialog fixed its size: the layout is measured anew.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    // The height comes from the contents alone; the width is the contents' width or 377 pixels,
    // whichever is larger.
    setFixedSize(sizeHint().expandedTo(QSize(5655 / kTwips, 0)));
}

// For this dialog, proc("Form_Load") gives "frmTraspasos.Form_Load"; a derived dialog gets its own
// object name as the prefix.
QByteArray frmTraspasos::proc(const char* procedimiento) const {
    return (objectName() + QLatin1Char('.') + QLatin1String(procedimiento)).toUtf8();
}

// ---- Loading -----------------------------------------------------------------------------------

void frmTraspasos::Form_Load() {
    // The guard's name is built from the dialog's object name, so a derived dialog reports its
    // own.
    ProcGuard guard(proc("Form_Load").constData());
    setProperty("HelpContextID", HelpContextID);
    const QStringList cuentas = ModCuentas::Nombres();
    // With zero or one account the lists stay empty and the caller must not show the dialog;
    // Validar would refuse any single account anyway, since origin and destination must differ.
    if (cuentas.size() < 2) {
        Prompter::instance().MsgBox(QStringLiteral("Ha de Introducir al menos dos Cuentas para poder hacer traspasos entre cuentas"),
                                    Vb::OKOnly);
        m_cancelarCarga = true;
        return;
    }
    for (const QString& nombre : cuentas) {
        cmbCuentaOrigen->addItem(nombre);
        cmbCuentaDestino->addItem(nombre);
    }
    // Both lists start on the same first name, so accepting without changing one of them is
    // refused by the last check of Validar.
    cmbCuentaOrigen->setCurrentIndex(0);
    cmbCuentaDestino->setCurrentIndex(0);
    Module1::VigilarCombos({cmbCuentaOrigen, cmbCuentaDestino}, QStringLiteral("Cuentas"), QStringLiteral("NombreCUE"));
    // Both pickers accept only the first to the last day of the active fiscal year.
    const QDate primero(Module1::session().EjercicioActivo, 1, 1), ultimo(Module1::session().EjercicioActivo, 12, 31);
    dtOrigen->SetRange(primero, ultimo);
    dtDestino->SetRange(primero, ultimo);
    ControlesDialogo::Crecer(this);
}

// ---- Accepting and cancelling ------------------------------------------------------------------

Currency frmTraspasos::Importe() const { return frmNuevoApunte::LeerImporte(txtImporte->text()).value_or(Currency()).abs(); }

// The checks, in order; the first that fails is the only one the user hears of.
bool frmTraspasos::Validar() {
    // A date typed and not yet read (Aceptar reached by its access key) is read first.
    if (!DatePicker::ConfirmarEn(this)) return false;
    // Text that LeerImporte cannot read as a Spanish amount is refused before its size is checked.
    if (!frmNuevoApunte::LeerImporte(txtImporte->text())) {
        aviso(frmNuevoApunte::AvisoImporteNoNumerico());
        return false;
    }
    // This check runs only when the text parsed, so the optional holds a value here.
    if (!DataRules::ImporteAdmitido(*frmNuevoApunte::LeerImporte(txtImporte->text()))) {
        aviso(DataRules::TextoImporteMaximo());
        return false;
    }
    // The derived dialog's check comes after the amount checks and before the date order, so a bad
    // amount is reported first.
    if (!ValidarPagos()) return false;
    // Equal dates pass; only an origin later than the destination is refused.
    if (dtOrigen->Value() > dtDestino->Value()) {
        aviso(QStringLiteral("La Fecha Origen no puede ser posterior a la fecha de Destino"));
        return false;
    }
    // Only an empty description is refused: one of blanks is a description the user chose (the
    // entry dialog keeps such descriptions too).
    if (txtDescripcion->text().isEmpty()) {
        aviso(QStringLiteral("Tiene que introducir una descripción"));
        // The description is the only refused field that receives the focus.
        txtDescripcion->setFocus();
        return false;
    }
    // A list whose reading was given up at another program's lock is read again: an account
    // deleted meanwhile is never accepted.
    if (!ListaAlDia::Confirmar(cmbCuentaOrigen, &NombreGuardado::TextoCuentaDesaparecida)) return false;
    if (!ListaAlDia::Confirmar(cmbCuentaDestino, &NombreGuardado::TextoCuentaDesaparecida)) return false;
    // An index of -1 means the list is empty or has no entry chosen.
    if (cmbCuentaOrigen->currentIndex() < 0 || cmbCuentaDestino->currentIndex() < 0) {
        aviso(QStringLiteral("Tiene que elegir una Cuenta"));
        return false;
    }
    // The names are compared, not the indices.
    if (cmbCuentaOrigen->currentText() == cmbCuentaDestino->currentText()) {
        aviso(QStringLiteral("Las cuentas de origen y destino tienen que ser diferentes."));
        return false;
    }
    return true;
}

// When Validar fails the dialog stays open with everything as typed; the user has already been
// told why.
void frmTraspasos::CmdAceptar_Click() {
    Guarded(proc("CmdAceptar_Click").constData(), [&] {
        if (!Validar()) return;
        // m_ok is set before hide, so the caller sees it once the modal loop ends.
        m_ok = true;
        hide();
    });
}

void frmTraspasos::CmdCancelar_Click() {
    Guarded(proc("CmdCancelar_Click").constData(), [&] {
        // Both Cancel and reject leave m_ok false, so the caller treats Esc, the close box and
        // Cancel the same.
        m_ok = false;
        hide();
    });
}

void frmTraspasos::reject() {
    m_ok = false;
    QDialog::reject();
}

// ---- Picture buttons ---------------------------------------------------------------------------

void frmTraspasos::cmdHoy_Click(int Index) {
    Guarded(proc("cmdHoy_Click").constData(), [&] {
        // Only indices 0 and 1 exist; any other index does nothing.
        if (Index != 0 && Index != 1) return;
        try {
            (Index == 0 ? dtOrigen : dtDestino)->SetValue(Clock::instance().today());
        } catch (const VbError& e) {
            // Only a date outside the picker's range becomes a message, and that picker keeps its
            // date; any other error is rethrown to Guarded.
            if (e.number() != ErrNum::DateOutOfRange) throw;
            aviso(QStringLiteral("La Fecha de Hoy no pertenece al ejercicio actual."));
        }
    });
}

// The index is not used: either account button reloads both lists.
void frmTraspasos::cmdCuenta_Click(int) {
    Guarded(proc("cmdCuenta_Click").constData(), [&] {
        FrmCuentas2::MostrarDesdeDialogo();
        // Accounts may have been added, changed or deleted: both lists start again, alphabetical.
        Module1::CargarCombos({cmbCuentaOrigen, cmbCuentaDestino}, QStringLiteral("Cuentas"), QStringLiteral("NombreCUE"));
        ControlesDialogo::Crecer(this);
    });
}

void frmTraspasos::cmdCalculadora_Click() {
    // The calculator is only opened; no value from it is copied into the amount here.
    Guarded(proc("cmdCalculadora_Click").constData(), [&] { Module1::ActivarCalculadora(); });
}
