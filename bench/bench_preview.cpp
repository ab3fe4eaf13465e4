// The print of the whole journal as the user meets it, measured from outside the program: the
// real program runs under Xvfb with a window manager on a generated household whose last year
// holds about 100,000 entries (the current year, posted in date order); F4 opens the journal, and
// once it is shown and quiet its print button is clicked with xdotool (found on the window's
// picture). The report-type chooser "Seleccione el tipo de Informe" is timed from that click to
// its being shown and the program quiet; "Aceptar" is then pressed (Enter), and the time runs on
// until the preview "Informe" is shown and the program and the X server are quiet. The print's
// time is the chooser's time plus that one: from the press of "Imprimir" to the first page
// painted, less the moment the benchmark takes to answer the chooser. The peak memory of the
// program (VmHWM) is read at the end, and the preview's picture must hold a page with text. Each
// round is a fresh program; the medians are compared with the goals: the first page within 2 s
// of the press, the chooser at once (within 0.3 s), at most 250 MB for the whole process.
// Usage: bench_preview [--display :N] [--velmora PROGRAM] [entries over five years, default
// 500,000] [rounds, at least and by default 7]. Needs Xvfb, openbox, xdotool and ImageMagick; the program is the
// `velmora` built beside this benchmark unless named.

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "ProgramaX.h"
#include "SettingsStore.h"
#include "SueloDiario.h"
#include "data/db/DbConnection.h"
#include "widgets/MenuIcons.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double kObjetivoSegundos = 2.0, kObjetivoSelector = 0.3, kObjetivoMegas = 250;

using ProgramaX::Ahora;

// Ends the benchmark with its reason, and every process it started with it.
[[noreturn]] void fallo(const QString& motivo) {
    BenchTiming::Check(false, motivo.toStdString());
    std::abort();  // Check has ended the process
}

// No page of the detailed report holds this many rows: each row is a line of its detail band, of
// 240 twips or more, and an A4 page is 16,838 twips tall.
constexpr int kFilasPorPaginaMax = 100;

// The print button's picture, drawn as the program draws it on this display: a child process
// that is a Qt program on the X server, with the program's home. Saved as PNG into `archivo`.
int hijoIcono(int argc, char** argv, const QString& archivo) {
    QApplication app(argc, argv);
    const QIcon icono = MenuIcons::Tema(QStringLiteral("document-print"), QStyle::SP_FileDialogListView);
    return icono.pixmap(QSize(16, 16)).toImage().save(archivo, "PNG") ? 0 : 2;
}

QImage iconoImprimir(const QString& home, const QString& display) {
    const QString archivo = home + QStringLiteral("/imprimir.png");
    QProcess p;
    if (!ProgramaX::Arrancar(p, QCoreApplication::applicationFilePath(), home, display, {QStringLiteral("--icono"), archivo}) ||
        !ProgramaX::EsperarFin(p, 60000))
        fallo(QStringLiteral("the print button's picture could not be drawn"));
    QImage icono(archivo);
    if (icono.isNull()) fallo(QStringLiteral("the print button's picture could not be read"));
    return icono;
}

struct Ronda {
    double selector = 0;  // press to the chooser shown and quiet
    double total = 0;     // press to the first page painted, without the benchmark's answer
    double picoMb = 0;
    double antesMb = 0;
    qint64 paginas = 0;
};

// The share of a picture's pixels that are white paper, and that are dark ink.
void papelYTinta(const QImage& img, double& papel, double& tinta) {
    qint64 blancos = 0, oscuros = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(img.pixel(x, y));
            if (g >= 250) ++blancos;
            else if (g < 110) ++oscuros;
        }
    const double n = double(img.width()) * img.height();
    papel = n > 0 ? blancos / n : 0;
    tinta = n > 0 ? oscuros / n : 0;
}

