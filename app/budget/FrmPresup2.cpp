#include "FrmPresup2.h"

#include "Clock.h"
#include "charts/CtlGrafico.h"
#include "charts/FrmGrafico2.h"
#include "charts/ModGraficosVentanas.h"
#include "data/budget/DesviacionPresupuesto.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "data/reports/SumaInforme.h"
#include "data/reports/rptPre.h"
#include "widgets/VisorInformes.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>

namespace {
const QColor kAzul = VbColor(0xFF0000);
const QColor kRojo = VbColor(0x0000FF);

BrowseForm::Perfil perfilPresupuestos() {
    BrowseForm::Perfil p;
    p.nombre = QStringLiteral("FrmPresup2");
    p.titulo = QStringLiteral("Presupuestos");
    p.anchoMinimo = 7185;
    p.altoMinimo = 4000;
    p.anchoDiseno = 7185;
    p.altoDiseno = 4950;
    p.contextoAyuda = 16;
    p.tituloBuscar = QStringLiteral("Buscar en Presupuestos");
    p.paneles = BrowseForm::Paneles::Notas;
    return p;
}
}  // namespace

FrmPresup2::FrmPresup2() : BrowseForm(perfilPresupuestos()) {
    HelpContextID = 16;
    setProperty("HelpContextID", HelpContextID);
    // The notes band is there, hidden: this window has no notes.
    CBNotas->hide();

    AddCountBand(PicElementos, lblNumElem, lblFiltrado);
    AddToolButtons({
        {"MoveFirst", "Ir al Primer Registro", "go-first", QStyle::SP_MediaSkipBackward},
        {"MovePrevious", "Ir al elemento anterior", "go-previous", QStyle::SP_MediaSeekBackward},
        {"MoveNext", "Ir al siguiente elemento", "go-next", QStyle::SP_MediaSeekForward},
        {"MoveLast", "Ir al último elemento", "go-last", QStyle::SP_MediaSkipForward},
        {nullptr, nullptr, nullptr, 0},
        {"Buscar", "Buscar", "edit-find", QStyle::SP_FileDialogContentsView},
        {"BuscarMas", "Buscar el siguiente elemento", "go-down-search", QStyle::SP_ArrowDown},
        {nullptr, nullptr, nullptr, 0},
        {"Imprimir", "Imprimir", "document-print", QStyle::SP_DialogSaveButton},
        {"graficos", "Mostrar Gráficos", "x-office-presentation", QStyle::SP_ComputerIcon},
        {"calc", "Calculadora", "accessories-calculator", QStyle::SP_DesktopIcon},
        {nullptr, nullptr, nullptr, 0},
        {"Cerrar", "Cerrar esta ventana", "window-close", QStyle::SP_DialogCloseButton},
    });
    TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);

    AddTypeFilterBand(PicCuentas, CmbTipoCON, tbFltCuentas, QString(), QString(), false);
    CmbTipoCON->addItems({QStringLiteral("INGRESO"), QStringLiteral("GASTO")});
    connect(tbFltCuentas, &KeyToolBar::ButtonClick, this,
            [this](const QString& key) { Evento("tbFltCuentas_ButtonClick", [&] { tbFltCuentas_ButtonClick(key); }); });
    connect(CmbTipoCON, &QComboBox::currentIndexChanged, this, [this] { Evento("CmbCuentas_Click", [&] { CmbCuentas_Click(); }); });

    Evento("Form_Load", [&] { Form_Load(); });
}

// Its work tables go with it, however it is closed: none is left for the next write to stumble on.
FrmPresup2::~FrmPresup2() { DesviacionPresupuesto::SoltarTemporales(); }

void FrmPresup2::Abrir() {
    QPointer<FrmPresup2> w = new FrmPresup2();
    // An opening given up at another program's lock (the user has been told) shows no window.
    if (w->Cargada()) w->EjecutarModal([&] { w->show(); });
    delete w;  // closed (its state saved on closing), unless something else let it go first
}

void FrmPresup2::Form_Load() {
    m_cargada = false;
    FormatearGrid();
    Module1::RecuperarEstado(this, grdDataGrid);
    LlenarGrid();
    m_cargada = true;
}

void FrmPresup2::FormatearGrid() {
    ProcGuard guard(proc("FormatearGrid"));
    FlexGrid* g = grdDataGrid;
    g->SetScrollBars(FlexGrid::flexScrollBarBoth);
    g->SetSelectionMode(FlexGrid::flexSelectionByRow);
    g->SetCols(4);
    g->SetRows(2);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    const QString cabeceras[] = {QString(), QStringLiteral("Concepto"), QStringLiteral("Real"), QStringLiteral("Presup.")};
    const int anchos[] = {120, 2100, 2100, 2100};
    const int alineaciones[] = {FlexGrid::flexAlignLeftCenter, FlexGrid::flexAlignLeftCenter, FlexGrid::flexAlignRightCenter,
                                FlexGrid::flexAlignRightCenter};
    for (int c = 0; c < 4; ++c) {
        g->SetTextMatrix(0, c, cabeceras[c]);
        g->SetColWidth(c, anchos[c]);
        g->SetColAlignment(c, alineaciones[c]);
    }
    // The amounts are kept as the values shown and written out when drawn; a sum beyond the money
    // type says so ("más de ..."), and the columns widen to show every figure whole.
    for (int c = 2; c <= 3; ++c) {
        g->SetColFormatter(c, [](FlexGrid::Clave clave) { return SumaInforme::DeDiezMilesimas(clave).Texto(QStringLiteral("Currency")); });
        g->SetColFitsValues(c, true);
    }
}

