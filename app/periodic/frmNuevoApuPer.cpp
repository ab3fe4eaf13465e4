#include "frmNuevoApuPer.h"

#include "ControlesPeriodicos.h"

#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/DatePicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// The fields stand in the order of the tab keys: concept, description, first payment, number of
// payments with the cadence (the free row), amount, account, notes.
FilasApunte::Forma formaPeriodica() {
    using Fila = FilasApunte::Fila;
    FilasApunte::Forma forma;
    forma.marco = QStringLiteral("Datos del Apunte Periódico:");
    forma.etiquetaFecha = QStringLiteral("1er Pago:");
    forma.filas = {Fila::Concepto, Fila::Descripcion, Fila::Fecha, Fila::Propia, Fila::Importe, Fila::Cuenta, Fila::Notas};
    return forma;
}
}  // namespace

frmNuevoApuPer::frmNuevoApuPer(QWidget* parent)
    : frmNuevoApunte(QStringLiteral("frmNuevoApuPer"), QStringLiteral("Introducción de Apuntes Periódicos"), formaPeriodica(), parent) {
    // A chosen concept's description stands as it is, on loading as on every later choice, so
    // that the suffix " (1 de 12)" follows it with one blank.
    m_blancoTrasDescripcion = false;

    dtFecha->setToolTip(QStringLiteral("Seleccione la fecha del primer pago"));
    cmdCalculadora->setToolTip(QStringLiteral("Mostrar la Calculadora"));
    const ControlesPeriodicos::Controles c = ControlesPeriodicos::Crear(FraDatos);
    Label1 = c.Label1;
    TxtPagos = c.TxtPagos;
    Label2 = c.Label2;
    CmbCadencia = c.CmbCadencia;
    TxtPagos->installEventFilter(this);

    ControlesPeriodicos::Fila(m_filas.rejilla, m_filas.filaPropia, c);

    // One accept button, which Enter does not press.
    delete CmdSalir;
    CmdSalir = nullptr;
    CmdAceptar->setText(QStringLiteral("Aceptar"));
    CmdAceptar->setToolTip(QStringLiteral("Acepta este apunte y sale de la ventana de introducción de apuntes"));
    CmdAceptar->setDefault(false);

    const QList<QWidget*> orden = m_filas.OrdenTab({TxtPagos, CmbCadencia}) << CmdCancelar << CmdAceptar;
    for (qsizetype i = 0; i + 1 < orden.size(); ++i) setTabOrder(orden[i], orden[i + 1]);
    Ajustar(5535, 4455);
}

void frmNuevoApuPer::Form_Load() {
    ProcGuard guard(proc("Form_Load").constData());
    HelpContextID = 11;
    setProperty("HelpContextID", HelpContextID);
    m_cancelarCarga = false;
    if (!CargarConceptos(m_blancoTrasDescripcion)) return;
    if (!CargarCuentas()) return;
    ControlesPeriodicos::Cargar(CmbCadencia);
    LimitarFecha();
    m_cargado = true;
}

int frmNuevoApuPer::Periodicidad() const { return CmbCadencia->currentIndex(); }

bool frmNuevoApuPer::Validar() {
    if (!frmNuevoApunte::Validar()) return false;
    const std::optional<int> pagos = ControlesPeriodicos::ValidarPagos(TxtPagos, Periodicidad(), dtFecha->Value());
    if (!pagos) return false;
    m_pagos = *pagos;
    return true;
}

// A comma or a point typed into the number of payments never reaches it.
void frmNuevoApuPer::TxtPagos_KeyPress(QKeyEvent* event, bool& descartar) {
    descartar = event->text() == QLatin1String(",") || event->text() == QLatin1String(".");
}

bool frmNuevoApuPer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TxtPagos && event->type() == QEvent::KeyPress) {
        bool descartar = false;
        Guarded(proc("TxtPagos_KeyPress").constData(), [&] { TxtPagos_KeyPress(static_cast<QKeyEvent*>(event), descartar); });
        return descartar;
    }
    return frmNuevoApunte::eventFilter(watched, event);
}

// The calculator opens beside the dialog; the focus stays where it was.
void frmNuevoApuPer::cmdCalculadora_Click() {
    Guarded(proc("cmdCalculadora_Click").constData(), [&] { Module1::ActivarCalculadora(); });
}
