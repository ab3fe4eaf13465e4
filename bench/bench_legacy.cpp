// Import of a first-generation database of 100,000 entries against mdbtools' `mdb-export` of the
// same table, in one run: the import reads all seven old tables through libmdb and writes them into
// the new database in one transaction; mdb-export only reads APUNTES and prints it.
// Usage: bench_legacy [entries]

#include "BenchTiming.h"
#include "data/db/DbConnection.h"
#include "data/db/ModBD.h"
#include "data/ledger/PasswordHash.h"
#include "data/db/Schema.h"
#include "data/legacy/MdbSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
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
    DbConnection db(QStringLiteral("bench"));
    Schema::CreateDatabase(db, path);
    const double import = BenchTiming::Best(3, [&] {
        MdbSource source(old);
        ModBD::CopiarTablas(db, source, QStringLiteral("CAJA"));
    });
    const qint64 copied = db.Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toLongLong();
    if (copied != entries) {
        std::fprintf(stderr, "imported %lld entries, expected %d\n", copied, entries);
        return 1;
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
    const double exportTime = BenchTiming::Best(3, [&] { runOrDie(QStringLiteral("mdb-export"), {old, QStringLiteral("APUNTES")}, true); });
    std::printf("import (7 tables, one transaction): %7.3f s\n", import);
    std::printf("  for scale, reading the old tables: %7.3f s\n", read);
    std::printf("  for scale, one password hash:      %7.3f s (made on a thread of its own during the copy)\n", hash);
    std::printf("mdb-export of APUNTES:               %7.3f s\n", exportTime);
    std::printf("ratio import / mdb-export:           %7.2f (aim: 2 or less)\n", import / exportTime);
    return 0;
}
