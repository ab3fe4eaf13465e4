#pragma once
// The one reading of the engine's result codes, for every connection of the program (its own,
// DbConnection, and those a procedure opens beside it: ContenidoBD's reader, the backup's
// snapshot). A result is read by its code, the extended code included, never by the engine's
// words: those are English, and what the user reads is Spanish.
//
//   EsBloqueo      another program holds the lock the statement needs (the caller waits through
//                  EsperaBloqueo)
//   EsDanada       the file has a damaged page
//   ReglaRota      the rule of the tables a refused row broke (a repeated key, a relation to no
//                  row, an empty value that must be there, a condition of its column)
//   FalloDeDisco   the disk refused: 3026 no room, 3027 the file or its folder cannot be written
//                  (a read-only disk, or no permission), 3043 the disk failed, or a journal the engine
//                  cannot make beside the database for another reason (too many files open); 0
//                  for any other failure
//   Motivo         the Spanish words for any failure, with its code for whoever reads the error
//                  report ("el archivo no es una base de datos (código 26 de SQLite)")
//   Descripcion    the same as the description of an error ("Error de la base de datos: ...")
//   Error          the program's error for a failed statement on a database file, with its reason
//                  in Spanish
//
// Each caller words the message of the work it was doing with these.

#include "VbError.h"

#include <QString>

namespace SqliteResult {

bool EsBloqueo(int rc);
bool EsDanada(int rc);
enum class Regla { Ninguna, Unica, Relacion, Obligatoria, Condicion };
// Ninguna for a refusal that is no broken rule of a row (the disk, a lock, a damaged file...).
Regla ReglaRota(int rc);
// `errnoDelSistema`, when given, is the system's code behind the engine's (sqlite3_system_errno):
// a read or write refused, or a file that could not be made, is the refusal the system names.
qint32 FalloDeDisco(int rc, int errnoDelSistema = 0);
QString Motivo(int rc);
QString Descripcion(int rc);
// The error for `rc`, a failure of a statement on the database file `path` (with the system's code
// behind it, as FalloDeDisco takes it): 3026, 3027 or 3043 with TextoDisco for a disk's refusal,
// in the words of the system's reason (a read-only disk is not told as a permission); a file the
// engine opened for reading only, as the system answers a write of it now; a journal that could
// not be made, as the system said why when the engine tried (CausaAlCrear): a full, read-only or
// failing disk as such, a permission refused (3027) or any other reason (3043) with
// TextoSinDiario; &H80004005 with TextoDanada for a damaged page; 3027 with its own words for a
// file another program replaced or moved under the connection; &H80004005 with Descripcion for
// anything else.
VbError Error(int rc, const QString& path, int errnoDelSistema = 0);
// Why a file could not be made beside the database `path`: what the system said when the engine
// tried to make the journal (RechazoAlCrear); else the system's code given, where it names a
// reason; else (the engine tried the file again for reading only, and was told there is no such
// file) what the system answers now to a file made in the same folder.
int CausaAlCrear(int errnoDelSistema, const QString& path);
// No journal could be made beside the database `path` for the system's reason `causa`, which is
// no full, read-only or failing disk: a permission for that name, too many files open, no memory,
// a folder or a link where the journal goes; a reason the user cannot act on is told without the
// system's number.
QString TextoSinDiario(const QString& path, int causa);

// Why the disk refused a write (error 3026, 3027 or 3043) of the file `path`, which `que` names as
// the user knows it ("la base de datos", "la copia de seguridad"), in the words of the system's
// reason `errnoDelSistema` where it gives one of that number (EROFS: the disk is read-only; EACCES:
// a permission), else of what the number stands for (MotivoDelSistema).
QString TextoDisco(qint32 numero, const QString& path, const QString& que = QStringLiteral("la base de datos"), int errnoDelSistema = 0);
// The number of such a refusal for a system error code (errno), 0 for any other error.
qint32 FalloDeDiscoDelSistema(int codigo);
// A file with a damaged page.
QString TextoDanada(const QString& path);
// A table whose numbering has given its last number (the engine calls that "full"): error 3026,
// with these words instead of the disk's.
QString TextoNumeracionAgotada(const QString& path, const QString& tabla);

}  // namespace SqliteResult
