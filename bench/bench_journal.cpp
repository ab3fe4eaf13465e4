// The journal window on a generated household database of five years: its opening (window, the
// year's rows read and grid), a refill under the account filter, the duplicates mode and a sort by amount,
// against the floor of a plain C read of the same rows: the sqlite3 interface stepping the
// accounts' opening balances and then the year's entries into vectors of structs, on one thread
// and a read-only connection of its own with the engine's default settings. Every task runs once
// per round, the rounds interleaved, for the minimum and the median of each. Private memory is measured in processes of
// their own: the open against the floor's structs, per row listed. The opening is timed with the
// file memory-mapped as well, for the choice of not mapping it.
// Usage: bench_journal [entries...]; without arguments, 500,000 and 1,000,000 entries (a year of
// about 100,000 and one of about 200,000).

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "SettingsStore.h"
#include "SueloDiario.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Extracto.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "journal/FrmApuntes.h"

#include <malloc.h>
#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr qint64 kMapa = 1073741824;  // the map of 1 GiB the connection once used

// ---- The floor ----------------------------------------------------------------------------------

using SueloDiario::Fila;
using SueloDiario::Saldo;

sqlite3* abrirSuelo(const QString& path) { return SueloDiario::Abrir(path); }

void leerSuelo(sqlite3* h, int year, std::vector<Saldo>& saldos, std::vector<Fila>& filas) { SueloDiario::Leer(h, year, saldos, filas); }

// ---- The program's side -------------------------------------------------------------------------

// The globals the journal reads, as a user's session sets them.
void prepararSesion(int year) {
    Module1::session().SeccionEstado = QStringLiteral("BENCH\\Estado");
    Module1::session().EjercicioActivo = qint16(year);
    Module1::session().FormatoMonedaPrincipal = QStringLiteral("Currency");
    Module1::session().SimboloMonedaPrincipal = QString::fromUtf8("€");
    Module1::FormatoDatosPrincipal().SetFormat(Module1::session().FormatoMonedaPrincipal);
    Module1::session().UsarMonedaAlternativa = true;
    Module1::session().SimboloMonedaAlternativa = QStringLiteral("Pts");
    Module1::session().FormatoMonedaAlternativa = QStringLiteral("#,##0 \\P\\t\\s");
    Module1::FormatoDatosAlternativo().SetFormat(Module1::session().FormatoMonedaAlternativa);
    Module1::session().FactorMonedaAlternativa = 166.386;
}

void mapear(qint64 bytes) { Conexion().Execute(QStringLiteral("PRAGMA mmap_size = ") + QString::number(bytes)); }

// ---- Private memory -----------------------------------------------------------------------------

// This process's private dirty memory (what it wrote: heap, the engine's page cache, the grid), in bytes.
qint64 memoriaPrivada() {
    qint64 kb = -1;
    if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Private_Dirty: %lld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

// What the two reads go through, read once before the memory is measured: the engine's page cache
// is then as full as the reads leave it, and what is measured is what each side keeps of the rows.
const char* const kCalentar[] = {
    "SELECT sum(length(FechaAPU) + length(ConceptoAPU) + length(DescripcionAPU) + length(NotasAPU) + length(CuentaAPU)) "
    "FROM APUNTES WHERE EjercicioAPU = ?1",
    "SELECT count(*) FROM (SELECT CuentaAPU, sum(ImporteAPU) FROM APUNTES WHERE EjercicioAPU < ?1 GROUP BY CuentaAPU)",
};

// A child process: the private memory that the floor's read or the journal's opening adds, held
// at the end. Prints "<bytes> <rows>".
int hijoMemoria(const QString& modo, const QString& path, int year) {
    if (modo == QLatin1String("suelo")) {
        sqlite3* h = abrirSuelo(path);
        for (const char* sql : kCalentar) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            sqlite3_bind_int(st, 1, year);
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
        }
        std::vector<Saldo> saldos;
        std::vector<Fila> filas;
        malloc_trim(0);
        const qint64 antes = memoriaPrivada();
        leerSuelo(h, year, saldos, filas);
        std::printf("%lld %zu\n", memoriaPrivada() - antes, saldos.size() + filas.size());
        sqlite3_close(h);
        return 0;
    }
    SettingsStore::setFolder(QFileInfo(path).absolutePath() + QStringLiteral("/config"));
    Conexion().Open(path);
    prepararSesion(year);
    for (const char* sql : kCalentar) Conexion().Scalar(QString::fromLatin1(sql), {year});
    malloc_trim(0);
    const qint64 antes = memoriaPrivada();
    FrmApuntes::VerApuntes();
    std::printf("%lld %d\n", memoriaPrivada() - antes, FrmApuntes::instance().lblNumElem->text().toInt());
    std::fflush(stdout);
    std::_Exit(0);  // what the window holds is measured, not its teardown
}

