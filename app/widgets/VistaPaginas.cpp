/*
 * Stacks a paged report's pages top to bottom at a zoom in pixels per twip, with the scroll bars
 * spanning the pages and their gaps. paintEvent works out which pages the repainted area touches
 * from the scroll values. It lays each of them out through a small most-recently-used cache and
 * paints it with ReportPainter, scaled by the zoom. Fit-to-width stays on until zoomIn or zoomOut
 * is used, and it is redone at every resize. Scrolling, zooming, a new report and a page jump all
 * emit previewChanged, which the owner uses to keep its page display current.
 */
#include "VistaPaginas.h"

#include "ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kHueco = 12;      // pixels around and between the pages
// Once the cache holds this many pages, the least recently used one is dropped before a new page
// is laid out.
constexpr int kGuardadas = 6;   // pages kept laid out
constexpr double kPaso = 1.25;  // one step of zoom
// Limits of the zoom in pixels per twip: at 0.05, a paper 12000 twips wide is drawn 600 pixels
// wide.
constexpr double kMinimo = 0.01, kMaximo = 0.5;
}  // namespace

VistaPaginas::VistaPaginas(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void VistaPaginas::setReport(const PagedReport* report) {
    m_report = report;
    // Cached pages belong to the previous report's indexes, so they must not survive a change of
    // report.
    m_cache.clear();
    updateScrollBars();
    viewport()->update();
    emit previewChanged();
}

int VistaPaginas::pageCount() const { return m_report ? m_report->PageCount() : 0; }

// Rounded to whole pixels and at least 1: for example, 16838 twips at 0.05 gives 841.9, so 842
// pixels.
int VistaPaginas::pageWidth() const { return m_report ? std::max(1, int(std::lround(m_report->Paper.Width * m_zoom))) : 1; }
int VistaPaginas::pageHeight() const { return m_report ? std::max(1, int(std::lround(m_report->Paper.Height * m_zoom))) : 1; }
// For example, with pages 842 high, page index 2 starts at 12 + 2 × 854 = 1720.
int VistaPaginas::pageTop(int index) const { return kHueco + index * (pageHeight() + kHueco); }

int VistaPaginas::currentPage() const {
    const int pages = pageCount();
    if (pages == 0) return 0;
    const QScrollBar* v = verticalScrollBar();
    // At the very end, the last page is in sight even when its top cannot reach the top.
    if (v->maximum() > 0 && v->value() >= v->maximum()) return pages;
    // The page that holds the point a third of the way down the view counts: with the value at
    // 1000 and a view 600 high, y is 1200, 1200 / 854 is 1, so page 2.
    const int y = v->value() + viewport()->height() / 3;
    return std::clamp(y / (pageHeight() + kHueco) + 1, 1, pages);
}

void VistaPaginas::setCurrentPage(int page) {
    if (pageCount() == 0) return;
    page = std::clamp(page, 1, pageCount());
    // One gap above the page stays in sight. The scroll bar holds the value to its maximum, so the
    // last pages may stop short of the top.
    verticalScrollBar()->setValue(pageTop(page - 1) - kHueco);
    emit previewChanged();
}

void VistaPaginas::zoomIn() {
    m_fitWidth = false;
    setZoom(m_zoom * kPaso);
}

void VistaPaginas::zoomOut() {
    m_fitWidth = false;
    setZoom(m_zoom / kPaso);
}

void VistaPaginas::fitToWidth() {
    m_fitWidth = true;
    // The view's width less a gap on each side, divided by the paper width: 900 pixels over 12000
    // twips gives 876 / 12000 = 0.073. setZoom keeps the result within its limits, and a paper
    // without width leaves the zoom as it was.
    if (m_report && m_report->Paper.Width > 0) setZoom(double(std::max(1, viewport()->width() - 2 * kHueco)) / m_report->Paper.Width);
}

void VistaPaginas::setZoom(double zoom) {
    zoom = std::clamp(zoom, kMinimo, kMaximo);
    // The same place of the same page stays in sight.
    const double sitio = pageCount() ? double(verticalScrollBar()->value()) / (pageHeight() + kHueco) : 0;
    m_zoom = zoom;
    // The range is widened first, so that the new value is not held to the old maximum.
    updateScrollBars();
    verticalScrollBar()->setValue(int(std::lround(sitio * (pageHeight() + kHueco))));
    viewport()->update();
    emit previewChanged();
}

void VistaPaginas::updateScrollBars() {
    const int pages = pageCount();
    // Computed in 64 bits, because pages times step can pass the int range; the scroll range is
    // then limited to INT_MAX.
    const qint64 alto = pages ? qint64(pages) * (pageHeight() + kHueco) + kHueco : 0;
    const int ancho = pageWidth() + 2 * kHueco;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(alto - viewport()->height(), 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, ancho - viewport()->width()));
}

void VistaPaginas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // In fit mode the zoom is worked out again, and that also updates the scroll bars.
    if (m_fitWidth) fitToWidth();
    else updateScrollBars();
}

// Nothing is shifted by dx and dy: the whole viewport is repainted from the current scroll values.
void VistaPaginas::scrollContentsBy(int, int) {
    viewport()->update();
    emit previewChanged();
}

// A hit moves its page to the front; a miss lays the page out from the report and puts it first.
// The reference is used at once, before the next call changes the list.
const ReportPage& VistaPaginas::laidOut(int index) {
    for (int i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].first == index) {
            if (i > 0) m_cache.move(i, 0);
            return m_cache.first().second;
        }
    if (m_cache.size() >= kGuardadas) m_cache.removeLast();
    // Only reached from paintEvent after it has checked for pages, so m_report is set.
    m_cache.prepend({index, m_report->Page(index)});
    return m_cache.first().second;
}

void VistaPaginas::paintEvent(QPaintEvent* event) {
    const int pages = pageCount();
    if (pages == 0) return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int y0 = verticalScrollBar()->value(), x0 = horizontalScrollBar()->value();
    const int paso = pageHeight() + kHueco;
    const QRect zona = event->rect();
    // The first and last pages the damaged area can touch, kept within the report. Area rows 0 to
    // 599 at a scroll of 1000 with a step of 854 give pages 1 to 1.
    const int primera = std::clamp((y0 + zona.top() - kHueco) / paso, 0, pages - 1);
    const int ultima = std::clamp((y0 + zona.bottom()) / paso, 0, pages - 1);
    // Centred while narrower than the view.
    const int izquierda = std::max(kHueco, (viewport()->width() - pageWidth()) / 2) - x0;
    for (int p = primera; p <= ultima; ++p) {
        const QRect hoja(izquierda, pageTop(p) - y0, pageWidth(), pageHeight());
        if (!hoja.intersects(zona)) continue;
        // A shadow offset 3 pixels down and to the right, drawn under the white sheet.
        painter.fillRect(hoja.translated(3, 3), palette().shadow());
        painter.fillRect(hoja, Qt::white);
        painter.save();
        painter.setClipRect(hoja);
        // Translating and then scaling makes one painter unit one twip from the sheet's corner, as
        // PaintPage expects; the clip keeps the text inside the sheet.
        painter.translate(hoja.topLeft());
        painter.scale(m_zoom, m_zoom);
        ReportPainter::PaintPage(painter, laidOut(p));
        painter.restore();
    }
}
