#pragma once
// The files that nothing the user saves may take the place of: the open database and the files
// SQLite keeps beside it (its journal, write-ahead log and shared-memory index), the database the
// settings name, the settings files (every ".ini" file of the settings folder, "Velmora
// Cierres.ini" included), the files the program keeps in its folder (the daily error logs
// "ErrLog_yyyymmdd.txt", the upgrades' dump logs "Volcado<yymmdd>.log" and the first generation's
// database "VMDB.mdb") and any file the program holds open. Nor may anything be written where
// there is something other than a regular file: a folder, a named pipe (FIFO), a device or a
// socket (a write would block on a pipe, or go to the device).
//
// A target is compared as the system itself resolves it (realpath): symbolic links are followed (a
// link that points at a file not yet made too), "./" and ".." are taken out, and a target that
// does not exist yet is named through the real path of its folder. A path the system cannot
// resolve (more links in a row than it follows, or a loop) is refused: a writer that followed the
// links one by one could reach a file the check never saw. A target that exists is compared by
// identity as well, so a second name of the same file (a hard link) does not pass either.

#include <QString>

namespace ArchivosProtegidos {

// What `ruta` is, in the words of a refusal ("es la propia base de datos", "es un archivo de
// configuración del programa", "es una tubería con nombre (FIFO), no un archivo normal", ...), or ""
// when the program may write there.
QString Motivo(const QString& ruta);

// What `ruta` leads to when that is there but is not a regular file ("es una carpeta, no un
// archivo", "es un dispositivo, no un archivo normal", ...), in the words of a refusal; else "".
// Asking never opens it, so a pipe nobody writes to cannot hold the program. The words are
// RegularFile's, the same for every file the program refuses for its kind.
QString NoEsArchivo(const QString& ruta);

// Why nothing can be made at `ruta` for want of its folder ("la carpeta '/x' no existe", "'/x' no
// es una carpeta"), in the words of a refusal; "" when its folder is there.
QString MotivoCarpeta(const QString& ruta);

// The full path a write to `ruta` would reach, as described above; for a path the system cannot
// resolve, the link where it gave up.
QString RutaReal(const QString& ruta);

}  // namespace ArchivosProtegidos
