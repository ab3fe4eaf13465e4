/*
 * Turns the transfer dialog into one for a series of transfers. The constructor adds the payment
 * count and cadence controls to the origin frame and rebuilds that frame's rows around them.
 * Form_Load fills the cadence list only after the base loading has succeeded. ValidarPagos checks
 * the count and stores it for Pagos().
 */
#include "frmTraspasosPer.h"

#include "ControlesPeriodicos.h"
#include "widgets/ControlesDialogo.h"

#include "widgets/DatePicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

frmTraspasosPer::frmTraspasosPer(QWidget* parent)
    : frmTraspasos(QStringLiteral("frmTraspasosPer"), QStringLiteral("Traspasos Periódicos Entre Cuentas"), parent) {
    const ControlesPeriodicos::Controles c = ControlesPeriodicos::Crear(FraDatosEnvio);
    Label1 = c.Label1;
    TxtPagos = c.TxtPagos;
    Label2 = c.Label2;
    CmbCadencia = c.CmbCadencia;
    // Appended after the transfer dialog's own labels, so indices 0–4 used below still address
    // those, and the width alignment covers the new labels too.
    lblLabels << Label1 << Label2;

    // The origin frame from top to bottom: date, description, amount, number of payments with the
    // cadence beside it, account, notes.
    while (QLayoutItem* item = m_origen->takeAt(0)) delete item;
    // The layout items were deleted, not the widgets, so each widget is placed again here in its
    // new row.
    ControlesDialogo::Fila(m_origen, 0, lblLabels[0], dtOrigen, cmdHoy[0]);
    ControlesDialogo::Fila(m_origen, 1, lblLabels[1], txtDescripcion, nullptr, true);
    ControlesDialogo::Fila(m_origen, 2, lblLabels[2], txtImporte, cmdCalculadora);
    ControlesPeriodicos::Fila(m_origen, 3, c);
    ControlesDialogo::Fila(m_origen, 4, lblLabels[3], cmbCuentaOrigen, cmdCuenta[0]);
    ControlesDialogo::Fila(m_origen, 5, lblLabels[4], txtNotas, nullptr, true);
    // Both frames' fields start at the same distance from the left.
    int ancho = 0;
    for (QLabel* l : lblLabels) ancho = std::max(ancho, l->sizeHint().width());
    for (QLabel* l : lblLabels) l->setMinimumWidth(ancho);

    // Tab passes through the count and cadence between the calculator and the origin account,
    // matching their row order.
    setTabOrder(cmdCalculadora, TxtPagos);
    setTabOrder(TxtPagos, CmbCadencia);
    setTabOrder(CmbCadencia, cmbCuentaOrigen);
    Ajustar();
}

void frmTraspasosPer::Form_Load() {
    frmTraspasos::Form_Load();
    if (CancelarCarga()) return;  // the cadence list stays empty; the dialog is not shown
    ControlesPeriodicos::Cargar(CmbCadencia);
}

int frmTraspasosPer::Periodicidad() const { return CmbCadencia->currentIndex(); }

bool frmTraspasosPer::ValidarPagos() {
    const std::optional<int> pagos =
        ControlesPeriodicos::ValidarPagos(TxtPagos, Periodicidad(), std::max(dtOrigen->Value(), dtDestino->Value()));
    if (!pagos) return false;
    // Set only on success, so a refused count leaves Pagos() at its previous value.
    m_pagos = *pagos;
    return true;
}

void frmTraspasosPer::showEvent(QShowEvent* event) {
    Ajustar();
    frmTraspasos::showEvent(event);
}
