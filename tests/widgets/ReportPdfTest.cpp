// Reports painted into real PDF files, read back with poppler's pdftotext and pdftoppm.

#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/reports/Listados.h"
#include "data/reports/RptLstApu.h"
#include "widgets/ReportPainter.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A fixed print time, so the printed date line is known in advance: "sábado, 15 de junio de 2024".
const QDateTime kPrinted(QDate(2024, 6, 15), QTime(10, 30));

// Returns an empty string when the tool fails to finish within 60 seconds or exits with an error.
// The caller's checks then fail on the missing text instead of hanging.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Only `pdftotext` is looked for. The other poppler tools, `pdfinfo` and `pdftoppm`, are called
// without a check.
bool popplerMissing() { return QStandardPaths::findExecutable("pdftotext").isEmpty(); }

// Reads the count from `pdfinfo`'s "Pages:" line. It gives -1 when the line is missing, including
// when the tool failed.
int pdfPages(const QString& pdf) {
    const QString info = run("pdfinfo", {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// Page images at 72 dpi: 20 twips a pixel.
QVector<QImage> pictures(const QString& pdf, const QString& dir) {
    // `pdftoppm` pads page numbers to different widths depending on the page count, so names with
    // 1, 2 and 3 digits are all tried. The loop stops at the first page number with no image.
    run("pdftoppm", {"-r", "72", "-png", pdf, dir + "/page"});
    QVector<QImage> out;
    for (int i = 1;; ++i) {
        QImage img;
        bool found = false;
        for (const QString& name : {QString("%1/page-%2.png").arg(dir).arg(i), QString("%1/page-%2.png").arg(dir).arg(i, 2, 10, QChar('0')),
                                    QString("%1/page-%2.png").arg(dir).arg(i, 3, 10, QChar('0'))})
            if (img.load(name)) {
                found = true;
                break;
            }
        if (!found) break;
        out << img.convertToFormat(QImage::Format_Grayscale8);
    }
    return out;
}

// Any pixel darker than mid-grey counts as ink.
bool ink(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// The inked box of a region, in pixels; empty when the region is blank.
QRect inkIn(const QImage& img, const QRect& region) {
    // The box grows by a single-pixel rectangle for each inked pixel. The region is first clipped
    // to the page, so regions lying partly off the page are allowed.
    QRect box;
    const QRect r = region.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (ink(img, x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

// Converts twips to pixels at 20 per pixel, truncating.
QRect px(int left, int top, int width, int height) { return QRect(left / 20, top / 20, width / 20, height / 20); }

void household(TestDatabase& t, int entries) {
    t.addConcept("COMIDA", "GASTO");
    t.addConcept("NOMINA", "INGRESO");
    t.addAccount("CAJA");
    DbTransaction tx(Conexion());
    // Every tenth entry, starting at i = 0, is NOMINA for +1000. The others are COMIDA for -(i %
    // 97 + 1), with dates cycling over 180 days. For 30 entries: three incomes make 3000, and the
    // expenses are 2..30 without 11 and 21, which is 432. That gives the 2.568,00 € total expected
    // below.
    for (int i = 0; i < entries; ++i)
        t.addEntry(QDate(2024, 1, 1).addDays(i % 180), i % 10 ? "COMIDA" : "NOMINA", Currency::fromUnits(i % 10 ? -(i % 97 + 1) : 1000),
                   "CAJA", QString("movimiento %1").arg(i + 1));
    tx.Commit();
}

}  // namespace

TEST(ReportPdfTest, ListingPdfHoldsTitleUserRowsAndTotal) {
    if (popplerMissing()) GTEST_SKIP() << "poppler-utils missing";
    TestDatabase t;
    household(t, 30);
    const ReportModel m = Listados::Preparar(Conexion(), *Listados::Buscar("mnuOrdenadoPorFechas"), 2024, QDate(2024, 1, 1),
                                             QDate(2024, 12, 31), "ANA", "Currency")
                              .Componer(kPrinted);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("listado.pdf");
    QString error;
    ASSERT_TRUE(ReportPainter::WritePdf(m, pdf, &error)) << error.toStdString();
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    // "movimiento 1 " ends in a space, so it cannot be matched by "movimiento 10" through
    // "movimiento 19".
    for (const QString& expected :
         {QString("Listado de Apuntes ordenado por Fechas"), QString("Usuario: ANA"), QString("sábado, 15 de junio de 2024 /"),
          QString("Concepto Contable:"), QString("movimiento 1 "), QString("movimiento 30"), QString("01/01/2024"), QString("1.000,00 €"),
          QString("Total:"), QString("2.568,00 €")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(pdfPages(pdf), 1);

    // As a picture: everything inside the margins, the amounts flush with their right edge.
    const QVector<QImage> pages = pictures(pdf, dir.path());
    ASSERT_EQ(pages.size(), 1);
    const QImage& page = pages[0];
    EXPECT_EQ(page.width(), 595);  // A4 at 72 dpi
    // The 700-twip margin is 35 pixels. The blank strips at the top and left stop 2 pixels short
    // of it, to allow for rounding.
    EXPECT_TRUE(inkIn(page, QRect(0, 0, page.width(), 700 / 20 - 2)).isEmpty());
    EXPECT_TRUE(inkIn(page, QRect(0, 0, 700 / 20 - 2, page.height())).isEmpty());
    const PlacedBand& first = *m.Bands(SectionKind::Detail).at(0);
    // The amount column, measured down from the first detail band's top.
    const QRect amounts = inkIn(page, px(700 + 7725, first.Top, 10455 - 7725, 30 * 285));
    ASSERT_FALSE(amounts.isEmpty());
    // The rightmost ink must be within 2 pixels of (700 + 8610 + 1005) / 20 = 515, which checks
    // that the amounts are right-aligned.
    EXPECT_NEAR(amounts.right(), (700 + 8610 + 1005) / 20, 2);
    // The title is printed large and within its box.
    const QRect title = inkIn(page, px(700 + 735, 700 + 870, 7365, 345));
    EXPECT_GT(title.height(), 10);
}

TEST(ReportPdfTest, FiveThousandEntriesPageAsTheModelSays) {
    if (popplerMissing()) GTEST_SKIP() << "poppler-utils missing";
    TestDatabase t;
    household(t, 5000);
    const ReportModel m = Listados::Preparar(Conexion(), *Listados::Buscar("mnuOrdenadoPorImportes"), 2024, QDate(2024, 1, 1),
                                             QDate(2024, 12, 31), "ANA", "Currency")
                              .Componer(kPrinted);
    ASSERT_EQ(m.Bands(SectionKind::Detail).size(), 5000);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("grande.pdf");
    ASSERT_TRUE(ReportPainter::WritePdf(m, pdf));
    EXPECT_EQ(pdfPages(pdf), m.PageCount());
    // The headings open every page; the report header and the total appear once.
    for (int p : {1, m.PageCount() / 2, m.PageCount()}) {
        SCOPED_TRACE(p);
        const QString text = run("pdftotext", {"-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
        EXPECT_TRUE(text.contains("Concepto Contable:"));
        EXPECT_EQ(text.contains("Usuario: ANA"), p == 1);
        EXPECT_EQ(text.contains("Total:"), p == m.PageCount());
    }
    const QString all = run("pdftotext", {"-layout", pdf, "-"});
    // Every entry's description appears exactly once across all pages, so rows are neither lost
    // nor repeated at page breaks.
    EXPECT_EQ(all.count("movimiento "), 5000);
}

TEST(ReportPdfTest, AnUnwritablePathIsReported) {
    // Needs no database: the model is built from an empty four-column data set.
    const ReportModel m =
        ReportModel::Compose(RptLstApu(), ReportData({"FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU"}), kPrinted);
    QString error;
    EXPECT_FALSE(ReportPainter::WritePdf(m, "/nonexistent-folder/x.pdf", &error));
    EXPECT_EQ(error, "No se ha podido escribir el archivo /nonexistent-folder/x.pdf: la carpeta no existe.");
}
