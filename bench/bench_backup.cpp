// Backup of a household database against Info-ZIP's `zip` of the same file, in interleaved rounds
// (min and median): the program's backup takes a snapshot of the open database, checks it and
// compresses it; `zip` only compresses the file. Each archive is then checked to hold the
// household: the program's one entry, taken out, holds every row of every table of the database,
// and zip's entry is the database's file byte for byte. The restore has a benchmark of its own
// (bench_restore). Usage: bench_backup [entries] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "ZipEntries.h"
#include "data/backup/CopiaSeguridad.h"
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
#include <string>
#include <vector>

namespace {

// What the database at `copia` lacks, or holds more, of the one at `original`: the same tables,
// each with the same rows (compared both ways, and counted), and the same schema version; empty
// when it holds the same.
std::string Diferencia(const QString& original, const QString& copia) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(original).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return "the database could not be opened";
    }
    auto entero = [&](const std::string& sql, qint64& n) {
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
        if (ok) n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return ok;
    };
    std::string diferencia;
    const std::string adjuntar =
        "ATTACH DATABASE '" + QString(copia).replace(QLatin1Char('\''), QStringLiteral("''")).toStdString() + "' AS c";
    if (sqlite3_exec(h, adjuntar.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) diferencia = "the copy could not be opened";
    std::vector<std::string> tablas;
    if (diferencia.empty()) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' UNION "
                           "SELECT name FROM c.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) tablas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (tablas.empty()) diferencia = "the database holds no table";
    }
    for (const std::string& t : tablas) {
        if (!diferencia.empty()) break;
        qint64 a = -1, b = -1, faltan = -1, sobran = -1;
        const std::string q = "\"" + t + "\"";
        if (!entero("SELECT count(*) FROM main." + q, a) || !entero("SELECT count(*) FROM c." + q, b) ||
            !entero("SELECT count(*) FROM (SELECT * FROM main." + q + " EXCEPT SELECT * FROM c." + q + ")", faltan) ||
            !entero("SELECT count(*) FROM (SELECT * FROM c." + q + " EXCEPT SELECT * FROM main." + q + ")", sobran))
            diferencia = "the table " + t + " is not in both";
        else if (a != b || faltan || sobran)
            diferencia = "the table " + t + " holds " + std::to_string(b) + " rows in the copy, " + std::to_string(a) +
                         " in the database (" + std::to_string(faltan) + " missing, " + std::to_string(sobran) + " not in the database)";
    }
    qint64 version = -1, versionCopia = -2;
    if (diferencia.empty() &&
        (!entero("PRAGMA main.user_version", version) || !entero("PRAGMA c.user_version", versionCopia) || version != versionCopia))
        diferencia = "the copy is of another version of the schema";
    sqlite3_close(h);
    return diferencia;
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VMDB2.mdb"));
    DbConnection db(QStringLiteral("bench"));
    HouseholdGenerator::Create(db, path, o);
    std::printf("database of %d entries: %.1f MB\n", o.entries, QFileInfo(path).size() / 1e6);

    const QString ours = dir.filePath(QStringLiteral("copia.bak"));
    const QString theirs = dir.filePath(QStringLiteral("zip.bak"));
    const auto figures = BenchTiming::Interleaved(
        rounds, {{"backup", [&] { CopiaSeguridad::Crear(db, ours, QStringLiteral("VMDB2.mdb")); }},
                 {"zip",
                  [&] {
                      QProcess p;
                      BenchTiming::RunOrFail(p, QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), theirs, path}, 600000);
                  },
                  [&] { QFile::remove(theirs); }}});
    db.Close();

    // Each archive holds the household: the program's one entry, taken out, holds what the database
    // holds; zip's is the database's file.
    const QList<ZipEntry> entradas = ZipEntries::List(ours);
    BenchTiming::Check(entradas.size() == 1 && entradas.first().name == QLatin1String("VMDB2.mdb"),
                       "the backup holds " + std::to_string(entradas.size()) + " entries, not the database alone");
    const QString extraida = dir.filePath(QStringLiteral("extraida"));
    QDir().mkpath(extraida);
    QProcess unzip;
    BenchTiming::RunOrFail(unzip, QStringLiteral("unzip"),
                           {QStringLiteral("-q"), QStringLiteral("-o"), ours, QStringLiteral("-d"), extraida}, 600000);
    const std::string diferencia = Diferencia(path, extraida + QStringLiteral("/VMDB2.mdb"));
    BenchTiming::Check(diferencia.empty(), "the backup's entry is not the database: " + diferencia);
    QProcess suya;
    suya.setStandardOutputFile(dir.filePath(QStringLiteral("zip-entrada")));
    BenchTiming::RunOrFail(suya, QStringLiteral("unzip"), {QStringLiteral("-p"), theirs}, 600000);
    BenchTiming::Check(Leer(dir.filePath(QStringLiteral("zip-entrada"))) == Leer(path), "zip's entry is not the database's file");

    std::printf("archives: ours %.2f MB, zip's %.2f MB; each holds the database\n", QFileInfo(ours).size() / 1e6,
                QFileInfo(theirs).size() / 1e6);
    const bool met = BenchTiming::PrintRatio(
        qPrintable(QStringLiteral("backup (snapshot, its check, zip) / zip of the same file, %1 interleaved rounds").arg(rounds)),
        figures[0], figures[1], 1.5);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
