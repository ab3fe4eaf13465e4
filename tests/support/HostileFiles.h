#pragma once
// Files as they are found after something went wrong elsewhere: a database beside the journal of
// a writer that was killed in the middle of a write, and zip archives whose directory lies about
// the size of what they hold.

#include <QByteArray>
#include <QString>

// Runs `sql` on the database in a transaction large enough to reach the file, and leaves the file
// and its journal as they were at that moment, as a writer killed there leaves them: the next
// opening of that file rolls the journal back.
void LeaveHotJournal(const QString& dbPath, const QString& sql);

// Writes an archive with one deflated entry `name` holding `realSize` zero bytes, whose local
// header and central directory declare `declaredSize` bytes instead.
void WriteLyingArchive(const QString& path, const QString& name, qint64 realSize, quint32 declaredSize);