// One print: the program started, the journal opened with F4 and found to list the household's
// `filas` rows, its print chosen and the preview shown with its first page painted, and as many
// pages as those rows need: a program that showed another household, or printed nothing, measured
// nothing.
Ronda ronda(const QString& velmora, const QString& home, ProgramaX::Pantalla& x, const QImage& icono, qint64 filas) {
    QProcess p;
    if (!ProgramaX::Arrancar(p, velmora, home, x.display)) fallo(QStringLiteral("the program did not start"));
    const std::vector<qint64> vigilados = {p.processId(), x.xvfb};
    auto esperarVentana = [&](const QString& titulo, const char* que) {
        QElapsedTimer espera;
        espera.start();
        qint64 id = 0;
        while (!(id = ProgramaX::Ventana(titulo, x.display))) {
            if (espera.elapsed() > 120000 || p.state() != QProcess::Running)
                fallo(QString::fromLatin1(que) + QStringLiteral(" did not show"));
            QThread::msleep(5);
        }
        return id;
    };
    esperarVentana(QStringLiteral("Ejercicio"), "the main window");
    ProgramaX::EsperarCalma(vigilados, Ahora());
    ProgramaX::Salida(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F4")}, x.display);
    const qint64 diario = esperarVentana(QStringLiteral("^Apuntes Contables$"), "the journal");
    ProgramaX::EsperarCalma(vigilados, Ahora());
    {
        const ProgramaX::Ventanas vistas = ProgramaX::Preguntar(home);
        if (!vistas.respondio) fallo(QStringLiteral("the program did not tell what it shows (its probe did not answer)"));
        const ProgramaX::Ventanas::Ventana* v = vistas.Buscar(QStringLiteral("^Apuntes Contables$"));
        const QString listadas = v ? v->etiquetas.value(QStringLiteral("lblNumElem")) : QString();
        if (listadas != QString::number(filas))
            fallo(QStringLiteral("the journal lists %1 rows, and the household measured holds %2 for the year: the program showed "
                                 "another household")
                      .arg(listadas.isEmpty() ? QStringLiteral("no") : listadas)
                      .arg(filas));
    }

    const QImage imagen = ProgramaX::Captura(diario, x.display);
    const QPoint boton = ProgramaX::Buscar(imagen, icono);
    if (boton.x() < 0) fallo(QStringLiteral("the print button was not found on the journal's picture"));
    Ronda r;
    r.antesMb = ProgramaX::Estado(p.processId(), "VmRSS") / 1048576.0;

    const qint64 t0 = Ahora(), cpu0 = ProgramaX::Cpu(vigilados);
    ProgramaX::Salida(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(diario), QString::number(boton.x() + 8),
                       QString::number(boton.y() + 8), QStringLiteral("click"), QStringLiteral("1")},
                      x.display);
    // The moment the program and the X server went quiet with the window shown.
    auto hastaCalmaCon = [&](const QString& titulo, const char* que, qint64 desde, qint64 cpuDesde) {
        qint64 fin = ProgramaX::EsperarCalma(vigilados, desde, cpuDesde);
        QElapsedTimer espera;
        espera.start();
        while (!ProgramaX::Ventana(titulo, x.display)) {
            if (espera.elapsed() > 120000 || p.state() != QProcess::Running)
                fallo(QString::fromLatin1(que) + QStringLiteral(" did not show"));
            fin = ProgramaX::EsperarCalma(vigilados, ProgramaX::Ahora());
        }
        return fin;
    };
    const qint64 t1 = hastaCalmaCon(QStringLiteral("^Seleccione el tipo de Informe$"), "the report-type chooser", t0, cpu0);
    r.selector = (t1 - t0) / 1e9;

    const qint64 t2 = Ahora(), cpu2 = ProgramaX::Cpu(vigilados);
    // Enter reaches the chooser, which has the focus as a new modal window has it ("Aceptar" is its
    // default button); a key sent to a window by name would be ignored by it as a synthetic one.
    ProgramaX::Salida(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, x.display);
    const qint64 fin = hastaCalmaCon(QStringLiteral("^Informe$"), "the preview", t2, cpu2);
    const qint64 vista = ProgramaX::Ventana(QStringLiteral("^Informe$"), x.display);
    r.total = r.selector + (fin - t2) / 1e9;
    r.picoMb = ProgramaX::Estado(p.processId(), "VmHWM") / 1048576.0;
    if (r.picoMb <= 0) fallo(QStringLiteral("the program's memory could not be read"));

    // The first page is there: white paper with text on it.
    double papel = 0, tinta = 0;
    papelYTinta(ProgramaX::Captura(vista, x.display), papel, tinta);
    if (papel < 0.10 || tinta < 0.002)
        fallo(QStringLiteral("the preview shows no page with text (paper %1 %, ink %2 %)")
                  .arg(papel * 100, 0, 'f', 1)
                  .arg(tinta * 100, 0, 'f', 2));
    // And it holds the whole journal: "Página 1 de N".
    const ProgramaX::Ventanas vistas = ProgramaX::Preguntar(home);
    const ProgramaX::Ventanas::Ventana* informe = vistas.Buscar(QStringLiteral("^Informe$"));
    const QString pagina = informe ? informe->etiquetas.value(QStringLiteral("lblPagina")) : QString();
    const qint64 paginas = pagina.section(QStringLiteral(" de "), 1).toLongLong();
    if (paginas <= 0 || paginas * kFilasPorPaginaMax < filas)
        fallo(QStringLiteral("the preview holds %1 pages (\"%2\") for a journal of %3 rows").arg(paginas).arg(pagina).arg(filas));
    r.paginas = paginas;
    ProgramaX::Terminar(p);
    return r;
}

