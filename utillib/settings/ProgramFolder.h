#pragma once
// The program folder: where the database, the logs and the compaction file live. It is the user's
// data folder (~/.local/share/Velmora) unless VELMORA_HOME names another one.

#include <QString>

namespace ProgramFolder {
// The folder, created when missing, ending in "/".
QString path();
// Tests point the program at a folder of their own; an empty text goes back to the default.
void setOverride(const QString& folder);
}  // namespace ProgramFolder
