/*
 * A loan simulator. One window at a time is created through instance(), built by the constructor
 * and filled by Form_Load; Calculo (a Prestamo) holds the five box values, the chosen increment
 * and the computed tables. The toolbar and the Opciones menu lead to CalculoPagos, which checks
 * the inputs and fills the grid with monthly payments (rates down, terms across), and to
 * CalculoAmort, which turns the selected payment into a month-by-month schedule; MostrandoAmort
 * records which table is shown. Amount cells keep raw currency values and are formatted only when
 * read or drawn. Each box is validated once the focus has moved to another control, through a
 * zero-delay timer, so that a refusal can take the focus back.
 */
#include "frmSimulador.h"

#include "Dialogos.h"
#include "Prompter.h"
#include "Regional.h"
#include "data/program/ErrorPolicy.h"
#include "widgets/FlexGrid.h"
#include "widgets/KeyToolBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

// Rounds to the nearest pixel: 330 twips give 22 px, 5595 give 373, 7980 give 532.
constexpr int kTwips = 15;  // twips per pixel
int px(int twips) { return int(std::lround(twips / double(kTwips))); }

// The client area and the corner picture, in twips.
constexpr int kAnchoCliente = 7980, kAltoCliente = 4545;
// 49 x 31 px once converted; these set the width of column 0 and the height of row 0 whenever the
// payment table is shown.
constexpr int kAnchoImagen = 735, kAltoImagen = 465;
// What a scroll bar takes from the visible cells.
constexpr int kBarra = 255;
// The grid shows this many data rows and columns at equal sizes; a larger table scrolls.
constexpr int kFilasVisibles = 16, kColumnasVisibles = 3;

// Round joins and caps, so that the short strokes of the 16 x 16 pictures end softly.
QPen lapiz(const QColor& c, qreal w = 1.0) {
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// The toolbar's 16 x 16 pictures, by key of the image list.
QPixmap Dibujo(const QString& key) {
    // Transparent first, so that what is not drawn shows the toolbar behind it; a key not listed
    // below gives a fully transparent picture.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tinta(40, 40, 40), papel(252, 252, 246), azul(40, 90, 180), verde(40, 140, 60), rojo(200, 50, 40);
    if (key == QLatin1String("copiar")) {
        // Two sheets, the second offset 5 px right and 4 px down, each with three blue lines of
        // text.
        for (const QPointF o : {QPointF(1.5, 1.5), QPointF(6.5, 5.5)}) {
            p.setPen(lapiz(tinta));
            p.setBrush(papel);
            p.drawRect(QRectF(o, QSizeF(8, 9.5)));
            p.setPen(lapiz(azul));
            for (int i = 0; i < 3; ++i) p.drawLine(QPointF(o.x() + 2, o.y() + 3 + i * 2), QPointF(o.x() + 6, o.y() + 3 + i * 2));
        }
    } else if (key == QLatin1String("pagos")) {
        // A small table of figures.
        p.setPen(lapiz(tinta));
        p.setBrush(papel);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(lapiz(azul));
        p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
        p.drawLine(QPointF(5.5, 2.5), QPointF(5.5, 13.5));
        p.setPen(lapiz(verde));
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(7.5, 8 + i * 2), QPointF(13, 8 + i * 2));
    } else if (key == QLatin1String("amort")) {
        // Falling bars: the capital still owed, month after month.
        p.setPen(Qt::NoPen);
        p.setBrush(verde);
        // Every bar ends on y = 14.5, the baseline drawn next: bar 0 starts at 2.5 with height 12,
        // bar 3 starts at 10.9 with height 3.6.
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(1.5 + i * 3.5, 2.5 + i * 2.8, 2.6, 12 - i * 2.8));
        p.setPen(lapiz(tinta));
        p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
    } else if (key == QLatin1String("interes")) {
        p.setPen(lapiz(azul.darker(120)));
        p.setBrush(azul);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        // A white stroke and dot on the blue circle make an information mark.
        p.setPen(lapiz(Qt::white, 2));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawPoint(QPointF(8, 4.5));
    } else if (key == QLatin1String("cerrar")) {
        // A door with an arrow leaving it.
        p.setPen(lapiz(tinta));
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(lapiz(rojo, 1.8));
        p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
    }
    return pm;
}