void FrmPresup2::LlenarGrid() {
    ProcGuard guard(proc("LlenarGrid"));
    FlexGrid* g = grdDataGrid;
    g->SetRedraw(false);
    const QVector<DesviacionPresupuesto::Fila> filas =
        DesviacionPresupuesto::Calcular(Module1::session().EjercicioActivo, Clock::instance().today(), Filtro);
    const int n = int(filas.size());
    PintarCuenta(lblNumElem, lblFiltrado, n, !Filtro.isEmpty());
    g->ClearSortKeys();
    g->SetRows(std::max(n, 1) + 1);
    g->SetForeColorRange(1, 0, g->Rows() - 1, g->Cols() - 1, QColor());
    for (int i = 1; i <= n; ++i) {
        const DesviacionPresupuesto::Mostrada m = DesviacionPresupuesto::Mostrar(filas[i - 1]);
        g->SetTextMatrix(i, 1, m.concepto);
        g->SetTextMatrix(i, 2, m.real);
        g->SetTextMatrix(i, 3, m.presupuesto);
        // Amounts sort by value, not by their text; an empty budget has no value.
        g->SetSortKey(i, 2, m.valorReal.DiezMilesimas());
        g->SetSortKey(i, 3, m.presupuesto.isEmpty() ? FlexGrid::NoValue : m.valorPresupuesto.DiezMilesimas());
        g->SetForeColorRange(i, 1, i, 1, kAzul);
        g->SetForeColorRange(i, 2, i, g->Cols() - 1, m.alcanzado ? kRojo : kAzul);
    }
    if (n == 0)
        for (int c = 1; c < g->Cols(); ++c) g->SetTextMatrix(1, c, QString());
    Vacio = n == 0;
    g->SetCol(1);
    g->SetRow(1);
    g->SetRowSel(1);
    g->SetColSel(g->Cols() - 1);
    g->SetRedraw(true);
    grdDataGrid_RowColChange();
}

bool FrmPresup2::ButtonClick(const QString& key) {
    if (key == QLatin1String("Imprimir")) {
        ImprimirPresupuesto();
        return true;
    }
    if (key == QLatin1String("graficos")) {
        MostrarGrafico();
        return true;
    }
    return false;
}

void FrmPresup2::MostrarGrafico() {
    ProcGuard guard(proc("MostrarGrafico"));
    FrmGrafico2 ventana(this);
    if (!ModGraficos::LlenarGraficoPpto(ventana.chGrafico, grdDataGrid, 1)) return;
    ventana.exec();
}

void FrmPresup2::ImprimirPresupuesto() {
    ProcGuard guard(proc("ImprimirPresupuesto"));
    // The rows as the grid shows them (the blank row of an empty grid prints as one empty line),
    // each amount the value its cell shows.
    QVector<rptPre::Fila> filas;
    for (int r = 1; r < grdDataGrid->Rows(); ++r) {
        auto importe = [&](int c) -> std::optional<SumaInforme> {
            if (grdDataGrid->TextMatrix(r, c).isEmpty()) return std::nullopt;
            const FlexGrid::Clave clave = grdDataGrid->SortKey(r, c);
            if (clave == FlexGrid::NoValue) return std::nullopt;
            return SumaInforme::DeDiezMilesimas(clave);
        };
        filas.append({grdDataGrid->TextMatrix(r, 1), importe(2), importe(3)});
    }
    const QString formato =
        Module1::session().FormatoMonedaPrincipal.isEmpty() ? QStringLiteral("Currency") : Module1::session().FormatoMonedaPrincipal;
    VisorInformes::instance().Mostrar(rptPre::Listado(filas, Module1::session().UsuarioActual, formato), this);
}

// ---- Filter by type ----------------------------------------------------------------------------

void FrmPresup2::tbFltCuentas_ButtonClick(const QString& key) {
    if (key == QLatin1String("AplicarFiltro")) Filtro = CmbTipoCON->currentText();
    else if (key == QLatin1String("AnularFiltro")) Filtro.clear();
    else return;
    LlenarGrid();
    PintarFiltro();
}

// While a filter is in force, another type takes its place at once, with one fill of the rows.
void FrmPresup2::CmbCuentas_Click() {
    if (Filtro.isEmpty()) return;
    tbFltCuentas_ButtonClick(QStringLiteral("AplicarFiltro"));
}

void FrmPresup2::PintarFiltro() { PintarFiltroTipo(CmbTipoCON, tbFltCuentas, !Filtro.isEmpty()); }
