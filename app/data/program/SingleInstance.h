#pragma once
// One running copy of the program per user, and one per database file.
//
// Per user: a lock file in the user's runtime folder, held for as long as the program runs. A copy
// that finds it held by a running program stays out and says so.
//
// Per database: a hidden lock file beside the database (".VMDB2.mdb.lock" beside "VMDB2.mdb"),
// taken when the program opens its database and held while it keeps it open. Any copy that would
// open the same file, whatever its user or runtime folder, finds it held and is refused; a copy
// on another computer sharing the folder too, where the file system shares its locks. A file
// another program replaced under the open database is named as such by the connection, not taken
// for a read-only file.
//
// Both are advisory locks the kernel holds on the open lock file for this process (flock), not
// the file itself: the kernel lets them go when the process ends, however it ends. A lock file
// left by a copy that was killed, whether empty or naming a process, holds nothing and is taken
// over at once. The process id written into the file is there for whoever looks; nothing reads
// it to decide. The program removes its lock files when it ends: normally, through EndProgram, or
// at a request to stop (SIGTERM, SIGINT, SIGHUP).

#include <QString>

namespace SingleInstance {
// Takes the user's lock; false when another running copy holds it. True again while this process
// holds it. A runtime folder where no lock can be made takes none and answers true: a lock that
// cannot be made must not keep every copy out.
bool Acquire();
// Gives the user's lock back and removes its file (the program's end does it by itself).
void Release();
// The user's lock file: "Velmora.lock" in the user's runtime folder.
QString LockPath();
// What a second copy tells the user when Acquire found the lock held, in one line: that Velmora
// is running already, with the running copy's process when its lock file names one.
QString TextoOtraCopia();

// Takes the lock of the database at `databasePath`, giving back the one of another database this
// process held; false when another running copy holds it. A folder where no lock can be written
// (a read-only one, one that does not exist), or a path that names something other than a regular
// file (a device such as /dev/null, a folder), takes none and answers true: opening the database
// there says what is wrong.
bool AcquireDatabase(const QString& databasePath);
// Gives the database's lock back and removes its file.
void ReleaseDatabase();
// The lock file of a database: "." + its file name + ".lock", in its folder.
QString DatabaseLockPath(const QString& databasePath);
// What the user is told when another copy holds the database.
QString TextoEnUso(const QString& databasePath);
}  // namespace SingleInstance
