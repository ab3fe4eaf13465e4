#include "BrowseApuntes.h"

#include "Clock.h"
#include "DatePicker.h"
#include "Module1Ventanas.h"
#include "Prompter.h"
#include "Regional.h"
#include "VbError.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/AvisoDatos.h"
#include "data/program/ErrorPolicy.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>
#include <tuple>

using namespace Module1;

namespace {
constexpr int kTwips = FlexGrid::TwipsPerPixel;

// Colours of the entries browsers (&HBBGGRR).
const quint32 kAzul = 0xFF0000, kRojo = 0xFF, kMarron = 0x404080, kAmarilloClaro = 0xC0FFFF;

QFont negrita(QFont f, bool bold) {
    f.setBold(bold);
    return f;
}

// "yyyy-MM-dd" as stored, shown dd/MM/yyyy; its sort key is the number yyyymmdd.
QString fechaCorta(const QString& iso) {
    if (iso.size() < 10) return iso;
    return iso.mid(8, 2) + QLatin1Char('/') + iso.mid(5, 2) + QLatin1Char('/') + iso.left(4);
}

qint64 claveFecha(const QString& iso) {
    if (iso.size() < 10) return 0;
    return QStringView(iso).left(4).toInt() * 10000LL + QStringView(iso).mid(5, 2).toInt() * 100 + QStringView(iso).mid(8, 2).toInt();
}

// The same key read from the stored bytes when they are the usual "yyyy-MM-dd", so that a fill
// makes no string for it.
qint64 claveFecha(const CompactRows& filas, int fila, int campo) {
    const QByteArrayView b = filas.Utf8(fila, campo);
    auto numero = [&b](int desde, int cifras) {
        int n = 0;
        for (int k = desde; k < desde + cifras; ++k) {
            if (b[k] < '0' || b[k] > '9') return -1;
            n = n * 10 + (b[k] - '0');
        }
        return n;
    };
    if (b.size() >= 10 && b[4] == '-' && b[7] == '-') {
        const int y = numero(0, 4), m = numero(5, 2), d = numero(8, 2);
        if (y >= 0 && m >= 0 && d >= 0) return y * 10000LL + m * 100 + d;
    }
    return claveFecha(filas.Text(fila, campo));
}
}  // namespace

BrowseApuntes::BrowseApuntes(const Perfil& perfil, bool duplicados, QWidget* parent) : BrowseForm(perfil, parent) {
    construirBandas(duplicados);
    construirTotales();
    // The options dialog gives the shared data formats their texts again after it changed the
    // currencies: an open window shows them at once.
    for (DataFormat* formato : {&FormatoDatosPrincipal(), &FormatoDatosAlternativo()})
        connect(formato, &DataFormat::formatChanged, this, [this] { Evento("MostrarMonedas", [this] { MostrarMonedas(); }); });
    // And it follows a change of the active fiscal year as well.
    connect(&AvisoDatos::instance(), &AvisoDatos::EjercicioCambiado, this,
            [this] { Evento("CambioDeEjercicio", [this] { CambioDeEjercicio(); }); });
}

BrowseForm::Perfil BrowseApuntes::PerfilApuntes(const QString& nombre, const QString& titulo, int anchoMinimo, int contextoAyuda) {
    Perfil p;
    p.nombre = nombre;
    p.titulo = titulo;
    p.altoMinimo = 7275;
    p.anchoMinimo = anchoMinimo;
    p.anchoDiseno = 9675;
    p.altoDiseno = 8325;
    p.contextoAyuda = contextoAyuda;
    p.tituloBuscar = QStringLiteral("Buscar en Apuntes");
    p.paneles = Paneles::NotasYCuenta;
    // Enter, Insert, Delete and the moves work from the filter lists and buttons too, and a move
    // made from a filter list leaves the list's choice alone.
    p.listaSigueMovimientos = false;
    return p;
}

bool BrowseApuntes::Abrir(const QString& acceder, const std::function<void()>& leerFilas) {
    const bool completas = LlenarListas(acceder);
    FormatearGrid();
    RecuperarEstado(this, grdDataGrid);
    ColumnasDeMoneda();
    leerFilas();
    ElegirPrimeros();
    const int y = session().EjercicioActivo;
    PrepararFechas(QDate(y, 1, 1), QDate(y, 12, 31));
    return completas;
}

// ---- Where the entries browsers differ from the other browse windows ---------------------------

int BrowseApuntes::ColumnaNotas() const { return ColNotas; }
int BrowseApuntes::ColumnaCuenta() const { return ColCuenta; }
int BrowseApuntes::ColumnaRelleno() const { return ColDescripcion; }

