// Restore of a household's backup against its floor, in interleaved rounds (min and median): the
// program's restore checks the archive, extracts the database beside the one it replaces, checks it
// whole (its pages, its tables' definitions for the version it declares, and every value of the
// household's tables, one pass per table) and puts it in place; the floor is Info-ZIP's `unzip` of the same archive followed by
// `PRAGMA integrity_check` of the extracted file through the engine's own interface (with the
// program's cache size, and no memory map, as the program reads). `unzip` alone and the content
// check alone are shown too. Usage: bench_restore [entries] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/ContenidoBD.h"
#include "data/db/DbConnection.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void unzip(const QString& archivo, const QString& carpeta) {
    QProcess p;
    BenchTiming::RunOrFail(p, QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), archivo, QStringLiteral("-d"), carpeta},
                           600000);
}

void integrityCheck(const QString& ruta) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    // With the cache and memory map of the program's own connection, so that the floor is the
    // check done as fast as this engine does it.
    bool ok = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "PRAGMA cache_size = -32000; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
              std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) BenchTiming::Check(false, "integrity_check failed on " + ruta.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VMDB2.mdb"));
    const QString archivo = dir.filePath(QStringLiteral("copia.bak"));
    {
        DbConnection db(QStringLiteral("bench"));
        HouseholdGenerator::Create(db, path, o);
        CopiaSeguridad::Crear(db, archivo, QStringLiteral("VMDB2.mdb"));
    }
    std::printf("database of %d entries: %.1f MB, its backup %.1f MB\n", o.entries, QFileInfo(path).size() / 1e6,
                QFileInfo(archivo).size() / 1e6);

    // Each contender writes into a folder of its own on the same disk; the restore replaces the
    // database its previous round put there, as it replaces the household's.
    const QString restaurada = dir.filePath(QStringLiteral("restaurada/VMDB2.mdb"));
    const QString suelo = dir.filePath(QStringLiteral("suelo")), soloUnzip = dir.filePath(QStringLiteral("unzip"));
    for (const QString& carpeta : {QFileInfo(restaurada).path(), suelo, soloUnzip}) QDir().mkpath(carpeta);
    QFile::copy(path, restaurada);

    const auto figures = BenchTiming::Interleaved(
        rounds, {{"restore",
                  [&] {
                      CopiaSeguridad::Restauracion r(archivo, restaurada);
                      r.Sustituir();
                  }},
                 {"unzip + integrity_check",
                  [&] {
                      unzip(archivo, suelo);
                      integrityCheck(suelo + QStringLiteral("/VMDB2.mdb"));
                  },
                  [&] { QFile::remove(suelo + QStringLiteral("/VMDB2.mdb")); }},
                 {"unzip", [&] { unzip(archivo, soloUnzip); }, [&] { QFile::remove(soloUnzip + QStringLiteral("/VMDB2.mdb")); }},
                 {"content check", [&] {
                      if (!ContenidoBD::ValoresAjenos(restaurada, 3).Vacio())
                          BenchTiming::Check(false, "the content check refused the household");
                  }}});
    {
        sqlite3* h = nullptr;
        sqlite3_stmt* st = nullptr;
        qint64 n = -1;
        if (sqlite3_open_v2(QFile::encodeName(restaurada).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(h, "SELECT count(*) FROM APUNTES", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(h);
        BenchTiming::Check(n == o.entries,
                           "the restored household holds " + std::to_string(n) + " of " + std::to_string(o.entries) + " entries");
    }
    const bool met = BenchTiming::PrintRatio(
        qPrintable(QStringLiteral("restore (archive checks, extraction, integrity check, content check, swap) / unzip + PRAGMA "
                                  "integrity_check of the same file, %1 interleaved rounds")
                       .arg(rounds)),
        figures[0], figures[1], 1.2);
    BenchTiming::PrintRatio("restore / unzip alone (no goal)", figures[0], figures[2], 0);
    BenchTiming::PrintRatio("content check alone / unzip + PRAGMA integrity_check (no goal: its share of the restore)", figures[3],
                            figures[1], 0);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