// The corner picture of the payment table, 50 x 32: rates down, months across.
QPixmap DibujoEsquina() {
    QPixmap pm(50, 32);
    pm.fill(QColor(236, 233, 216));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(lapiz(QColor(120, 120, 120)));
    // The diagonal splits the corner cell: "%" in the lower left labels the rate rows, "Mes" in
    // the upper right labels the month columns.
    p.drawLine(QPointF(2, 2), QPointF(47, 29));
    QFont f = QApplication::font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 90, 180));
    p.drawText(QRectF(0, 16, 24, 16), Qt::AlignCenter, QStringLiteral("%"));
    p.setPen(QColor(40, 140, 60));
    p.drawText(QRectF(20, 1, 27, 15), Qt::AlignCenter, QStringLiteral("Mes"));
    return pm;
}

// A QPointer becomes null when the window is deleted on close, so instance() then builds a new
// one.
QPointer<frmSimulador>& laVentana() {
    static QPointer<frmSimulador> w;
    return w;
}

}  // namespace

// Form_Load runs once for each new window, never on later calls while the same window lives.
frmSimulador& frmSimulador::instance() {
    if (!laVentana()) {
        laVentana() = new frmSimulador();
        laVentana()->Form_Load();
    }
    return *laVentana();
}

// False once a closed window has been deleted.
bool frmSimulador::isLoaded() { return !laVentana().isNull(); }

// Raised and activated too, so a window already open behind others comes to the front.
void frmSimulador::Mostrar() {
    frmSimulador& w = instance();
    w.show();
    w.raise();
    w.activateWindow();
}

