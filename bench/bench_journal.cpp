// The journal window on a generated household database: opening (work table rebuild plus grid
// fill), a refill under the account filter, the duplicates mode and a sort by amount, next to a
// bare read of the same rows. Usage: bench_journal [entries]

#include "HouseholdGenerator.h"
#include "SettingsStore.h"
#include "data/DbConnection.h"
#include "data/ErrorPolicy.h"
#include "data/Module1.h"
#include "journal/FrmApuntes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Best of a few runs, in milliseconds.
double best(int runs, const std::function<void()>& prepare, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    return *std::min_element(t.begin(), t.end());
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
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
    const double bare = best(5, [] {}, [&] { rows = Conexion().Query(scan, {year}).RecordCount(); });

    const double open = best(5, [] { FrmApuntes::unload(); }, [] { FrmApuntes::VerApuntes(); });
    FrmApuntes& w = FrmApuntes::instance();
    const int listed = w.lblNumElem->text().toInt();
    const double rebuild = best(5, [] {}, [&] { w.CrearRegistros(); });
    const double fill = best(5, [] {}, [&] { w.LlenarGrid(); });

    w.CmbCuentas->setCurrentIndex(1);
    const double filter = best(5, [&] { w.tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->trigger(); },
                               [&] { w.tbFltCuentas->Button(QStringLiteral("AplicarFiltro"))->trigger(); });
    const int filtered = w.lblNumElem->text().toInt();
    w.tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->trigger();

    QAction* dup = w.TBMoveBt->Button(QStringLiteral("duplicados"));
    const double duplicates = best(5, [&] { if (dup->isChecked()) dup->trigger(); }, [&] { dup->trigger(); });
    const int duplicated = w.lblNumElem->text().toInt();
    if (dup->isChecked()) dup->trigger();

    const double sort = best(5, [&] { w.LlenarGrid(); }, [&] {
        w.ColOrden = 5;
        w.EstadoOrden = 1;
        w.DoColumnSort();
    });

    std::printf("journal of %d on a database of %d entries\n", year, o.entries);
    std::printf("bare read of the year's %d entries:       %8.1f ms\n", rows, bare);
    std::printf("open the journal (%d rows listed):       %8.1f ms  (%.1f x the bare read)\n", listed, open, open / bare);
    std::printf("  of which: rebuild of EXTRACTO           %8.1f ms\n", rebuild);
    std::printf("            fill of the grid              %8.1f ms\n", fill);
    std::printf("refill under the account filter (%d rows): %6.1f ms\n", filtered, filter);
    std::printf("duplicates mode (%d rows):                %7.1f ms\n", duplicated, duplicates);
    std::printf("sort by amount:                           %8.1f ms\n", sort);
    FrmApuntes::unload();
    return 0;
}