bool BrowseApuntes::TeclaEnGrid(int keyCode) { return TeclasDeApuntes(keyCode); }

// A drag selects several rows, whose amounts the sum box adds up.
void BrowseApuntes::grdDataGrid_SelChange() {}

void BrowseApuntes::grdDataGrid_MouseMove(int, int, int x, int y) { Module1::MostrarToolTip(grdDataGrid, txtToolTip, 5, x, y); }
void BrowseApuntes::grdDataGrid_MouseUp(int, int, int, int) { txtToolTip->hide(); }

bool BrowseApuntes::OrdenarPorCabecera(int columna) {
    if (columna != ColFecha) return false;
    LlenarGrid();
    return true;
}

// The grid refused that setting: ask for the numeric one once, and stop there.
bool BrowseApuntes::OrdenRechazado() {
    EstadoOrden = EstadoOrden == 1 ? 3 : 4;
    try {
        grdDataGrid->SetSort(EstadoOrden);
    } catch (const VbError& again) {
        if (again.number() != ErrNum::InvalidPropertyValue) throw;
    }
    return true;
}

void BrowseApuntes::construirBandas(bool duplicados) {
    if (duplicados) ImgCoolBar.insert(QStringLiteral("dupli"), Icono(QStringLiteral("edit-copy"), QStyle::SP_FileDialogListView));
    ImgCoolBar.insert(QStringLiteral("buscar"), Icono(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    ImgCoolBar.insert(QStringLiteral("buscarmas"), Icono(QStringLiteral("go-next"), QStyle::SP_FileDialogInfoView));
    ImgCoolBar.insert(QStringLiteral("calc"), Icono(QStringLiteral("accessories-calculator"), QStyle::SP_DesktopIcon));

    // Band 1: the row count and the filter state.
    PicElementos = new QWidget;
    PicElementos->setObjectName(QStringLiteral("PicElementos"));
    lblNumElem = new QLabel(QStringLiteral("0"), PicElementos);
    lblNumElem->setObjectName(QStringLiteral("lblNumElem"));
    lblNumElem->setFrameShape(QFrame::Panel);
    lblNumElem->setFrameShadow(QFrame::Sunken);
    lblNumElem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNumElem->setMinimumWidth(lblNumElem->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 6);
    lblNumElem->setAutoFillBackground(true);
    lblFiltrado = new QLabel(QStringLiteral("(Sin Filtrar)"), PicElementos);
    lblFiltrado->setObjectName(QStringLiteral("lblFiltrado"));
    auto* elementos = new QHBoxLayout(PicElementos);
    elementos->setContentsMargins(0, 0, 0, 0);
    elementos->setSpacing(3);
    elementos->addWidget(lblNumElem);
    elementos->addWidget(lblFiltrado);
    elementos->addStretch(1);

    // Band 2: the commands.
    AddToolButton(QStringLiteral("MoveFirst"), QStringLiteral("Ir al Primer Registro"),
                  Icono(QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward));
    AddToolButton(QStringLiteral("MovePrevious"), QStringLiteral("Ir al elemento anterior"),
                  Icono(QStringLiteral("go-up"), QStyle::SP_ArrowUp));
    AddToolButton(QStringLiteral("MoveNext"), QStringLiteral("Ir al siguiente elemento"),
                  Icono(QStringLiteral("go-down"), QStyle::SP_ArrowDown));
    AddToolButton(QStringLiteral("MoveLast"), QStringLiteral("Ir al último elemento"),
                  Icono(QStringLiteral("go-last"), QStyle::SP_MediaSkipForward));
    TBMoveBt->addSeparator();
    AddToolButton(QStringLiteral("Nuevo"), QStringLiteral("Añadir un Elemento"),
                  Icono(QStringLiteral("document-new"), QStyle::SP_FileIcon));
    AddToolButton(QStringLiteral("Editar"), QStringLiteral("Editar el Elemento Seleccionado"),
                  Icono(QStringLiteral("document-edit"), QStyle::SP_FileDialogDetailedView));
    AddToolButton(QStringLiteral("Borrar"), QStringLiteral("Borrar el Elemento Seleccionado"),
                  Icono(QStringLiteral("edit-delete"), QStyle::SP_TrashIcon));
    AddToolButton(QStringLiteral("Traspasar"), QStringLiteral("Traspasar de una Cuenta a Otra"),
                  Icono(QStringLiteral("go-jump"), QStyle::SP_BrowserReload));
    TBMoveBt->addSeparator();
    if (duplicados)
        AddToolButton(QStringLiteral("duplicados"), QStringLiteral("Mostrar Duplicados"), ImgCoolBar.value(QStringLiteral("dupli")), true);
    AddToolButton(QStringLiteral("Buscar"), QStringLiteral("Buscar"), ImgCoolBar.value(QStringLiteral("buscar")));
    AddToolButton(QStringLiteral("BuscarMas"), QStringLiteral("Buscar el siguiente elemento"),
                  ImgCoolBar.value(QStringLiteral("buscarmas")));
    TBMoveBt->addSeparator();
    AddToolButton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"),
                  Icono(QStringLiteral("document-print"), QStyle::SP_FileDialogListView));
    AddToolButton(QStringLiteral("Graficos"), QStringLiteral("Mostrar Gráficos"),
                  Icono(QStringLiteral("x-office-presentation"), QStyle::SP_ComputerIcon));
    AddToolButton(QStringLiteral("calc"), QStringLiteral("Activar Calculadora"), ImgCoolBar.value(QStringLiteral("calc")));
    TBMoveBt->addSeparator();
    AddToolButton(QStringLiteral("Cerrar"), QStringLiteral("Cerrar esta ventana"),
                  Icono(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton));
    // Find-next waits for a first find.
    TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);

    auto barraFiltro = [this](const char* nombre) {
        auto* bar = new KeyToolBar;
        bar->setObjectName(QString::fromLatin1(nombre));
        bar->AddButton(QStringLiteral("AplicarFiltro"), QStringLiteral("Aplica el Filtro a los registros"),
                       Icono(QStringLiteral("view-filter"), QStyle::SP_DialogApplyButton));
        bar->AddButton(QStringLiteral("AnularFiltro"), QStringLiteral("Anula el Filtro a los registros"),
                       Icono(QStringLiteral("edit-clear"), QStyle::SP_DialogCancelButton));
        bar->Button(QStringLiteral("AnularFiltro"))->setEnabled(false);
        return bar;
    };
    auto fila = [](QWidget* host, std::initializer_list<QWidget*> hijos, QWidget* estirado) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        for (QWidget* w : hijos) l->addWidget(w, w == estirado ? 1 : 0);
    };

    // Bands 3 to 5: the three filters.
    PicCuentas = new QWidget;
    PicCuentas->setObjectName(QStringLiteral("PicCuentas"));
    CmbCuentas = new QComboBox;
    CmbCuentas->setObjectName(QStringLiteral("CmbCuentas"));
    tbFltCuentas = barraFiltro("tbFltCuentas");
    fila(PicCuentas, {CmbCuentas, tbFltCuentas}, CmbCuentas);

    PicConceptos = new QWidget;
    PicConceptos->setObjectName(QStringLiteral("PicConceptos"));
    cmbConceptos = new QComboBox;
    cmbConceptos->setObjectName(QStringLiteral("cmbConceptos"));
    tbFltConceptos = barraFiltro("tbFltConceptos");
    fila(PicConceptos, {cmbConceptos, tbFltConceptos}, cmbConceptos);

    PicFechas = new QWidget;
    PicFechas->setObjectName(QStringLiteral("PicFechas"));
    auto* lblDesde = new QLabel(QStringLiteral("Desde:"));
    DTDesde = new DatePicker;
    DTDesde->setObjectName(QStringLiteral("DTDesde"));
    lblDesde->setBuddy(DTDesde);
    auto* lblHasta = new QLabel(QStringLiteral("Hasta:"));
    DTHasta = new DatePicker;
    DTHasta->setObjectName(QStringLiteral("DTHasta"));
    lblHasta->setBuddy(DTHasta);
    tbFltFechas = barraFiltro("tbFltFechas");
    fila(PicFechas, {lblDesde, DTDesde, lblHasta, DTHasta, tbFltFechas}, nullptr);
    PicFechas->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));

    cbTop->AddBand(QStringLiteral("Nº de Reg.:"), PicElementos, 495, 3060, false, VbColor(0xFFFF00));
    cbTop->AddBand(QString(), TBMoveBt, 330, 3060);
    cbTop->AddBand(QStringLiteral("Cuenta:"), PicCuentas, 495, 4005, true);
    cbTop->AddBand(QStringLiteral("Concepto:"), PicConceptos, 495, 5130);
    cbTop->AddBand(QString(), PicFechas, 495, 5055, false, palette().color(QPalette::Window));

    connect(tbFltFechas, &KeyToolBar::ButtonClick, this,
            [this](const QString& k) { Evento("tbFltFechas_ButtonClick", [&] { tbFltFechas_ButtonClick(k); }); });
    connect(tbFltCuentas, &KeyToolBar::ButtonClick, this,
            [this](const QString& k) { Evento("tbFltCuentas_ButtonClick", [&] { tbFltCuentas_ButtonClick(k); }); });
    connect(tbFltConceptos, &KeyToolBar::ButtonClick, this,
            [this](const QString& k) { Evento("tbFltConceptos_ButtonClick", [&] { tbFltConceptos_ButtonClick(k); }); });
    connect(CmbCuentas, &QComboBox::currentIndexChanged, this, [this] { Evento("CmbCuentas_Click", [&] { CmbCuentas_Click(); }); });
    connect(cmbConceptos, &QComboBox::currentIndexChanged, this, [this] { Evento("cmbConceptos_Click", [&] { cmbConceptos_Click(); }); });
    connect(DTDesde, &QDateEdit::dateChanged, this, [this] { Evento("DTDesde_Change", [&] { DTDesde_Change(); }); });
    connect(DTHasta, &QDateEdit::dateChanged, this, [this] { Evento("DTHasta_Change", [&] { DTHasta_Change(); }); });
}