frmSimulador::frmSimulador(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmSimulador"));
    setWindowTitle(QStringLiteral("Simulador de Préstamos"));
    // Closing deletes the window and everything in Calculo with it.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont fuente = font();
    fuente.setPointSize(8);
    setFont(fuente);
    // Title bar and close box only, with no minimise or maximise and a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // Menu "Opciones".
    MenuOpciones = menuBar()->addMenu(QStringLiteral("&Opciones"));
    MenuOpciones->setObjectName(QStringLiteral("MenúOpciones"));
    OpcionCopiar = MenuOpciones->addAction(QStringLiteral("&Copiar"));
    OpcionCopiar->setObjectName(QStringLiteral("OpciónCopiar"));
    OpcionInstruc = MenuOpciones->addAction(QStringLiteral("&Instrucciones..."));
    OpcionInstruc->setObjectName(QStringLiteral("OpciónInstruc"));
    Separador = MenuOpciones->addSeparator();
    Separador->setObjectName(QStringLiteral("Separador"));
    mnuCerrar = MenuOpciones->addAction(QStringLiteral("C&errar"));
    mnuCerrar->setObjectName(QStringLiteral("mnuCerrar"));
    // The Copiar item is re-enabled or disabled each time, just before the menu opens.
    connect(MenuOpciones, &QMenu::aboutToShow, this, [this] { MenuOpciones_Click(); });
    connect(OpcionCopiar, &QAction::triggered, this, [this] { OpcionCopiar_Click(); });
    connect(OpcionInstruc, &QAction::triggered, this, [this] { OpcionInstruc_Click(); });
    connect(mnuCerrar, &QAction::triggered, this, [this] { mnuCerrar_Click(); });

    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("cliente"));
    // The fixed client area of 532 x 303 px sets the window's size.
    cliente->setFixedSize(px(kAnchoCliente), px(kAltoCliente));
    setCentralWidget(cliente);

    // Toolbar.
    for (const char* key : {"copiar", "pagos", "amort", "interes", "cerrar"})
        imgTb.Add(QLatin1String(key), QString(), Dibujo(QLatin1String(key)));
    tbTop = new KeyToolBar(cliente);
    tbTop->setObjectName(QStringLiteral("tbTop"));
    tbTop->setGeometry(0, 0, px(kAnchoCliente), px(330));
    tbTop->AddButton(QStringLiteral("copiar"), QStringLiteral("Copiar al portapapeles"), imgTb.Picture(QStringLiteral("copiar")));
    tbTop->addSeparator();
    tbTop->AddButton(QStringLiteral("pagos"), QStringLiteral("Mostrar Pagos Posibles"), imgTb.Picture(QStringLiteral("pagos")));
    tbTop->AddButton(QStringLiteral("amortizacion"), QStringLiteral("Mostrar la amortización del Préstamo"),
                     imgTb.Picture(QStringLiteral("amort")));
    tbTop->addSeparator();
    tbTop->AddButton(QStringLiteral("informacion"), QStringLiteral("Muestra Información para el uso de esta pantalla"),
                     imgTb.Picture(QStringLiteral("interes")));
    tbTop->addSeparator();
    tbTop->AddButton(QStringLiteral("cerrar"), QStringLiteral("Cierra el simulador de préstamos"), imgTb.Picture(QStringLiteral("cerrar")));
    connect(tbTop, &KeyToolBar::ButtonClick, this, [this](const QString& key) { tbTop_ButtonClick(key); });

    // Grid.
    Cuadricula = new FlexGrid(cliente);
    Cuadricula->setObjectName(QStringLiteral("Cuadrícula"));
    // 373 x 273 px, starting below the 22 px toolbar.
    Cuadricula->setGeometry(0, px(360), px(5595), px(4095));
    connect(Cuadricula, &FlexGrid::Click, this, [this] { Cuadricula_Click(); });
    // Selection changes made with the keyboard update the buttons just as clicks do.
    connect(Cuadricula, &FlexGrid::SelChange, this, [this] { Cuadricula_Click(); });
    connect(Cuadricula, &FlexGrid::DblClick, this, [this] { Cuadricula_DblClick(); });

    auto etiqueta = [](QWidget* padre, const char* nombre, const QString& texto, int left, int top) {
        auto* l = new QLabel(texto, padre);
        l->setObjectName(QLatin1String(nombre));
        l->move(px(left), px(top));
        l->adjustSize();
        return l;
    };
    // The index is the one Prestamo uses for the box: 0 the credit, 1 and 2 the maximum and
    // minimum months, 3 and 4 the maximum and minimum rates. The window filters every box's keys
    // and focus changes.
    auto caja = [this](QWidget* padre, int indice, int left, int top, int width, int height) {
        auto* e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("Caja_%1").arg(indice));
        e->setGeometry(px(left), px(top), px(width), px(height));
        e->installEventFilter(this);
        Caja[size_t(indice)] = e;
    };
    Label1 = etiqueta(cliente, "Label1", QStringLiteral("Crédito"), 5760, 517);
    caja(cliente, 0, 6600, 480, 1215, 315);

    Frame1 = new QGroupBox(cliente);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(px(5640), px(885), px(2295), px(1335));
    Label2 = etiqueta(Frame1, "Label2", QStringLiteral("Máximo"), 240, 360);
    caja(Frame1, 1, 1440, 390, 615, 285);
    Label3 = etiqueta(Frame1, "Label3", QStringLiteral("Mínimo"), 240, 840);
    caja(Frame1, 2, 1440, 840, 615, 285);

    Frame2 = new QGroupBox(QStringLiteral("Tipos de interés"), cliente);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(px(5640), px(2295), px(2295), px(1800));
    Label4 = etiqueta(Frame2, "Label4", QStringLiteral("% máximo"), 240, 405);
    caja(Frame2, 3, 1440, 360, 615, 285);
    Label5 = etiqueta(Frame2, "Label5", QStringLiteral("% mínimo"), 210, 870);
    caja(Frame2, 4, 1440, 840, 615, 285);
    Label6 = etiqueta(Frame2, "Label6", QStringLiteral("Incremento"), 210, 1320);
    Inc = new QComboBox(Frame2);
    Inc->setObjectName(QStringLiteral("Inc"));
    Inc->setEditable(false);
    Inc->setGeometry(px(1440), px(1320) - 3, px(735), Inc->sizeHint().height());
    connect(Inc, qOverload<int>(&QComboBox::activated), this, [this](int) { Inc_Click(); });
    // Labels sit level with their boxes.
    for (auto [label, box] : {std::pair{Label1, Caja[0]}, {Label2, Caja[1]}, {Label3, Caja[2]}, {Label4, Caja[3]}, {Label5, Caja[4]}})
        label->move(label->x(), box->y() + (box->height() - label->height()) / 2);
    // Each label is centred vertically on the control it names.
    Label6->move(Label6->x(), Inc->y() + (Inc->height() - Label6->height()) / 2);

    imagen = new QLabel(cliente);
    imagen->setObjectName(QStringLiteral("imagen"));
    imagen->setGeometry(0, 0, px(kAnchoImagen), px(kAltoImagen));
    imagen->setPixmap(DibujoEsquina());
    // Never shown itself; only its pixmap goes into the grid's corner cell.
    imagen->hide();

    // Tab goes from the grid through boxes 0 to 4 and then to the increment list.
    setTabOrder(Cuadricula, Caja[0]);
    for (int i = 0; i < 4; ++i) setTabOrder(Caja[size_t(i)], Caja[size_t(i) + 1]);
    setTabOrder(Caja[4], Inc);
    // The window takes the size of its menu bar and client area and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- Load ----------------------------------------------------------------------------------------

