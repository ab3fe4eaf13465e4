#pragma once
// One running copy of the program per user, and one per database file.
//
// Per user: a lock file in the user's runtime folder, held for as long as the program runs. A copy
// that finds it held by a running program stays out.
//
// Per database: a hidden lock file beside the database (".VMDB2.mdb.lock" beside "VMDB2.mdb"),
// taken when the program opens its database and held while it keeps it open. Any copy that would
// open the same file, whatever its user or runtime folder, finds it held and is refused; a copy
// on another computer sharing the folder too. A file another program replaced under the open
// database is named as such by the connection, not taken for a read-only file.
//
// A lock left behind by a program that ended without removing it is taken over.

#include <QString>

namespace SingleInstance {
// Takes the user's lock; false when another running copy holds it. True again while this process
// holds it.
bool Acquire();
// Gives the user's lock back (the program's end does it by itself).
void Release();
// The user's lock file: "Velmora.lock" in the user's runtime folder.
QString LockPath();

// Takes the lock of the database at `databasePath`, giving back the one of another database this
// process held; false when another running copy holds it. A folder where no lock can be written
// (a read-only one, one that does not exist), or a path that names something other than a regular
// file (a device such as /dev/null, a folder), takes none and answers true: opening the database
// there says what is wrong.
bool AcquireDatabase(const QString& databasePath);
// Gives the database's lock back.
void ReleaseDatabase();
// The lock file of a database: "." + its file name + ".lock", in its folder.
QString DatabaseLockPath(const QString& databasePath);
// What the user is told when another copy holds the database.
QString TextoEnUso(const QString& databasePath);
}  // namespace SingleInstance
