// The program's compaction of the database ("Compactar Base de Datos": VACUUM on the program's open
// connection, then the schema version checked again, as after any opening) against
// `sqlite3 FILE VACUUM` of the same file, as the engine's own command-line program runs it, and
// against VACUUM through the sqlite3 interface on a connection of its own (opened and closed in
// the timing). The program's connection is open before each of its runs, as the user has it when
// choosing the command (its opening is not timed). The three take turns on the same file, round
// after round, for the minimum and the median of each; the goal is on the medians against the
// interface. Usage: bench_compact [entries] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/SingleInstance.h"

#include <sqlite3.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// The user says yes to the compaction, and reads its closing message.
class Si : public Prompter {
public:
    int MsgBox(const QString&, int, const QString&) override { return Vb::Yes; }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};
}  // namespace

int main(int argc, char** argv) {
    // The program's progress window is shown as the user sees it, off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const QString sqlite3Cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    BenchTiming::Check(!sqlite3Cli.isEmpty(), "the sqlite3 program is not installed (apt-get install sqlite3): nothing measured");

    QTemporaryDir dir;
    SettingsStore::setFolder(dir.path() + QStringLiteral("/config"));
    const QString path = dir.path() + QStringLiteral("/VMDB2.mdb");
    HouseholdOptions o;
    o.entries = entries;
    HouseholdGenerator::Create(Conexion(), path, o);
    // A household that has lived: a year's entries deleted leaves free pages for the compaction.
    Conexion().Execute(QStringLiteral("DELETE FROM APUNTES WHERE EjercicioAPU = ?"), {o.firstYear});
    Module1::session().SeccionUsuario = QStringLiteral("DESCONOCIDO\\Settings");
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("BaseDeDatos"), path);
    const qint64 filas = Conexion().Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toLongLong();
    const qint64 paginas = Conexion().Scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    BenchTiming::Check(filas > 0 && paginas > 0, "the household has no rows or no free pages to compact");
    Si si;
    Prompter::setInstance(&si);
    std::printf("household of %d entries, %.1f MB before the first compaction\n", entries, QFileInfo(path).size() / 1048576.0);

    const auto f =
        BenchTiming::Interleaved(rounds, {
                                             {"program", [] { ModBD::CompactarDB(); }, [] { ModBD::AbrirConexion(); }},
                                             {"sqlite3 VACUUM",
                                              [&] {
                                                  QProcess p;
                                                  BenchTiming::RunOrFail(p, sqlite3Cli, {path, QStringLiteral("VACUUM")}, 600000);
                                              },
                                              [] { Conexion().Close(); }},
                                             {"VACUUM through the interface",
                                              [&] {
                                                  sqlite3* h = nullptr;
                                                  const bool hecho = sqlite3_open_v2(QFile::encodeName(path).constData(), &h,
                                                                                     SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                                                                     sqlite3_exec(h, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
                                                  sqlite3_close(h);
                                                  if (!hecho) BenchTiming::Check(false, "VACUUM through the interface failed");
                                              },
                                              [] { Conexion().Close(); }},
                                         });
    // Every compaction leaves the program's connection open on the file, as the user finds it.
    ModBD::AbrirConexion();
    ModBD::CompactarDB();
    BenchTiming::Check(Conexion().IsOpen() && Conexion().Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toLongLong() == filas &&
                           Conexion().Scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong() == 0,
                       "the program's compaction did not leave every row in a file without free pages");
    Conexion().Close();
    // The database's lock file lies in the temporary folder: given back before the folder goes.
    SingleInstance::ReleaseDatabase();
    std::printf("compaction, %d interleaved rounds, file of %.1f MB\n", rounds, QFileInfo(path).size() / 1048576.0);
    BenchTiming::PrintRatio("the program's compaction (VACUUM on its open connection, schema check) / sqlite3 FILE VACUUM (no goal)", f[0],
                            f[1], 0);
    const bool met = BenchTiming::PrintRatio("the program's compaction / VACUUM through the sqlite3 interface", f[0], f[2], 1.15);
    Prompter::setInstance(nullptr);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