void frmSimulador::Form_Load() {
    Guarded("frmSimulador.Form_Load", [&] {
        setProperty("HelpContextID", 25);
        // Centred on the screen when it is shown, with the size its filled controls give it.
        Dialogos::CentrarEnPantalla(this);
        Frame1->setTitle(QStringLiteral("Meses del préstamo"));

        // A fresh calculation; each box gets its starting text by index.
        Calculo = Prestamo();
        for (int i = 0; i < 5; ++i) Caja[size_t(i)]->setText(Prestamo::TextoInicial(i));
        Inc->clear();
        Inc->addItems(Prestamo::Incrementos());
        // As wide as its texts need, inside its frame.
        const int ancho = std::max(px(735), Inc->fontMetrics().horizontalAdvance(Inc->itemText(0)) + 32);
        // The list moves left when it grows, so that it ends at least 8 px inside the frame: with
        // a frame 153 px wide and a list 60 px wide, x becomes min(96, 85) = 85.
        Inc->setGeometry(std::min(Inc->x(), Frame2->width() - 8 - ancho), Inc->y(), ancho, Inc->height());
        Inc->setCurrentIndex(Prestamo::IncrementoInicial);
        // Called directly because setCurrentIndex does not emit activated, and Calculo has to
        // receive the starting increment.
        Inc_Click();

        Cuadricula->SetRow(0);
        Cuadricula->SetCol(0);
        Cuadricula->SetColWidth(0, kAnchoImagen);
        Cuadricula->SetRowHeight(0, kAltoImagen);
        Cuadricula->SetCellPicture(imagen->pixmap());
        Cuadricula->SetHighLight(FlexGrid::flexHighlightWithFocus);
        Calculo.NumIntereses = kFilasVisibles;
        Calculo.NumPeriodos = kColumnasVisibles;
        // The empty grid already has the 16 x 3 cells a table will show.
        TamanoCeldas(Cuadricula, kFilasVisibles, kColumnasVisibles);
        // Nothing to copy or to schedule until there is a table.
        tbTop->Button(QStringLiteral("copiar"))->setEnabled(false);
        // Both buttons stay off until a payment table exists.
        tbTop->Button(QStringLiteral("amortizacion"))->setEnabled(false);
    });
}

// ---- Grid ----------------------------------------------------------------------------------------

void frmSimulador::TamanoCeldas(FlexGrid* Rejilla, int NumFilas, int NumColumnas) {
    ProcGuard guard("frmSimulador.TamañoCeldas");
    // Both sizes are in the grid's units, the same ones as ColWidth(0), which MostrarAmort sets in
    // twips.
    const int altoDisp = Rejilla->Height() - Rejilla->RowHeight(0);
    const int anchoDisp = Rejilla->Width() - Rejilla->ColWidth(0);
    // A table bigger than 16 rows or 3 columns scrolls in that direction only.
    const bool masFilas = NumFilas > kFilasVisibles, masColumnas = NumColumnas > kColumnasVisibles;
    // Columns first: the rows then grow without moving the cells already there.
    Rejilla->SetCols(masColumnas ? NumColumnas + 1 : kColumnasVisibles + 1);
    // Never fewer than 17 rows and 4 columns, header included, so a small table leaves empty cells
    // below and to the right.
    Rejilla->SetRows(masFilas ? NumFilas + 1 : kFilasVisibles + 1);
    Rejilla->SetScrollBars((masColumnas ? FlexGrid::flexScrollBarHorizontal : 0) | (masFilas ? FlexGrid::flexScrollBarVertical : 0));
    const int barraHorizontal = masColumnas ? kBarra : 0, barraVertical = masFilas ? kBarra : 0;
    // Exactly 16 rows fit: 4095 − 465 = 3630, and 3630 / 16 = 226; with a horizontal bar, (3630 −
    // 255) / 16 = 210.
    Rejilla->SetDataRowHeight((altoDisp - barraHorizontal) / kFilasVisibles);
    // (5595 − 735) / 3 = 1620 per column, or 1535 when a vertical bar takes 255.
    const int ancho = (anchoDisp - barraVertical) / kColumnasVisibles;
    // Columns beyond the first three get the same width and are reached by scrolling.
    for (int c = 1; c < Rejilla->Cols(); ++c) Rejilla->SetColWidth(c, ancho);
}

