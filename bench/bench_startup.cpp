// Start-up of the program, process start to the main window shown and the event loop running, on
// a household of 500,000 entries that the program closed normally, against the same start-up on an
// almost empty household (two entries) and against a minimal Qt program that shows a main window
// with the same menus and toolbar (taken from the program's own window once, before the rounds).
// The start after a change by another program, which reads the whole file, is set against the
// two-entry start plus that whole-file check run alone through the sqlite3 interface. Each start
// is a process of its own; every kind takes turns, round after round.
// Usage: bench_startup [entries] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/ledger/BDreg.h"
#include "mainwindow/CommandToolbar.h"
#include "mainwindow/Module1Main.h"
#include "mainwindow/frmMain.h"

#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A start-up that stops at a dialog (a damaged file, a path to choose, a login) waits for a user
// the benchmark does not have: the child says which dialog, and leaves at once.
class DialogoAlArrancar : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* dialogo = qobject_cast<QDialog*>(o);
        if (!dialogo) return false;
        QString texto = dialogo->windowTitle();
        if (const auto* caja = qobject_cast<QMessageBox*>(dialogo)) texto += QStringLiteral(": ") + caja->text();
        std::fprintf(stderr, "the start-up stopped at a dialog, which waits for a user: %s\n", qPrintable(texto));
        std::fflush(stderr);
        std::_Exit(3);
    }
};

// The program's own start-up, as its entry point runs it, left as soon as the event loop runs with
// the main window shown. A start the program gave up, or that did not reach its main window, says
// so and fails: it is no start-up.
int childProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    DialogoAlArrancar dialogos;
    app.installEventFilter(&dialogos);
    if (!Module1::Main()) {
        std::fprintf(stderr, "the program gave up its start-up\n");
        return 3;
    }
    // Seen as the event loop runs: quitting closes the windows.
    bool principal = false;
    QTimer::singleShot(0, &app, [&principal] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMain*>(w) && w->isVisible()) principal = true;
        QCoreApplication::quit();
    });
    const int code = app.exec();
    Conexion().Close();
    if (!principal) {
        std::fprintf(stderr, "the start-up did not show the main window\n");
        return 3;
    }
    return code;
}

// The main window's menus and toolbar, written into `folder` for the minimal program: one line per
// menu entry (level, caption, shortcut, whether it opens a menu; a separator is "-"), one per toolbar button (its tooltip
// and picture file; a separator is "-").
int childMenus(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    frmMain& w = frmMain::instance();
    QFile menus(folder + QStringLiteral("/menus.txt")), botones(folder + QStringLiteral("/toolbar.txt"));
    if (!menus.open(QIODevice::WriteOnly) || !botones.open(QIODevice::WriteOnly)) return 2;
    QTextStream m(&menus), b(&botones);
    std::function<void(const QList<QAction*>&, int)> recorrer = [&](const QList<QAction*>& acciones, int nivel) {
        for (QAction* a : acciones) {
            m << nivel << '\t' << (a->isSeparator() ? QStringLiteral("-") : a->text()) << '\t' << a->shortcut().toString() << '\t'
              << (a->menu() ? 1 : 0) << '\n';
            if (a->menu()) recorrer(a->menu()->actions(), nivel + 1);
        }
    };
    recorrer(w.menuBar()->actions(), 0);
    int n = 0;
    for (QAction* a : w.TBMain->actions()) {
        if (a->isSeparator()) {
            b << "-\n";
            continue;
        }
        const QString archivo = folder + QStringLiteral("/boton%1.png").arg(n++);
        a->icon().pixmap(16, 16).save(archivo);
        b << a->toolTip() << '\t' << archivo << '\n';
    }
    m.flush();
    b.flush();
    menus.close();
    botones.close();
    // Only the description was wanted: the window is not closed the way the user closes it.
    std::_Exit(0);
}

