#pragma once
// frmLogin: the optional login at start-up. It checks the typed name and password against the
// program's users (settings section "Usuarios": the name in its one form → salted hash of the
// password) without touching the database, which is not open yet. Names compare in their one form
// (the blanks around them dropped, without regard to case: ModUsuarios::Acceso), passwords without
// regard to case.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // True once Aceptar accepted a user; False after Cancelar or any other way of closing.
    bool Ok = false;

    QLabel* lblLabels_0;
    QLineEdit* txtUserName;  // prefilled with the name of the system account
    QLabel* lblLabels_1;
    QLineEdit* txtPassword;
    QPushButton* cmdCancel;
    QPushButton* cmdOK;

    void cmdOK_Click();
    void cmdCancel_Click();

    // The name of the account the program runs under ("" when the system gives none).
    static QString NombreCuentaSistema();

protected:
    void reject() override;

private:
    void Form_Load();
};