void frmSimulador::CuadriculaLimpiar() {
    ProcGuard guard("frmSimulador.CuadriculaLimpiar");
    FlexGrid* g = Cuadricula;
    // Row headers and column headers are cleared apart from the data cells, which ClearDataTexts
    // empties at once.
    for (int r = 0; r < g->Rows(); ++r) g->SetTextMatrix(r, 0, QString());
    g->SetRow(0);
    for (int c = 1; c < g->Cols(); ++c) g->SetTextMatrix(0, c, QString());
    g->SetRow(1);
    g->SetCol(1);
    // The selection ends up covering every data cell, from (1, 1) to the last row and column.
    g->SetRowSel(g->Rows() - 1);
    g->SetColSel(g->Cols() - 1);
    // Every data cell at once: texts, and the amounts shown from their values.
    g->ClearDataTexts();
    g->ClearSortKeys();
}

namespace {
// Amount columns hold each amount's value and show it in the currency format when a cell is read
// or drawn, so that a table of a million payments formats only what is looked at.
void ColumnaDeImportes(FlexGrid* g, int col) {
    // Cells hold a currency's raw integer; the formatter turns it back into a Currency and formats
    // it in the regional currency style.
    g->SetColFormatter(col, [](FlexGrid::Clave raw) { return Regional::formatCurrency(Currency::fromRaw(qint64(raw))); });
}
}  // namespace

void frmSimulador::MostrarPagos() {
    ProcGuard guard("frmSimulador.MostrarPagos");
    FlexGrid* g = Cuadricula;
    // Redraw stays off until the table is complete.
    g->SetRedraw(false);
    CuadriculaLimpiar();
    g->SetRow(0);
    g->SetCol(0);
    // Put back because the schedule writes text in the corner cell and clears its picture.
    g->SetCellPicture(imagen->pixmap());
    g->SetColWidth(0, kAnchoImagen);
    TamanoCeldas(g, Calculo.NumIntereses, Calculo.NumPeriodos);
    g->SetColAlignmentFixed(0, FlexGrid::flexAlignCenterCenter);
    g->SetColAlignment(0, FlexGrid::flexAlignCenterCenter);
    for (int c = 1; c <= Calculo.NumPeriodos; ++c) {
        g->SetColAlignmentFixed(c, FlexGrid::flexAlignCenterCenter);
        g->SetColAlignment(c, FlexGrid::flexAlignCenterCenter);
        // A term of 36 gives a two-line header, "36" above "Meses".
        g->SetTextMatrix(0, c, QString::number(Calculo.Plazo(c)) + Vb::CrLf + QStringLiteral("Meses"));
    }
    for (int c = 1; c <= Calculo.NumPeriodos; ++c) ColumnaDeImportes(g, c);
    // Each row header is the rate with two decimals and a percent sign, in the regional format.
    for (int r = 1; r <= Calculo.NumIntereses; ++r)
        g->SetTextMatrix(r, 0, Regional::format(Calculo.Interes(r), QStringLiteral("0.00")) + QLatin1Char('%'));
    // Column by column: a million cells go in as one copy of each column's amounts.
    for (int c = 1; c <= Calculo.NumPeriodos; ++c) g->SetColumnSortKeys(c, 1, Calculo.NumIntereses, Calculo.PagosDeColumna(c));
    // The rows below a short table stay empty.
    for (int r = Calculo.NumIntereses + 1; r < g->Rows(); ++r)
        for (int c = 1; c <= Calculo.NumPeriodos; ++c) g->SetSortKey(r, c, FlexGrid::NoValue);
    g->SetRedraw(true);
    // Lets a payment of this table be chosen for a schedule.
    MostrandoAmort = false;
}

