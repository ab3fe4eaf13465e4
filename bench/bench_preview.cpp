// The print preview of the whole journal: a generated household whose last year holds about
// 100,000 entries is opened in the journal window, its print button pressed, the detailed report
// chosen ("Aceptar"), and the time from that press until the preview shows its first page is
// measured, with the process's peak memory (VmHWM) and its memory before the print. Each round
// runs in a process of its own, so that each peak is that of one print; the rounds run one after
// another (at least five), and the medians are compared with the goals: the first page within 2 s
// of "Aceptar", at most 250 MB for the whole process.
// Usage: bench_preview [entries over five years, default 500,000] [rounds, default 5]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "SettingsStore.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "journal/FrmApuntes.h"
#include "widgets/FrmSelTipoInforme.h"
#include "widgets/KeyToolBar.h"
#include "widgets/VistaPrevia.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void prepararSesion(int year) {
    Module1::SeccionEstado = QStringLiteral("BENCH\\Estado");
    Module1::EjercicioActivo = qint16(year);
    Module1::UsuarioActual = QStringLiteral("BENCH");
    Module1::FormatoMonedaPrincipal = QStringLiteral("Currency");
    Module1::SimboloMonedaPrincipal = QString::fromUtf8("€");
    Module1::FormatoDatosPrincipal().SetFormat(Module1::FormatoMonedaPrincipal);
}

// A figure of /proc/self/status, in kB.
long long estado(const char* clave) {
    long long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(clave);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, clave, n) == 0 && line[n] == ':') {
                std::sscanf(line + n + 1, "%lld", &kb);
                break;
            }
        std::fclose(f);
    }
    return kb;
}

// One round, in a process of its own. Prints "<seconds> <peak kB> <kB before the print> <rows> <pages>".
int hijo(const QString& path, int year) {
    SettingsStore::setFolder(QFileInfo(path).absolutePath() + QStringLiteral("/config"));
    Conexion().Open(path);
    prepararSesion(year);
    FrmApuntes::VerApuntes();
    FrmApuntes& diario = FrmApuntes::instance();
    QApplication::processEvents();
    const long long antes = estado("VmRSS");

    QElapsedTimer reloj;
    double segundos = -1;
    int paginas = 0;
    // The modal windows of the print are answered as a user would: "Aceptar" in the chooser, then
    // the preview is closed once it shows its first page.
    QTimer vigia;
    vigia.setInterval(1);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* selector = qobject_cast<FrmSelTipoInforme*>(w)) {
            reloj.start();
            selector->CmdAceptar->click();
        } else if (auto* vista = qobject_cast<VistaPrevia*>(w)) {
            if (segundos >= 0) return;
            // The first page on the screen: the page view painted once.
            QApplication::processEvents();
            if (auto* area = vista->findChild<QAbstractScrollArea*>()) area->viewport()->grab();
            segundos = reloj.nsecsElapsed() / 1e9;
            paginas = vista->lblPagina->text().section(QLatin1Char(' '), -1).toInt();
            vista->reject();
        }
    });
    vigia.start();
    diario.TBMoveBt->Button(QStringLiteral("Imprimir"))->trigger();
    vigia.stop();
    std::printf("%.4f %lld %lld %d %d\n", segundos, estado("VmHWM"), antes, diario.lblNumElem->text().toInt(), paginas);
    std::fflush(stdout);
    std::_Exit(0);
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QString::fromLatin1(argv[1]) == QLatin1String("--ronda"))
        return hijo(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));

    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    HouseholdOptions o;
    o.entries = argc > 1 ? std::atoi(argv[1]) : 500000;
    const int rounds = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    const QString path = dir.path() + QStringLiteral("/VMDB2.mdb");
    HouseholdGenerator::Create(Conexion(), path, o);
    Conexion().Close();
    const int year = o.firstYear + o.years - 1;

    std::vector<double> segundos, picos, antes;
    int filas = 0, paginas = 0;
    for (int r = 0; r < rounds; ++r) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ronda"), path, QString::number(year)});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "round %d failed: %s\n", r + 1, p.readAllStandardError().constData());
            return 2;
        }
        double s = 0;
        long long pico = 0, base = 0;
        if (std::sscanf(p.readAllStandardOutput().constData(), "%lf %lld %lld %d %d", &s, &pico, &base, &filas, &paginas) != 5 || s < 0) {
            std::fprintf(stderr, "round %d gave no figures\n", r + 1);
            return 2;
        }
        segundos.push_back(s);
        picos.push_back(pico / 1024.0);
        antes.push_back(base / 1024.0);
    }
    const double t = mediana(segundos), pico = mediana(picos);
    std::printf("journal rows %d, report pages %d, %d rounds, each in a process of its own\n", filas, paginas, rounds);
    std::printf("first page of the preview after \"Aceptar\": %.3f / %.3f s (min / median), goal within 2 s: %s  [%s]\n",
                *std::min_element(segundos.begin(), segundos.end()), t, t <= 2.0 ? "met" : "NOT met", BenchTiming::LoadAverage().c_str());
    std::printf("peak memory of the process: %.0f / %.0f MB (min / median; %.0f MB before the print), goal at most 250 MB: %s  [%s]\n",
                *std::min_element(picos.begin(), picos.end()), pico, mediana(antes), pico <= 250 ? "met" : "NOT met",
                BenchTiming::LoadAverage().c_str());
    return t <= 2.0 && pico <= 250 ? 0 : 1;
}
