#pragma once
// The real program driven from outside, as a user meets it: an X server (Xvfb) with a window
// manager (openbox), keys and clicks sent with xdotool, windows found by their titles, pictures of
// them taken with ImageMagick's import, and the program's CPU and memory read from /proc.

#include <QImage>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

namespace ProgramaX {

// Nanoseconds of a steady clock.
qint64 Ahora();

// The tools needed, or the name of the first one missing.
QString HerramientaQueFalta();

struct Pantalla {
    QString display;
    qint64 xvfb = 0;
    QProcess servidor, gestor;
    ~Pantalla();
};
// Starts Xvfb with openbox on `display` (":17"), or on a free display the server chooses when it
// is empty; false when none could be started.
bool Iniciar(Pantalla& x, const QString& display);

// What a command printed on its standard output, run on the display.
QString Salida(const QString& programa, const QStringList& args, const QString& display);
// The first visible window whose title matches the regular expression; 0 for none.
qint64 Ventana(const QString& titulo, const QString& display);
// The CPU time of every thread of the processes, in nanoseconds.
qint64 Cpu(const std::vector<qint64>& pids);
// Waits until no 10 ms slice of the processes used more than 1 ms of CPU for 400 ms; returns the
// moment their last activity ended (no earlier than `desde`). `cpuDesde`, when given, is their
// CPU time at `desde` (taken before a key was sent, so that work done while the key's sender
// ran counts): more than 1 ms since then is activity up to the first slice.
qint64 EsperarCalma(const std::vector<qint64>& pids, qint64 desde, qint64 cpuDesde = -1);

// A figure of /proc/PID/status ("VmHWM", "VmRSS"), in bytes; -1 when unknown.
qint64 Estado(qint64 pid, const char* clave);
// The private dirty memory of a process (what it wrote: heap, caches, pictures), in bytes.
qint64 MemoriaPrivada(qint64 pid);

// A picture of a window as it is on the screen; a null image when it could not be taken.
QImage Captura(qint64 ventana, const QString& display);
// Where `muestra` stands in `imagen`, compared on its opaque pixels; (-1, -1) when nowhere.
QPoint Buscar(const QImage& imagen, const QImage& muestra);

// The program started with its home (database, settings, runtime folder) in `home`, on the
// display, with the probe (SondaVentanas.cpp) loaded into it; false when it did not start.
bool Arrancar(QProcess& p, const QString& programa, const QString& home, const QString& display, const QStringList& args = {});

// What the program started with Arrancar shows, as its probe tells it: each visible window with
// its title, the texts of its named labels and the rows of its named lists.
struct Ventanas {
    struct Ventana {
        QString titulo;
        QMap<QString, QString> etiquetas;
        QMap<QString, int> filas;
    };
    QList<Ventana> lista;
    bool respondio = false;  // false: the program told nothing (the probe absent, or the program gone)
    // The first window whose title matches the regular expression; null for none.
    const Ventana* Buscar(const QString& titulo) const;
};
// Asks the program started with home `home`; waits up to `ms` milliseconds for its answer.
Ventanas Preguntar(const QString& home, int ms = 30000);
// Ends a process that Arrancar started (at once, as a killed program ends), and waits for it.
void Terminar(QProcess& p);
// Waits for a process that Arrancar started to end by itself; false when it did not, or failed.
bool EsperarFin(QProcess& p, int ms);

}  // namespace ProgramaX