void frmSimulador::MostrarAmort() {
    ProcGuard guard("frmSimulador.MostrarAmort");
    FlexGrid* g = Cuadricula;
    g->SetRedraw(false);
    CuadriculaLimpiar();
    g->SetRow(0);
    g->SetCol(0);
    // In the schedule the corner cell shows the chosen payment as text instead of the picture.
    g->SetCellPicture(QPixmap());
    const QString pago = Regional::formatCurrency(Calculo.PagoElegido);
    g->SetTextMatrix(0, 0, QStringLiteral("Pago/Mes") + Vb::CrLf + pago);
    const QFontMetrics fm(font());
    const int ancho = std::max(fm.horizontalAdvance(QStringLiteral("Pago/Mes")), fm.horizontalAdvance(pago));
    // A pixel width turned into twips with 20% to spare: 60 px gives 72 px, that is 1080.
    g->SetColWidth(0, int(1.2 * ancho * kTwips));
    // One row per month, scrolling past 16 months; four amount columns.
    TamanoCeldas(g, Calculo.PlazoMeses, 4);
    g->SetTextMatrix(0, 1, QStringLiteral("Capital"));
    g->SetTextMatrix(0, 2, QStringLiteral("Intereses"));
    g->SetTextMatrix(0, 3, QStringLiteral("Capital pendiente"));
    g->SetTextMatrix(0, 4, QStringLiteral("Total intereses"));
    for (int c = 1; c <= 4; ++c) ColumnaDeImportes(g, c);
    for (int k = 1; k <= Calculo.PlazoMeses; ++k) {
        g->SetTextMatrix(k, 0, QString::number(k));
        g->SetSortKey(k, 1, Calculo.CapitalDelMes(k).raw());
        g->SetSortKey(k, 2, Calculo.InteresDelMes(k).raw());
        g->SetSortKey(k, 3, Calculo.Pendiente(k).raw());
        g->SetSortKey(k, 4, Calculo.InteresAcumulado(k).raw());
    }
    // Months beyond a short term have no value, so those rows show nothing.
    for (int k = Calculo.PlazoMeses + 1; k < g->Rows(); ++k)
        for (int c = 1; c <= 4; ++c) g->SetSortKey(k, c, FlexGrid::NoValue);
    g->SetRedraw(true);
    tbTop->Button(QStringLiteral("amortizacion"))->setEnabled(false);
    // While this is set, CalculoAmort does nothing until a payment table is shown again.
    MostrandoAmort = true;
    g->SetRow(1);
    g->SetCol(1);
}

bool frmSimulador::SeleccionVarias() const {
    // True when the selection spans more than one cell, whether it was dragged up or down, left or
    // right.
    return Cuadricula->Col() != Cuadricula->ColSel() || Cuadricula->Row() != Cuadricula->RowSel();
}

void frmSimulador::Cuadricula_Click() {
    Guarded("frmSimulador.Cuadrícula_Click", [&] {
        // A schedule needs a filled cell of the payment table; a copy needs a block of cells.
        tbTop->Button(QStringLiteral("amortizacion"))->setEnabled(!Cuadricula->Text().isEmpty() && !MostrandoAmort);
        tbTop->Button(QStringLiteral("copiar"))->setEnabled(SeleccionVarias());
    });
}

void frmSimulador::Cuadricula_DblClick() {
    Guarded("frmSimulador.Cuadrícula_DblClick", [&] {
        QAction* amortizacion = tbTop->Button(QStringLiteral("amortizacion"));
        // A double click builds the schedule at once, following the same rule as the button.
        if (!Cuadricula->Text().isEmpty() && !MostrandoAmort) {
            amortizacion->setEnabled(true);
            CalculoAmort();
        } else {
            amortizacion->setEnabled(false);
        }
    });
}

// ---- Requests --------------------------------------------------------------------------------------

