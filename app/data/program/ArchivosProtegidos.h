#pragma once
// The files that nothing the user saves may take the place of: the open database and the files
// SQLite keeps beside it (its journal, write-ahead log and shared-memory index), the database the
// settings name, the settings files (every ".ini" file of the settings folder, "Velmora
// Cierres.ini" included), the daily error logs and any file the program holds open.
//
// A target is compared as the file system resolves it: symbolic links are followed (a link that
// points at a file not yet made too), "./" and ".." are taken out, and a target that does not
// exist yet is named through the real path of its folder. A target that exists is compared by
// identity as well, so a second name of the same file (a hard link) does not pass either.

#include <QString>

namespace ArchivosProtegidos {

// What `ruta` is, in the words of a refusal ("es la propia base de datos", "es un archivo de
// configuración del programa", ...), or "" when the program may write there.
QString Motivo(const QString& ruta);

// The full path a write to `ruta` would reach, as described above.
QString RutaReal(const QString& ruta);

}  // namespace ArchivosProtegidos