void BrowseApuntes::construirTotales() {
    PicTotales = new QWidget(this);
    PicTotales->setObjectName(QStringLiteral("PicTotales"));
    PicTotales->setFixedHeight(1170 / kTwips);
    QFont fuente = negrita(font(), true);
    fuente.setPointSize(9);
    auto marco = [&](const char* nombre, const char* titulo, int izquierda, QLabel*& principal, const char* nombrePrincipal,
                     QLabel*& alternativa, const char* nombreAlternativa, quint32 color) {
        auto* fra = new QGroupBox(QString::fromUtf8(titulo), PicTotales);
        fra->setObjectName(QString::fromLatin1(nombre));
        fra->setGeometry(izquierda / kTwips, 0, 2655 / kTwips, 1095 / kTwips);
        for (auto [label, name, top] : {std::tuple{&principal, nombrePrincipal, 240}, std::tuple{&alternativa, nombreAlternativa, 600}}) {
            *label = new QLabel(fra);
            (*label)->setObjectName(QString::fromLatin1(name));
            (*label)->setFont(fuente);
            (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            (*label)->setGeometry(480 / kTwips, top / kTwips, 1995 / kTwips, 315 / kTwips);
            QPalette p = (*label)->palette();
            p.setColor(QPalette::WindowText, VbColor(color));
            (*label)->setPalette(p);
        }
        return fra;
    };
    FraIngresos = marco("FraIngresos", "Ingresos:", 0, lblIngresos, "lblIngresos", lblIngresosMonAlt, "lblIngresosMonAlt", kAzul);
    FraGastos = marco("FraGastos", "Gastos:", 2760, lblGastos, "lblGastos", lblGastosMonAlt, "lblGastosMonAlt", kRojo);
    FraSaldos = marco("FraSaldos", "Saldos:", 5520, lblSaldos, "lblSaldos", lblSaldosMonAlt, "lblSaldosMonAlt", kAzul);
    AddBottomStrip(PicTotales);
}

// The totals are sums of any number of entries, far beyond the largest single amount: a frame
// whose figures do not fit its designed width widens to show them whole, the frames after it move
// along, and the window widens when the three no longer fit in it.
void BrowseApuntes::colocarTotales() {
    const int etiquetaDiseno = 1995 / kTwips, izquierdaEtiqueta = 480 / kTwips;
    const int margenDerecho = (2655 - 480 - 1995) / kTwips, separacion = (2760 - 2655) / kTwips;
    const QFontMetrics fm(lblIngresos->font());
    int izquierda = 0;
    for (auto [fra, principal, alternativa] :
         {std::tuple{FraIngresos, lblIngresos, lblIngresosMonAlt}, std::tuple{FraGastos, lblGastos, lblGastosMonAlt},
          std::tuple{FraSaldos, lblSaldos, lblSaldosMonAlt}}) {
        int ancho = etiquetaDiseno;
        for (QLabel* l : {principal, alternativa})
            if (!l->isHidden()) ancho = std::max(ancho, fm.horizontalAdvance(l->text()) + 2);
        const int anchoMarco = izquierdaEtiqueta + ancho + margenDerecho;
        fra->setGeometry(izquierda, 0, anchoMarco, fra->height());
        for (QLabel* l : {principal, alternativa}) l->setGeometry(izquierdaEtiqueta, l->y(), ancho, l->height());
        izquierda += anchoMarco + separacion;
    }
    const int necesario = izquierda - separacion;
    PicTotales->setMinimumWidth(necesario);
    setMinimumWidth(std::max(perfil().anchoMinimo / kTwips, necesario));
}

// ---- Grid --------------------------------------------------------------------------------------

void BrowseApuntes::FormatearGrid() {
    ProcGuard guard(proc("FormatearGrid"));
    FlexGrid* g = grdDataGrid;
    g->SetScrollBars(FlexGrid::flexScrollBarBoth);
    g->SetScrollTrack(true);
    g->SetSelectionMode(FlexGrid::flexSelectionByRow);
    g->SetCols(NumColumnas);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    // The amount and balance captions name the currencies (see CabecerasDeMoneda).
    const QString cabeceras[NumColumnas] = {QString(),
                                            QStringLiteral("código"),
                                            QStringLiteral("Fecha"),
                                            QStringLiteral("Concepto"),
                                            QStringLiteral("Descripción"),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QStringLiteral("EJERCICIO"),
                                            QStringLiteral("notas"),
                                            QStringLiteral("cuenta")};
    const int anchos[NumColumnas] = {120, 0, 1170, 1245, 2385, 1230, 0, session().UsarMonedaAlternativa ? 1300 : 0, 0, 0, 0, 0};
    for (int c = 0; c < NumColumnas; ++c) {
        g->SetTextMatrix(0, c, cabeceras[c]);
        g->SetColWidth(c, anchos[c]);
    }
    CabecerasDeMoneda();
    g->SetColAlignment(ColFecha, FlexGrid::flexAlignCenterCenter);
    g->SetColAlignment(ColConcepto, FlexGrid::flexAlignLeftCenter);
    g->SetColAlignment(ColDescripcion, FlexGrid::flexAlignLeftCenter);
    for (int c = ColImporte; c <= ColSaldoAlt; ++c) g->SetColAlignment(c, FlexGrid::flexAlignRightCenter);
    // Amounts and balances are kept as numbers and written out in the currency formats when a
    // cell is drawn or read, so a fill of many rows does not format every one of them. A balance
    // beyond the money type says so ("más de ...").
    auto enPrincipal = [](FlexGrid::Clave clave) { return SumaInforme::DeDiezMilesimas(clave).Texto(session().FormatoMonedaPrincipal); };
    // The alternative figures are the exact products, rounded once as they are shown.
    auto enAlternativa = [](FlexGrid::Clave clave) {
        return Regional::format(Regional::Converted{clave, session().FactorMonedaAlternativa}, session().FormatoMonedaAlternativa);
    };
    g->SetColFormatter(ColImporte, enPrincipal);
    g->SetColFormatter(ColSaldo, enPrincipal);
    g->SetColFormatter(ColImporteAlt, enAlternativa);
    g->SetColFormatter(ColSaldoAlt, enAlternativa);
    // Large amounts and balances are shown whole: these columns widen to their widest value.
    for (int c = ColImporte; c <= ColSaldoAlt; ++c) g->SetColFitsValues(c, true);
    // Colours: blue, the date brown, negative amounts and balances red. They follow each row's
    // figures (the amounts' keys), so a fill colours no cell one by one.
    for (int c = ColCodigo; c <= ColCuenta; ++c) g->SetColForeColor(c, VbColor(kAzul));
    g->SetColForeColor(ColFecha, VbColor(kMarron));
    for (int c = ColImporte; c <= ColSaldoAlt; ++c) g->SetColForeColor(c, VbColor(kAzul), VbColor(kRojo));
    // The other columns are drawn from the rows as read, through each row's RowData (its place in
    // the read rows, which moves with the row when the grid sorts).
    auto deLaFila = [this](int campo, QString (*forma)(const QString&)) {
        return [this, campo, forma](qint64 fila) {
            const CompactRows& filas = m_listado.Filas();
            if (fila < 0 || fila >= filas.RowCount()) return QString();
            return forma(filas.Text(int(fila), campo));
        };
    };
    const auto tal = [](const QString& t) { return t; };
    g->SetColSource(ColCodigo, deLaFila(0, [](const QString& t) { return t.trimmed(); }));
    g->SetColSource(ColFecha, deLaFila(1, fechaCorta));
    g->SetColSource(ColConcepto, deLaFila(2, tal));
    g->SetColSource(ColDescripcion, deLaFila(3, tal));
    g->SetColSource(ColEjercicio, deLaFila(5, tal));
    g->SetColSource(ColNotas, deLaFila(6, [](const QString& t) { return t + QLatin1Char(' '); }));
    g->SetColSource(ColCuenta, deLaFila(7, tal));

    EscribirTotales();
}

// ---- Currencies ----------------------------------------------------------------------------------

void BrowseApuntes::CabecerasDeMoneda() {
    const QString principal = QLatin1Char('(') + session().SimboloMonedaPrincipal + QLatin1Char(')');
    const QString alternativa = QLatin1Char('(') + session().SimboloMonedaAlternativa + QLatin1Char(')');
    grdDataGrid->SetTextMatrix(0, ColImporte, QStringLiteral("Importe ") + principal);
    grdDataGrid->SetTextMatrix(0, ColSaldo, QStringLiteral("Saldo ") + principal);
    grdDataGrid->SetTextMatrix(0, ColImporteAlt, QStringLiteral("Importe ") + alternativa);
    grdDataGrid->SetTextMatrix(0, ColSaldoAlt, QStringLiteral("Saldo ") + alternativa);
}

void BrowseApuntes::ColumnasDeMoneda() {
    FlexGrid* g = grdDataGrid;
    // A column shown keeps the width it has (the user's, or the saved one); a hidden one comes
    // back at its design width.
    auto mostrar = [g](int col, bool visible, int ancho) {
        if (!visible) g->SetColWidth(col, 0);
        else if (g->ColWidth(col) == 0) g->SetColWidth(col, ancho);
    };
    // The running balance is one account's balance only under the account filter.
    const bool porCuenta = filtroActivo(Filtro::Cuentas);
    mostrar(ColImporte, true, 1230);
    mostrar(ColSaldo, porCuenta, 1300);
    mostrar(ColImporteAlt, session().UsarMonedaAlternativa, 1300);
    mostrar(ColSaldoAlt, porCuenta && session().UsarMonedaAlternativa, 1300);
}

void BrowseApuntes::MostrarMonedas() {
    FlexGrid* g = grdDataGrid;
    if (g->Cols() != NumColumnas) return;  // not laid out yet
    g->SetRedraw(false);
    CabecerasDeMoneda();
    ColumnasDeMoneda();
    EscribirTotales();
    // Drawn again in the new formats, the amount columns widen to their widest text.
    g->SetRedraw(true);
}

void BrowseApuntes::EscribirTotales() {
    // Added as the print adds them: a sum beyond the money type says "más de ..." and the sum of
    // income and expense is exact whatever each of them reached.
    const SumaInforme ingresos = m_listado.Ingresos(), gastos = m_listado.Gastos(), total = m_listado.Total();
    lblIngresos->setText(ingresos.Texto(session().FormatoMonedaPrincipal));
    lblGastos->setText(gastos.Texto(session().FormatoMonedaPrincipal));
    lblSaldos->setText(total.Texto(session().FormatoMonedaPrincipal));
    const double factor = session().FactorMonedaAlternativa;
    lblIngresosMonAlt->setText(Regional::format(ingresos.Convertida(factor), session().FormatoMonedaAlternativa));
    lblGastosMonAlt->setText(Regional::format(gastos.Convertida(factor), session().FormatoMonedaAlternativa));
    lblSaldosMonAlt->setText(Regional::format(total.Convertida(factor), session().FormatoMonedaAlternativa));
    for (QLabel* l : {lblSaldos, lblSaldosMonAlt}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, VbColor(total.Negativa() ? kRojo : kAzul));
        l->setPalette(p);
    }
    // The main figures stand alone in the middle of their frames without the alternative ones.
    for (QLabel* l : {lblIngresosMonAlt, lblGastosMonAlt, lblSaldosMonAlt}) l->setVisible(session().UsarMonedaAlternativa);
    const int top = (session().UsarMonedaAlternativa ? 240 : 440) / kTwips;
    for (QLabel* l : {lblIngresos, lblGastos, lblSaldos}) l->move(l->x(), top);
    colocarTotales();
}

