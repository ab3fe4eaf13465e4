#pragma once
// FrmNuevaCuenta: one account typed in: name, number, type and notes. It checks that the name is
// not empty and, for a current account, that the number has the account-code layout and right
// check digits (a warning the user may overrule); the number can also be checked on demand. It
// writes nothing: the caller reads the boxes once `Ok` is set.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmNuevaCuenta : public QDialog {
    Q_OBJECT
public:
    explicit FrmNuevaCuenta(QWidget* parent = nullptr);

    // True once Aceptar accepted the data; False after Cancelar or any other way of closing.
    bool Ok() const { return m_ok; }
    // Selects the stored type of an account being edited (kept even if it is not one of the six).
    void PonerTipo(const QString& tipo);

    QGroupBox* Frame1;
    QLabel* lblLabels_0;
    QLineEdit* txtfields_0;        // name
    QLabel* lblLabels_1;
    QLineEdit* txtfields_1;        // number
    QPushButton* cmdChequear;
    QLabel* lbl;
    QComboBox* cmbTipocuenta;
    QLabel* lblLabels_2;
    QPlainTextEdit* txtfields_2;   // notes
    QPushButton* cmdCancelar;
    QPushButton* CmdAceptar;

    void CmdAceptar_Click();
    void cmdChequear_Click();
    void CmdCancelar_Click();

    // Esc and the close box.
    void reject() override;

private:
    void Form_Load();
    void aceptar();

    bool m_ok = false;
};
