// Import of a first-generation database of 100,000 entries against mdbtools moving the same seven
// tables into sqlite3, in interleaved rounds: the import reads all seven old tables through libmdb
// and writes them into a new household in one transaction; the floor pipes mdb-schema and then
// mdb-export's INSERT statements of each table into the sqlite3 tool. Min and median and the load
// average. Usage: bench_legacy [entries] [rounds]

#include "BenchTiming.h"
#include "data/db/DbConnection.h"
#include "data/db/ModBD.h"
#include "data/db/Schema.h"
#include "data/ledger/PasswordHash.h"
#include "data/legacy/MdbSource.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void runOrDie(const QString& program, const QStringList& args, bool discardOutput = false) {
    QProcess p;
    if (discardOutput) p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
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
    };
    auto import = [&] {
        MdbSource source(old);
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
    removeFloorDb();
    mdbtools();
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const auto f = BenchTiming::Interleaved(rounds, {{"import", import, freshHousehold}, {"mdbtools", mdbtools, removeFloorDb}});

    const qint64 copied = db.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toLongLong();
    if (copied != entries) {
        std::fprintf(stderr, "imported %lld entries, expected %d\n", copied, entries);
        return 1;
    }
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
        if (exported != entries) {
            std::fprintf(stderr, "mdbtools wrote %lld entries, expected %d\n", exported, entries);
            return 1;
        }
    }
    // For scale: reading the old rows alone, and the one password hash of the old user.
    const double read = BenchTiming::Best(3, [&] {
        MdbSource source(old);
        for (const char* table : {"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APPL"}) {
            auto rows = source.Rows(QLatin1String(table));
            while (rows->Next()) {
            }
        }
    });
    const double hash = BenchTiming::Best(3, [] { PasswordHash::Hash(QStringLiteral("clave")); });
    std::printf("for scale, reading the old tables: %7.3f s\n", read);
    std::printf("for scale, one password hash:      %7.3f s (made on a thread of its own during the copy)\n", hash);
    char label[160];
    std::snprintf(label, sizeof label,
                  "import of 7 tables (one transaction) / mdbtools exporting the 7 tables into sqlite3 (%d interleaved rounds)", rounds);
    BenchTiming::PrintRatio(label, f[0], f[1], 0);
    return 0;
}
