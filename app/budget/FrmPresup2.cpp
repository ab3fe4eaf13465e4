#include "FrmPresup2.h"

#include "CtlGrafico.h"
#include "FrmGrafico2.h"
#include "ModGraficosVentanas.h"
#include "Clock.h"
#include "data/DesviacionPresupuesto.h"
#include "data/ErrorPolicy.h"
#include "data/Module1.h"
#include "data/rptPre.h"
#include "widgets/VisorInformes.h"

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>

namespace {
constexpr int kTwips = FlexGrid::TwipsPerPixel;
const QColor kAzul = VbColor(0xFF0000);
const QColor kRojo = VbColor(0x0000FF);
const QColor kAmarilloFiltro = VbColor(0xC0FFFF);
const QColor kBlanco = VbColor(0xFFFFFF);

void ponerNegrita(QWidget* w, bool negrita) {
    QFont f = w->font();
    f.setBold(negrita);
    w->setFont(f);
}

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

    PicElementos = new QWidget;
    PicElementos->setObjectName(QStringLiteral("PicElementos"));
    lblNumElem = new QLabel(QStringLiteral("0"), PicElementos);
    lblNumElem->setObjectName(QStringLiteral("lblNumElem"));
    lblNumElem->setAlignment(Qt::AlignCenter);
    lblNumElem->setMinimumWidth(495 / kTwips);
    lblNumElem->setAutoFillBackground(true);
    lblFiltrado = new QLabel(QStringLiteral("(Sin Filtrar)"), PicElementos);
    lblFiltrado->setObjectName(QStringLiteral("lblFiltrado"));
    {
        QFont negrita = lblFiltrado->font();
        negrita.setBold(true);
        lblFiltrado->setMinimumWidth(QFontMetrics(negrita).horizontalAdvance(QStringLiteral("(Sin Filtrar)")) + 8);
    }
    auto* elementos = new QHBoxLayout(PicElementos);
    elementos->setContentsMargins(0, 0, 0, 0);
    elementos->setSpacing(4);
    elementos->addWidget(lblNumElem);
    elementos->addWidget(lblFiltrado, 1);
    const QString tituloElementos = QStringLiteral("Nº de Registros:");
    const int anchoElementos = fontMetrics().horizontalAdvance(tituloElementos) + PicElementos->sizeHint().width() + 24;
    cbTop->AddBand(tituloElementos, PicElementos, 495, std::max(3060, anchoElementos * kTwips), false, VbColor(0xFFFF00));

