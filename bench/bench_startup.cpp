// Start-up of the program, process start to the main window shown and the event loop running, on
// a household of 500,000 entries that the program closed normally, against the same start-up on an
// almost empty household (two entries) and against a minimal Qt program that shows one window.
// Each start is a process of its own; the three kinds take turns, round after round.
// Usage: bench_startup [entries] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "SettingsStore.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/db/Schema.h"
#include "data/program/AppInfo.h"
#include "mainwindow/Module1Main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// The program's own start-up, as its entry point runs it, left as soon as the event loop runs.
int childProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    if (!Module1::Main()) return 0;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int code = app.exec();
    Conexion().Close();
    return code;
}

int childMinimal(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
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
    if (argc > 1 && qstrcmp(argv[1], "--minimal") == 0) return childMinimal(argc, argv);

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

    auto start = [&](const QString& mode, const QString& config) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!config.isEmpty()) env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        p.setProcessEnvironment(env);
        p.start(self, {mode});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::fprintf(stderr, "start-up %s failed: %s\n", qPrintable(mode), p.readAllStandardError().constData());
            std::exit(2);
        }
    };
    // The first start-up of each creates this year's row and reads the file whole (it was never
    // closed by the program); the second finds it as the first left it.
    for (int i = 0; i < 2; ++i) {
        start(QStringLiteral("--program"), big.config);
        start(QStringLiteral("--program"), small.config);
    }
    QThread::sleep(4);
    start(QStringLiteral("--program"), big.config);
    start(QStringLiteral("--program"), small.config);

    const auto f = BenchTiming::Interleaved(rounds, {
                                                        {"minimal", [&] { start(QStringLiteral("--minimal"), QString()); }},
                                                        {"small", [&] { start(QStringLiteral("--program"), small.config); }},
                                                        {"big", [&] { start(QStringLiteral("--program"), big.config); }},
                                                        // As after a change by another program: no note.
                                                        {"big, read whole", [&] { start(QStringLiteral("--program"), big.config); },
                                                         [&] { QFile::remove(big.config + QStringLiteral("/Velmora/Velmora Cierres.ini")); }},
                                                    });
    std::printf("start-up, %d interleaved rounds, each a process of its own\n", rounds);
    BenchTiming::PrintRatio("start-up on the large household / on a two-entry household (closed normally)", f[2], f[1], 1.2);
    BenchTiming::PrintRatio("start-up on the large household / a minimal Qt program showing one window", f[2], f[0], 0);
    BenchTiming::PrintRatio("the same, the file read whole (changed by another program) / on a two-entry household", f[3], f[1], 0);
    BenchTiming::PrintRatio("start-up on a two-entry household / a minimal Qt program showing one window", f[1], f[0], 0);
    return 0;
}
