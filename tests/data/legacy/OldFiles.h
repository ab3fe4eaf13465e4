#pragma once
// First-generation files for the import's tests: written by make_vmdb.py beside this file, and
// readers that misbehave on purpose.

#include <QString>
#include <QStringList>

// Runs a program to its end and returns what it printed; a failure fails the test.
QString RunProgram(const QString& program, const QStringList& args);
// Writes the generator's file at `path`, with its options (`--entries 3000`, `--damage crack`).
QString MakeOldFile(const QString& path, const QStringList& options = {});

// A reader that stands in for the real one (velmora-lectormdb) and misbehaves as `mode` says,
// written into `folder`; returns its path. Modes: "crash" (at once), "exit" (at once, without a
// word), "silent" (never answers), "garbage" (random bytes), "hugeframe" (a frame longer than any
// the protocol allows); and, relaying the real reader until APUNTES's first row: "crashmid",
// "hangmid", "flood" (the table declares the most rows a table can and the row comes again and
// again) and "morerows" (the row comes again beyond the declared ones).
QString MisbehavingReader(const QString& folder, const QString& mode);
