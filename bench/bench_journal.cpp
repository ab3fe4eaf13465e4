// The journal window on a generated household database of five years: opening (work table rebuild
// plus grid fill), a refill under the account filter, the duplicates mode and a sort by amount,
// next to a bare read of the same rows in the same run, the floor the opening is measured against.
// Usage: bench_journal [entries...]; without arguments, 100,000 and 500,000 entries (a year of
// about 20,000 and one of about 100,000).

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "SettingsStore.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "journal/FrmApuntes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// CPU time of this thread: on a machine shared with other work it shows what the wall clock hides.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Best of a few runs, in milliseconds of wall clock; `cpu` gets the best run's CPU time.
double best(int runs, const std::function<void()>& prepare, const std::function<void()>& f, double* cpu = nullptr) {
    double wall = 1e300, used = 0;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        const double c0 = cpuMs();
        timer.start();
        f();
        const double w = timer.nsecsElapsed() / 1e6, c = cpuMs() - c0;
        if (w < wall) {
            wall = w;
            used = c;
        }
    }
    if (cpu) *cpu = used;
    return wall;
}

// One run on a fresh database of `entries` entries.
void run(int entries) {
    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    HouseholdOptions o;
    o.entries = entries;
    HouseholdGenerator::Create(Conexion(), dir.path() + QStringLiteral("/VMDB2.mdb"), o);

    Module1::SeccionEstado = QStringLiteral("BENCH\\Estado");
    Module1::EjercicioActivo = qint16(o.firstYear + o.years - 1);
    Module1::FormatoMonedaPrincipal = QStringLiteral("Currency");
    Module1::SimboloMonedaPrincipal = QString::fromUtf8("€");
    Module1::FormatoDatosPrincipal().SetFormat(Module1::FormatoMonedaPrincipal);
    Module1::UsarMonedaAlternativa = true;
    Module1::SimboloMonedaAlternativa = QStringLiteral("Pts");
    Module1::FormatoMonedaAlternativa = QStringLiteral("#,##0 \\P\\t\\s");
    Module1::FormatoDatosAlternativo().SetFormat(Module1::FormatoMonedaAlternativa);
    Module1::FactorMonedaAlternativa = 166.386;

    const int year = Module1::EjercicioActivo;
    const QString scan = QStringLiteral(
        "SELECT CodigoAPU, FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU "
        "FROM APUNTES WHERE EjercicioAPU = ? ORDER BY FechaAPU, CodigoAPU");
    int rows = 0;
    double cBare, cOpen, cRebuild, cFill, cFilter, cDuplicates, cSort;
    const double bare = best(5, [] {}, [&] { rows = Conexion().Query(scan, {year}).RecordCount(); }, &cBare);

    const double open = best(5, [] { FrmApuntes::unload(); }, [] { FrmApuntes::VerApuntes(); }, &cOpen);
    FrmApuntes& w = FrmApuntes::instance();
    const int listed = w.lblNumElem->text().toInt();
    const double rebuild = best(5, [] {}, [&] { w.CrearRegistros(); }, &cRebuild);
    const double fill = best(5, [] {}, [&] { w.LlenarGrid(); }, &cFill);

    w.CmbCuentas->setCurrentIndex(1);
    const double filter = best(5, [&] { w.tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->trigger(); },
                               [&] { w.tbFltCuentas->Button(QStringLiteral("AplicarFiltro"))->trigger(); }, &cFilter);
    const int filtered = w.lblNumElem->text().toInt();
    w.tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->trigger();

    QAction* dup = w.TBMoveBt->Button(QStringLiteral("duplicados"));
    const double duplicates =
        best(5, [&] { if (dup->isChecked()) dup->trigger(); }, [&] { dup->trigger(); }, &cDuplicates);
    const int duplicated = w.lblNumElem->text().toInt();
    if (dup->isChecked()) dup->trigger();
    // The duplicates mode again, in rounds interleaved with the bare read, for its min and median.
    const auto dupRounds = BenchTiming::Interleaved(
        7, {{"duplicates", [&] { dup->trigger(); }, [&] { if (dup->isChecked()) dup->trigger(); }},
            {"bare read", [&] { Conexion().Query(scan, {year}); }}});
    if (dup->isChecked()) dup->trigger();

    // The same rebuild without the memory map, the way every page was read before.
    Conexion().Execute(QStringLiteral("PRAGMA mmap_size = 0"));
    double cRebuildRead;
    const double rebuildRead = best(5, [] {}, [&] { w.CrearRegistros(); }, &cRebuildRead);
    Conexion().Execute(QStringLiteral("PRAGMA mmap_size = 1073741824"));

    const double sort = best(5, [&] { w.LlenarGrid(); }, [&] {
        w.ColOrden = 5;
        w.EstadoOrden = 1;
        w.DoColumnSort();
    }, &cSort);

    std::printf("journal of %d on a database of %d entries (best of 5 runs; wall clock, and this thread's CPU)\n", year,
                o.entries);
    std::printf("bare read of the year's %6d entries:      %8.1f ms  (cpu %7.1f)\n", rows, bare, cBare);
    std::printf("open the journal (%6d rows listed):      %8.1f ms  (cpu %7.1f)  %.2f x the bare read (cpu %.2f x)\n",
                listed, open, cOpen, open / bare, cOpen / cBare);
    std::printf("  of which: rebuild of EXTRACTO            %8.1f ms  (cpu %7.1f)\n", rebuild, cRebuild);
    std::printf("            (rebuild without memory map    %8.1f ms  (cpu %7.1f))\n", rebuildRead, cRebuildRead);
    std::printf("            fill of the grid               %8.1f ms  (cpu %7.1f)\n", fill, cFill);
    std::printf("refill under the account filter (%5d rows): %5.1f ms  (cpu %7.1f)\n", filtered, filter, cFilter);
    std::printf("duplicates mode (%5d rows):               %8.1f ms  (cpu %7.1f)\n", duplicated, duplicates, cDuplicates);
    std::printf("  in 7 interleaved rounds: %.1f / %.1f ms (min / median), bare read %.1f / %.1f ms\n",
                dupRounds[0].min * 1e3, dupRounds[0].median * 1e3, dupRounds[1].min * 1e3, dupRounds[1].median * 1e3);
    std::printf("sort by amount:                            %8.1f ms  (cpu %7.1f)\n", sort, cSort);
    std::printf("targets for a year of 100,000: open under 500 ms and within 3x the bare read; filter, duplicates\n"
                "and sort each under 300 ms. Here: open %s, %s; filter %s, duplicates %s, sort %s.\n\n",
                open < 500 ? "under 500 ms" : "OVER 500 ms", open <= 3 * bare ? "within 3x" : "OVER 3x",
                filter < 300 ? "ok" : "OVER", dupRounds[0].median < 0.3 ? "ok (median)" : "OVER (median)",
                sort < 300 ? "ok" : "OVER");
    std::printf("[%s]\n\n", BenchTiming::LoadAverage().c_str());
    std::fflush(stdout);
    FrmApuntes::unload();
    Conexion().Close();
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {100000, 500000};
    for (int entries : sizes) run(entries);
    return 0;
}
