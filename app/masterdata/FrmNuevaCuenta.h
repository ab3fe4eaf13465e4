#pragma once
// FrmNuevaCuenta: one account typed in: name, number, type and notes. It checks that the name is
// not empty and, for a current account, that the number has the account-code layout and right
// check digits (a warning the user may overrule); the number can also be checked on demand.

#include "FichaDialog.h"

class QGroupBox;
class QPlainTextEdit;

class FrmNuevaCuenta : public FichaDialog {
    Q_OBJECT
public:
    explicit FrmNuevaCuenta(QWidget* parent = nullptr);

    // Selects the stored type of an account being edited (kept even if it is not one of the six).
    void PonerTipo(const QString& tipo) { PonerTipoEn(cmbTipocuenta, tipo); }

    QGroupBox* Frame1;
    QLabel* lblLabels_0;
    QLineEdit* txtfields_0;  // name
    QLabel* lblLabels_1;
    QLineEdit* txtfields_1;  // number
    QPushButton* cmdChequear;
    QLabel* lbl;
    QComboBox* cmbTipocuenta;
    QLabel* lblLabels_2;
    QPlainTextEdit* txtfields_2;  // notes

    void CmdAceptar_Click();
    void cmdChequear_Click();
    void CmdCancelar_Click() { Cancelar(); }

private:
    void Form_Load();
    void aceptar();
};