qint64 BrowseApuntes::codigoDeFila(int fila) const {
    if (Vacio || fila < 1 || fila >= grdDataGrid->Rows()) return 0;
    const FlexGrid::Clave codigo = grdDataGrid->SortKey(fila, ColCodigo);
    return codigo == FlexGrid::NoValue ? 0 : qint64(codigo);
}

// ---- Opening ------------------------------------------------------------------------------------

bool BrowseApuntes::LlenarListas(const QString& acceder) {
    bool completas = true;
    // The two lists; an empty table is told to the user and refuses the opening.
    auto llenarLista = [&](QComboBox* lista, QStringList valores, const QString& falta, const QString& donde) {
        if (valores.isEmpty()) {
            Prompter::instance().MsgBox(falta + Vb::CrLf + donde + Vb::CrLf + QStringLiteral("para poder acceder a ") + acceder,
                                        Vb::Critical | Vb::OKOnly);
            completas = false;
        }
        lista->addItems(valores);  // in Spanish order, as the data layer gives every list of names
    };
    llenarLista(CmbCuentas, ModCuentas::Nombres(), QStringLiteral("No hay ninguna cuenta dada de alta."),
                QStringLiteral("Cree una cuenta en Mantenimientos --> Cuentas, "));
    QStringList codigos;
    for (const auto& c : ModConceptos::ListaPorCodigo()) codigos << c.codigo;
    llenarLista(cmbConceptos, codigos, QStringLiteral("No hay ningún concepto dado de alta."),
                QStringLiteral("Cree un concepto en Mantenimientos --> Conceptos, "));
    return completas;
}

