// A journal listing of a whole generated year (about 20,000 rows by default) printed to a PDF
// file: the query and the report composition, then the painting, next to writing the same rows as
// plain text lines to a file. The machine's 8 cores are shared: the processor time of the listing
// is printed beside its wall time. Usage: bench_print [entries over five years]

#include "HouseholdGenerator.h"
#include "Regional.h"
#include "SettingsStore.h"
#include "data/db/DbConnection.h"
#include "data/reports/Listados.h"
#include "widgets/ReportPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    HouseholdGenerator::Create(Conexion(), dir.path() + QStringLiteral("/VMDB2.mdb"), o);
    const int year = o.firstYear + o.years - 1;
    const QDate desde(year, 1, 1), hasta(year, 12, 31);
    const Listados::Definicion& def = *Listados::Buscar(QStringLiteral("mnuOrdenadoPorFechas"));
    const QDateTime now = QDateTime::currentDateTime();

    // The listing: rows read, report composed and paged, then painted into a PDF.
    QElapsedTimer t;
    const std::clock_t cpu = std::clock();
    t.start();
    const Informe informe = Listados::Preparar(Conexion(), def, year, desde, hasta, QStringLiteral("BENCH"),
                                               QStringLiteral("Currency"));
    const ReportModel model = informe.Componer(now);
    const double compose = t.nsecsElapsed() / 1e6;
    t.restart();
    const QString pdf = dir.path() + QStringLiteral("/listado.pdf");
    if (!ReportPainter::WritePdf(model, pdf)) {
        std::fprintf(stderr, "the PDF could not be written\n");
        return 1;
    }
    const double paint = t.nsecsElapsed() / 1e6;
    const double cpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;

    // The same rows as plain text lines.
    t.restart();
    {
        const Listados::Consulta q = Listados::ConsultaListado(def, year, desde, hasta);
        const Recordset rs = Conexion().Query(q.sql, q.params);
        QFile file(dir.path() + QStringLiteral("/listado.txt"));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        QTextStream out(&file);
        for (const auto& row : rs.Rows())
            out << Regional::formatDate(Recordset::toDate(row[0])) << '\t' << Recordset::toText(row[1]) << '\t'
                << Recordset::toText(row[2]) << '\t' << Regional::formatCurrency(Recordset::toMoney(row[3])) << '\n';
    }
    const double text = t.nsecsElapsed() / 1e6;

    const double total = compose + paint;
    std::printf("rows                     %d\n", informe.Datos.RowCount());
    std::printf("pages                    %d\n", model.PageCount());
    std::printf("PDF size                 %lld KiB\n", QFile(pdf).size() / 1024);
    std::printf("query + composition      %8.1f ms\n", compose);
    std::printf("painting to PDF          %8.1f ms\n", paint);
    std::printf("listing to PDF, total    %8.1f ms\n", total);
    std::printf("  of it processor time   %8.1f ms\n", cpuMs);
    std::printf("same rows as plain text  %8.1f ms\n", text);
    std::printf("ratio PDF / text         %8.1f\n", text > 0 ? total / text : 0.0);
    return 0;
}
