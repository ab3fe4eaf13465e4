/*
 * Builds the chart window: a toolbar of six exclusive chart types, legend and stacking toggles,
 * print and close, over a panel that the chart fills. The caller fills chGrafico's data and calls
 * Refrescar before exec. The first show restores the window's saved state, sets bars, and turns
 * the legend on for two series or more. Toolbar keys and clicked points come back through Guarded
 * handlers, and done saves the window state on the way out. Printing goes through the replaceable
 * ImprimirFormulario, which uses the default printer or, when there is none, offers GuardarPdf;
 * both draw the window scaled onto one page.
 */
#include "FrmGrafico2.h"

#include "CtlGrafico.h"
#include "Prompter.h"
#include "data/base/AppInfo.h"
#include "data/program/DialogoArchivo.h"
#include "data/program/ErrorPolicy.h"
#include "widgets/FlexGrid.h"
#include "widgets/KeyToolBar.h"
#include "widgets/Module1Ventanas.h"
#include "widgets/SalidaImpresora.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Design sizes below are in twips; dividing by this gives pixels.
constexpr int kTwips = FlexGrid::TwipsPerPixel;
// Toolbar keys of the six chart types, in button order; each index pairs with the code at the same
// index of kCodigos.
const QString kTipos[] = {QStringLiteral("GrafBar"),     QStringLiteral("GrafBar3d"), QStringLiteral("Graflinea"),
                          QStringLiteral("GrafLinea3d"), QStringLiteral("Area2d"),    QStringLiteral("Area3d")};
// Chart type code sent to CtlGrafico for the key of kTipos at the same index: GrafBar gives 1,
// GrafBar3d gives 0, Graflinea gives 3, and so on.
const int kCodigos[] = {1, 0, 3, 2, 5, 4};

// The window's client area drawn on a page of a printer or a PDF writer, as large as the page allows.
SalidaImpresora::Pintor dibujo(QWidget* ventana) {
    // The painter returns false when QPainter cannot begin on the page; otherwise it returns
    // whether QPainter::end succeeds.
    return [ventana](QPagedPaintDevice& pagina) {
        QPainter p;
        if (!p.begin(&pagina)) return false;
        // The printable rectangle of the page, in device pixels at its logical resolution.
        const QRect dentro = pagina.pageLayout().paintRectPixels(pagina.logicalDpiX());
        // One factor for both axes keeps the window's proportions and fits the tighter side: a
        // 2000 by 2800 area over a 500 by 400 window gives min(4, 7) = 4.
        const double escala = std::min(dentro.width() / double(ventana->width()), dentro.height() / double(ventana->height()));
        p.scale(escala, escala);
        // render draws the window with its child widgets, so the toolbar and chart go on the page
        // as they look on screen.
        ventana->render(&p);
        return p.end();
    };
}

bool imprimirEnImpresora(QWidget* ventana) {
    // With no default printer, saving a PDF is offered instead.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        // As the report window offers: with no printer the chart can still be kept on paper later.
        const QString path =
            DialogoArchivo::GuardarPdf(QStringLiteral("No hay ninguna impresora predeterminada: Guardar el Gráfico como PDF"));
        // An empty path, meaning the save dialog was cancelled, counts as nothing printed.
        if (path.isEmpty()) return false;
        return FrmGrafico2::GuardarPdf(ventana, path);
    }
    // HighResolution uses the printer's own resolution; dibujo scales the window up to fill it.
    QPrinter impresora(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QString error;
    if (SalidaImpresora::Imprimir(impresora, dibujo(ventana), &error)) return true;
    // A failure with no error text says nothing; otherwise a fixed message is shown, not the error
    // text itself.
    if (!error.isEmpty())
        Prompter::instance().MsgBox(QStringLiteral("No se ha podido imprimir el gráfico en la impresora predeterminada."),
                                    Vb::OKOnly | Vb::Exclamation);
    return false;
}
}  // namespace

// A function-local static returned by reference: assigning to it replaces the print routine for
// every later Imprimir click.
std::function<bool(QWidget*)>& FrmGrafico2::ImprimirFormulario() {
    static std::function<bool(QWidget*)> f = imprimirEnImpresora;
    return f;
}

