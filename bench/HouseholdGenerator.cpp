/*
 * Builds a synthetic household database for the benchmarks and times how long posting its entries
 * takes. AccountName and ConceptName make repeatable names from an index. Create fills accounts,
 * concepts, years and monthly budgets in one transaction. It then posts o.entries random entries
 * through BDreg in a second, timed transaction. The random generator is seeded from o.seed, so the
 * same options draw the same sequence of values.
 */
#include "HouseholdGenerator.h"

#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/ledger/BDreg.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

namespace HouseholdGenerator {

QString AccountName(int i) {
    static const char* base[] = {"CAJA",           "BANCO SANTANDER", "BBVA NÓMINA",  "TARJETA VISA", "FONDO INDEXADO",
                                 "PLAN PENSIONES", "CUENTA VIVIENDA", "CAJA L'HUCHA", "ING NARANJA",  "TARJETA MASTERCARD"};
    // Cycles through ten base names and adds a number from the tenth on: i = 23 gives base[3] with
    // " 3" appended, since 23 / 10 + 1 = 3.
    return QString::fromUtf8(base[i % 10]) + (i >= 10 ? QStringLiteral(" ") + QString::number(i / 10 + 1) : QString());
}

QString ConceptName(int i) {
    static const char* base[] = {"LUZ",      "AGUA",    "GAS",       "TELÉFONO",         "SUPERMERCADO", "GASOLINA",   "SEGURO COCHE",
                                 "HIPOTECA", "COLEGIO", "FARMACIA",  "RESTAURANTES",     "ROPA",         "VACACIONES", "COMUNIDAD",
                                 "IBI",      "NÓMINA",  "INTERESES", "ALQUILER COBRADO", "REGALOS",      "OCIO"};
    // Same scheme with twenty names: i = 35 gives base[15] with " 2" appended. Indices 15 to 17 of
    // each cycle are the ones Create posts as income.
    return QString::fromUtf8(base[i % 20]) + (i >= 20 ? QStringLiteral(" ") + QString::number(i / 20 + 1) : QString());
}

double ThreadCpuSeconds() {
    timespec t{};
    // Counts CPU time of the calling thread only, so time the thread spends waiting is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double Create(DbConnection& db, const QString& path, const HouseholdOptions& o, double* cpuSeconds) {
    // Any earlier file at the path is removed so each run starts from an empty database.
    QFile::remove(path);
    Schema::CreateDatabase(db, path);
    std::mt19937 rng(o.seed);
    const char* types[] = {"Efectivo",           "Cuenta Corriente",  "Tarjeta de Crédito",
                           "Fondo de Inversión", "Plan de Pensiones", "Cuenta Vivienda"};
    {
        DbTransaction t(db);
        for (int i = 0; i < o.accounts; ++i)
            db.Execute(QStringLiteral("INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES (?, ?, ?, ?)"),
                       {AccountName(i), QStringLiteral("2100-0418-45-02000513%1").arg(i, 2, 10, QLatin1Char('0')),
                        QString::fromUtf8(types[i % 6]), QString()});
        for (int i = 0; i < o.concepts; ++i) {
            // Concepts whose index modulo 20 is 15, 16 or 17 are income and every other one is an
            // expense; the same test is repeated when posting.
            const bool income = (i % 20) >= 15 && (i % 20) <= 17;
            db.Execute(QStringLiteral("INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON, NotasCON) VALUES (?, ?, ?, ?)"),
                       {ConceptName(i), QStringLiteral("Concepto ") + ConceptName(i),
                        income ? QStringLiteral("INGRESO") : QStringLiteral("GASTO"), QString()});
        }
        for (int y = o.firstYear; y < o.firstYear + o.years; ++y) {
            db.Execute(QStringLiteral("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (?)"), {y});
            // Every concept gets twelve budget rows per year, one from the first of each month,
            // with an amount of 50 + c units.
            for (int c = 0; c < o.concepts; ++c)
                for (int m = 1; m <= 12; ++m)
                    db.Execute(
                        QStringLiteral("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES (?, ?, ?, ?)"),
                        {ConceptName(c), QVariant::fromValue(Currency::fromUnits(50 + c)), QDate(y, m, 1), y});
        }
        t.Commit();
    }
    const QDate first(o.firstYear, 1, 1);
    // Counts every day from the first day of the first year to the last day of the last year, both
    // included; one leap year followed by one common year gives 366 + 365 = 731.
    const int days = int(first.daysTo(QDate(o.firstYear + o.years - 1, 12, 31))) + 1;
    std::uniform_int_distribution<int> day(0, days - 1), account(0, o.accounts - 1), conceptPick(0, o.concepts - 1);
    std::uniform_int_distribution<int> cents(100, 250000);
    // Names are made once, as a program posting from a list would have them.
    QStringList concepts, accounts;
    for (int i = 0; i < o.concepts; ++i) concepts << ConceptName(i);
    for (int i = 0; i < o.accounts; ++i) accounts << AccountName(i);
    QElapsedTimer timer;
    const double cpu0 = ThreadCpuSeconds();
    // Timing starts only after the schema, the budgets and the name lists are ready, so the figure
    // covers just the posting of entries.
    timer.start();
    {
        DbTransaction t(db);
        BDreg reg(db);
        if (!o.inDateOrder) {
            for (int i = 0; i < o.entries; ++i) {
                const int c = conceptPick(rng);
                const bool income = (c % 20) >= 15 && (c % 20) <= 17;
                const QDate date = first.addDays(day(rng));
                // Every seventh entry, counted by i, carries a note.
                reg.AnadirApunte(date, concepts[c], QStringLiteral("Movimiento %1").arg(i),
                                 income ? QStringLiteral("INGRESO") : QStringLiteral("GASTO"), Currency::fromRaw(qint64(cents(rng)) * 100),
                                 (i % 7 == 0) ? QStringLiteral("nota") : QString(), accounts[account(rng)]);
            }
        } else {
            // Entries drawn alike, posted in the order of their dates.
            struct Entrada {
                QDate date;
                int concepto, account, i;
                qint64 raw;
            };
            std::vector<Entrada> entradas;
            entradas.reserve(size_t(o.entries));
            for (int i = 0; i < o.entries; ++i) {
                const int c = conceptPick(rng);
                const QDate date = first.addDays(day(rng));
                const int a = account(rng);
                entradas.push_back({date, c, a, i, qint64(cents(rng)) * 100});
            }
            // stable_sort keeps entries of the same date in the order they were drawn, so their
            // Movimiento numbers ascend within each day.
            std::stable_sort(entradas.begin(), entradas.end(), [](const Entrada& x, const Entrada& y) { return x.date < y.date; });
            for (const Entrada& e : entradas) {
                const bool income = (e.concepto % 20) >= 15 && (e.concepto % 20) <= 17;
                reg.AnadirApunte(e.date, concepts[e.concepto], QStringLiteral("Movimiento %1").arg(e.i),
                                 income ? QStringLiteral("INGRESO") : QStringLiteral("GASTO"), Currency::fromRaw(e.raw),
                                 (e.i % 7 == 0) ? QStringLiteral("nota") : QString(), accounts[e.account]);
            }
        }
        t.Commit();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (cpuSeconds) *cpuSeconds = ThreadCpuSeconds() - cpu0;
    // ANALYZE runs after the timer is read, so it is not part of the returned figure.
    db.Execute(QStringLiteral("ANALYZE"));
    return seconds;
}

}  // namespace HouseholdGenerator
