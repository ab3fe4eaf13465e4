#pragma once
// FrmNuevoUsuario: a program user typed in: name and password, the password typed a second time in
// the confirmation dialog. Stored passwords are never shown: when a user is edited the password box
// starts empty, and left empty it means "keep the password" (no confirmation is asked for then);
// the box "Quitar la contraseña" leaves the user without one.

#include "FichaDialog.h"

class QCheckBox;
class QGroupBox;

class FrmNuevoUsuario : public FichaDialog {
    Q_OBJECT
public:
    explicit FrmNuevoUsuario(QWidget* parent = nullptr);
    // Prepares the dialog for editing an existing user: the caption, and an empty password box
    // that keeps the stored password.
    void PrepararEdicion(const QString& nombre);
    bool Edicion() const { return m_edicion; }
    // Whether the user gets the password of the box: always for a new user; for an edit when the
    // box is not empty, or when the password is taken away (the box is then empty).
    bool CambiaContrasena() const;

    QGroupBox* Frame1;
    QLabel* lblLabels_0;
    QLineEdit* txtfields_0;  // name
    QLabel* lblLabels_1;
    QLineEdit* txtfields_1;       // password
    QCheckBox* chkSinContrasena;  // editing only: the user is left without a password

    void CmdAceptar_Click();
    void CmdCancelar_Click() { Cancelar(); }

private:
    void Form_Load();
    void aceptar();

    bool m_edicion = false;
};
