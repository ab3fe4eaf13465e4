/*
 * Builds the count band and command toolbar shared by the master-data windows and runs their load,
 * fill and filter steps. Form_Load formats the grid, restores the saved window state, calls
 * AntesDeLlenar and fills, in that order, then sets the loaded flag. Mostrar loads only while that
 * flag is false, and closeEvent clears it, so each showing after a close loads again. Subclasses
 * fill between EmpezarLlenado and TerminarLlenado, which keep the count labels, Vacio and the
 * selection in step. Filtro is kept across a close and sets the type combo on the next load.
 */
#include "MasterDataForm.h"

#include "Prompter.h"
#include "data/program/ErrorPolicy.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

MasterDataForm::MasterDataForm(const Perfil& perfil, bool conFiltro, QWidget* parent) : BrowseForm(perfil, parent) {
    // Record count and filter state.
    AddCountBand(PicElementos, lblNumElem, lblFiltrado);

    // Commands.
    AddToolButtons({
        {"MoveFirst", "Ir al Primer Registro", "go-first", QStyle::SP_MediaSkipBackward},
        {"MovePrevious", "Ir al elemento anterior", "go-previous", QStyle::SP_MediaSeekBackward},
        {"MoveNext", "Ir al siguiente elemento", "go-next", QStyle::SP_MediaSeekForward},
        {"MoveLast", "Ir al último elemento", "go-last", QStyle::SP_MediaSkipForward},
        {nullptr, nullptr, nullptr, 0},
        {"Nuevo", "Añadir un Elemento", "document-new", QStyle::SP_FileIcon},
        {"Editar", "Editar el Elemento Seleccionado", "document-properties", QStyle::SP_FileDialogDetailedView},
        {"Borrar", "Borrar el Elemento Seleccionado", "edit-delete", QStyle::SP_TrashIcon},
        {nullptr, nullptr, nullptr, 0},
        {"Buscar", "Buscar", "edit-find", QStyle::SP_FileDialogContentsView},
        {"BuscarMas", "Buscar el siguiente elemento", "go-down-search", QStyle::SP_ArrowDown},
        {"Imprimir", "Imprimir", "document-print", QStyle::SP_FileDialogListView},
        {nullptr, nullptr, nullptr, 0},
        {"Cerrar", "Cerrar esta ventana", "window-close", QStyle::SP_DialogCloseButton},
    });
    // BuscarMas starts disabled, and Form_Load disables it again on each load.
    TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);

    // Filter by type.
    if (conFiltro) {
        // The filter widgets exist only when conFiltro is set, which is why Form_Load checks
        // CmbTipoCON for null.
        AddTypeFilterBand(PicCuentas, CmbTipoCON, tbFltCuentas, QStringLiteral("Aplica el Filtro a los registros"),
                          QStringLiteral("Anula el Filtro a los registros"), true);
        // Both handlers run through Evento under the names used on the error stack.
        connect(tbFltCuentas, &KeyToolBar::ButtonClick, this,
                [this](const QString& key) { Evento("tbFltCuentas_ButtonClick", [&] { tbFltCuentas_ButtonClick(key); }); });
        connect(CmbTipoCON, &QComboBox::currentIndexChanged, this, [this] { Evento("CmbCuentas_Click", [&] { CmbCuentas_Click(); }); });
    }
}

// ---- Loading and showing -----------------------------------------------------------------------

void MasterDataForm::Form_Load() {
    ProcGuard guard(proc("Form_Load"));
    HelpContextID = perfil().contextoAyuda;
    setProperty("HelpContextID", HelpContextID);
    if (CmbTipoCON) {
        // Signals are blocked so that clearing and refilling the list fire no CmbCuentas_Click.
        const QSignalBlocker quieto(CmbTipoCON);
        CmbTipoCON->clear();
        CmbTipoCON->addItems(TiposFiltro());
    }
    // The grid is formatted before RecuperarEstado receives it, and it is filled only after both
    // steps.
    FormatearGrid();
    Module1::RecuperarEstado(this, grdDataGrid);
    AntesDeLlenar();
    LlenarGrid();
    // Set only after the fill, so CmbCuentas_Click ignores any combo change made while loading.
    m_cargado = true;
    TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);
    if (CmbTipoCON) {
        // A filter kept from the last showing stays in force, and the band says which.
        const QSignalBlocker quieto(CmbTipoCON);
        // An empty Filtro selects entry 0. A Filtro that is no longer in the list makes findText
        // return -1, which is clamped to 0, while Filtro keeps its text.
        const int i = Filtro.isEmpty() ? 0 : CmbTipoCON->findText(Filtro);
        CmbTipoCON->setCurrentIndex(std::max(i, 0));
        PintarFiltro();
    }
}

