#pragma once
// FrmPresup2: the window "Presupuestos" with the budget deviation of the active fiscal year: one
// row per budgeted concept with its actual figure and its budget to date, blue while the actual is
// below the budget and red once it has reached it. A browse window without new, edit or delete: it
// moves, finds, filters by concept type, prints its rows and charts them against the budget.

#include "widgets/BrowseForm.h"

class QComboBox;
class QLabel;

class FrmPresup2 : public BrowseForm {
    Q_OBJECT
public:
    FrmPresup2();
    ~FrmPresup2() override;

    // Main menu "Ver Desviación del Presupuesto...": a fresh window, modal; returns once it is closed.
    static void Abrir();

    // The type the rows are filtered by ("INGRESO" or "GASTO"); empty when unfiltered.
    QString Filtro;

    QWidget* PicElementos;
    QLabel* lblNumElem;
    QLabel* lblFiltrado;
    QWidget* PicCuentas;
    QComboBox* CmbTipoCON;
    KeyToolBar* tbFltCuentas;

    void Form_Load();
    // Whether the last Form_Load ended with the rows read (not given up at another program's lock).
    bool Cargada() const { return m_cargada; }
    void FormatearGrid() override;
    void LlenarGrid() override;
    void tbFltCuentas_ButtonClick(const QString& key);
    void CmbCuentas_Click();
    void ImprimirPresupuesto();
    void MostrarGrafico();

protected:
    bool ButtonClick(const QString& key) override;
    bool TeclaEnGrid(int) override { return false; }

private:
    void PintarFiltro();

    bool m_cargada = false;
};
