#pragma once
// The one wording of the system's answer (its errno) when it refuses to write or make a file, for
// every writer of the program: the database and the journal beside it, the backup's archive and
// the restore, the settings, PDFs, vCards, the files taken out of an archive, the error log and the
// upgrade's log. A read-only disk (EROFS) is told as a read-only disk, never as a permission the
// user could give; a permission (EACCES, EPERM) as a permission; no room (ENOSPC, EDQUOT) as a full
// disk; a failing disk (EIO) as a failing disk. No system number reaches the user's words: a
// reason this table does not know is told as a refusal of the system, and the number stays with
// whoever logs the error.
//
//   Clase        what a refusal is to the user, and to the program's handlers (Numero: 3026, 3027,
//                3043)
//   Breve        the reason in a few words, after "No se puede guardar ...: " ("disco lleno")
//   Frase        whole sentences on what could not be written, with what the user can do
//   AlEscribir   what the system answers now to a write of a file that exists, for a refusal whose
//                reason the engine did not keep (a database opened for reading only)

#include <QString>

namespace MotivoDelSistema {

enum class Clase {
    Otra,              // none of those below
    Lleno,             // ENOSPC, EDQUOT: no room left
    DiscoSoloLectura,  // EROFS: the disk takes no change at all
    SinPermiso,        // EACCES, EPERM: the file or its folder may not be written
    FalloDelDisco,     // EIO: the disk failed
};

Clase DeEscritura(int error);
// The program's error number for such a refusal: 3026 full, 3027 read-only (a disk or a
// permission), 3043 a failing disk; 0 for any other.
qint32 Numero(Clase clase);
// The class a number stands for when the system's reason is not known: 3027 is a permission.
Clase DelNumero(qint32 numero);

// "disco lleno", "cuota de disco agotada", "disco de solo lectura", "sin permiso de escritura",
// "error de lectura o escritura del disco", "la carpeta no existe", "es una carpeta"... and, for a
// reason not in the table, "el sistema no lo ha permitido".
QString Breve(int error);

// The sentences for `nombrado`, what could not be written as the user knows it, with its path ("la
// base de datos /datos/VMDB2.mdb", "la copia de seguridad /copias/lunes.bak"); Otra gets those of
// a failing disk.
QString Frase(Clase clase, const QString& nombrado);

// The errno a write of the existing file `path` meets now (EROFS, EACCES...), 0 when it would be
// let through or the file is not there.
int AlEscribir(const QString& path);

}  // namespace MotivoDelSistema
