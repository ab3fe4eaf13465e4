#include "ReportPainter.h"

#include "SalidaImpresora.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <functional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Qt's PDF engine compresses every page through two fresh buffers of ten megabytes. The C library
// would hand such blocks back to the system at every free and fault them in again for the next
// page, which made a long listing spend most of its time there; once printing starts, freed blocks
// of that size stay with the program for reuse.
void keepPageBuffers() {
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(done);
#endif
}

}  // namespace

namespace ReportPainter {

QFont FontFor(const ReportFont& f) {
    QFont font;
    const bool arial = f.name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 || f.name.isEmpty();
    font.setFamilies({arial ? QStringLiteral("Liberation Sans") : f.name, QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // One unit of the painter is one twip: the size in twips is the point size times twenty.
    font.setPixelSize(qMax(1, qRound(f.size * TextMetrics::TwipsPerPoint)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void PaintPage(QPainter& painter, const ReportPage& page) {
    painter.save();
    painter.setPen(Qt::black);
    // A page uses few fonts: each is built once and set only when it changes.
    QList<QPair<ReportFont, QFont>> fonts;
    const ReportFont* current = nullptr;
    auto fontFor = [&fonts](const ReportFont& f) -> const QFont& {
        for (const auto& known : fonts)
            if (known.first == f) return known.second;
        fonts.append({f, FontFor(f)});
        return fonts.last().second;
    };
    for (const PlacedBand& band : page.Bands) {
        for (const PlacedText& t : band.Texts) {
            if (t.Lines.isEmpty()) continue;
            if (!current || !(*current == t.Font)) {
                painter.setFont(fontFor(t.Font));
                current = &t.Font;
            }
            const double lineHeight = TextMetrics::LineHeight(t.Font);
            const double ascent = TextMetrics::Ascent(t.Font);
            for (int i = 0; i < t.Lines.size(); ++i) {
                const QString& line = t.Lines[i];
                if (line.isEmpty()) continue;
                double x = t.Left;
                if (t.Alignment != TextAlign::Left) {
                    const double room = t.Width - TextMetrics::Width(line, t.Font);
                    x += t.Alignment == TextAlign::Right ? room : room / 2;
                }
                painter.drawText(QPointF(x, t.Top + i * lineHeight + ascent), line);
            }
        }
    }
    painter.restore();
}

void PaintPage(QPainter& painter, const ReportModel& model, int page) {
    if (page >= 0 && page < model.PageCount()) PaintPage(painter, model.Pages[page]);
}

PageSetup PaperOf(const QPrinter& printer) {
    const QSizeF points = printer.pageLayout().fullRectPoints().size();
    PageSetup paper;
    paper.Width = qRound(points.width() * TextMetrics::TwipsPerPoint);
    paper.Height = qRound(points.height() * TextMetrics::TwipsPerPoint);
    return paper;
}

namespace {

// Every page on a device, a new page between pages; `pagina` lays out each in turn, so that only
// one page is held at a time.
bool paintAll(QPagedPaintDevice& device, int pages, const std::function<ReportPage(int)>& pagina) {
    keepPageBuffers();
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Twips to the device's dots, from the paper's top left corner.
    const double scale = device.logicalDpiX() / 1440.0;
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !device.newPage()) return false;
        painter.resetTransform();
        painter.scale(scale, scale);
        PaintPage(painter, pagina(p));
    }
    return painter.end();
}

QPageLayout layoutOf(const PageSetup& paper) {
    return QPageLayout(QPageSize(QSizeF(paper.Width / TextMetrics::TwipsPerPoint, paper.Height / TextMetrics::TwipsPerPoint),
                                 QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

}  // namespace

bool Paint(const ReportModel& model, QPagedPaintDevice& device) {
    return paintAll(device, model.PageCount(), [&model](int p) { return model.Pages[p]; });
}

bool Paint(const PagedReport& report, QPagedPaintDevice& device) {
    return paintAll(device, report.PageCount(), [&report](int p) { return report.Page(p); });
}

bool Print(const PagedReport& report, QPrinter& printer, QString* error) {
    printer.setFullPage(true);
    return SalidaImpresora::Imprimir(
        printer, [&report](QPagedPaintDevice& device) { return Paint(report, device); }, error);
}

bool WritePdf(const ReportModel& model, const QString& path, QString* error) {
    return SalidaImpresora::EscribirPdf(
        path, layoutOf(model.Paper), 1200, model.Caption, [&model](QPagedPaintDevice& device) { return Paint(model, device); }, error);
}

bool WritePdf(const PagedReport& report, const QString& path, QString* error) {
    return SalidaImpresora::EscribirPdf(
        path, layoutOf(report.Paper), 1200, report.Caption, [&report](QPagedPaintDevice& device) { return Paint(report, device); }, error);
}

}  // namespace ReportPainter