void BrowseApuntes::ElegirPrimeros() {
    // An empty list has no first entry to select; the step is skipped.
    if (CmbCuentas->count() > 0) CmbCuentas->setCurrentIndex(0);
    if (cmbConceptos->count() > 0) cmbConceptos->setCurrentIndex(0);
}

void BrowseApuntes::PrepararFechas(const QDate& desde, const QDate& hasta) {
    const int y = session().EjercicioActivo;
    DTDesde->SetMinDate(desde);
    DTHasta->SetMinDate(desde);
    DTHasta->SetMaxDate(hasta);
    DTDesde->SetValue(QDate(y, 1, 1));
    try {
        DTHasta->SetValue(Clock::instance().today());
    } catch (const VbError& e) {
        if (e.number() != ErrNum::DateOutOfRange) throw;
        DTHasta->SetValue(QDate(y, 12, 31));  // today lies outside the range
    }
    DTDesde->SetMaxDate(DTHasta->Value());
}

void BrowseApuntes::CambioDeEjercicio() {
    if (grdDataGrid->Cols() != NumColumnas) return;  // not laid out yet
    if (filtroActivo(Filtro::Fechas)) {
        barraDe(Filtro::Fechas)->Button(QStringLiteral("AplicarFiltro"))->setEnabled(true);
        barraDe(Filtro::Fechas)->Button(QStringLiteral("AnularFiltro"))->setEnabled(false);
        PonerCondicion(Filtro::Fechas, false);
        aspectoFiltro(Filtro::Fechas, false);
    }
    const int y = session().EjercicioActivo;
    // Both ranges at once first, so that no limit of the old year stands against the new one.
    for (DatePicker* d : {DTDesde, DTHasta}) d->SetRange(QDate(y, 1, 1), QDate(y, 12, 31));
    PrepararFechas(QDate(y, 1, 1), QDate(y, 12, 31));
    SeguirEjercicio();
}

