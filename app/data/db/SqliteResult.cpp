#include "SqliteResult.h"

#include "MotivoDelSistema.h"
#include "SqliteStatement.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

QString nativa(const QString& path) { return QDir::toNativeSeparators(path); }

const QString kLaBase = QStringLiteral("la base de datos");

// The name of the journal the engine makes beside the database `path`, as the engine names it: the
// database's full path with its links followed, and "-journal".
QByteArray Diario(const QString& path) {
    const QFileInfo archivo(path);
    const QString canonica = archivo.canonicalFilePath();
    return QFile::encodeName(canonica.isEmpty() ? archivo.absoluteFilePath() : canonica) + "-journal";
}

// What went wrong, as the end of the sentence "Error de la base de datos: ...". The extended codes
// of a broken rule say which rule; every other code is read by its primary code.
const char* queFallo(int rc) {
    switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            return "ya hay una fila con ese valor, que no puede repetirse";
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return "una fila nombra otra que no existe, o se quitaría una fila que otras nombran";
        case SQLITE_CONSTRAINT_NOTNULL:
            return "falta un valor que no puede quedar vacío";
        case SQLITE_CONSTRAINT_CHECK:
            return "un valor no cumple la condición de su columna";
        case SQLITE_CONSTRAINT_DATATYPE:
            return "un valor no es del tipo de su columna";
        default:
            break;
    }
    switch (rc & 0xff) {
        case SQLITE_ERROR:
            return "no admite una instrucción del programa";
        case SQLITE_INTERNAL:
            return "fallo interno del motor de la base de datos";
        case SQLITE_PERM:
            return "no hay permiso para usar el archivo";
        case SQLITE_ABORT:
        case SQLITE_INTERRUPT:
            return "la operación se ha interrumpido";
        case SQLITE_BUSY:
            return "otro programa está usando la base de datos";
        case SQLITE_LOCKED:
            return "una tabla está en uso por otra instrucción del programa";
        case SQLITE_NOMEM:
            return "no queda memoria libre";
        case SQLITE_READONLY:
            return "no se puede escribir en el archivo";
        case SQLITE_IOERR:
            return "el disco ha dado un error de lectura o escritura";
        case SQLITE_CORRUPT:
            return "el archivo está dañado";
        case SQLITE_NOTFOUND:
            return "no se encuentra lo pedido";
        case SQLITE_FULL:
            return "no queda espacio libre en el disco";
        case SQLITE_CANTOPEN:
            return "no se puede abrir o crear un archivo de la base de datos";
        case SQLITE_PROTOCOL:
            return "los bloqueos del archivo no han funcionado como se esperaba";
        case SQLITE_SCHEMA:
            return "las tablas han cambiado mientras se preparaba una instrucción";
        case SQLITE_TOOBIG:
            return "un texto o un dato es demasiado grande";
        case SQLITE_CONSTRAINT:
            return "un valor no cumple las reglas de la base de datos";
        case SQLITE_MISMATCH:
            return "un valor no es del tipo que admite su columna";
        case SQLITE_MISUSE:
            return "el programa ha usado mal el motor de la base de datos";
        case SQLITE_NOLFS:
            return "el archivo es demasiado grande para este sistema";
        case SQLITE_AUTH:
            return "acceso no autorizado";
        case SQLITE_RANGE:
            return "un valor no tiene su lugar en la instrucción";
        case SQLITE_NOTADB:
            return "el archivo no es una base de datos";
        default:
            return "fallo desconocido del motor de la base de datos";
    }
}

}  // namespace

namespace SqliteResult {

bool EsBloqueo(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool EsDanada(int rc) { return (rc & 0xff) == SQLITE_CORRUPT; }

Regla ReglaRota(int rc) {
    switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            return Regla::Unica;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return Regla::Relacion;
        case SQLITE_CONSTRAINT_NOTNULL:
            return Regla::Obligatoria;
        case SQLITE_CONSTRAINT_CHECK:
            return Regla::Condicion;
        default:
            return Regla::Ninguna;
    }
}

qint32 FalloDeDisco(int rc, int errnoDelSistema) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return ErrNum::DatabaseFull;
        case SQLITE_READONLY:
            return ErrNum::DatabaseReadOnly;
        case SQLITE_CANTOPEN:
            // A file the engine cannot make while it works on an open database, its journal beside
            // it: what the system said, where it names a disk's refusal (a read-only disk or folder,
            // no room, a failing disk); a refusal all the same for any other reason (too many files
            // open), which Error words as the system gives it.
            if (const qint32 delSistema = FalloDeDiscoDelSistema(errnoDelSistema)) return delSistema;
            return ErrNum::DatabaseDiskError;
        case SQLITE_IOERR:
            // A read or write the disk refused: what the system said, where it names a disk's
            // refusal (a quota spent is a full disk, though the engine calls it a failed write).
            if (const qint32 delSistema = FalloDeDiscoDelSistema(errnoDelSistema)) return delSistema;
            return ErrNum::DatabaseDiskError;
        default:
            return 0;
    }
}

