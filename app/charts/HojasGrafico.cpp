/*
 * Places the tab strip, its frame and two page frames directly on the window, without a layout,
 * from a rectangle in twips. The chart goes in page 1 and a read-only grid in page 2.
 * Ajustar_Tamanos must run before the tabs are used: it sizes the pages and records the current
 * tab, which Tabstrip1_Click compares against when swapping the shown page. As a QObject child of
 * the window, it is deleted with the window.
 */
#include "HojasGrafico.h"

#include "CtlGrafico.h"
#include "data/program/ErrorPolicy.h"
#include "widgets/FlexGrid.h"

#include <QFrame>
#include <QHeaderView>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>

namespace {
constexpr int kTwips = FlexGrid::TwipsPerPixel;
}

HojasGrafico::HojasGrafico(QWidget* ventana, const QString& nombre, const QRect& rectTwips)
    : QObject(ventana), m_ventana(ventana), m_nombre(nombre), m_rect(rectTwips) {
    // The twips rectangle in pixels, each value divided separately.
    const QRect r(rectTwips.x() / kTwips, rectTwips.y() / kTwips, rectTwips.width() / kTwips, rectTwips.height() / kTwips);
    // The strip's outline: the tabs on top of a framed client area.
    m_marco = new QFrame(ventana);
    m_marco->setFrameShape(QFrame::StyledPanel);
    TabStrip1 = new QTabBar(ventana);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("Gráfico"));
    TabStrip1->addTab(QStringLiteral("Datos"));
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    TabStrip1->setGeometry(r.x(), r.y(), r.width(), TabStrip1->sizeHint().height());
    // The frame starts one pixel above the tabs' bottom edge, so the tabs meet its border.
    m_marco->setGeometry(r.x(), r.y() + TabStrip1->height() - 1, r.width(), r.height() - TabStrip1->height() + 1);
    // Frame1[0] stays null; pages are numbered 1 and 2, the tab index plus one.
    for (int i = 1; i <= 2; ++i) {
        Frame1[i] = new QFrame(ventana);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        Frame1[i]->setFrameShape(QFrame::NoFrame);
    }
    Grafico = new CtlGrafico(Frame1[1]);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    DataGrid1 = new QTableWidget(Frame1[2]);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // The grid is read-only and selects whole rows.
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each row is the font's height plus 6 pixels.
    DataGrid1->verticalHeader()->setDefaultSectionSize(DataGrid1->fontMetrics().height() + 6);
    // Both pages lie over the strip, the chart's in front.
    Frame1[2]->raise();
    Frame1[1]->raise();
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) {
        // For example "FrmGraficoAPU.Tabstrip1_Click"; the byte array stays alive through the call
        // that uses its data.
        const QByteArray name = (m_nombre + QStringLiteral(".Tabstrip1_Click")).toUtf8();
        Guarded(name.constData(), [&] { Tabstrip1_Click(); });
    });
}

void HojasGrafico::Ajustar_Tamanos(int margenSuperior, double ancho, double alto, int altoBase) {
    // The current tab as a page number: index 0 gives page 1.
    m_tabActual = TabStrip1->currentIndex() + 1;
    // The frame's inside, 2 pixels in from each edge; both pages cover it.
    const QRect cliente = m_marco->geometry().adjusted(2, 2, -2, -2);
    for (int i = 1; i <= 2; ++i) Frame1[i]->setGeometry(cliente);
    // Example: a client area 600 wide with ancho 0.95 gives a width of 570, starting 4 pixels from
    // the left.
    const QRect dentro(4, margenSuperior / kTwips, int(cliente.width() * ancho), int(altoBase / kTwips * alto));
    Grafico->setGeometry(dentro);
    DataGrid1->setGeometry(dentro);
}

void HojasGrafico::AjustarColumnas() {
    const QFontMetrics fm(DataGrid1->font());
    // The cell's text margins and the grid line.
    const int margen = 2 * (DataGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DataGrid1) + 1) + 2;
    for (int c = 0; c < DataGrid1->columnCount(); ++c) {
        int ancho = DataGrid1->horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < DataGrid1->rowCount(); ++r)
            if (const QTableWidgetItem* celda = DataGrid1->item(r, c))
                ancho = std::max(ancho, fm.horizontalAdvance(celda->text()) + margen);
        // Never narrows: a column that is already wider keeps its width.
        if (ancho > DataGrid1->columnWidth(c)) DataGrid1->setColumnWidth(c, ancho);
    }
}

void HojasGrafico::Tabstrip1_Click() {
    const int k = TabStrip1->currentIndex() + 1;
    // A click on the tab already shown changes nothing.
    if (k == m_tabActual) return;
    // Example: moving from Gráfico to Datos gives k = 2, so Frame1[2] is shown and Frame1[1]
    // hidden.
    Frame1[k]->setVisible(true);
    Frame1[m_tabActual]->setVisible(false);
    m_tabActual = k;
}
