// Posting speed and the reads that balances and budgets rely on, on a generated household
// database. Usage: bench_database [entries] [file, "" for a temporary one] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/db/DbConnection.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {
// The mean of `repeat` runs, in milliseconds.
double timeIt(int repeat, const std::function<void()>& f) { return 1e3 * BenchTiming::Mean(repeat, f); }

// The floor of posting: the same entries, drawn from the same generator, inserted with the
// engine's own interface into a file of the same schema and masters, on a connection with the
// program's settings (foreign keys, journal, cache and map sizes), in one transaction.
double plainInserts(const QString& path, const HouseholdOptions& o, double* cpuSeconds) {
    {
        // The block ends this connection's lifetime before the raw handle below opens the same
        // file.
        DbConnection db(QStringLiteral("floor"));
        HouseholdOptions masters = o;
        // With no entries, Create lays down only the schema and masters; the entries are inserted
        // below, under the timer.
        masters.entries = 0;
        HouseholdGenerator::Create(db, path, masters);
    }
    sqlite3* h = nullptr;
    BenchTiming::Check(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
                       "the floor's file could not be opened");
    // A negative cache_size counts KiB, so -32000 is about 31 MB; mmap_size 0 turns memory mapping
    // off.
    sqlite3_exec(h, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE; PRAGMA cache_size = -32000; PRAGMA mmap_size = 0", nullptr,
                 nullptr, nullptr);
    // Kept in vectors so the SQLITE_STATIC bindings of concept and account point at bytes that
    // outlive every step.
    std::vector<QByteArray> concepts, accounts;
    for (int i = 0; i < o.concepts; ++i) concepts.push_back(HouseholdGenerator::ConceptName(i).toUtf8());
    for (int i = 0; i < o.accounts; ++i) accounts.push_back(HouseholdGenerator::AccountName(i).toUtf8());
    std::mt19937 rng(o.seed);
    const QDate first(o.firstYear, 1, 1);
    // daysTo leaves out its end, hence the + 1: a single year of 365 days gives 364 + 1.
    const int days = int(first.daysTo(QDate(o.firstYear + o.years - 1, 12, 31))) + 1;
    std::uniform_int_distribution<int> day(0, days - 1), account(0, o.accounts - 1), conceptPick(0, o.concepts - 1);
    // Each entry draws, in this order, a concept, a day, an amount and an account; reordering the
    // draws changes which entries come out of the seed.
    std::uniform_int_distribution<int> cents(100, 250000);
    QElapsedTimer timer;
    const double cpu0 = HouseholdGenerator::ThreadCpuSeconds();
    timer.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    // IMMEDIATE takes the write lock at the start, so every insert shares one transaction and one
    // commit.
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < o.entries; ++i) {
        const int c = conceptPick(rng);
        // Concepts whose index modulo 20 is 15, 16 or 17 are income: c = 35 gives 15 and stays
        // positive, c = 38 gives 18 and is stored negative.
        const bool income = (c % 20) >= 15 && (c % 20) <= 17;
        const QDate date = first.addDays(day(rng));
        // A draw of 100 becomes 10,000; the top draw of 250,000 becomes 25,000,000.
        const qint64 amount = qint64(cents(rng)) * 100;
        const int a = account(rng);
        char fecha[16], descripcion[32];
        // Dates are stored as yyyy-mm-dd text, ten characters in a buffer of 16; both buffers are
        // reused each pass, hence SQLITE_TRANSIENT.
        const int nf = std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", date.year(), date.month(), date.day());
        const int nd = std::snprintf(descripcion, sizeof descripcion, "Movimiento %d", i);
        sqlite3_bind_text(st, 1, fecha, nf, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, concepts[size_t(c)].constData(), int(concepts[size_t(c)].size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, descripcion, nd, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, income ? amount : -amount);
        sqlite3_bind_int(st, 5, date.year());
        // Every seventh entry, i = 0, 7, 14 and so on, carries a note.
        if (i % 7 == 0) sqlite3_bind_text(st, 6, "nota", 4, SQLITE_STATIC);
        else sqlite3_bind_text(st, 6, "", 0, SQLITE_STATIC);  // the program stores no notes as an empty text
        sqlite3_bind_text(st, 7, accounts[size_t(a)].constData(), int(accounts[size_t(a)].size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) BenchTiming::Check(false, std::string("the floor's insert failed: ") + sqlite3_errmsg(h));
        // Reset lets the same statement run again; all seven parameters are bound afresh on each
        // pass.
        sqlite3_reset(st);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    // Stays -1 when the count cannot be read, so the check below fails rather than passing on a
    // stale value.
    sqlite3_int64 posted = -1;
    if (sqlite3_prepare_v2(h, "SELECT count(*) FROM APUNTES", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        posted = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    BenchTiming::Check(posted == o.entries, "the floor posted " + std::to_string(posted) + " of " + std::to_string(o.entries) + " entries");
    const double seconds = timer.nsecsElapsed() / 1e9;
    *cpuSeconds = HouseholdGenerator::ThreadCpuSeconds() - cpu0;
    sqlite3_close(h);
    return seconds;
}

// Gives the minimum and the median: {3, 1, 4, 2} sorts to 1, 2, 3, 4 and gives 1 and 2.5. The
// vector must not be empty; main passes at least five rounds.
BenchTiming::Figure figureOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2};
}

void plan(DbConnection& db, const char* label, const QString& sql, const QVariantList& params) {
    // Prints the last column of each plan row, the step's detail text.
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
    // An empty second argument falls back to the temporary folder, as a missing one does.
    const QString path = argc > 2 && argv[2][0] ? QString::fromLocal8Bit(argv[2]) : dir.path() + QStringLiteral("/VMDB2.mdb");
    DbConnection db(QStringLiteral("bench"));
    // Posting against its floor, round after round on fresh files.
    std::vector<double> ours, floor, oursCpu, floorCpu;
    const QString floorPath = dir.path() + QStringLiteral("/floor.mdb");
    // Fewer than five rounds are raised to five; without the argument there are nine.
    const int rounds = argc > 3 ? std::max(5, std::atoi(argv[3])) : 9;
    for (int r = 0; r < rounds; ++r) {
        double cpu = 0;
        ours.push_back(HouseholdGenerator::Create(db, path, o, &cpu));
        oursCpu.push_back(cpu);
        const qint64 posted = db.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toLongLong();
        // The count is read before closing; the floor then works on its own file, with nothing
        // else open on it.
        db.Close();
        BenchTiming::Check(posted == o.entries,
                           "the program posted " + std::to_string(posted) + " of " + std::to_string(o.entries) + " entries");
        floor.push_back(plainInserts(floorPath, o, &cpu));
        floorCpu.push_back(cpu);
    }
    // Both goals compare the program's posting with the floor at 1.2, once by wall clock and once
    // by thread CPU time.
    const bool met = BenchTiming::PrintRatio(
        qPrintable(QStringLiteral("posting %1 entries in one transaction (BDreg) / the same inserts through the engine's "
                                  "own interface, %2 interleaved rounds")
                       .arg(o.entries)
                       .arg(rounds)),
        figureOf(ours), figureOf(floor), 1.2);
    const bool metCpu = BenchTiming::PrintRatio("  the same in this thread's CPU time (what the wall clock of a busy machine hides)",
                                                figureOf(oursCpu), figureOf(floorCpu), 1.2);
    // One more untimed posting leaves the database at `path` open for the reads below.
    const double posting = HouseholdGenerator::Create(db, path, o);
    std::printf("posted %d entries in one transaction: %.3f s (%.0f entries/s)\n", o.entries, posting, o.entries / posting);

    const QString balance = QStringLiteral("SELECT sum(ImporteAPU) FROM APUNTES WHERE CuentaAPU = ?");
    const QString balances = QStringLiteral("SELECT CuentaAPU, sum(ImporteAPU) FROM APUNTES GROUP BY CuentaAPU");
    const QString perConcept =
        QStringLiteral("SELECT ConceptoAPU, sum(ImporteAPU) FROM APUNTES WHERE EjercicioAPU = ? GROUP BY ConceptoAPU");
    const QString conceptYear = QStringLiteral("SELECT sum(ImporteAPU) FROM APUNTES WHERE ConceptoAPU = ? AND EjercicioAPU = ?");
    const QString yearRows = QStringLiteral("SELECT * FROM APUNTES WHERE EjercicioAPU = ? ORDER BY FechaAPU, CodigoAPU");
    const QString opening = QStringLiteral("SELECT CuentaAPU, sum(ImporteAPU) FROM APUNTES WHERE EjercicioAPU < ? GROUP BY CuentaAPU");
    const QString budget = QStringLiteral(
        "SELECT ConceptoPRE, sum(ImportePRE) FROM PRESUPUESTO WHERE EjercicioPRE = ? AND FDesdePRE <= ? GROUP BY ConceptoPRE");
    const int year = o.firstYear + o.years - 1;

    // Single sums repeat 50 times, grouped reads and whole-year reads fewer, since each run costs
    // more.
    std::printf("balance of one account:              %8.3f ms\n",
                timeIt(50, [&] { db.Scalar(balance, {HouseholdGenerator::AccountName(3)}); }));
    std::printf("balances of all accounts (grouped):  %8.3f ms\n", timeIt(10, [&] { db.Query(balances); }));
    std::printf("sum per concept for one year:        %8.3f ms\n", timeIt(10, [&] { db.Query(perConcept, {year}); }));
    std::printf("sum of one concept in one year:      %8.3f ms\n", timeIt(50, [&] {
                    db.Scalar(conceptYear, {HouseholdGenerator::ConceptName(5), year});
                }));
    std::printf("entries of one year, in date order:  %8.3f ms\n", timeIt(5, [&] { db.Query(yearRows, {year}); }));
    std::printf("opening balances before one year:    %8.3f ms\n", timeIt(10, [&] { db.Query(opening, {year}); }));
    std::printf("budget per concept up to a month:    %8.3f ms\n", timeIt(20, [&] { db.Query(budget, {year, QDate(year, 6, 1)}); }));

    // Every opening reads each page once to refuse a damaged file before anything is written.
    std::printf("quick_check of the whole file:       %8.3f ms\n", timeIt(5, [&] { db.Scalar(QStringLiteral("PRAGMA quick_check")); }));
    // Closed so each timed pair opens and closes the file itself; it is reopened afterwards for
    // the plans.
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
    // Checked only after every figure and plan has been printed, so a missed goal still shows the
    // whole report.
    BenchTiming::Check(met && metCpu, "a goal was not met");
    return 0;
}
