#pragma once
// FrmUsuarios3: the program's users (the optional logins): listed, added, renamed, given a new
// password and deleted. Passwords are never shown; each user's row carries a fixed mask. One
// window serves the whole run, shown modeless from the main menu.

#include "MasterDataForm.h"

class FrmUsuarios3 : public MasterDataForm {
    Q_OBJECT
public:
    // The one window of the run, created on first use (not loaded until shown).
    static FrmUsuarios3& instance();
    static bool isLoaded();
    // Closes the window (saving its state) and lets it go.
    static void Descargar();
    // Main menu "Mantenimiento de Usuarios...": loads the window when needed and shows it, or
    // brings it to the front.
    static void AbrirDesdeMenu();

    // What the password column shows for every user.
    static const QString Mascara;

    void FormatearGrid() override;
    void LlenarGrid() override;
    void cmdNuevo() override;
    void CmdEditar() override;
    void cmdBorrar() override;
    // The users' names in the order they are stored; nothing at all when there is no user.
    void ImprimirUsuarios();

protected:
    void Imprimir() override { ImprimirUsuarios(); }

protected:
    int ColumnaRelleno() const override;

private:
    FrmUsuarios3();
};
