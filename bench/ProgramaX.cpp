/*
 * Drives the real program from outside on a virtual X display. Iniciar brings up Xvfb and openbox,
 * and Salida, Ventana and Captura then run xdotool and import with DISPLAY set to that display.
 * Arrancar starts the program with the probe preloaded and its request folder made, so that
 * Preguntar can talk to it through files there. Cpu, EsperarCalma, Estado and MemoriaPrivada read
 * its threads and memory from /proc. Each started process is registered through anotar and
 * unregistered through olvidar by Pantalla's destructor, EsperarFin or Terminar.
 */
#include "ProgramaX.h"

#include "BenchTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ProgramaX {

namespace {
// What the benchmark started is ended on every road (see BenchTiming::Started).
void anotar(qint64 pid) { BenchTiming::Started(pid); }
void olvidar(qint64 pid) { BenchTiming::Ended(pid); }

// In nanoseconds: a 10 ms sampling slice, 1 ms of CPU as the activity threshold and 400 ms of
// quiet. A slice counts as active once the processes together used more than a tenth of one core
// in it.
constexpr qint64 kTramoNs = 10'000'000, kActividadNs = 1'000'000, kCalmaNs = 400'000'000;

// The CPU time of every thread of a process, in nanoseconds.
qint64 cpuDe(qint64 pid) {
    qint64 total = 0;
    const QDir tareas(QStringLiteral("/proc/%1/task").arg(pid));
    // Each subdirectory of task is one thread, and the first field of its schedstat is its time on
    // a CPU in nanoseconds. A thread that ends between the listing and the open is skipped, and a
    // process already gone adds 0.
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

// A "Clave:   n kB" line of a file of /proc, in bytes.
qint64 lineaEnKb(const QString& archivo, const char* clave) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const size_t n = std::strlen(clave);
    // The loop stops when readLine returns empty at the end of the file. The key must be followed
    // at once by ':', so a shorter key never matches a longer one. Example: "VmHWM:  2048 kB" with
    // key VmHWM gives the first word 2048, times 1024 = 2097152.
    for (QByteArray linea = f.readLine(); !linea.isEmpty(); linea = f.readLine())
        if (linea.startsWith(clave) && linea.size() > qsizetype(n) && linea[qsizetype(n)] == ':')
            return linea.mid(qsizetype(n) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
}  // namespace

qint64 Ahora() { return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

QString HerramientaQueFalta() {
    for (const char* herramienta : {"Xvfb", "openbox", "xdotool", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(herramienta)).isEmpty()) return QString::fromLatin1(herramienta);
    return {};
}

Pantalla::~Pantalla() {
    // The pids are unregistered while QProcess still reports them, before the stops. Each stop is
    // skipped for a process not running, which covers an Iniciar that failed halfway; the window
    // manager goes before its server.
    olvidar(gestor.processId());
    olvidar(servidor.processId());
    if (gestor.state() != QProcess::NotRunning) {
        gestor.kill();
        gestor.waitForFinished();
    }
    if (servidor.state() != QProcess::NotRunning) {
        servidor.terminate();
        servidor.waitForFinished();
    }
}

bool Iniciar(Pantalla& x, const QString& display) {
    // Without a display named, the server chooses a free one itself and writes its number once it
    // takes connections: no number is tried that another program may be taking at the same time.
    QStringList args;
    if (display.isEmpty()) args << QStringLiteral("-displayfd") << QStringLiteral("1");
    else args << display;
    args << QStringLiteral("-screen") << QStringLiteral("0") << QStringLiteral("1280x800x24") << QStringLiteral("-nolisten")
         << QStringLiteral("tcp");
    x.servidor.start(QStringLiteral("Xvfb"), args);
    if (!x.servidor.waitForStarted(10000)) return false;
    x.xvfb = x.servidor.processId();
    anotar(x.xvfb);
    x.display = display;
    QElapsedTimer t;
    t.start();
    if (display.isEmpty()) {
        QByteArray numero;
        // Standard output is read until a full line arrives, the server exits or 20 s pass.
        // Example: "17" and a newline become the display ":17".
        while (!numero.contains('\n') && x.servidor.state() == QProcess::Running && t.elapsed() < 20000) {
            x.servidor.waitForReadyRead(100);
            numero += x.servidor.readAllStandardOutput();
        }
        if (!numero.contains('\n')) return false;
        x.display = QLatin1Char(':') + QString::fromLatin1(numero.trimmed());
    }
    t.restart();
    // getdisplaygeometry prints nothing until xdotool can connect, so an empty answer means the
    // server is not accepting yet. It is polled every 100 ms for up to 10 s, and the loop also
    // ends if the server dies.
    while (t.elapsed() < 10000 && x.servidor.state() == QProcess::Running &&
           Salida(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, x.display).isEmpty())
        QThread::msleep(100);
    if (x.servidor.state() != QProcess::Running) return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    x.gestor.setProcessEnvironment(env);
    x.gestor.start(QStringLiteral("openbox"), {});
    if (!x.gestor.waitForStarted(10000)) return false;
    anotar(x.gestor.processId());
    QThread::msleep(1000);
    return x.gestor.state() == QProcess::Running;
}

QString Salida(const QString& programa, const QStringList& args, const QString& display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(programa, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

qint64 Ventana(const QString& titulo, const QString& display) {
    const QString ids = Salida(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titulo}, display);
    return ids.split(QLatin1Char('\n')).value(0).toLongLong();
}

qint64 Cpu(const std::vector<qint64>& pids) { return cpuDe(pids); }

qint64 EsperarCalma(const std::vector<qint64>& pids, qint64 desde, qint64 cpuDesde) {
    qint64 ultima = desde, tramo = Ahora(), cpu = cpuDe(pids);
    if (cpuDesde >= 0 && cpu - cpuDesde > kActividadNs) ultima = tramo;
    // The loop ends once 400 ms pass with no active slice. Example: with desde at 0 and activity
    // in the slice ending at 250 ms, it stops near 650 ms and returns 250 ms. With desde already
    // more than 400 ms back and no activity since cpuDesde, it returns desde at once.
    while (Ahora() - ultima < kCalmaNs) {
        // The loop sleeps 2 ms between checks but reads /proc only once 10 ms have passed, so a
        // slice can run a little over 10 ms.
        QThread::usleep(2000);
        const qint64 t = Ahora();
        if (t - tramo < kTramoNs) continue;
        const qint64 c = cpuDe(pids);
        if (c - cpu > kActividadNs) ultima = t;
        cpu = c;
        tramo = t;
    }
    return ultima;
}

qint64 Estado(qint64 pid, const char* clave) { return lineaEnKb(QStringLiteral("/proc/%1/status").arg(pid), clave); }

qint64 MemoriaPrivada(qint64 pid) { return lineaEnKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Private_Dirty"); }

QImage Captura(qint64 ventana, const QString& display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(ventana), QStringLiteral("png:-")});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitCode() != 0) return {};
    return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_ARGB32);
}

QPoint Buscar(const QImage& imagen, const QImage& muestra) {
    const QImage m = muestra.convertToFormat(QImage::Format_ARGB32);
    struct Punto {
        int x, y;
        QRgb color;
    };
    std::vector<Punto> opacos;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (qAlpha(m.pixel(x, y)) == 255) opacos.push_back({x, y, m.pixel(x, y) & 0xFFFFFF});
    if (opacos.empty()) return {-1, -1};
    // Positions are tried row by row, left to right, with the sample wholly inside the image. The
    // first position where every opaque sample pixel equals the image's RGB is returned as the
    // sample's top-left corner. A sample larger than the image tries no position.
    for (int y = 0; y + m.height() <= imagen.height(); ++y)
        for (int x = 0; x + m.width() <= imagen.width(); ++x) {
            bool igual = true;
            for (const Punto& p : opacos)
                if ((imagen.pixel(x + p.x, y + p.y) & 0xFFFFFF) != p.color) {
                    igual = false;
                    break;
                }
            if (igual) return {x, y};
        }
    return {-1, -1};
}

bool Arrancar(QProcess& p, const QString& programa, const QString& home, const QString& display, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform plugin set in the benchmark's own environment is not passed on, so the program
    // uses its default platform on the given display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("VELMORA_HOME"), home);
    // A runtime folder of its own, so that no other running copy of the program refuses this one.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    // The probe that tells what the program shows, asked through a folder of the home.
    QDir().mkpath(home + QStringLiteral("/sonda"));
    env.insert(QStringLiteral("VELMORA_SONDA"), home + QStringLiteral("/sonda"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_SONDA_PATH));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programa, args);
    if (!p.waitForStarted(30000)) return false;
    anotar(p.processId());
    return true;
}