    struct Boton {
        const char* key;
        const char* toolTip;
        const char* tema;
        QStyle::StandardPixmap alternativo;
    };
    const Boton botones[] = {
        {"MoveFirst", "Ir al Primer Registro", "go-first", QStyle::SP_MediaSkipBackward},
        {"MovePrevious", "Ir al elemento anterior", "go-previous", QStyle::SP_MediaSeekBackward},
        {"MoveNext", "Ir al siguiente elemento", "go-next", QStyle::SP_MediaSeekForward},
        {"MoveLast", "Ir al último elemento", "go-last", QStyle::SP_MediaSkipForward},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Buscar", "Buscar", "edit-find", QStyle::SP_FileDialogContentsView},
        {"BuscarMas", "Buscar el siguiente elemento", "go-down-search", QStyle::SP_ArrowDown},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Imprimir", "Imprimir", "document-print", QStyle::SP_DialogSaveButton},
        {"graficos", "Mostrar Gráficos", "x-office-presentation", QStyle::SP_ComputerIcon},
        {"calc", "Calculadora", "accessories-calculator", QStyle::SP_DesktopIcon},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Cerrar", "Cerrar esta ventana", "window-close", QStyle::SP_DialogCloseButton},
    };
    for (const Boton& b : botones) {
        if (!b.key) {
            TBMoveBt->addSeparator();
            continue;
        }
        AddToolButton(QString::fromLatin1(b.key), QString::fromUtf8(b.toolTip), Icono(QString::fromLatin1(b.tema), b.alternativo));
    }
    TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);
    cbTop->AddBand(QString(), TBMoveBt, 330, std::max(3060, (TBMoveBt->sizeHint().width() + 16) * kTwips));

    PicCuentas = new QWidget;
    PicCuentas->setObjectName(QStringLiteral("PicCuentas"));
    CmbTipoCON = new QComboBox(PicCuentas);
    CmbTipoCON->setObjectName(QStringLiteral("CmbTipoCON"));
    CmbTipoCON->addItems({QStringLiteral("INGRESO"), QStringLiteral("GASTO")});
    CmbTipoCON->setMinimumWidth(2100 / kTwips);
    tbFltCuentas = new KeyToolBar(PicCuentas);
    tbFltCuentas->setObjectName(QStringLiteral("tbFltCuentas"));
    tbFltCuentas->AddButton(QStringLiteral("AplicarFiltro"), QString(), Icono(QStringLiteral("view-filter"), QStyle::SP_DialogApplyButton));
    tbFltCuentas->AddButton(QStringLiteral("AnularFiltro"), QString(), Icono(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
    tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->setEnabled(false);
    auto* filtro = new QHBoxLayout(PicCuentas);
    filtro->setContentsMargins(0, 0, 0, 0);
    filtro->setSpacing(4);
    filtro->addWidget(CmbTipoCON);
    filtro->addWidget(tbFltCuentas);
    filtro->addStretch(1);
    cbTop->AddBand(QStringLiteral("Tipo:"), PicCuentas, 495, 4005, true);
    connect(tbFltCuentas, &KeyToolBar::ButtonClick, this,
            [this](const QString& key) { Evento("tbFltCuentas_ButtonClick", [&] { tbFltCuentas_ButtonClick(key); }); });
    connect(CmbTipoCON, &QComboBox::currentIndexChanged, this, [this] { Evento("CmbCuentas_Click", [&] { CmbCuentas_Click(); }); });

    Evento("Form_Load", [&] { Form_Load(); });
}

void FrmPresup2::Abrir() {
    auto* w = new FrmPresup2();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop bucle;
    connect(w, &QObject::destroyed, &bucle, &QEventLoop::quit);
    w->show();
    bucle.exec(QEventLoop::DialogExec);
}

void FrmPresup2::Form_Load() {
    FormatearGrid();
    Module1::RecuperarEstado(this, grdDataGrid);
    LlenarGrid();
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
}

void FrmPresup2::LlenarGrid() {
    ProcGuard guard(proc("LlenarGrid"));
    FlexGrid* g = grdDataGrid;
    g->SetRedraw(false);
    const QVector<DesviacionPresupuesto::Fila> filas =
        DesviacionPresupuesto::Calcular(Module1::EjercicioActivo, Clock::instance().today(), Filtro);
    const bool filtrado = !Filtro.isEmpty();
    lblFiltrado->setText(filtrado ? QStringLiteral("(Filtrado)") : QStringLiteral("(Sin Filtrar)"));
    ponerNegrita(lblFiltrado, filtrado);
    ponerNegrita(lblNumElem, filtrado);
    QPalette p = lblNumElem->palette();
    p.setColor(QPalette::Window, filtrado ? kAmarilloFiltro : kBlanco);
    lblNumElem->setPalette(p);
    const int n = int(filas.size());
    lblNumElem->setText(QString::number(n));
    g->ClearSortKeys();
    g->SetRows(std::max(n, 1) + 1);
    g->SetForeColorRange(1, 0, g->Rows() - 1, g->Cols() - 1, QColor());
    for (int i = 1; i <= n; ++i) {
        const DesviacionPresupuesto::Mostrada m = DesviacionPresupuesto::Mostrar(filas[i - 1]);
        g->SetTextMatrix(i, 1, m.concepto);
        g->SetTextMatrix(i, 2, m.real);
        g->SetTextMatrix(i, 3, m.presupuesto);
        // Amounts sort by value, not by their text.
        g->SetSortKey(i, 2, m.valorReal.raw());
        g->SetSortKey(i, 3, m.valorPresupuesto.raw());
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
    // The rows as the grid shows them (the blank row of an empty grid prints as one empty line).
    QVector<QStringList> filas;
    for (int r = 1; r < grdDataGrid->Rows(); ++r)
        filas.append({grdDataGrid->TextMatrix(r, 1), grdDataGrid->TextMatrix(r, 2), grdDataGrid->TextMatrix(r, 3)});
    const QString formato = Module1::FormatoMonedaPrincipal.isEmpty() ? QStringLiteral("Currency") : Module1::FormatoMonedaPrincipal;
    VisorInformes::instance().Mostrar(rptPre::Listado(filas, Module1::UsuarioActual, formato), this);
}

// ---- Filter by type ----------------------------------------------------------------------------

void FrmPresup2::tbFltCuentas_ButtonClick(const QString& key) {
    if (key == QLatin1String("AplicarFiltro")) Filtro = CmbTipoCON->currentText();
    else if (key == QLatin1String("AnularFiltro")) Filtro.clear();
    else return;
    LlenarGrid();
    PintarFiltro();
}

// While a filter is in force, another type takes its place at once.
void FrmPresup2::CmbCuentas_Click() {
    if (Filtro.isEmpty()) return;
    tbFltCuentas_ButtonClick(QStringLiteral("AnularFiltro"));
    tbFltCuentas_ButtonClick(QStringLiteral("AplicarFiltro"));
}

void FrmPresup2::PintarFiltro() {
    const bool filtrado = !Filtro.isEmpty();
    tbFltCuentas->Button(QStringLiteral("AplicarFiltro"))->setEnabled(!filtrado);
    tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->setEnabled(filtrado);
    QPalette p = CmbTipoCON->palette();
    p.setColor(QPalette::Base, filtrado ? kAmarilloFiltro : palette().color(QPalette::Base));
    p.setColor(QPalette::Button, filtrado ? kAmarilloFiltro : palette().color(QPalette::Button));
    CmbTipoCON->setPalette(p);
    ponerNegrita(CmbTipoCON, filtrado);
}