BenchTiming::Figure figura(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--icono") == 0) return hijoIcono(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    QString display, velmora = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
    std::vector<int> numeros;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) display = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--velmora") == 0 && i + 1 < argc) velmora = QString::fromLocal8Bit(argv[++i]);
        else if (std::atoi(argv[i]) > 0) numeros.push_back(std::atoi(argv[i]));
        else fallo(QStringLiteral("unknown argument %1").arg(QString::fromLocal8Bit(argv[i])));
    }
    const int entries = numeros.size() > 0 ? numeros[0] : 500000;
    const int rounds = std::max(7, numeros.size() > 1 ? numeros[1] : 7);
    if (const QString falta = ProgramaX::HerramientaQueFalta(); !falta.isEmpty())
        fallo(falta + QStringLiteral(" is not installed: nothing measured (apt-get install xvfb openbox xdotool imagemagick)"));
    if (!QFile::exists(velmora)) fallo(QStringLiteral("no program at ") + velmora);

    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    HouseholdOptions o;
    o.entries = entries;
    // The program opens the current year: the household's last.
    o.firstYear = QDate::currentDate().year() - o.years + 1;
    o.inDateOrder = true;
    HouseholdGenerator::Create(Conexion(), home + QStringLiteral("/VMDB2.mdb"), o);
    // No periodic payment falls due at start-up, which would ask first.
    Conexion().Execute(QStringLiteral("DELETE FROM APUPER"));
    Conexion().Close();
    // The journal's rows as the file holds them: the year's opening balances and entries, read plainly.
    const int year = o.firstYear + o.years - 1;
    qint64 filas = 0;
    {
        sqlite3* h = SueloDiario::Abrir(home + QStringLiteral("/VMDB2.mdb"));
        std::vector<SueloDiario::Saldo> saldos;
        std::vector<SueloDiario::Fila> apuntes;
        SueloDiario::Leer(h, year, saldos, apuntes);
        sqlite3_close(h);
        filas = qint64(saldos.size() + apuntes.size());
    }
    if (filas <= 0) fallo(QStringLiteral("the household holds no journal of the year printed"));

    ProgramaX::Pantalla x;
    if (!ProgramaX::Iniciar(x, display)) fallo(QStringLiteral("no X display could be started"));
    const QImage icono = iconoImprimir(home, x.display);
    std::vector<double> selector, total, pico, antes;
    qint64 paginas = 0;
    for (int r = 0; r < rounds; ++r) {
        const Ronda d = ronda(velmora, home, x, icono, filas);
        paginas = d.paginas;
        selector.push_back(d.selector);
        total.push_back(d.total);
        pico.push_back(d.picoMb);
        antes.push_back(d.antesMb);
    }
    const BenchTiming::Figure fs = figura(selector), ft = figura(total), fp = figura(pico), fa = figura(antes);
    const bool metT = ft.median <= kObjetivoSegundos, metS = fs.median <= kObjetivoSelector, metP = fp.median <= kObjetivoMegas;
    std::printf(
        "journal of %lld rows (%d entries over five years), its whole print of %lld pages, %d rounds, each a fresh program under Xvfb, "
        "display %s\n",
        static_cast<long long>(filas), entries, static_cast<long long>(paginas), rounds, qPrintable(x.display));
    std::printf("press of \"Imprimir\" to the first page painted: %.3f / %.3f s (min / median), goal within %g s: %s  [%s]\n", ft.min,
                ft.median, kObjetivoSegundos, metT ? "met" : "NOT met", BenchTiming::LoadAverage().c_str());
    std::printf("  of which the report-type chooser shown: %.3f / %.3f s, goal within %g s: %s\n", fs.min, fs.median, kObjetivoSelector,
                metS ? "met" : "NOT met");
    std::printf("peak memory of the program: %.0f / %.0f MB (min / median; %.0f MB before the print), goal at most %g MB: %s  [%s]\n",
                fp.min, fp.median, fa.median, kObjetivoMegas, metP ? "met" : "NOT met", BenchTiming::LoadAverage().c_str());
    std::fflush(stdout);
    BenchTiming::Check(metT && metS && metP, "a goal was not met");
    return 0;
}
