#pragma once
// The sqlite3 command-line tool as a second, independent SQLite program beside Velmora: tests use
// it to check that a file the program wrote is a standard SQLite database, to write rows the
// program must find, and to write while the program works on the same file.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace SqliteTool {

// Runs `sql` on the file with the tool and returns what it printed (stdout and stderr, trimmed).
// A tool that cannot be started or does not finish within a minute fails the test.
QString Run(const QString& path, const QString& sql);

// "ok" when the tool finds the file sound; otherwise its list of faults.
QString IntegrityCheck(const QString& path);

// Checks every SQLite file under `folder` (searching its subfolders) with the tool's integrity
// check and fails the running test for each one that is not sound. Files named in `skip` (made
// damaged on purpose) are left out.
void ExpectSoundDatabasesIn(const QString& folder, const QStringList& skip = {});

}  // namespace SqliteTool