void frmSimulador::ConCursorEspera(const std::function<void()>& trabajo) {
    // The normal cursor comes back both on return and on an exception, which is then passed on to
    // the caller.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        trabajo();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void frmSimulador::CalculoPagos() {
    ProcGuard guard("frmSimulador.CálculoPagos");
    // The inputs are checked before the grid is touched, so a refusal leaves the table shown as it
    // was.
    const Prestamo::Comprobacion c = Calculo.ComprobarPagos();
    if (c != Prestamo::Comprobacion::Correcta) {
        Prompter::instance().MsgBox(Calculo.MensajeComprobacion(c), Vb::OKOnly | Vb::Exclamation, Prestamo::TituloError);
        // The minimum's text goes into the maximum's box, which gets the focus; the stored maximum
        // changes only once that box is left.
        if (c == Prestamo::Comprobacion::PeriodoInvertido || c == Prestamo::Comprobacion::InteresInvertido) {
            const int maximo = c == Prestamo::Comprobacion::PeriodoInvertido ? Prestamo::CajaPeriodoMax : Prestamo::CajaInteresMax;
            Caja[size_t(maximo)]->setText(Caja[size_t(maximo) + 1]->text());
            Caja[size_t(maximo)]->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Both the calculation and the filling of the table run under the wait cursor.
    ConCursorEspera([&] {
        {
            ProcGuard calculo("frmSimulador.CálculosPg");
            Calculo.CalculosPg();
        }
        MostrarPagos();
    });
}

void frmSimulador::CalculoAmort() {
    ProcGuard guard("frmSimulador.CálculoAmort");
    // Only a payment of the table shown has a schedule.
    if (MostrandoAmort || !Calculo.HayTabla()) return;
    const int fila = Cuadricula->Row(), columna = Cuadricula->Col();
    // Header cells, and cells past the table in the padding rows and columns, have no payment.
    if (fila < 1 || fila > Calculo.NumIntereses || columna < 1 || columna > Calculo.NumPeriodos) return;
    ConCursorEspera([&] {
        {
            ProcGuard calculo("frmSimulador.CálculosAm");
            // On failure the return leaves only the lambda; the grid stays as it was.
            if (!Calculo.CalculosAm(fila, columna)) return;
        }
        MostrarAmort();
    });
}

// ---- Toolbar and menu -------------------------------------------------------------------------------

void frmSimulador::tbTop_ButtonClick(const QString& key) {
    Guarded("frmSimulador.tbTop_ButtonClick", [&] {
        // Keys are compared in upper case; a key not listed does nothing.
        const QString k = key.toUpper();
        if (k == QLatin1String("COPIAR")) OpcionCopiar_Click();
        else if (k == QLatin1String("PAGOS")) CalculoPagos();
        else if (k == QLatin1String("AMORTIZACION")) CalculoAmort();
        else if (k == QLatin1String("INFORMACION")) OpcionInstruc_Click();
        else if (k == QLatin1String("CERRAR")) mnuCerrar_Click();
    });
}

void frmSimulador::MenuOpciones_Click() {
    // Refreshed on each opening, since the selection may have changed since the last one.
    Guarded("frmSimulador.MenúOpciones_Click", [&] { OpcionCopiar->setEnabled(SeleccionVarias()); });
}

QString frmSimulador::TextoCopia() const {
    const FlexGrid* g = Cuadricula;
    // The block's corners are sorted, since the anchor may be below or right of the end.
    const int primeraColumna = std::min(g->Col(), g->ColSel()), ultimaColumna = std::max(g->Col(), g->ColSel());
    const int primeraFila = std::min(g->Row(), g->RowSel()), ultimaFila = std::max(g->Row(), g->RowSel());
    const QString tab(QLatin1Char('\t'));
    // Header line: the row-header field is empty; a two-line header gives two blanks.
    QString texto;
    for (int c = primeraColumna; c <= ultimaColumna; ++c) {
        const QString cabecera = g->TextMatrix(0, c);
        texto += tab;
        for (qsizetype i = 0; i < cabecera.size(); ++i) {
            const QChar ch = cabecera[i];
            // "36", CR, LF, "Meses" becomes "36  Meses"; a line break at the very start adds
            // nothing.
            if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
                if (i > 0) texto += QLatin1Char(' ');
            } else {
                texto += ch;
            }
        }
    }
    for (int r = primeraFila; r <= ultimaFila; ++r) {
        // Each row goes on a new CR LF line: its row header, then its cells separated by tabs.
        texto += Vb::CrLf + g->TextMatrix(r, 0);
        for (int c = primeraColumna; c <= ultimaColumna; ++c) texto += tab + g->TextMatrix(r, c);
    }
    return texto;
}

void frmSimulador::OpcionCopiar_Click() {
    Guarded("frmSimulador.OpciónCopiar_Click", [&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The clipboard is emptied before the new text is set.
        clipboard->clear();
        clipboard->setText(TextoCopia());
        // The copy ends on the row header of the block's last row, with the selection gone.
        Cuadricula->SetRow(std::max(Cuadricula->Row(), Cuadricula->RowSel()));
        Cuadricula->SetCol(0);
    });
}

QString frmSimulador::TextoInstrucciones() {
    // A blank line between paragraphs.
    const QString parrafo = Vb::CrLf + Vb::CrLf;
    return QStringLiteral("Introduzca el crédito, la duración del ") + QStringLiteral("préstamo y el tipo de interés. Pulse el botón ") +
           QStringLiteral("[Mostrar pagos] para visualizar los pagos ") + QStringLiteral("mensuales en la cuadrícula.") + parrafo +
           QStringLiteral("Elija un pago mensual y pulse el botón [Mostrar ") +
           QStringLiteral("amortización] para visualizar el plan de  ") + QStringLiteral("amortización para el interés y períodos  ") +
           QStringLiteral("correspondientes al pago elegido.") + parrafo +
           QStringLiteral("Para copiar datos en el portapapeles, seleccione ") +
           QStringLiteral("las celdas que desee y ejecute la orden Copiar ") + QStringLiteral("del menú Opciones.");
}

void frmSimulador::OpcionInstruc_Click() {
    Guarded("frmSimulador.OpciónInstruc_Click", [&] {
        Prompter::instance().MsgBox(TextoInstrucciones(), Vb::OKOnly | Vb::Information, QStringLiteral("Instrucciones préstamo bancario"));
    });
}

void frmSimulador::mnuCerrar_Click() {
    Guarded("frmSimulador.mnuCerrar_Click", [&] { close(); });
}

void frmSimulador::closeEvent(QCloseEvent* event) {
    // Nothing is saved; the window goes and the next use starts afresh.
    event->accept();
    // Listeners hear of the close before the window deletes itself.
    emit Cerrado();
}

// ---- Input boxes -------------------------------------------------------------------------------------

void frmSimulador::Inc_Click() {
    // The list's index goes to Calculo as the chosen increment.
    Guarded("frmSimulador.Inc_Click", [&] { Calculo.ElegirIncremento(Inc->currentIndex()); });
}

bool frmSimulador::Caja_Validate(int Index) {
    bool valido = true;
    Guarded("frmSimulador.Caja_Validate", [&] {
        // An empty message means the text was accepted; any other text is shown and the box counts
        // as refused.
        const QString mensaje = Calculo.Validar(Index, Caja[size_t(Index)]->text());
        if (mensaje.isEmpty()) return;
        valido = false;
        Prompter::instance().MsgBox(mensaje, Vb::OKOnly | Vb::Exclamation, Prestamo::TituloError);
    });
    return valido;
}

void frmSimulador::ValidarPendiente() {
    const int indice = m_cajaPendiente;
    // −1 means nothing is pending; it is reset before validating, so a second queued call does
    // nothing.
    if (indice < 0) return;
    m_cajaPendiente = -1;
    // While the focus goes back, the box it had gone to is not validated.
    m_validando = true;
    // The control the focus went to when the box was left.
    QWidget* destino = focusWidget();
    if (!Caja_Validate(indice)) {
        // Its text, selected when it got the focus, is deselected so that only the refused box
        // looks active.
        if (auto* otra = qobject_cast<QLineEdit*>(destino); otra && otra != Caja[size_t(indice)]) otra->deselect();
        Caja[size_t(indice)]->setFocus(Qt::OtherFocusReason);
    }
    m_validando = false;
}

bool frmSimulador::eventFilter(QObject* watched, QEvent* event) {
    int indice = -1;
    for (int i = 0; i < 5; ++i)
        if (watched == Caja[size_t(i)]) indice = i;
    // Only the five boxes are filtered; other objects go to the base class.
    if (indice < 0) return QMainWindow::eventFilter(watched, event);
    QLineEdit* box = Caja[size_t(indice)];
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Only the characters of a number reach the box; anything else typed beeps. Keys that
            // type nothing (arrows, Delete, Tab between boxes) are left alone.
            auto* ke = static_cast<QKeyEvent*>(event);
            const int key = ke->key();
            // These keys go through to the box untouched.
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Tab || key == Qt::Key_Backtab) break;
            const QString text = ke->text();
            if (text.isEmpty()) break;
            // A single character that Prestamo accepts for this box goes through; a longer text is
            // refused.
            if (Prestamo::CaracterAdmitido(indice, text.at(0)) && text.size() == 1) break;
            QApplication::beep();
            // Returning true swallows the key, so the box never sees it.
            return true;
        }
        case QEvent::FocusIn: {
            // The whole text is selected, also after the click that gave the focus.
            QTimer::singleShot(0, box, [box] {
                // The deferred selection runs after the mouse press has placed the cursor, and
                // only while the box still has the focus.
                if (box->hasFocus()) box->selectAll();
            });
            box->selectAll();
            break;
        }
        case QEvent::FocusOut: {
            // Leaving a box for another control of the window validates it; opening a menu or a
            // message, or switching to another window, does not. The validation runs once the focus
            // has settled, so that a refusal can put it back.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (m_validando || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
            // The box's index is kept for ValidarPendiente, which runs once the focus has settled.
            m_cajaPendiente = indice;
            QTimer::singleShot(0, this, [this] { ValidarPendiente(); });
            break;
        }
        default:
            break;
    }
    // The box still receives every focus event and every key that was let through.
    return QMainWindow::eventFilter(watched, event);
}
