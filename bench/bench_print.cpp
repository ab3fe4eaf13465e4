// A journal listing of a whole generated year (about 20,000 rows by default; 500,000 entries give
// a year of about 100,000) printed to a PDF file, as the preview writes it: the query, the paging
// and each page's layout and painting, against its floor, a minimal
// QPdfWriter that reads the same rows with the same query, formats them the same way and draws
// each row as one text line (plain QPainter::drawText, same paper and font, a new page when the
// page is full). Writing the same rows as plain text lines is timed beside them for scale.
// Interleaved rounds; min and median and the load average. Usage: bench_print [entries over five
// years] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "Regional.h"
#include "SettingsStore.h"
#include "data/db/DbConnection.h"
#include "data/reports/Listados.h"
#include "widgets/ReportPainter.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    const int rounds = std::max(5, argc > 2 ? std::atoi(argv[2]) : 7);
    HouseholdGenerator::Create(Conexion(), dir.path() + QStringLiteral("/VMDB2.mdb"), o);
    const int year = o.firstYear + o.years - 1;
    const QDate desde(year, 1, 1), hasta(year, 12, 31);
    const Listados::Definicion& def = *Listados::Buscar(QStringLiteral("mnuOrdenadoPorFechas"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString pdf = dir.path() + QStringLiteral("/listado.pdf");
    const QString floorPdf = dir.path() + QStringLiteral("/suelo.pdf");

    // Ours: rows read, report composed and paged, then painted into a PDF.
    int rows = 0, pages = 0, floorPages = 0;
    PageSetup paper;
    auto listing = [&] {
        const Informe informe =
            Listados::Preparar(Conexion(), def, year, desde, hasta, QStringLiteral("BENCH"), QStringLiteral("Currency"));
        // Paged as the preview pages it: each page is laid out as it is written.
        const PagedReport model = informe.Paginar(now);
        if (!ReportPainter::WritePdf(model, pdf)) BenchTiming::Check(false, "the PDF could not be written");
        rows = informe.Datos.RowCount();
        pages = model.PageCount();
        paper = model.Paper;
    };

    // The floor: the same rows, one line each, on the same paper in the report's detail font, at the
    // detail band's height per line between the report's margins.
    auto floor = [&] {
        const Listados::Consulta q = Listados::ConsultaListado(def, year, desde, hasta);
        const Recordset rs = Conexion().Query(q.sql, q.params);
        QPdfWriter writer(floorPdf);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(paper.Width / 20.0, paper.Height / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));  // no margins: coordinates from the paper's corner
        QPainter painter(&writer);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8.25);
        painter.setFont(font);
        const double dotsPerTwip = writer.resolution() / 1440.0;
        const double left = 700 * dotsPerTwip, top = 700 * dotsPerTwip, bottom = (paper.Height - 700) * dotsPerTwip;
        const double lineHeight = 285 * dotsPerTwip, ascent = QFontMetricsF(font, &writer).ascent();
        double y = top;
        floorPages = 1;
        for (const auto& row : rs.Rows()) {
            if (y + lineHeight > bottom) {
                writer.newPage();
                y = top;
                ++floorPages;
            }
            const QString line = Regional::formatDate(Recordset::toDate(row[0])) + QStringLiteral("   ") + Recordset::toText(row[1]) +
                                 QStringLiteral("   ") + Recordset::toText(row[2]) + QStringLiteral("   ") +
                                 Regional::formatCurrency(Recordset::toMoney(row[3]));
            painter.drawText(QPointF(left, y + ascent), line);
            y += lineHeight;
        }
        painter.end();
    };

    // For scale: the same rows as plain text lines.
    auto text = [&] {
        const Listados::Consulta q = Listados::ConsultaListado(def, year, desde, hasta);
        const Recordset rs = Conexion().Query(q.sql, q.params);
        QFile file(dir.path() + QStringLiteral("/listado.txt"));
        if (!file.open(QIODevice::WriteOnly)) BenchTiming::Check(false, "the text file could not be written");
        QTextStream out(&file);
        for (const auto& row : rs.Rows())
            out << Regional::formatDate(Recordset::toDate(row[0])) << '\t' << Recordset::toText(row[1]) << '\t' << Recordset::toText(row[2])
                << '\t' << Regional::formatCurrency(Recordset::toMoney(row[3])) << '\n';
    };

    listing();  // warms the page cache and the fonts, and gives the floor its paper
    floor();
    const auto f = BenchTiming::Interleaved(rounds, {{"listing", listing}, {"floor", floor}, {"text", text}});
    const int delAno = Conexion().Scalar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE EjercicioAPU = ?"), {year}).toInt();
    BenchTiming::Check(rows == delAno && rows > 0 && pages > 0 && floorPages > 0 && QFile(pdf).size() > 0 && QFile(floorPdf).size() > 0,
                       "the listing printed " + std::to_string(rows) + " of the year's " + std::to_string(delAno) + " rows on " +
                           std::to_string(pages) + " pages, the floor " + std::to_string(floorPages) + " pages");

    std::printf("rows %d; report pages %d (PDF %lld KiB), floor pages %d (PDF %lld KiB)\n", rows, pages, QFile(pdf).size() / 1024,
                floorPages, QFile(floorPdf).size() / 1024);
    std::printf("same rows as plain text, for scale: %.4f / %.4f s (min / median)\n", f[2].min, f[2].median);
    char label[160];
    std::snprintf(label, sizeof label, "listing to PDF / minimal QPdfWriter drawing the same rows as text lines (%d interleaved rounds)",
                  rounds);
    // The goal holds at a year of about 100,000 rows (500,000 entries over five years).
    BenchTiming::Check(BenchTiming::PrintRatio(label, f[0], f[1], 1.3), "the goal was not met");
    return 0;
}
