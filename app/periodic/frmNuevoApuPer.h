#pragma once
// frmNuevoApuPer: the dialog "Introducción de Apuntes Periódicos" in which the user describes one
// series of scheduled payments: the first payment's date, the concept, description, amount,
// account and notes every payment shares, the cadence between payments and their number. It is
// the entry dialog with the cadence and the count added and one accept button; it writes nothing.
// The caller creates a fresh one, loads it, reads CancelarCarga, presets it, shows it modal and,
// once Ok is set, writes the series.

#include "journal/frmNuevoApunte.h"

class QLabel;
class QComboBox;

class frmNuevoApuPer : public frmNuevoApunte {
    Q_OBJECT
public:
    explicit frmNuevoApuPer(QWidget* parent = nullptr);

    // The entry dialog's loading, with the cadence list filled ("Mensual" chosen).
    void Form_Load() override;

    // What the caller reads once Ok is set: the cadence's position in its list and the number of
    // payments, a whole number from 1 to the most a series holds.
    int Periodicidad() const;
    int Pagos() const { return m_pagos; }

    // Event procedures.
    void TxtPagos_KeyPress(QKeyEvent* event, bool& descartar);
    void cmdCalculadora_Click() override;

    // Controls added to the entry dialog's.
    QLabel* Label1;
    QLineEdit* TxtPagos;
    QLabel* Label2;
    QComboBox* CmbCadencia;

protected:
    bool Validar() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_pagos = 0;
};
