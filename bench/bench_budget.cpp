// The budget deviation of one year of a generated household (100,000 entries over five years, 60
// concepts, twelve budget rows per concept and year) against the bare grouped sums of the same
// rows, in one run. Usage: bench_budget [entries]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/budget/DesviacionPresupuesto.h"
#include "data/db/DbConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

// Generates a household into a temporary folder through the shared connection, counts the last
// year's entries, then times the deviation of that year against the two grouped sums it would at
// least need, nine interleaved rounds, and fails through Check when either side found nothing or
// the ratio misses its goal of 1.5.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    QTemporaryDir dir;
    DbConnection& db = Conexion();
    HouseholdGenerator::Create(db, dir.path() + QStringLiteral("/VMDB2.mdb"), o);
    // The last generated year: with years at 5 it is firstYear + 4.
    const int year = o.firstYear + o.years - 1;
    const QDate today(year, 6, 15);
    const int rows = db.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE EjercicioAPU = ?"), {year}).toInt();

    const QString path = db.Path();
    // Bytes 24 to 27 of an SQLite file header hold its change counter, which every committed write
    // bumps; if the file cannot be opened both reads give an empty array and compare equal.
    auto cambios = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(28).mid(24) : QByteArray();
    };
    // Read before the warm-up call, so a write by any run of the deviation, timed or not, changes
    // the counter.
    const QByteArray antes = cambios();
    int concepts = 0;
    DesviacionPresupuesto::Calcular(year, today);  // warms the page cache
    // The order of the entries fixes the indices used below: f[0] is the deviation, f[1] the bare
    // sums.
    const auto f = BenchTiming::Interleaved(
        9, {{"deviation", [&] { concepts = int(DesviacionPresupuesto::Calcular(year, today).size()); }},
            {"bare sums", [&] {
                 // The entries' side: one sum per concept over the year, with no budget or
                 // deviation work on top.
                 db.Query(QStringLiteral("SELECT ConceptoAPU, SUM(ImporteAPU) FROM APUNTES WHERE EjercicioAPU = ? GROUP BY ConceptoAPU"),
                          {year});
                 // The budget's side: rows of the year whose start date is no later than the first
                 // of June.
                 db.Query(QStringLiteral("SELECT ConceptoPRE, SUM(ImportePRE) FROM PRESUPUESTO WHERE EjercicioPRE = ? AND FDesdePRE <= ? "
                                         "GROUP BY ConceptoPRE"),
                          {year, QDate(year, 6, 1)});
             }}});
    // Either count at zero means the year was empty or the timed lambda never filled `concepts`.
    BenchTiming::Check(rows > 0 && concepts > 0,
                       "the deviation gave " + std::to_string(concepts) + " rows over " + std::to_string(rows) + " entries of the year");
    std::printf("database: %d entries, %d of them in %d; %d concepts; deviation rows: %d\n", o.entries, rows, year, o.concepts, concepts);
    std::printf("household file written by the deviation: %s\n", cambios() == antes ? "no (change counter unchanged)" : "YES");
    const bool met =
        BenchTiming::PrintRatio("budget deviation / bare grouped sums of the same rows (9 interleaved rounds)", f[0], f[1], 1.5);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
