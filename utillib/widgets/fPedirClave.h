#pragma once
// The login prompt's dialog: a list of user names and a password box. Accept hides it with
// Cancelado false; Cancel, Esc or closing the window leave Cancelado true. The password box starts
// empty, shows "*" for each character, and selects its whole text when it gets the focus.

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class fPedirClave : public QDialog {
    Q_OBJECT
public:
    explicit fPedirClave(QWidget* parent = nullptr);

    bool Cancelado() const { return m_cancelado; }
    // True once the user has typed in the password box.
    bool ClaveTecleada() const { return m_tecleada; }

    QFrame* Shape1;
    QFrame* Shape2;
    QLabel* Label1_1;
    QComboBox* Combo1;
    QLabel* Label1_2;
    QLineEdit* TxtClave;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void TxtClave_GotFocus();

    bool m_cancelado = true;
    bool m_tecleada = false;
};