QString Motivo(int rc) {
    return QString::fromUtf8(queFallo(rc)) + QStringLiteral(" (código ") + QString::number(rc) + QStringLiteral(" de SQLite)");
}

QString Descripcion(int rc) { return QStringLiteral("Error de la base de datos: ") + Motivo(rc) + QLatin1Char('.'); }

VbError Error(int rc, const QString& path, int errnoDelSistema) {
    // The engine's own words for a damaged file add nothing to the program's.
    if (EsDanada(rc)) return VbError(ErrNum::ProviderError, TextoDanada(path));
    // The engine refuses to write into a file that another program replaced or moved under it:
    // that is not a read-only file, and the user is told what happened.
    if (rc == SQLITE_READONLY_DBMOVED)
        return VbError(ErrNum::DatabaseReadOnly, QStringLiteral("La base de datos ") + nativa(path) +
                                                     QStringLiteral(" ha sido sustituida o movida por otro programa mientras Velmora la "
                                                                    "tenía abierta: no se ha guardado nada en ella. Salga de Velmora y "
                                                                    "vuelva a entrar para usar el archivo que hay ahora en su lugar."));
    if ((rc & 0xff) == SQLITE_CANTOPEN) {
        // The database itself could be written (else the engine would have opened it for reading
        // only): a permission refused is that of the journal's name or folder, and is told so; a
        // full, read-only or failing disk is the whole database's.
        const int causa = CausaAlCrear(errnoDelSistema, path);
        const MotivoDelSistema::Clase clase = MotivoDelSistema::DeEscritura(causa);
        if (clase == MotivoDelSistema::Clase::SinPermiso) return VbError(ErrNum::DatabaseReadOnly, TextoSinDiario(path, causa));
        if (const qint32 numero = MotivoDelSistema::Numero(clase)) return VbError(numero, TextoDisco(numero, path, kLaBase, causa));
        return VbError(ErrNum::DatabaseDiskError, TextoSinDiario(path, causa));
    }
    if ((rc & 0xff) == SQLITE_READONLY) {
        // The engine keeps no reason of its own: a journal its folder would not take (noted as the
        // engine tried to make it), or a file it opened for reading only, which the system is
        // asked about now (a read-only disk is no permission the user could give).
        if (rc == SQLITE_READONLY_DIRECTORY) {
            const int causa = RechazoAlCrear(Diario(path));
            return VbError(ErrNum::DatabaseReadOnly, TextoSinDiario(path, causa ? causa : EACCES));
        }
        return VbError(ErrNum::DatabaseReadOnly, TextoDisco(ErrNum::DatabaseReadOnly, path, kLaBase, MotivoDelSistema::AlEscribir(path)));
    }
    // A folder where the journal goes: the engine found it as it read what it took for a journal.
    if ((rc & 0xff) == SQLITE_IOERR && errnoDelSistema == EISDIR && QFileInfo(QFile::decodeName(Diario(path))).isDir())
        return VbError(ErrNum::DatabaseDiskError, TextoSinDiario(path, EISDIR));
    if (const qint32 numero = FalloDeDisco(rc, errnoDelSistema)) return VbError(numero, TextoDisco(numero, path, kLaBase, errnoDelSistema));
    return VbError(ErrNum::ProviderError, Descripcion(rc));
}

