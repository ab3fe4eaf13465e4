// The journal's opening as the user meets it, measured from outside the program: the real program
// runs under Xvfb with a window manager on a generated household of five years whose entries were
// posted in date order, the current year the last of them; once its main window is shown and its
// CPU quiet, F4 is pressed with xdotool, and the time runs until the journal window is shown and
// the program and the X server have gone quiet (the moment of their last CPU activity). The memory
// that F4 adds to the program (its private dirty memory, quiet before and after) is measured too.
// The floor is the plain read, in a process of its own each round: the file opened read-only with
// the engine's default cache, and on one thread the opening balances and then the year's entries
// (8 columns) stepped into structs with the sqlite3 interface; its time and the memory its read
// adds. Both run once per round, the rounds interleaved, and the medians are compared.
// Usage: bench_journal_x [--display :N] [--velmora PROGRAM] [entries...]; without entries,
// 500,000 and 1,000,000 (a year of about 100,000 and one of about 200,000). Needs Xvfb, openbox,
// xdotool and ImageMagick; the program is the `velmora` built beside this benchmark unless named.

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "ProgramaX.h"
#include "SettingsStore.h"
#include "SueloDiario.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRounds = 11;
constexpr double kObjetivo = 1.4, kObjetivoMemoria = 1.5;

using ProgramaX::Ahora;

// Ends the benchmark with its reason, and every process it started with it.
[[noreturn]] void fallo(const QString& motivo) {
    BenchTiming::Check(false, motivo.toStdString());
    std::abort();  // Check has ended the process
}

// The floor, in a child process: prints the seconds of the open and the read, the rows read and
// the private memory the read added, held with the structs.
int hijoSuelo(const QString& path, int year) {
    const qint64 antes = ProgramaX::MemoriaPrivada(QCoreApplication::applicationPid());
    QElapsedTimer t;
    t.start();
    sqlite3* h = SueloDiario::Abrir(path);
    std::vector<SueloDiario::Saldo> saldos;
    std::vector<SueloDiario::Fila> filas;
    SueloDiario::Leer(h, year, saldos, filas);
    const double s = t.nsecsElapsed() / 1e9;
    const qint64 despues = ProgramaX::MemoriaPrivada(QCoreApplication::applicationPid());
    std::printf("%.6f %zu %lld\n", s, saldos.size() + filas.size(), static_cast<long long>(despues - antes));
    std::fflush(stdout);
    std::_Exit(0);  // the structs are measured, not their release
}

struct Ronda {
    double segundos = 0;
    size_t filas = 0;
    qint64 memoria = 0;
};

Ronda rondaSuelo(const QString& path, int year) {
    QProcess p;
    std::string motivo;
    if (!BenchTiming::Run(p, QCoreApplication::applicationFilePath(), {QStringLiteral("--suelo"), path, QString::number(year)}, 300000,
                          motivo))
        fallo(QStringLiteral("the floor's read failed: ") + QString::fromStdString(motivo));
    Ronda r;
    long long memoria = 0;
    if (std::sscanf(p.readAllStandardOutput().constData(), "%lf %zu %lld", &r.segundos, &r.filas, &memoria) != 3)
        fallo(QStringLiteral("the floor told no figures"));
    r.memoria = memoria;
    return r;
}