struct Memoria {
    double porFila = 0;
    int filas = 0;
};
Memoria medirMemoria(const QString& modo, const QString& path, int year) {
    QProcess p;
    std::string motivo;
    const bool hecho = BenchTiming::Run(p, QCoreApplication::applicationFilePath(),
                                        {QStringLiteral("--memoria"), modo, path, QString::number(year)}, 300000, motivo);
    BenchTiming::Check(hecho, "the memory child " + modo.toStdString() + " failed: " + motivo);
    long long bytes = 0;
    int filas = 0;
    BenchTiming::Check(std::sscanf(p.readAllStandardOutput().constData(), "%lld %d", &bytes, &filas) == 2,
                       "the memory child " + modo.toStdString() + " told no figures");
    return {filas > 0 ? double(bytes) / filas : 0, filas};
}

// ---- One household ------------------------------------------------------------------------------

// Measures one household; whether every goal was met.
bool run(int entries) {
    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    HouseholdOptions o;
    o.entries = entries;
    const QString path = dir.path() + QStringLiteral("/VMDB2.mdb");
    HouseholdGenerator::Create(Conexion(), path, o);
    const int year = o.firstYear + o.years - 1;
    prepararSesion(year);
    const qint64 mapaPrograma = Conexion().Scalar(QStringLiteral("PRAGMA mmap_size")).toLongLong();

    sqlite3* suelo = abrirSuelo(path);
    std::vector<Saldo> saldos;
    std::vector<Fila> filas;
    leerSuelo(suelo, year, saldos, filas);
    const size_t filasSuelo = saldos.size() + filas.size();

    FrmApuntes::VerApuntes();
    FrmApuntes* w = &FrmApuntes::instance();
    const int listadas = w->lblNumElem->text().toInt();
    BenchTiming::Check(filasSuelo > 0 && size_t(listadas) == filasSuelo,
                       "the journal listed " + std::to_string(listadas) + " rows, the floor read " + std::to_string(filasSuelo));
    auto reabrir = [&] {
        FrmApuntes::unload();
        FrmApuntes::VerApuntes();
        w = &FrmApuntes::instance();
    };
    QAction* duplicados = w->TBMoveBt->Button(QStringLiteral("duplicados"));
    auto sinDuplicados = [&] {
        duplicados = w->TBMoveBt->Button(QStringLiteral("duplicados"));
        if (duplicados->isChecked()) duplicados->trigger();
    };

    // The opening (window, work table, grid) against the floor, then its parts and the refills.
    const auto f =
        BenchTiming::Interleaved(kRounds, {
                                              {"floor", [&] { leerSuelo(suelo, year, saldos, filas); }},
                                              {"open", [] { FrmApuntes::VerApuntes(); },
                                               [&] {
                                                   FrmApuntes::unload();
                                                   mapear(mapaPrograma);
                                               }},
                                              {"open, mapped", [] { FrmApuntes::VerApuntes(); },
                                               [&] {
                                                   FrmApuntes::unload();
                                                   mapear(kMapa);
                                               }},
                                              {"rebuild", [&] { w->CrearRegistros(); },
                                               [&] {
                                                   reabrir();
                                                   mapear(mapaPrograma);
                                               }},
                                              {"read alone", [&] { Extracto::Diario::Leer(Conexion(), year); }},
                                              {"fill", [&] { w->LlenarGrid(); }},
                                              {"filter", [&] { w->tbFltCuentas->Button(QStringLiteral("AplicarFiltro"))->trigger(); },
                                               [&] {
                                                   w->CmbCuentas->setCurrentIndex(1);
                                                   w->tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->trigger();
                                               }},
                                              {"duplicates", [&] { duplicados->trigger(); },
                                               [&] {
                                                   w->tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->trigger();
                                                   sinDuplicados();
                                               }},
                                              {"sort",
                                               [&] {
                                                   w->ColOrden = 5;
                                                   w->EstadoOrden = 1;
                                                   w->DoColumnSort();
                                               },
                                               [&] {
                                                   sinDuplicados();
                                                   w->LlenarGrid();
                                               }},
                                          });
    mapear(mapaPrograma);
    FrmApuntes::unload();
    Conexion().Close();
    sqlite3_close(suelo);

    // Memory, each side in a fresh process.
    const Memoria mSuelo = medirMemoria(QStringLiteral("suelo"), path, year);
    const Memoria mAbrir = medirMemoria(QStringLiteral("abrir"), path, year);
    BenchTiming::Check(mSuelo.filas == listadas && mAbrir.filas == listadas, "the memory was measured over other rows than the journal's");

    std::printf("journal of %d on a database of %d entries: %d rows listed (the floor reads %zu), %d interleaved rounds\n", year, entries,
                listadas, filasSuelo, kRounds);
    std::printf("the program maps %lld bytes of the file\n", static_cast<long long>(mapaPrograma));
    auto ms = [](const BenchTiming::Figure& x) {
        char b[64];
        std::snprintf(b, sizeof b, "%7.1f / %7.1f ms", x.min * 1e3, x.median * 1e3);
        return std::string(b);
    };
    const bool met = BenchTiming::PrintRatio("open the journal / plain C read of the same rows", f[1], f[0], 1.5);
    // The same opening with the file mapped, as the connection once had it, for the choice not to.
    BenchTiming::PrintRatio("open with the file mapped (1 GiB) / plain C read", f[2], f[0], 0);
    std::printf("  the window's read of the year                       %s\n", ms(f[3]).c_str());
    std::printf("  the data layer's read alone                         %s\n", ms(f[4]).c_str());
    std::printf("  fill of the grid                                    %s\n", ms(f[5]).c_str());
    std::printf("  refill under the account filter                     %s\n", ms(f[6]).c_str());
    std::printf("  duplicates mode                                     %s\n", ms(f[7]).c_str());
    std::printf("  sort by amount                                      %s\n", ms(f[8]).c_str());
    // The goals of the window's own steps, by the size of the year they were set for (medians).
    bool pasos = true;
    auto cumple = [&](const BenchTiming::Figure& x, double s) {
        pasos = pasos && x.median < s;
        return x.median < s ? "met" : "NOT met";
    };
    if (listadas <= 150'000) {
        const char* abrir = cumple(f[1], 0.5);
        const char* filtrar = cumple(f[6], 0.05);
        const char* ordenar = cumple(f[8], 0.05);
        const char* duplicados = cumple(f[7], 0.15);
        std::printf(
            "  goals for a year of about 100,000: open under 500 ms: %s; filter under 50 ms: %s; sort under 50 ms: %s; duplicates "
            "under 150 ms: %s\n",
            abrir, filtrar, ordenar, duplicados);
    } else {
        std::printf("  goal for a year of about 200,000: duplicates under 150 ms: %s\n", cumple(f[7], 0.15));
    }
    const bool memoria = mSuelo.porFila > 0 && mAbrir.porFila <= 1.5 * mSuelo.porFila;
    std::printf(
        "private memory per row: open %.0f bytes (%d rows), floor's structs %.0f bytes (%d rows), ratio %.2f, "
        "goal within 1.5x: %s\n",
        mAbrir.porFila, mAbrir.filas, mSuelo.porFila, mSuelo.filas, mSuelo.porFila > 0 ? mAbrir.porFila / mSuelo.porFila : 0,
        memoria ? "met" : "NOT met");
    std::printf("goals (open within 1.5x the floor by the medians, memory within 1.5x): %s  [%s]\n\n", met && memoria ? "met" : "NOT met",
                BenchTiming::LoadAverage().c_str());
    std::fflush(stdout);
    return met && memoria && pasos;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && std::strcmp(argv[1], "--memoria") == 0) {
        if (std::strcmp(argv[2], "suelo") == 0)
            return hijoMemoria(QStringLiteral("suelo"), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
        QApplication app(argc, argv);
        return hijoMemoria(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {500000, 1000000};
    bool cumplidos = true;
    for (int entries : sizes) cumplidos = run(entries) && cumplidos;
    BenchTiming::Check(cumplidos, "a goal was not met");
    return 0;
}