// A minimal Qt program: a main window with those menus and toolbar, shown, left as soon as the event
// loop runs.
int childMinimal(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    QMainWindow w;
    QFile menus(folder + QStringLiteral("/menus.txt")), botones(folder + QStringLiteral("/toolbar.txt"));
    if (!menus.open(QIODevice::ReadOnly) || !botones.open(QIODevice::ReadOnly)) return 2;
    QMenu* abiertos[8] = {};
    for (const QString& linea : QString::fromUtf8(menus.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList c = linea.split(QLatin1Char('\t'));
        const int nivel = std::clamp(c.value(0).toInt(), 0, 6);
        if (c.value(3) == QLatin1String("1")) {
            if (nivel == 0) abiertos[1] = w.menuBar()->addMenu(c.value(1));
            else if (abiertos[nivel]) abiertos[nivel + 1] = abiertos[nivel]->addMenu(c.value(1));
        } else if (QMenu* menu = abiertos[nivel]) {
            if (c.value(1) == QLatin1String("-")) {
                menu->addSeparator();
            } else {
                QAction* a = menu->addAction(c.value(1));
                if (!c.value(2).isEmpty()) a->setShortcut(QKeySequence(c.value(2)));
            }
        }
    }
    QToolBar* barra = w.addToolBar(QStringLiteral("Herramientas"));
    for (const QString& linea : QString::fromUtf8(botones.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (linea == QLatin1String("-")) {
            barra->addSeparator();
            continue;
        }
        const QStringList c = linea.split(QLatin1Char('\t'));
        barra->addAction(QIcon(c.value(1)), QString())->setToolTip(c.value(0));
    }
    w.resize(800, 600);
    w.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

// Settings of one user (no logins) whose database is `path`; no reminder, this year by default.
void settingsFor(const QString& folder, const QString& path) {
    SettingsStore::setFolder(folder + QStringLiteral("/Velmora"));
    SettingsStore::SaveSetting(App::Title, QStringLiteral("Settings"), QStringLiteral("RegVer"), QStringLiteral("1"));
    SettingsStore::SaveSetting(App::Title, QStringLiteral("DESCONOCIDO\\Settings"), QStringLiteral("BaseDeDatos"), path);
    SettingsStore::SaveSetting(App::Title, QStringLiteral("DESCONOCIDO\\Settings"), QStringLiteral("Recordatorio"), QStringLiteral("1"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0) return childProgram(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--menus") == 0) return childMenus(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && qstrcmp(argv[1], "--minimal") == 0) return childMinimal(argc, argv, QString::fromLocal8Bit(argv[2]));

    const int entries = argc > 1 ? std::atoi(argv[1]) : 500000;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString self = QCoreApplication::applicationFilePath();

    // Two households, each with its own settings folder.
    struct Household {
        QString config;
        QString path;
    };
    Household big{dir.path() + QStringLiteral("/big"), dir.path() + QStringLiteral("/big/VMDB2.mdb")};
    Household small{dir.path() + QStringLiteral("/small"), dir.path() + QStringLiteral("/small/VMDB2.mdb")};
    QDir().mkpath(big.config);
    QDir().mkpath(small.config);
    {
        DbConnection db(QStringLiteral("bench"));
        HouseholdOptions o;
        o.entries = entries;
        settingsFor(big.config, big.path);
        HouseholdGenerator::Create(db, big.path, o);
        db.Close();
        settingsFor(small.config, small.path);
        o.entries = 2;
        HouseholdGenerator::Create(db, small.path, o);
        db.Close();
    }
    SettingsStore::setFolder(QString());
    std::printf("households: %d entries (%.1f MB) and 2 entries (%.1f MB)\n", entries, QFileInfo(big.path).size() / 1048576.0,
                QFileInfo(small.path).size() / 1048576.0);
    // A household is opened long after its last write: a note taken moments after a write is not
    // trusted (timestamps are coarse), so the generated files are let age a few seconds.
    QThread::sleep(4);

    // A runtime folder of the benchmark's own: a Velmora running on the machine holds the user's
    // lock in the session's folder, and a start that found it would measure nothing.
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto start = [&](const QString& mode, const QString& config) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        if (!config.isEmpty()) env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        p.setProcessEnvironment(env);
        QStringList args = {mode};
        if (mode != QLatin1String("--program")) args << dir.path();
        std::string motivo;
        const bool hecho = BenchTiming::Run(p, self, args, 120000, motivo);
        if (!hecho) BenchTiming::Check(false, "start-up " + mode.toStdString() + " failed: " + motivo);
    };
    // The menus and toolbar of the program's window, for the minimal program.
    start(QStringLiteral("--menus"), small.config);
    // The first start-up of each creates this year's row and reads the file whole (it was never
    // closed by the program); the second finds it as the first left it.
    for (int i = 0; i < 2; ++i) {
        start(QStringLiteral("--program"), big.config);
        start(QStringLiteral("--program"), small.config);
    }
    QThread::sleep(4);
    start(QStringLiteral("--program"), big.config);
    start(QStringLiteral("--program"), small.config);

    // The whole-file check of a start after a change, alone: the engine's quick check of the large
    // file through its own interface, as the program runs it.
    auto comprobar = [&] {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(big.path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            BenchTiming::Check(false, "the large household could not be opened for its check");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr);
        const bool ok = sqlite3_step(st) == SQLITE_ROW && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        sqlite3_close(h);
        if (!ok) BenchTiming::Check(false, "the large household failed its check");
    };

    const auto f =
        BenchTiming::Interleaved(rounds, {
                                             {"minimal", [&] { start(QStringLiteral("--minimal"), QString()); }},
                                             {"small", [&] { start(QStringLiteral("--program"), small.config); }},
                                             {"big", [&] { start(QStringLiteral("--program"), big.config); }},
                                             // As after a change by another program: no note.
                                             {"big, read whole", [&] { start(QStringLiteral("--program"), big.config); },
                                              [&] { QFile::remove(big.config + QStringLiteral("/Velmora/Velmora Cierres.ini")); }},
                                             {"file check", comprobar},
                                         });
    // The floor of a start after a change: a two-entry start and the check, round by round.
    const BenchTiming::Figure pequenaMasComprobacion{f[1].min + f[4].min, f[1].median + f[4].median};
    std::printf("start-up, %d interleaved rounds, each a process of its own\n", rounds);
    const bool met =
        BenchTiming::PrintRatio("start-up on the large household / on a two-entry household (closed normally)", f[2], f[1], 1.2);
    BenchTiming::PrintRatio("start-up on the large household / a minimal Qt program with the same menus and toolbar", f[2], f[0], 0);
    BenchTiming::PrintRatio("the same, the file read whole (changed by another program) / a two-entry start plus the file check", f[3],
                            pequenaMasComprobacion, 0);
    std::printf("  (the file check alone: %.4f / %.4f s)\n", f[4].min, f[4].median);
    BenchTiming::PrintRatio("start-up on a two-entry household / a minimal Qt program with the same menus and toolbar", f[1], f[0], 0);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
