#pragma once
// One running copy of the program per user: a lock file in the user's runtime folder, held for as
// long as the program runs. A copy that finds the lock held by a running program stays out; a lock
// left behind by a program that ended without removing it is taken over.

#include <QString>

namespace SingleInstance {
// Takes the lock; false when another running copy holds it. True again while this process holds it.
bool Acquire();
// Gives the lock back (the program's end does it by itself).
void Release();
// The lock file: "Velmora.lock" in the user's runtime folder.
QString LockPath();
}  // namespace SingleInstance