void BrowseApuntes::SeguirEjercicio() { LlenarGrid(); }

// ---- Grid ---------------------------------------------------------------------------------------

void BrowseApuntes::MostrarFilas(Extracto::Listado listado, bool filtrado) {
    m_listado = std::move(listado);
    const CompactRows& filas = m_listado.Filas();
    FlexGrid* g = grdDataGrid;
    g->SetRedraw(false);
    // Every row the query returns is listed, however many there are.
    const int n = m_listado.RowCount();
    PintarCuenta(lblNumElem, lblFiltrado, n, filtrado);
    g->ClearSortKeys();
    g->SetRows(n + 1);

    // The keys column by column, each in one pass: the amounts and balances are drawn from theirs,
    // and coloured by them (see FormatearGrid); the alternative currency's columns share them.
    auto fila = [this](int i) { return m_listado.Fila(i); };
    g->SetColumnSortKeys(ColCodigo, 1, n, [&](int i) { return filas.Int(fila(i), 0); });
    g->SetColumnSortKeys(ColFecha, 1, n, [&](int i) { return claveFecha(filas, fila(i), 1); });
    g->SetColumnSortKeys(ColImporte, 1, n,
                         [&](int i) { return filas.IsNull(fila(i), 4) ? FlexGrid::NoValue : m_listado.Importe(i).DiezMilesimas(); });
    g->SetColumnSortKeys(ColSaldo, 1, n, [&](int i) { return m_listado.Saldo(i).DiezMilesimas(); });
    g->CopySortKeys(ColImporte, ColImporteAlt);
    g->CopySortKeys(ColSaldo, ColSaldoAlt);
    g->SetColumnSortKeys(ColEjercicio, 1, n, [&](int i) { return filas.Int(fila(i), 5); });
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        // The row's place in the rows read, which the text columns are drawn from.
        g->SetRowData(r, fila(i));
        g->SetTextMatrix(r, ColFija, QString());
    }

    EscribirTotales();

    if (g->Rows() < 2) {
        g->SetRows(2);  // one blank data row, drawn from no row read
        g->SetRowData(1, -1);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        Vacio = true;
    } else {
        Vacio = false;
    }
    g->SetRow(1);
    g->SetCol(1);
    g->SetRowSel(1);
    g->SetColSel(g->Cols() - 1);
    g->SetRedraw(true);
    grdDataGrid_RowColChange();
}

