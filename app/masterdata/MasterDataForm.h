#pragma once
// MasterDataForm: what the accounts, concepts and users windows add to the browse frame: the
// record count with the filter state, the command toolbar, the filter by type (accounts and
// concepts), the loading sequence, and the two ways one window object is shown: modeless from the
// main menu, or modal from a button of a dialog, which reloads its own list once the window closes.
//
// Closing the window unloads it (its window state is saved) but keeps the object and its fields,
// so a window kept for the whole run loads again on its next showing with the filter it had.

#include "widgets/BrowseForm.h"

#include <QStringList>

class QComboBox;
class QLabel;

class MasterDataForm : public BrowseForm {
    Q_OBJECT
public:
    // The type the rows are filtered by; empty when unfiltered.
    QString Filtro;

    // Top bar.
    QWidget* PicElementos;
    QLabel* lblNumElem;
    QLabel* lblFiltrado;
    QWidget* PicCuentas = nullptr;  // the type filter (not in the users window)
    QComboBox* CmbTipoCON = nullptr;
    KeyToolBar* tbFltCuentas = nullptr;

    bool Cargado() const { return m_cargado; }
    void Form_Load();
    // Loads the window unless it is loaded, shows it modeless and brings it to the front.
    void Mostrar();
    // Shows the window modal and returns once it is closed. A window open modeless becomes modal.
    void MostrarModal();

    void tbFltCuentas_ButtonClick(const QString& key);
    // The type list's choice (its name on the error stack is the one the windows have always used).
    void CmbCuentas_Click();

protected:
    // `conFiltro`: the window filters its rows by type (the users window does not).
    MasterDataForm(const Perfil& perfil, bool conFiltro, QWidget* parent = nullptr);

    // The entries of the type list, read each time the window loads.
    virtual QStringList TiposFiltro() const { return {}; }
    // Between restoring the window state and the first fill.
    virtual void AntesDeLlenar() {}
    // The toolbar's "Imprimir": the window's own list.
    virtual void Imprimir() = 0;
    // The grid settings every window's FormatearGrid starts with: both scroll bars, scrolling while
    // the box is dragged, whole rows selected, one fixed row and column.
    void AjustesComunesGrid();
    // Starts a fill of `n` rows: the count and filter labels, the row count (one blank row when
    // there is nothing to show) and no colours or sort keys left from the last fill.
    void EmpezarLlenado(int n);
    // Ends a fill: Vacio, the first row selected across every column, the panels follow it.
    void TerminarLlenado(int n);
    // Asks before a row is deleted; true on Yes.
    static bool ConfirmarBorrado();
    // A row that another window took away meanwhile: the user is told and the grid refilled.
    void RegistroDesaparecido();

    // Lets a window kept for the whole run go: closed first (its state saved) when it is loaded.
    template <typename W>
    static void DescargarUnica(W*& ventana) {
        W* w = ventana;
        ventana = nullptr;
        if (!w) return;
        if (w->Cargado()) w->close();
        delete w;
    }

    bool ButtonClick(const QString& key) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AplicarFiltro();
    void AnularFiltro();
    void PintarFiltro();

    bool m_cargado = false;
};