int CausaAlCrear(int errnoDelSistema, const QString& path) {
    // What the system said when the engine tried to make the journal, where it was noted.
    if (const int alCrear = RechazoAlCrear(Diario(path))) return alCrear;
    if (errnoDelSistema != 0 && errnoDelSistema != ENOENT) return errnoDelSistema;
    // The engine tried the file again for reading only, and was told that there is no such file:
    // the reason of the first try is gone. The system is asked again, for a file without a name
    // in the same folder, which leaves nothing behind.
    const QByteArray carpeta = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(carpeta.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return errnoDelSistema;
    }
    const int causa = errno;
    // A file system without such files: whether the folder may be written says as much.
    if (causa == EOPNOTSUPP || causa == EISDIR || causa == EINVAL)
        return ::faccessat(AT_FDCWD, carpeta.constData(), W_OK, AT_EACCESS) == 0 ? errnoDelSistema : errno;
    return causa;
}

QString TextoDisco(qint32 numero, const QString& path, const QString& que, int errnoDelSistema) {
    // The system's reason, where it gives one of the number's kind (a read-only disk or a
    // permission, both 3027); else what the number stands for.
    MotivoDelSistema::Clase clase = MotivoDelSistema::DeEscritura(errnoDelSistema);
    if (MotivoDelSistema::Numero(clase) != numero) clase = MotivoDelSistema::DelNumero(numero);
    return MotivoDelSistema::Frase(clase, que + QLatin1Char(' ') + nativa(path));
}

qint32 FalloDeDiscoDelSistema(int codigo) { return MotivoDelSistema::Numero(MotivoDelSistema::DeEscritura(codigo)); }

QString TextoSinDiario(const QString& path, int causa) {
    const QString otraVez = QStringLiteral(" Vuelva a intentarlo; si falla de nuevo, compruebe el disco y la carpeta de la base de datos.");
    QString motivo;
    switch (causa) {
        case EMFILE:
        case ENFILE:
            motivo = QStringLiteral(
                "el sistema no deja a Velmora abrir más archivos (hay demasiados abiertos). Cierre las ventanas y los programas que "
                "no use y vuelva a intentarlo.");
            break;
        case ENOMEM:
            motivo = QStringLiteral("no queda memoria libre. Cierre los programas que no use y vuelva a intentarlo.");
            break;
        case EACCES:
        case EPERM:
            motivo = QStringLiteral(
                "el sistema no le da permiso para crearlo. Dé permiso de escritura en la carpeta de la base de datos, y vuelva a "
                "intentarlo.");
            break;
        case EISDIR:
            motivo = QStringLiteral(
                "en su lugar hay una carpeta con ese nombre. Quite esa carpeta o cámbiele el nombre (no es parte de la base de "
                "datos), y vuelva a intentarlo.");
            break;
        case ELOOP:
            // The engine never follows a link to write its journal.
            motivo = QStringLiteral(
                "en su lugar hay un enlace simbólico con ese nombre, que la base de datos no sigue. Quite ese enlace (no es parte "
                "de la base de datos), y vuelva a intentarlo.");
            break;
        case ENAMETOOLONG:
            motivo = QStringLiteral(
                "ese nombre es más largo de lo que admite el sistema. Dé a la base de datos un nombre más corto, y vuelva a "
                "intentarlo.");
            break;
        default:
            // No reason the user can act on: none is made up, and no system number is shown.
            motivo = QStringLiteral("el sistema no lo ha permitido.") + otraVez;
            break;
    }
    return QStringLiteral("No se ha guardado nada en la base de datos ") + nativa(path) +
           QStringLiteral(": para guardar tiene que crear a su lado el archivo ") + nativa(path) + QStringLiteral("-journal, y ") + motivo;
}

QString TextoDanada(const QString& path) {
    return QStringLiteral("La base de datos ") + nativa(path) +
           QStringLiteral(
               " está dañada y no se usará. Restaure su última copia de seguridad "
               "(Herramientas, Restaurar Copia de Seguridad) o indique otra base de datos.");
}

QString TextoNumeracionAgotada(const QString& path, const QString& tabla) {
    return QStringLiteral("No se puede añadir nada más a la tabla ") + tabla + QStringLiteral(" de la base de datos ") + nativa(path) +
           QStringLiteral(
               ": se han agotado los números con que identifica sus filas (el último posible, 9223372036854775807, ya "
               "está dado). No se ha guardado nada de la operación. Restaure una copia de seguridad anterior "
               "(Herramientas, Restaurar Copia de Seguridad).");
}

}  // namespace SqliteResult
