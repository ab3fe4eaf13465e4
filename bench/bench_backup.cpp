// Backup of a household database against Info-ZIP's `zip` of the same file, in interleaved rounds
// (min and median): the program's backup takes a snapshot of the open database, checks it and
// compresses it; `zip` only compresses the file. The restore has a benchmark of its own
// (bench_restore). Usage: bench_backup [entries] [rounds]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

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
    const auto figures =
        BenchTiming::Interleaved(rounds, {{"backup", [&] { CopiaSeguridad::Crear(db, ours, QStringLiteral("VMDB2.mdb")); }},
                                          {"zip",
                                           [&] {
                                               QProcess p;
                                               p.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), theirs, path});
                                               if (!p.waitForFinished(600000) || p.exitCode() != 0) {
                                                   std::fprintf(stderr, "zip failed: %s\n", p.readAllStandardError().constData());
                                                   std::exit(1);
                                               }
                                           },
                                           [&] { QFile::remove(theirs); }}});
    BenchTiming::Check(QFileInfo(ours).size() > 0 && QFileInfo(theirs).size() > 0, "an archive was not written");
    std::printf("archives: ours %.2f MB, zip's %.2f MB\n", QFileInfo(ours).size() / 1e6, QFileInfo(theirs).size() / 1e6);
    BenchTiming::PrintRatio(
        qPrintable(QStringLiteral("backup (snapshot, its check, zip) / zip of the same file, %1 interleaved rounds").arg(rounds)),
        figures[0], figures[1], 1.5);
    return 0;
}
