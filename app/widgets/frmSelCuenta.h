#pragma once
// frmSelCuenta: asks for one of the existing accounts (the imports use it to know where their
// entries go). One instance serves the whole run; its list is read afresh each time it is shown,
// so accounts created meanwhile are offered. The caller shows it with exec(), reads Ok() and, when
// set, takes the account name from the text of CmbCuentas.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmSelCuenta : public QDialog {
    Q_OBJECT
public:
    static frmSelCuenta& instance();

    // True when Aceptar was pressed while there were accounts to choose from; False when there
    // were none, or the dialog was closed with its close box.
    bool Ok() const { return m_ok; }

    // Whether the household has an account to choose; when it has none, the user is told so (the
    // chooser's own message), and whatever needed an account ends there.
    static bool HayCuentas();

    QLabel* Label1;
    QComboBox* CmbCuentas;
    QPushButton* CmdAceptar;

    // Reads the accounts again, then shows the dialog modal. With no account the user is told so and
    // the dialog is not shown: an empty list offers nothing to choose (Ok stays False). A reading
    // that fails is not answered here: the error reaches the caller and the dialog is not shown.
    int exec() override;
    void CmdAceptar_Click();

    // Esc and the close box.
    void reject() override;

private:
    explicit frmSelCuenta(QWidget* parent = nullptr);
    void Form_Load();

    bool m_ok = false;
    bool m_sinCuentas = false;
};
