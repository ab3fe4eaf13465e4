// Backup of a household database against Info-ZIP's `zip` of the same file, in one run: the
// program's backup takes a snapshot of the open database and compresses it; `zip` only compresses
// the file. Also the restore of that backup (checks included). Usage: bench_backup [entries]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    HouseholdOptions o;
    if (argc > 1) o.entries = std::atoi(argv[1]);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VMDB2.mdb"));
    DbConnection db(QStringLiteral("bench"));
    HouseholdGenerator::Create(db, path, o);
    std::printf("database of %d entries: %.1f MB\n", o.entries, QFileInfo(path).size() / 1e6);

    const QString ours = dir.filePath(QStringLiteral("copia.bak"));
    const double backup = BenchTiming::Best(5, [&] { CopiaSeguridad::Crear(db, ours, QStringLiteral("VMDB2.mdb")); });
    const QString theirs = dir.filePath(QStringLiteral("zip.bak"));
    const double zip = BenchTiming::Best(5, [&] {
        QFile::remove(theirs);
        QProcess p;
        p.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), theirs, path});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "zip failed: %s\n", p.readAllStandardError().constData());
            std::exit(1);
        }
    });
    std::printf("backup (snapshot + zip): %7.3f s, archive %.2f MB\n", backup, QFileInfo(ours).size() / 1e6);
    std::printf("zip of the same file:    %7.3f s, archive %.2f MB\n", zip, QFileInfo(theirs).size() / 1e6);
    std::printf("ratio backup / zip:      %7.2f (aim: 1.5 or less)\n", backup / zip);

    db.Close();
    const QString restored = dir.filePath(QStringLiteral("restaurada/VMDB2.mdb"));
    QDir().mkpath(QFileInfo(restored).path());
    const double restore = BenchTiming::Best(5, [&] {
        CopiaSeguridad::Restauracion r(ours, restored);
        r.Sustituir();
    });
    std::printf("restore (extract + checks + swap): %7.3f s\n", restore);
    return 0;
}
