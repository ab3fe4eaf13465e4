/*
 * Shows the totals of the accounting concepts chosen in a selection dialog, between two dates of
 * the active fiscal year, as one row of bars (one series per concept) and as a two-column grid.
 * The window is loaded either by Cargar before exec or by its first showEvent, and m_cargado keeps
 * Form_Load from running twice. Actualizar runs the query again with the dates as they stand.
 * Cerrar deletes the work table before closing, and the destructor releases it however the window
 * goes.
 */
#include "FrmGrafico.h"

#include "Clock.h"
#include "CtlGrafico.h"
#include "FrmSelect.h"
#include "HojasGrafico.h"
#include "Regional.h"
#include "data/charts/ModGraficos.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {
// Layout measures are written in twips and divided down to pixels; the integer division drops any
// remainder.
constexpr int kTwips = FlexGrid::TwipsPerPixel;
QRect twips(int l, int t, int w, int h) { return QRect(l / kTwips, t / kTwips, w / kTwips, h / kTwips); }
}  // namespace

FrmGrafico::FrmGrafico(FrmSelect* seleccion, QWidget* owner) : QDialog(owner), m_seleccion(seleccion) {
    setObjectName(QStringLiteral("FrmGrafico"));
    setWindowTitle(QStringLiteral("Grafico"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setProperty("HelpContextID", 18);
    resize(9285 / kTwips, 8250 / kTwips);

    Label1 = new QLabel(QStringLiteral("Fecha Desde:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(480, 240, 1215, 255));
    FDesde = new DatePicker(this);
    FDesde->setObjectName(QStringLiteral("FDesde"));
    FDesde->setGeometry(twips(480, 480, 1335, 330));
    Label2 = new QLabel(QStringLiteral("Fecha Hasta:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twips(2040, 240, 1215, 255));
    FHasta = new DatePicker(this);
    FHasta->setObjectName(QStringLiteral("FHasta"));
    FHasta->setGeometry(twips(2040, 480, 1335, 330));
    CmdActualizar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Actualizar"), this);
    CmdActualizar->setObjectName(QStringLiteral("CmdActualizar"));
    CmdActualizar->setGeometry(twips(3840, 240, 1215, 615));
    CmdCerrar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Cerrar"), this);
    CmdCerrar->setObjectName(QStringLiteral("CmdCerrar"));
    CmdCerrar->setGeometry(twips(7920, 240, 1215, 615));
    for (QPushButton* b : {CmdActualizar, CmdCerrar}) b->setAutoDefault(false);
    // The date boxes as wide as a whole date needs.
    for (DatePicker* d : {FDesde, FHasta}) d->resize(std::max(d->width(), d->sizeHint().width()), d->height());

    Hojas = new HojasGrafico(this, QStringLiteral("FrmGrafico"), QRect(120, 960, 9015, 7215));
    Grafico = Hojas->Grafico;
    DataGrid1 = Hojas->DataGrid1;
    // One labelled bar per concept: the legend names them.
    Grafico->SetShowLegend(true);

    connect(CmdActualizar, &QPushButton::clicked, this,
            [this] { Guarded("FrmGrafico.CmdActualizar_Click", [&] { CmdActualizar_Click(); }); });
    connect(CmdCerrar, &QPushButton::clicked, this, [this] { Guarded("FrmGrafico.CmdCerrar_Click", [&] { CmdCerrar_Click(); }); });
}

// Its work tables go with it, however it is closed: none is left for the next write to stumble on.
FrmGrafico::~FrmGrafico() { ModGraficos::SoltarTablaTMP(); }

// Both dialogs live on this stack frame: the chart window keeps a pointer to the selection, which
// stays valid for the whole of its exec.
void FrmGrafico::GraficoPorConcepto(const QString& tipo, QWidget* owner) {
    ProcGuard guard("FrmGrafico.GraficoPorConcepto");
    FrmSelect seleccion(owner);
    seleccion.TipoCON = tipo;
    // Each window reads what it shows before it opens: given up at another program's lock, the
    // user has been told and no half-filled window shows.
    seleccion.Cargar();
    seleccion.exec();
    // When the selection says not to go on, no chart window is built.
    if (!seleccion.Continuar()) return;
    FrmGrafico grafico(&seleccion, owner);
    grafico.SetTipoDeGrafico(tipo);
    grafico.Cargar();
    grafico.exec();
}

// Form_Load runs outside Guarded here, so its errors reach the caller's ProcGuard; m_cargado is
// set afterwards so that showEvent does not load the window again.
void FrmGrafico::Cargar() {
    Form_Load();
    m_cargado = true;
}

// A window that is shown without a prior Cargar loads on its first show, with errors handled by
// Guarded.
void FrmGrafico::showEvent(QShowEvent* event) {
    if (!m_cargado) {
        m_cargado = true;
        Guarded("FrmGrafico.Form_Load", [&] { Form_Load(); });
    }
    QDialog::showEvent(event);
}

void FrmGrafico::Form_Load() {
    const int y = Module1::session().EjercicioActivo;
    // Both pickers accept only dates of the active year, so today's date may be refused.
    for (DatePicker* d : {FDesde, FHasta}) d->SetRange(QDate(y, 1, 1), QDate(y, 12, 31));
    FDesde->SetValue(QDate(y, 1, 1));
    try {
        FHasta->SetValue(Clock::instance().today());
    } catch (const VbError& e) {
        // Only an out-of-range date falls back to the year's last day; any other error goes on up
        // to the caller.
        if (e.number() != ErrNum::DateOutOfRange) throw;
        FHasta->SetValue(QDate(y, 12, 31));
    }
    {
        // The sizing step has a guard of its own, so an error there is reported under that name.
        ProcGuard guard("FrmGrafico.Ajustar_Tamaños");
        Hojas->Ajustar_Tamanos(200, 0.95, 0.87, 7215);
    }
    Hacer_Consulta();
}

void FrmGrafico::Hacer_Consulta() {
    ProcGuard guard("FrmGrafico.Hacer_Consulta");
    // Without a selection window the list of chosen concepts is empty.
    const QVector<ModGraficos::TotalConcepto> totales =
        ModGraficos::TotalesPorConcepto(m_tipo, Module1::session().EjercicioActivo, FDesde->Value(), FHasta->Value(),
                                        m_seleccion ? m_seleccion->Seleccionados() : QStringList());
    const int n = int(totales.size());
    DatosGrafico& datos = Grafico->Datos();
    // One row with a column per concept makes each total its own series, so the legend names the
    // concepts.
    datos.SetRowCount(1);
    datos.SetColumnCount(n);
    for (int i = 1; i <= n; ++i) {
        datos.SetColumnLabel(i, totales[i - 1].concepto);
        datos.SetData(1, i, TextoNumero(totales[i - 1].suma));
        datos.TitleText = m_tipo.toUpper();
    }
    Grafico->Refrescar();

    // clear() drops the header labels along with the items, so the headers and widths are set
    // again on every query.
    DataGrid1->clear();
    DataGrid1->setColumnCount(2);
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("Concepto Contable"), QStringLiteral("Total Importe")});
    DataGrid1->setColumnWidth(0, 3500 / kTwips);
    DataGrid1->setColumnWidth(1, 1800 / kTwips);
    DataGrid1->setRowCount(n);
    // The grid rows follow the order of the totals, row i matching chart column i+1.
    for (int i = 0; i < n; ++i) {
        DataGrid1->setItem(i, 0, new QTableWidgetItem(totales[i].concepto));
        auto* importe = new QTableWidgetItem(totales[i].suma.Texto(QStringLiteral("Currency")));
        importe->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DataGrid1->setItem(i, 1, importe);
    }
    Hojas->AjustarColumnas();
}

void FrmGrafico::CmdActualizar_Click() { Hacer_Consulta(); }

void FrmGrafico::CmdCerrar_Click() {
    // The work table is deleted here as well as released in the destructor, so closing through
    // this button leaves nothing behind before the window ends.
    ModGraficos::BorrarTablaTMP();
    close();
}
