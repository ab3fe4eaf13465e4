#pragma once
// FrmCuentas2: the household's bank accounts, with their current balance in the main currency and,
// when it is in use, in the alternative one; filtered by type, added, edited and deleted. One
// window serves the whole run: the main menu shows it modeless, the account buttons of the entry,
// periodic-entry, transfer and import dialogs show it modal so that an account can be added in the
// middle of an entry (the dialog then reloads its own list of accounts). When a dialog asks for it
// while the menu's window is open, a fresh window takes its place as the shared one.

#include "MasterDataForm.h"
#include "data/ledger/NombreGuardado.h"

class FrmCuentas2 : public MasterDataForm {
    Q_OBJECT
public:
    // The one window of the run, created on first use (not loaded until shown).
    static FrmCuentas2& instance();
    // Shown and not closed since.
    static bool isLoaded();
    // Closes the window (saving its state) and lets it go; the next use starts a new one.
    static void Descargar();

    // Main menu "Cuentas...": loads the window when needed and shows it, or brings it to the front.
    static void AbrirDesdeMenu();
    // Account button of a dialog: shows the window modal and returns when the user closes it.
    // While the menu's window is open, a fresh window is shown instead and becomes the shared one.
    static void MostrarDesdeDialogo();

    void FormatearGrid() override;
    void LlenarGrid() override;
    // Shows the alternative-currency column when that currency is in use, hides it otherwise.
    void MostrarMonedaAlternativa();
    // After the currency options changed: the captions, the alternative column and the balances
    // in the new formats and factor, at once, each balance column as wide as its figures need.
    void MostrarMonedas();
    void cmdNuevo() override;
    void CmdEditar() override;
    void cmdBorrar() override;
    // The accounts as the grid shows them (its filter and order), with the alternative balance only
    // while that currency is in use.
    void ImprimirCuentas();

protected:
    void Imprimir() override { ImprimirCuentas(); }
    QStringList TiposFiltro() const override;
    int ColumnaNotas() const override;
    int ColumnaRelleno() const override;
    void AntesDeLlenar() override { MostrarMonedaAlternativa(); }

private:
    FrmCuentas2();
    // Tells the user what keeps the row from being deleted; false when nothing does.
    static bool Impedido(NombreGuardado::Impedimento impedimento);
    // The captions of the two balance columns, with the currency symbols.
    void CabecerasDeMoneda();
};