// One opening: the program started, its main window awaited, F4, the journal shown and quiet, and
// the rows it lists those the household holds (`esperadas`): a program that showed another
// household, or no journal, measured nothing.
Ronda rondaPrograma(const QString& velmora, const QString& home, ProgramaX::Pantalla& x, qint64 esperadas) {
    QProcess p;
    if (!ProgramaX::Arrancar(p, velmora, home, x.display)) fallo(QStringLiteral("the program did not start"));
    const std::vector<qint64> vigilados = {p.processId(), x.xvfb};
    QElapsedTimer espera;
    espera.start();
    while (!ProgramaX::Ventana(QStringLiteral("Ejercicio"), x.display)) {
        if (espera.elapsed() > 120000 || p.state() != QProcess::Running) fallo(QStringLiteral("the main window did not show"));
        QThread::msleep(100);
    }
    ProgramaX::EsperarCalma(vigilados, Ahora());
    const qint64 memoriaAntes = ProgramaX::MemoriaPrivada(p.processId());

    const qint64 t0 = Ahora(), cpu0 = ProgramaX::Cpu(vigilados);
    ProgramaX::Salida(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F4")}, x.display);
    qint64 fin = ProgramaX::EsperarCalma(vigilados, t0, cpu0);
    espera.restart();
    while (!ProgramaX::Ventana(QStringLiteral("^Apuntes Contables$"), x.display)) {
        if (espera.elapsed() > 120000 || p.state() != QProcess::Running) fallo(QStringLiteral("the journal did not show"));
        fin = ProgramaX::EsperarCalma(vigilados, Ahora());
    }
    Ronda r;
    r.segundos = (fin - t0) / 1e9;
    r.memoria = ProgramaX::MemoriaPrivada(p.processId()) - memoriaAntes;
    if (memoriaAntes < 0) fallo(QStringLiteral("the program's memory could not be read"));
    const ProgramaX::Ventanas vistas = ProgramaX::Preguntar(home);
    if (!vistas.respondio) fallo(QStringLiteral("the program did not tell what it shows (its probe did not answer)"));
    const ProgramaX::Ventanas::Ventana* diario = vistas.Buscar(QStringLiteral("^Apuntes Contables$"));
    if (!diario) fallo(QStringLiteral("the program tells no journal window"));
    const QString listadas = diario->etiquetas.value(QStringLiteral("lblNumElem"));
    if (listadas != QString::number(esperadas))
        fallo(QStringLiteral("the journal lists %1 rows, and the household measured holds %2 for the year: the program showed another "
                             "household")
                  .arg(listadas.isEmpty() ? QStringLiteral("no") : listadas)
                  .arg(esperadas));
    ProgramaX::Terminar(p);
    return r;
}

// The household measured; returns the year the program opens.
int crearHogar(const QString& path, int entries) {
    HouseholdOptions o;
    o.entries = entries;
    // The program opens the current year: the household's last.
    o.firstYear = QDate::currentDate().year() - o.years + 1;
    o.inDateOrder = true;
    HouseholdGenerator::Create(Conexion(), path, o);
    // No periodic payment falls due at start-up, which would ask first.
    Conexion().Execute(QStringLiteral("DELETE FROM APUPER"));
    Conexion().Close();
    return o.firstYear + o.years - 1;
}

// The journal's rows of the year as the file holds them: the year's entries and one opening
// balance for every account whose earlier entries do not sum to zero.
qint64 filasDelDiario(const QString& path, int year) {
    sqlite3* h = SueloDiario::Abrir(path);
    sqlite3_stmt* st = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(h,
                           "SELECT (SELECT count(*) FROM APUNTES WHERE EjercicioAPU = ?1) + (SELECT count(*) FROM (SELECT sum(ImporteAPU) "
                           "AS s FROM APUNTES WHERE EjercicioAPU < ?1 GROUP BY CuentaAPU) WHERE s <> 0)",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, year);
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
}

BenchTiming::Figure figura(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return BenchTiming::Figure{v.front(), v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2};
}

bool run(int entries, const QString& velmora, ProgramaX::Pantalla& x) {
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    const QString path = home + QStringLiteral("/VMDB2.mdb");
    const int year = crearHogar(path, entries);
    const qint64 esperadas = filasDelDiario(path, year);
    if (esperadas <= 0) fallo(QStringLiteral("the household holds no journal for %1").arg(year));

    std::vector<double> suelo, programa, memoriaSuelo, memoriaPrograma;
    for (int r = 0; r < kRounds; ++r) {
        const Ronda s = rondaSuelo(path, year);
        if (qint64(s.filas) != esperadas)
            fallo(QStringLiteral("the floor read %1 rows of the %2 the journal holds").arg(s.filas).arg(esperadas));
        suelo.push_back(s.segundos);
        memoriaSuelo.push_back(double(s.memoria));
        const Ronda p = rondaPrograma(velmora, home, x, esperadas);
        programa.push_back(p.segundos);
        memoriaPrograma.push_back(double(p.memoria));
    }
    std::printf("journal of %d on a database of %d entries posted in date order: %lld rows, %d interleaved rounds, display %s\n", year,
                entries, static_cast<long long>(esperadas), kRounds, qPrintable(x.display));
    const bool tiempo = BenchTiming::PrintRatio(
        "F4 to the journal shown and quiet (whole program under Xvfb) / the plain read (read-only, default cache, one thread, structs)",
        figura(programa), figura(suelo), kObjetivo);
    const BenchTiming::Figure mp = figura(memoriaPrograma), ms = figura(memoriaSuelo);
    const double ratio = ms.median > 0 ? mp.median / ms.median : 0;
    const bool memoria = ms.median > 0 && ratio <= kObjetivoMemoria;
    std::printf("  memory added: by F4 %.1f MB, by the plain read %.1f MB (medians), ratio %.2f, goal within %gx: %s  [%s]\n",
                mp.median / 1048576, ms.median / 1048576, ratio, kObjetivoMemoria, memoria ? "met" : "NOT met",
                BenchTiming::LoadAverage().c_str());
    std::fflush(stdout);
    return tiempo && memoria;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--suelo") == 0) return hijoSuelo(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    // "--hogar <folder> <entries>": only writes the household that a size measures into the folder
    // (VMDB2.mdb), to run the program on it by hand or under a profiler.
    if (argc == 4 && std::strcmp(argv[1], "--hogar") == 0) {
        const QString carpeta = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(carpeta);
        SettingsStore::setFolder(carpeta + QStringLiteral("/config"));
        crearHogar(carpeta + QStringLiteral("/VMDB2.mdb"), std::atoi(argv[3]));
        return 0;
    }
    QString display, velmora = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) display = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--velmora") == 0 && i + 1 < argc) velmora = QString::fromLocal8Bit(argv[++i]);
        else if (std::atoi(argv[i]) > 0) sizes.push_back(std::atoi(argv[i]));
        else fallo(QStringLiteral("unknown argument %1").arg(QString::fromLocal8Bit(argv[i])));
    }
    if (sizes.empty()) sizes = {500000, 1000000};
    if (const QString falta = ProgramaX::HerramientaQueFalta(); !falta.isEmpty())
        fallo(falta + QStringLiteral(" is not installed: nothing measured (apt-get install xvfb openbox xdotool imagemagick)"));
    if (!QFile::exists(velmora)) fallo(QStringLiteral("no program at ") + velmora);
    ProgramaX::Pantalla x;
    if (!ProgramaX::Iniciar(x, display)) fallo(QStringLiteral("no X display could be started"));
    bool cumplidos = true;
    for (int entries : sizes) cumplidos = run(entries, velmora, x) && cumplidos;
    BenchTiming::Check(cumplidos, "a goal was not met");
    return 0;
}
