// The journal's opening as the user meets it, measured from outside the program: the real program
// runs under Xvfb with a window manager on a generated household of five years whose entries were
// posted in date order, the current year the last of them; once its main window is shown and its
// CPU quiet, F4 is pressed with xdotool, and the time runs until the journal window is shown and
// the program and the X server have gone quiet (the moment of their last CPU activity). The floor
// is a plain C program's read of the same rows with the sqlite3 interface into structs (the
// opening balances and the year's entries, 8 columns), in a process of its own each round. Both
// run once per round, the rounds interleaved, and the medians are compared.
// Usage: bench_journal_x [entries...]; without arguments, 500,000 and 1,000,000 entries (a year
// of about 100,000 and one of about 200,000). Needs Xvfb, openbox and xdotool; the program is the
// `velmora` built beside this benchmark.

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRounds = 11;
constexpr double kObjetivo = 1.4;
// Quiet: no 10 ms slice in which the watched processes used more than 1 ms of CPU, for 400 ms.
constexpr qint64 kTramoNs = 10'000'000, kActividadNs = 1'000'000, kCalmaNs = 400'000'000;

qint64 ahora() { return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The CPU time of every thread of a process, in nanoseconds.
qint64 cpuDe(qint64 pid) {
    qint64 total = 0;
    const QDir tareas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tareas.filePath(t) + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly)) total += f.readLine().split(' ').value(0).toLongLong();
    }
    return total;
}

qint64 cpuDe(const std::vector<qint64>& pids) {
    qint64 total = 0;
    for (qint64 p : pids) total += cpuDe(p);
    return total;
}

// Waits until the processes are quiet; returns the moment their last activity ended.
qint64 esperarCalma(const std::vector<qint64>& pids, qint64 desde) {
    qint64 ultima = desde, tramo = ahora(), cpu = cpuDe(pids);
    while (ahora() - ultima < kCalmaNs) {
        QThread::usleep(2000);
        const qint64 t = ahora();
        if (t - tramo < kTramoNs) continue;
        const qint64 c = cpuDe(pids);
        if (c - cpu > kActividadNs) ultima = t;
        cpu = c;
        tramo = t;
    }
    return ultima;
}

QString salida(const QString& programa, const QStringList& args, const QString& display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(programa, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool visible(const QString& titulo, const QString& display) {
    return !salida(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titulo},
                   display)
                .isEmpty();
}

// The floor, in a child process: prints the seconds of the open and the read.
int hijoSuelo(const QString& path, int year) {
    QElapsedTimer t;
    t.start();
    sqlite3* h = SueloDiario::Abrir(path, 0);
    std::vector<SueloDiario::Saldo> saldos;
    std::vector<SueloDiario::Fila> filas;
    SueloDiario::Leer(h, year, saldos, filas);
    const double s = t.nsecsElapsed() / 1e9;
    sqlite3_close(h);
    std::printf("%.6f %zu\n", s, saldos.size() + filas.size());
    return 0;
}

double rondaSuelo(const QString& path, int year, size_t& filas) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--suelo"), path, QString::number(year)});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the floor failed\n");
        std::exit(2);
    }
    double s = 0;
    std::sscanf(p.readAllStandardOutput().constData(), "%lf %zu", &s, &filas);
    return s;
}

struct Pantalla {
    QString display;
    qint64 xvfb = 0;
    QProcess servidor, gestor;
};

// One opening: the program started, its main window awaited, F4, the journal shown and quiet.
double rondaPrograma(const QString& velmora, const QString& home, Pantalla& x) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), x.display);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("VELMORA_HOME"), home);
    // A runtime folder of its own, so that no other running copy of the program refuses this one.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(velmora, {});
    if (!p.waitForStarted(30000)) {
        std::fprintf(stderr, "velmora did not start\n");
        std::exit(2);
    }
    const std::vector<qint64> vigilados = {p.processId(), x.xvfb};
    QElapsedTimer espera;
    espera.start();
    while (!visible(QStringLiteral("Ejercicio"), x.display)) {
        if (espera.elapsed() > 120000 || p.state() != QProcess::Running) {
            std::fprintf(stderr, "the main window did not show\n");
            std::exit(2);
        }
        QThread::msleep(100);
    }
    esperarCalma(vigilados, ahora());

    const qint64 t0 = ahora();
    salida(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F4")}, x.display);
    qint64 fin = esperarCalma(vigilados, t0);
    espera.restart();
    while (!visible(QStringLiteral("^Apuntes Contables$"), x.display)) {
        if (espera.elapsed() > 120000) {
            std::fprintf(stderr, "the journal did not show\n");
            std::exit(2);
        }
        fin = esperarCalma(vigilados, ahora());
    }
    p.kill();
    p.waitForFinished(30000);
    return (fin - t0) / 1e9;
}

bool iniciarPantalla(Pantalla& x) {
    for (int n = 150; n < 200; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
        x.display = QStringLiteral(":%1").arg(n);
        x.servidor.start(QStringLiteral("Xvfb"), {x.display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!x.servidor.waitForStarted(10000)) return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && salida(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, x.display).isEmpty())
            QThread::msleep(100);
        if (x.servidor.state() != QProcess::Running) continue;  // the display was taken meanwhile
        x.xvfb = x.servidor.processId();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display);
        x.gestor.setProcessEnvironment(env);
        x.gestor.start(QStringLiteral("openbox"), {});
        if (!x.gestor.waitForStarted(10000)) return false;
        QThread::msleep(1000);
        return x.gestor.state() == QProcess::Running;
    }
    return false;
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

void run(int entries, const QString& velmora, Pantalla& x) {
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    const QString path = home + QStringLiteral("/VMDB2.mdb");
    const int year = crearHogar(path, entries);

    std::vector<double> suelo, programa;
    size_t filas = 0;
    for (int r = 0; r < kRounds; ++r) {
        suelo.push_back(rondaSuelo(path, year, filas));
        programa.push_back(rondaPrograma(velmora, home, x));
    }
    auto figura = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return BenchTiming::Figure{v.front(), v[v.size() / 2]};
    };
    std::printf("journal of %d on a database of %d entries posted in date order: %zu rows, %d interleaved rounds, display %s\n", year,
                entries, filas, kRounds, qPrintable(x.display));
    BenchTiming::PrintRatio("F4 to the journal shown and quiet (whole program under Xvfb) / plain C read of the same rows",
                            figura(programa), figura(suelo), kObjetivo);
    std::fflush(stdout);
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
    for (const char* herramienta : {"Xvfb", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(herramienta)).isEmpty()) {
            std::printf("%s is not installed: nothing measured (apt-get install xvfb openbox xdotool)\n", herramienta);
            return 0;
        }
    const QString velmora = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
    if (!QFile::exists(velmora)) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(velmora));
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {500000, 1000000};
    Pantalla x;
    if (!iniciarPantalla(x)) {
        std::fprintf(stderr, "no X display could be started\n");
        return 2;
    }
    for (int entries : sizes) run(entries, velmora, x);
    x.gestor.kill();
    x.gestor.waitForFinished();
    x.servidor.terminate();
    x.servidor.waitForFinished();
    return 0;
}
