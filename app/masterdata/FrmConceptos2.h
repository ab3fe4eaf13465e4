#pragma once
// FrmConceptos2: the accounting concepts that every entry, periodic entry and budget row refers to:
// listed, filtered by type, added (each with its twelve monthly budget rows for the active year),
// edited and deleted. The system concept "TRASPASO" cannot be edited; no special concept and no
// concept in use can be deleted. The main menu opens a new window each time; the concept buttons of
// the entry, periodic-entry and import dialogs show one shared window modal (the dialog then
// reloads its own list of concepts).

#include "MasterDataForm.h"
#include "data/ledger/NombreGuardado.h"

class FrmConceptos2 : public MasterDataForm {
    Q_OBJECT
public:
    // Main menu "Conceptos Contables...": a new window, shown modeless, which goes when closed.
    static FrmConceptos2* AbrirDesdeMenu();
    // Concept button of a dialog: the shared window, modal; returns when the user closes it.
    static void MostrarDesdeDialogo();
    // The window the dialogs share, created on first use.
    static FrmConceptos2& compartida();
    // Closes the shared window (saving its state) and lets it go.
    static void Descargar();
    // Closes every concepts window, those of the menu and the shared one (when the program ends).
    static void CerrarTodas();

    void FormatearGrid() override;
    void LlenarGrid() override;
    void cmdNuevo() override;
    void CmdEditar() override;
    void cmdBorrar() override;
    // Every concept, whatever the grid shows, grouped by type and sorted by name.
    void ImprimirConceptos();

protected:
    void Imprimir() override { ImprimirConceptos(); }
    QStringList TiposFiltro() const override;
    int ColumnaNotas() const override;
    int ColumnaRelleno() const override;

private:
    FrmConceptos2();
    // Tells the user what keeps the row from being deleted; false when nothing does.
    static bool Impedido(NombreGuardado::Impedimento impedimento);
};
