#pragma once
// frmTraspasosPer: the dialog "Traspasos Periódicos Entre Cuentas" in which the user describes a
// series of transfers between two of the household's accounts: the first payment's origin and
// destination dates and accounts, the amount of each payment, a description, notes, the cadence
// and the number of payments. It is the transfer dialog with the count and the cadence added; it
// writes nothing. The series starts on the origin and destination dates: the dialog has no first-
// payment date of its own.

#include "journal/frmTraspasos.h"

class QLabel;

class frmTraspasosPer : public frmTraspasos {
    Q_OBJECT
public:
    explicit frmTraspasosPer(QWidget* parent = nullptr);

    // The transfer dialog's loading, with the cadence list filled ("Mensual" chosen).
    void Form_Load() override;

    // What the caller reads once Ok is set, beyond the transfer dialog's fields: the cadence's
    // position in its list and the number of payments, a whole number from 1 to the most a series
    // holds.
    int Periodicidad() const;
    int Pagos() const { return m_pagos; }

    // Controls added to the transfer dialog's.
    QLabel* Label1;
    QLineEdit* TxtPagos;
    QLabel* Label2;
    QComboBox* CmbCadencia;

protected:
    bool ValidarPagos() override;
    // The added row is measured once the dialog is polished: the size is fixed again on showing.
    void showEvent(QShowEvent* event) override;

private:
    int m_pagos = 0;
};
