/*
 * Drives the sqlite3 program through QProcess, feeding SQL on standard input and reading its
 * merged output, and sweeps a folder with its integrity check.
 */
#include "SqliteTool.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace SqliteTool {

QString Run(const QString& path, const QString& sql) {
    QProcess tool;
    // Merged so that the tool's error messages come back in the returned text.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    if (!tool.waitForStarted(30000)) {
        ADD_FAILURE() << "the sqlite3 tool cannot be started (Debian package sqlite3)";
        return QString();
    }
    // Closing the write channel after the trailing newline gives the tool end of input, so it runs
    // the statements and exits.
    tool.write(sql.toUtf8() + "\n");
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        ADD_FAILURE() << "the sqlite3 tool did not finish: " << sql.toStdString();
    }
    return QString::fromUtf8(tool.readAll()).trimmed();
}

QString IntegrityCheck(const QString& path) { return Run(path, QStringLiteral("PRAGMA integrity_check;")); }

namespace {
bool isSqliteFile(const QString& path) {
    QFile f(path);
    // SQLite files begin with this text and its terminating zero, 16 bytes; other files are passed
    // over.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}
}  // namespace

void ExpectSoundDatabasesIn(const QString& folder, const QStringList& skip) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (skip.contains(QFileInfo(file).absoluteFilePath()) || !isSqliteFile(file)) continue;
        const QString result = IntegrityCheck(file);
        EXPECT_EQ(result, QStringLiteral("ok")) << "the sqlite3 tool finds faults in " << file.toStdString();
    }
}

}  // namespace SqliteTool
