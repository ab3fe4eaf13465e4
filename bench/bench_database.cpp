// Posting speed and the reads that balances and budgets rely on, on a generated household
// database. Usage: bench_database [entries] [file]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/db/DbConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// The mean of `repeat` runs, in milliseconds.
double timeIt(int repeat, const std::function<void()>& f) { return 1e3 * BenchTiming::Mean(repeat, f); }

void plan(DbConnection& db, const char* label, const QString& sql, const QVariantList& params) {
    const Recordset rs = db.Query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    std::printf("  plan of %s:\n", label);
    for (const auto& row : rs.Rows()) std::printf("    %s\n", qPrintable(row.last().toString()));
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    QTemporaryDir dir;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.path() + QStringLiteral("/VMDB2.mdb");
    DbConnection db(QStringLiteral("bench"));
    const double posting = HouseholdGenerator::Create(db, path, o);
    std::printf("posted %d entries in one transaction: %.3f s (%.0f entries/s)\n", o.entries, posting, o.entries / posting);

    const QString balance = QStringLiteral("SELECT sum(ImporteAPU) FROM APUNTES WHERE CuentaAPU = ?");
    const QString balances = QStringLiteral("SELECT CuentaAPU, sum(ImporteAPU) FROM APUNTES GROUP BY CuentaAPU");
    const QString perConcept = QStringLiteral("SELECT ConceptoAPU, sum(ImporteAPU) FROM APUNTES WHERE EjercicioAPU = ? GROUP BY ConceptoAPU");
    const QString conceptYear = QStringLiteral("SELECT sum(ImporteAPU) FROM APUNTES WHERE ConceptoAPU = ? AND EjercicioAPU = ?");
    const QString yearRows = QStringLiteral("SELECT * FROM APUNTES WHERE EjercicioAPU = ? ORDER BY FechaAPU, CodigoAPU");
    const QString opening = QStringLiteral("SELECT CuentaAPU, sum(ImporteAPU) FROM APUNTES WHERE EjercicioAPU < ? GROUP BY CuentaAPU");
    const QString budget = QStringLiteral("SELECT ConceptoPRE, sum(ImportePRE) FROM PRESUPUESTO WHERE EjercicioPRE = ? AND FDesdePRE <= ? GROUP BY ConceptoPRE");
    const int year = o.firstYear + o.years - 1;

    std::printf("balance of one account:              %8.3f ms\n",
                timeIt(50, [&] { db.Scalar(balance, {HouseholdGenerator::AccountName(3)}); }));
    std::printf("balances of all accounts (grouped):  %8.3f ms\n", timeIt(10, [&] { db.Query(balances); }));
    std::printf("sum per concept for one year:        %8.3f ms\n", timeIt(10, [&] { db.Query(perConcept, {year}); }));
    std::printf("sum of one concept in one year:      %8.3f ms\n",
                timeIt(50, [&] { db.Scalar(conceptYear, {HouseholdGenerator::ConceptName(5), year}); }));
    std::printf("entries of one year, in date order:  %8.3f ms\n", timeIt(5, [&] { db.Query(yearRows, {year}); }));
    std::printf("opening balances before one year:    %8.3f ms\n", timeIt(10, [&] { db.Query(opening, {year}); }));
    std::printf("budget per concept up to a month:    %8.3f ms\n", timeIt(20, [&] { db.Query(budget, {year, QDate(year, 6, 1)}); }));

    // Every opening reads each page once to refuse a damaged file before anything is written.
    std::printf("quick_check of the whole file:       %8.3f ms\n", timeIt(5, [&] { db.Scalar(QStringLiteral("PRAGMA quick_check")); }));
    db.Close();
    std::printf("opening the file (checks included):  %8.3f ms\n", timeIt(5, [&] {
                    db.Open(path);
                    db.Close();
                }));
    db.Open(path);
    std::printf("file size: %.1f MB\n", QFileInfo(path).size() / 1048576.0);

    plan(db, "balance of one account", balance, {QStringLiteral("CAJA")});
    plan(db, "sum per concept for one year", perConcept, {year});
    plan(db, "sum of one concept in one year", conceptYear, {QStringLiteral("LUZ"), year});
    plan(db, "entries of one year", yearRows, {year});
    plan(db, "budget per concept", budget, {year, QDate(year, 6, 1)});
    return 0;
}