bool FrmGrafico2::GuardarPdf(QWidget* ventana, const QString& path) {
    // The window is drawn as a picture, as on paper: 300 dots an inch keep the file small. A4 with
    // a printer's usual margins, turned as the window is.
    const QPageLayout pagina(QPageSize(QPageSize::A4),
                             ventana->width() > ventana->height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    QString error;
    // The resolution and title arguments are 300 dots an inch and "Gráficos"; the same drawing
    // routine as for paper is used.
    if (SalidaImpresora::EscribirPdf(path, pagina, 300, QStringLiteral("Gráficos"), dibujo(ventana), &error)) return true;
    // Only an error that carries text is shown, and here that text is the message.
    if (!error.isEmpty()) Prompter::instance().MsgBox(error, Vb::OKOnly | Vb::Exclamation);
    return false;
}

FrmGrafico2::FrmGrafico2(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmGrafico2"));
    setWindowTitle(QStringLiteral("Gráficos"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(4170 / kTwips - 16, 2280 / kTwips - 32);
    resize(7215 / kTwips, 5505 / kTwips);
    setProperty("HelpContextID", 0);

    TBMoveBt = new KeyToolBar(this);
    TBMoveBt->setObjectName(QStringLiteral("TBMoveBt"));
    const char* tips[] = {"Gráfico de Barras 2D", "Grafico de Barras 3D", "Gráfico de Lineas",
                          "Gráfico de Líneas 3D", "Gráfico de Areas 2D",  "Gráfico de Areas 3D"};
    const char* iconos[] = {"view-statistics",   "view-statistics",   "office-chart-line",
                            "office-chart-line", "office-chart-area", "office-chart-area"};
    auto* grupo = new QActionGroup(this);
    grupo->setExclusive(true);
    // Six checkable type buttons in one exclusive group: checking one releases the one checked
    // before.
    for (int i = 0; i < 6; ++i) {
        QIcon icono = QIcon::fromTheme(QString::fromLatin1(iconos[i]));
        if (icono.isNull()) {
            // A small picture of the kind, drawn here: the desktop may have no chart icons.
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setPen(QPen(QColor(0x3b, 0x6e, 0xc8), 2));
            // Indices 0 and 1 get bars, 2 and 3 a line, 4 and 5 a filled area.
            if (i < 2) {
                p.fillRect(2, 8, 3, 7, QColor(0x3b, 0x6e, 0xc8));
                p.fillRect(7, 3, 3, 12, QColor(0xd0, 0x3c, 0x32));
                p.fillRect(12, 6, 3, 9, QColor(0x3b, 0x6e, 0xc8));
            } else if (i < 4) {
                p.drawPolyline(QPolygon({QPoint(1, 13), QPoint(5, 6), QPoint(10, 10), QPoint(15, 2)}));
            } else {
                p.setBrush(QColor(0x3b, 0x6e, 0xc8));
                p.drawPolygon(QPolygon({QPoint(1, 15), QPoint(1, 10), QPoint(6, 5), QPoint(10, 9), QPoint(15, 3), QPoint(15, 15)}));
            }
            // Odd indices, the 3D variants by their tips, get a small "3" in the top-right corner.
            if (i % 2 == 1) {
                p.setPen(QPen(Qt::black, 1));
                p.drawText(QRect(0, 0, 16, 8), Qt::AlignRight | Qt::AlignTop, QStringLiteral("3"));
            }
            icono = QIcon(pm);
        }
        QAction* a = TBMoveBt->AddButton(kTipos[i], QString::fromUtf8(tips[i]), icono, true);
        grupo->addAction(a);
    }
    // Bars start checked, matching type 1, which Form_Load sets and kCodigos pairs with GrafBar.
    TBMoveBt->Button(kTipos[0])->setChecked(true);
    TBMoveBt->addSeparator();
    // Leyenda and Apilar are toggles whose handlers read the checked state at each click.
    TBMoveBt->AddButton(QStringLiteral("Leyenda"), QStringLiteral("Muestra u Oculta la Leyenda del Gráfico"),
                        QIcon::fromTheme(QStringLiteral("view-list-details"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
                        true);
    TBMoveBt->AddButton(QStringLiteral("Apilar"), QStringLiteral("Apila las Series en el Gráfico, si es posible"),
                        QIcon::fromTheme(QStringLiteral("object-group"), style()->standardIcon(QStyle::SP_FileDialogListView)), true);
    TBMoveBt->addSeparator();
    TBMoveBt->AddButton(QStringLiteral("Imprimir"), QStringLiteral("Imprime el Gráfico"),
                        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    TBMoveBt->addSeparator();
    TBMoveBt->AddButton(QStringLiteral("Cerrar"), QStringLiteral("Cerrar esta ventana"),
                        QIcon::fromTheme(QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_DialogCloseButton)));

    picGrid = new QWidget(this);
    picGrid->setObjectName(QStringLiteral("picGrid"));
    // The chart sits on picGrid without a layout; picGrid_Resize sizes it to the panel on each
    // resize.
    chGrafico = new CtlGrafico(picGrid);
    chGrafico->setObjectName(QStringLiteral("chGrafico"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TBMoveBt);
    // Stretch 1 gives picGrid all the height that the toolbar leaves.
    layout->addWidget(picGrid, 1);

    // Each handler runs inside Guarded under its procedure name.
    connect(TBMoveBt, &KeyToolBar::ButtonClick, this,
            [this](const QString& key) { Guarded("FrmGrafico2.TBMoveBt_ButtonClick", [&] { TBMoveBt_ButtonClick(key); }); });
    connect(chGrafico, &CtlGrafico::PointSelected, this,
            [this](int s, int p) { Guarded("FrmGrafico2.chGrafico_PointSelected", [&] { chGrafico_PointSelected(s, p); }); });
}

FrmGrafico2::~FrmGrafico2() = default;

void FrmGrafico2::showEvent(QShowEvent* event) {
    // Form_Load runs on the first show only; the flag is set before it runs, so a load that fails
    // is not tried again on a later show.
    if (!m_cargado) {
        m_cargado = true;
        Guarded("FrmGrafico2.Form_Load", [&] { Form_Load(); });
    }
    QDialog::showEvent(event);
}

void FrmGrafico2::Form_Load() {
    Module1::RecuperarEstado(this);
    chGrafico->SetChartType(1);
    // Two series or more (income and expense, actual and budget) are told apart by the legend:
    // it opens shown, its button down.
    if (chGrafico->Datos().ColumnCount() > 1) {
        TBMoveBt->Button(QStringLiteral("Leyenda"))->setChecked(true);
        chGrafico->SetShowLegend(true);
    }
}

void FrmGrafico2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Guarded("FrmGrafico2.Form_Resize", [&] { Form_Resize(); });
}

void FrmGrafico2::Form_Resize() {
    // A minimized window has no area to fit the chart to.
    if (isMinimized()) return;
    // The layout keeps the minimum size; the panel takes the window's width and the chart the panel.
    picGrid_Resize();
}

void FrmGrafico2::picGrid_Resize() { chGrafico->setGeometry(0, 0, picGrid->width(), picGrid->height()); }

void FrmGrafico2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc takes the same path as the Cerrar button.
        Guarded("FrmGrafico2.Form_KeyDown", [&] { CmdCerrar(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmGrafico2::TBMoveBt_ButtonClick(const QString& key) {
    // A type key sets its code and returns; the other keys are only compared when no type key
    // matched.
    for (int i = 0; i < 6; ++i)
        if (key == kTipos[i]) {
            chGrafico->SetChartType(kCodigos[i]);
            return;
        }
    if (key == QLatin1String("Leyenda")) {
        chGrafico->SetShowLegend(TBMoveBt->Button(key)->isChecked());
    } else if (key == QLatin1String("Apilar")) {
        chGrafico->SetStacking(TBMoveBt->Button(key)->isChecked());
    } else if (key == QLatin1String("Imprimir")) {
        // The question defaults to No, so Enter alone does not print; the routine's result is not
        // used here.
        if (Prompter::instance().MsgBox(QStringLiteral("¿Desea Imprimir el Gráfico en la impresora por defecto del Sistema?"),
                                        Vb::YesNo | Vb::Question | Vb::DefaultButton2) == Vb::Yes)
            ImprimirFormulario()(this);
    } else if (key == QLatin1String("Cerrar")) {
        CmdCerrar();
    }
}

void FrmGrafico2::chGrafico_PointSelected(int serie, int punto) {
    // serie and punto are 1-based column and row of the chart data; anything outside those counts
    // is ignored.
    if (punto < 1 || punto > chGrafico->Datos().RowCount() || serie < 1 || serie > chGrafico->Datos().ColumnCount()) return;
    // Example: serie 2, punto 3 shows the value in row 3, column 2.
    Prompter::instance().MsgBox(QStringLiteral("Importe: ") + chGrafico->Datos().TextoValor(punto, serie), Vb::OKOnly);
}

void FrmGrafico2::CmdCerrar() { close(); }

void FrmGrafico2::done(int result) {
    // Saves the state before the base hides the window and ends exec.
    Guarded("FrmGrafico2.Form_Unload", [&] { Form_Unload(); });
    QDialog::done(result);
}

void FrmGrafico2::Form_Unload() { Module1::GuardarEstado(this); }