void MasterDataForm::Mostrar() {
    if (!m_cargado) Form_Load();
    show();
    // A window left minimized is restored before it is raised and activated.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void MasterDataForm::MostrarModal() {
    EjecutarModal([this] { Mostrar(); });
}

void MasterDataForm::closeEvent(QCloseEvent* event) {
    BrowseForm::closeEvent(event);
    // Cleared after the base close, so the next Mostrar loads the window again.
    m_cargado = false;
}

bool MasterDataForm::ButtonClick(const QString& key) {
    // Only Imprimir is handled here; any other key returns false.
    if (key != QLatin1String("Imprimir")) return false;
    Imprimir();
    return true;
}

// ---- Filling -----------------------------------------------------------------------------------

void MasterDataForm::AjustesComunesGrid() {
    FlexGrid* g = grdDataGrid;
    g->SetScrollBars(FlexGrid::flexScrollBarBoth);
    g->SetScrollTrack(true);
    g->SetSelectionMode(FlexGrid::flexSelectionByRow);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
}

void MasterDataForm::EmpezarLlenado(int n) {
    FlexGrid* g = grdDataGrid;
    g->SetRedraw(false);
    // The filtered mark follows whether Filtro is non-empty, not whether the fill removed any
    // rows.
    PintarCuenta(lblNumElem, lblFiltrado, n, !Filtro.isEmpty());
    g->ClearSortKeys();
    // One header row plus max(n, 1) rows: n = 0 gives 2 rows, one of them blank, and n = 5 gives
    // 6.
    g->SetRows(std::max(n, 1) + 1);
    g->SetForeColorRange(1, 0, g->Rows() - 1, g->Cols() - 1, QColor());
    // The blank row is emptied from column 1 on, so no text is left over from the last fill.
    if (n == 0)
        for (int c = 1; c < g->Cols(); ++c) g->SetTextMatrix(1, c, QString());
}

void MasterDataForm::TerminarLlenado(int n) {
    FlexGrid* g = grdDataGrid;
    // Vacio stops editing and deleting from acting on the blank row.
    Vacio = n == 0;
    g->SetCol(1);
    g->SetRow(1);
    g->SetRowSel(1);
    g->SetColSel(g->Cols() - 1);
    g->SetRedraw(true);
    // Called after the selection is placed on row 1 so that the dependent panels follow it.
    grdDataGrid_RowColChange();
}

bool MasterDataForm::ConfirmarBorrado() {
    return Prompter::instance().MsgBox(QStringLiteral("¿Seguro que quiere BORRAR el Registro Seleccionado?"), Vb::YesNo | Vb::Question) ==
           Vb::Yes;
}

void MasterDataForm::RegistroDesaparecido() {
    Prompter::instance().MsgBox(QStringLiteral("El elemento seleccionado ya no existe: se ha borrado o cambiado desde otra ventana."),
                                Vb::OKOnly | Vb::Exclamation);
    // Refilled so the row that vanished drops out of the grid.
    LlenarGrid();
}

// ---- Filter by type ----------------------------------------------------------------------------

void MasterDataForm::tbFltCuentas_ButtonClick(const QString& key) {
    // Any other key is ignored.
    if (key == QLatin1String("AplicarFiltro")) AplicarFiltro();
    else if (key == QLatin1String("AnularFiltro")) AnularFiltro();
}

void MasterDataForm::AplicarFiltro() {
    Filtro = CmbTipoCON->currentText();
    LlenarGrid();
    PintarFiltro();
}

void MasterDataForm::AnularFiltro() {
    Filtro.clear();
    LlenarGrid();
    PintarFiltro();
}

// While a filter is in force, another type takes its place at once.
void MasterDataForm::CmbCuentas_Click() {
    // With no filter in force, choosing a type only changes the combo; while loading, the flag is
    // still false.
    if (Filtro.isEmpty() || !m_cargado) return;
    AplicarFiltro();
}

void MasterDataForm::PintarFiltro() { PintarFiltroTipo(CmbTipoCON, tbFltCuentas, !Filtro.isEmpty()); }