void BrowseApuntes::VolverA(qint64 codigo, const QString& cuenta, int filaSiFalta) {
    FlexGrid* g = grdDataGrid;
    if (Vacio) return;
    int fila = 0;
    for (int r = 1; r < g->Rows() && codigo != 0; ++r) {
        if (g->SortKey(r, ColCodigo) == codigo && (cuenta.isNull() || g->TextMatrix(r, ColCuenta) == cuenta)) {
            fila = r;
            break;
        }
    }
    if (fila == 0 && filaSiFalta > 0) fila = std::min(filaSiFalta, g->Rows() - 1);
    if (fila == 0) return;  // the first row, as the fill left it
    g->SetRow(fila);
    g->SetCol(1);
    g->SetRowSel(fila);
    g->SetColSel(g->Cols() - 1);
    CentrarGrid(g);
    grdDataGrid_RowColChange();
}

// ---- Filters -----------------------------------------------------------------------------------

KeyToolBar* BrowseApuntes::barraDe(Filtro f) const {
    switch (f) {
        case Filtro::Fechas:
            return tbFltFechas;
        case Filtro::Cuentas:
            return tbFltCuentas;
        default:
            return tbFltConceptos;
    }
}

bool BrowseApuntes::filtroActivo(Filtro f) const { return !barraDe(f)->Button(QStringLiteral("AplicarFiltro"))->isEnabled(); }