const Ventanas::Ventana* Ventanas::Buscar(const QString& titulo) const {
    const QRegularExpression re(titulo);
    for (const Ventana& v : lista)
        if (re.match(v.titulo).hasMatch()) return &v;
    return nullptr;
}

Ventanas Preguntar(const QString& home, int ms) {
    const QString carpeta = home + QStringLiteral("/sonda");
    QFile::remove(carpeta + QStringLiteral("/informe"));
    Ventanas out;
    {
        QFile pedido(carpeta + QStringLiteral("/pedido"));
        if (!pedido.open(QIODevice::WriteOnly)) return out;
    }
    QElapsedTimer espera;
    espera.start();
    QFile informe(carpeta + QStringLiteral("/informe"));
    // The probe writes informe beside and renames it, so once the file exists its content is
    // whole. On timeout pedido is removed, so a probe that wakes late finds no question to answer.
    while (!informe.exists()) {
        if (espera.elapsed() > ms) {
            QFile::remove(carpeta + QStringLiteral("/pedido"));
            return out;
        }
        QThread::msleep(20);
    }
    if (!informe.open(QIODevice::ReadOnly)) return out;
    out.respondio = true;
    // Lines before the first ventana line are skipped. Label and row lines begin with a tab, so
    // their first field is empty and the kind is the second. Example:
    // "<tab>filas<tab>diario<tab>1200" sets filas["diario"] to 1200 on the last window.
    for (const QString& linea : QString::fromUtf8(informe.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList c = linea.split(QLatin1Char('\t'));
        if (c.value(0) == QLatin1String("ventana")) out.lista.append({c.value(1), {}, {}});
        else if (out.lista.isEmpty()) continue;
        else if (c.value(1) == QLatin1String("etiqueta")) out.lista.last().etiquetas.insert(c.value(2), c.value(3));
        else if (c.value(1) == QLatin1String("filas")) out.lista.last().filas.insert(c.value(2), c.value(3).toInt());
    }
    return out;
}

bool EsperarFin(QProcess& p, int ms) {
    // The pid is read before waiting, because QProcess no longer reports it after the exit. A
    // process still running after ms stays registered for Terminar.
    const qint64 pid = p.processId();
    const bool fin = p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (p.state() == QProcess::NotRunning) olvidar(pid);
    return fin;
}

void Terminar(QProcess& p) {
    const qint64 pid = p.processId();
    p.kill();
    p.waitForFinished(30000);
    olvidar(pid);
}

}  // namespace ProgramaX
