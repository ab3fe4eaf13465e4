#pragma once
// FrmNuevoUsuario: a program user typed in: name and password, the password typed a second time in
// the confirmation dialog. Stored
// passwords are never shown: when a user is edited the password box starts empty, and left empty
// it means "keep the password" (no confirmation is asked for then).

#include "FichaDialog.h"

class QGroupBox;

class FrmNuevoUsuario : public FichaDialog {
    Q_OBJECT
public:
    explicit FrmNuevoUsuario(QWidget* parent = nullptr);
    // Prepares the dialog for editing an existing user: the caption, and an empty password box
    // that keeps the stored password.
    void PrepararEdicion(const QString& nombre);
    bool Edicion() const { return m_edicion; }
    // Whether the password box gives the user a password: always for a new user; for an edit only
    // when the box is not empty.
    bool CambiaContrasena() const;

    QGroupBox* Frame1;
    QLabel* lblLabels_0;
    QLineEdit* txtfields_0;   // name
    QLabel* lblLabels_1;
    QLineEdit* txtfields_1;   // password

    void CmdAceptar_Click();
    void CmdCancelar_Click() { Cancelar(); }

private:
    void Form_Load();
    void aceptar();

    bool m_edicion = false;
};