void BrowseApuntes::aplicarFiltro(Filtro f) {
    // The filter's button takes no focus: a date typed and not yet read is read first, so that
    // the list is never filtered by a date other than the one on screen.
    if (f == Filtro::Fechas && !DatePicker::ConfirmarEn(PicFechas)) return;
    barraDe(f)->Button(QStringLiteral("AplicarFiltro"))->setEnabled(false);
    barraDe(f)->Button(QStringLiteral("AnularFiltro"))->setEnabled(true);
    PonerCondicion(f, true);
    LlenarGrid();
    aspectoFiltro(f, true);
    if (f == Filtro::Cuentas) ColumnasDeMoneda();
}

void BrowseApuntes::anularFiltro(Filtro f) {
    barraDe(f)->Button(QStringLiteral("AplicarFiltro"))->setEnabled(true);
    barraDe(f)->Button(QStringLiteral("AnularFiltro"))->setEnabled(false);
    PonerCondicion(f, false);
    LlenarGrid();
    aspectoFiltro(f, false);
    if (f == Filtro::Cuentas) ColumnasDeMoneda();
}

void BrowseApuntes::aspectoFiltro(Filtro f, bool activo) {
    auto pintar = [activo](QWidget* w) {
        if (activo) {
            QPalette p = w->palette();
            for (auto role : {QPalette::Base, QPalette::Button}) p.setColor(role, VbColor(kAmarilloClaro));
            w->setPalette(p);
        } else {
            w->setPalette(QPalette());
        }
        w->setFont(negrita(w->font(), activo));
    };
    switch (f) {
        case Filtro::Cuentas:
            pintar(CmbCuentas);
            break;
        case Filtro::Conceptos:
            pintar(cmbConceptos);
            break;
        case Filtro::Fechas:
            for (DatePicker* d : {DTDesde, DTHasta}) {
                d->setFont(negrita(d->font(), activo));
                if (QWidget* calendario = d->calendarWidget()) pintar(calendario);
            }
            break;
    }
}

void BrowseApuntes::filtroClick(Filtro f, const QString& key) {
    if (key == QLatin1String("AplicarFiltro")) aplicarFiltro(f);
    else if (key == QLatin1String("AnularFiltro")) anularFiltro(f);
}

void BrowseApuntes::tbFltFechas_ButtonClick(const QString& key) { filtroClick(Filtro::Fechas, key); }
void BrowseApuntes::tbFltCuentas_ButtonClick(const QString& key) { filtroClick(Filtro::Cuentas, key); }
void BrowseApuntes::tbFltConceptos_ButtonClick(const QString& key) { filtroClick(Filtro::Conceptos, key); }

void BrowseApuntes::reaplicar(Filtro f) {
    if (!filtroActivo(f)) return;
    anularFiltro(f);
    aplicarFiltro(f);
}

void BrowseApuntes::DTDesde_Change() { reaplicar(Filtro::Fechas); }

void BrowseApuntes::DTHasta_Change() {
    reaplicar(Filtro::Fechas);
    // The from-date never passes the to-date: a later from-date moves back to it.
    DTDesde->SetMaxDate(DTHasta->Value());
}

void BrowseApuntes::CmbCuentas_Click() { reaplicar(Filtro::Cuentas); }
void BrowseApuntes::cmbConceptos_Click() { reaplicar(Filtro::Conceptos); }
