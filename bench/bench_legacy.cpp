// Import of a first-generation database of 3,000 entries (the generator's), in interleaved rounds:
// the import as the program runs it, its old file read by the reader's own process, against the
// same import with the same reader run on a thread of this process, as the program read the file
// before it had a process of its own (goal: within 1.3 times); and, for scale, mdbtools moving the
// same seven tables into sqlite3 (mdb-schema, then mdb-export's INSERT statements of each table
// piped into the sqlite3 tool). Min and median and the load average.
// Usage: bench_legacy [entries] [rounds]

#include "BenchTiming.h"
#include "LectorMdb.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/legacy/MdbSource.h"
#include "data/legacy/ModBDImportar.h"
#include "data/program/PasswordHash.h"

#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

void runOrDie(const QString& program, const QStringList& args, bool discardOutput = false) {
    QProcess p;
    if (discardOutput) p.setStandardOutputFile(QProcess::nullDevice());
    BenchTiming::RunOrFail(p, program, args, 600000);
}
// The reader on a thread of this process, over the same socket protocol as its process.
MdbSource::Lector readerOnAThread(const QString& path) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) BenchTiming::Check(false, "no socket pair for the reader");
    auto thread = std::make_shared<std::thread>([fd = pair[1], file = QFile::encodeName(path)] {
        LectorMdb::Servir(file.constData(), fd, fd);
        close(fd);
    });
    return {pair[0], 0, [thread] { thread->join(); }};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 3000;
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("VMDB.mdb"));
    runOrDie(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELMORA_SOURCE_DIR "/tests/data/legacy/make_vmdb.py"), old,
                                                  QStringLiteral("--entries"), QString::number(entries)});
    std::printf("old database of %d entries: %.1f MB\n", entries, QFileInfo(old).size() / 1e6);

    const QString path = dir.filePath(QStringLiteral("VMDB2.mdb"));
    const QString floorDb = dir.filePath(QStringLiteral("suelo.db"));
    DbConnection db(QStringLiteral("bench"));
    // Each round imports into a new, empty household, as the program does; making it is not timed.
    auto freshHousehold = [&] {
        db.Close();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
        Schema::CreateDatabase(db, path);
        // The account the imported entries are booked to, as the user chose it.
        db.Execute(QStringLiteral("INSERT INTO CUENTAS (NombreCUE) VALUES ('CAJA')"));
    };
    auto import = [&] {
        MdbSource source(old);
        ModBD::CopiarTablas(db, source, QStringLiteral("CAJA"));
    };
    MdbSource::Opciones onAThread;
    onAThread.arrancar = readerOnAThread;
    auto importInProcess = [&] {
        MdbSource source(old, onAThread);
        ModBD::CopiarTablas(db, source, QStringLiteral("CAJA"));
    };
    // The floor: mdbtools moving all seven tables into a new sqlite3 database, the schema as
    // mdb-schema writes it, then each table's INSERT statements as mdb-export emits them, one
    // transaction per table.
    const QString script = QStringLiteral(
        "set -e; mdb-schema \"$1\" sqlite | sqlite3 \"$2\"; "
        "for t in CONCEPTOS CONCEPTOSLINEAS EJERCICIOS PRESUPUESTO USUARIOS APUNTES APPL; do "
        "{ echo 'BEGIN;'; mdb-export -I sqlite \"$1\" \"$t\"; echo 'COMMIT;'; } | sqlite3 \"$2\"; done");
    auto mdbtools = [&] { runOrDie(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), old, floorDb}); };
    auto removeFloorDb = [&] { QFile::remove(floorDb); };

    freshHousehold();
    import();  // warms the page cache and the libraries
    freshHousehold();
    importInProcess();
    removeFloorDb();
    mdbtools();
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const auto f = BenchTiming::Interleaved(rounds, {{"import", import, freshHousehold},
                                                     {"import in process", importInProcess, freshHousehold},
                                                     {"mdbtools", mdbtools, removeFloorDb}});

    const qint64 copied = db.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toLongLong();
    BenchTiming::Check(copied == entries, "imported " + std::to_string(copied) + " entries of the old file's " + std::to_string(entries));
    {
        // Read with the engine directly: the floor's file is not a household.
        sqlite3* floor = nullptr;
        sqlite3_stmt* count = nullptr;
        qint64 exported = -1;
        if (sqlite3_open_v2(floorDb.toUtf8().constData(), &floor, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(floor, "SELECT count(*) FROM APUNTES", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            exported = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        sqlite3_close(floor);
        BenchTiming::Check(exported == entries,
                           "mdbtools wrote " + std::to_string(exported) + " entries of the old file's " + std::to_string(entries));
    }
    // For scale: reading the old rows alone, by the reader's process and on a thread, and the one
    // password hash of the old user.
    auto readAll = [&](const MdbSource::Opciones& options) {
        return BenchTiming::Best(3, [&] {
            MdbSource source(old, options);
            for (const char* table : {"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APPL"}) {
                auto rows = source.Rows(QLatin1String(table));
                while (rows->Next()) {
                }
            }
        });
    };
    const double read = readAll({});
    const double readInProcess = readAll(onAThread);
    const double hash = BenchTiming::Best(3, [] { PasswordHash::Hash(QStringLiteral("clave")); });
    std::printf("for scale, reading the old tables: %7.3f s (reader in its own process), %7.3f s (on a thread)\n", read, readInProcess);
    std::printf("for scale, one password hash:      %7.3f s (made on a thread of its own during the copy)\n", hash);
    char label[200];
    std::snprintf(label, sizeof label,
                  "import of 7 tables, reader in its own process / the same import, reader on a thread of the program (%d interleaved "
                  "rounds)",
                  rounds);
    const bool met = BenchTiming::PrintRatio(label, f[0], f[1], 1.3);
    std::snprintf(label, sizeof label,
                  "for scale: import of 7 tables / mdbtools exporting the 7 tables into sqlite3 (%d interleaved rounds)", rounds);
    BenchTiming::PrintRatio(label, f[0], f[2], 0);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
