// The budget deviation of one year of a generated household (100,000 entries over five years, 60
// concepts, twelve budget rows per concept and year) against the bare grouped sums of the same
// rows, in one run. Usage: bench_budget [entries]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/db/DbConnection.h"
#include "data/budget/DesviacionPresupuesto.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// The mean of `repeat` runs after one that warms the page cache, in seconds.
double timeIt(int repeat, const std::function<void()>& f) {
    f();
    return BenchTiming::Mean(repeat, f);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    QTemporaryDir dir;
    DbConnection& db = Conexion();
    HouseholdGenerator::Create(db, dir.path() + QStringLiteral("/VMDB2.mdb"), o);
    const int year = o.firstYear + o.years - 1;
    const QDate today(year, 6, 15);
    const int rows = db.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE EjercicioAPU = ?"), {year}).toInt();

    int concepts = 0;
    const double deviation = timeIt(10, [&] { concepts = int(DesviacionPresupuesto::Calcular(year, today).size()); });
    const double bare = timeIt(10, [&] {
        db.Query(QStringLiteral("SELECT ConceptoAPU, SUM(ImporteAPU) FROM APUNTES WHERE EjercicioAPU = ? GROUP BY ConceptoAPU"), {year});
        db.Query(QStringLiteral("SELECT ConceptoPRE, SUM(ImportePRE) FROM PRESUPUESTO WHERE EjercicioPRE = ? AND FDesdePRE <= ? "
                                "GROUP BY ConceptoPRE"),
                 {year, QDate(year, 6, 1)});
    });
    std::printf("database: %d entries, %d of them in %d; %d concepts\n", o.entries, rows, year, o.concepts);
    std::printf("budget deviation of %d (%d rows):      %8.4f s\n", year, concepts, deviation);
    std::printf("bare grouped sums of the same rows:        %8.4f s\n", bare);
    std::printf("ratio deviation / bare sums:               %8.2f (aim: within 3, under 0.3 s)\n", deviation / bare);
    return 0;
}
