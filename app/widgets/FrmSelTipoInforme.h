#pragma once
// FrmSelTipoInforme: the small modal dialog in which the user chooses what a printed browse grid
// becomes: every movement in detail, or totals by concept, by account or by date. `TipoSel` is
// the index of the option clicked last (0 at the start). There is no cancel: only "Aceptar" ends
// the display, so a report always follows.

#include "DialogoSoloAceptar.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class FrmSelTipoInforme : public DialogoSoloAceptar {
    Q_OBJECT
public:
    explicit FrmSelTipoInforme(QWidget* parent = nullptr);

    qint16 TipoSel() const { return m_tipoSel; }

    QGroupBox* FraTipoGrafico;
    QRadioButton* Opt[4];
    QPushButton* CmdAceptar;

    void Opt_Click(int index);
    void CmdAceptar_Click();

private:
    qint16 m_tipoSel = 0;
};
