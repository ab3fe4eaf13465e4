/*
 * Turns the errno of a refused write into the program's terms. DeEscritura sorts it into a Clase,
 * which feeds Numero and Frase; DelNumero goes back from a number whose errno is gone; Breve gives
 * a few words for any errno; AlEscribir asks the system now. No state is shared.
 */
#include "MotivoDelSistema.h"

#include "VbError.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>

namespace MotivoDelSistema {

// Only these six codes get a class; any other errno, ENOENT included, is Otra, which Numero turns
// into 0 and Frase words as a failing disk.
Clase DeEscritura(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return Clase::Lleno;
        case EROFS:
            return Clase::DiscoSoloLectura;
        case EACCES:
        case EPERM:
            return Clase::SinPermiso;
        case EIO:
            return Clase::FalloDelDisco;
        default:
            return Clase::Otra;
    }
}

// A read-only disk and a missing permission share one number, so the difference is lost: EROFS
// gives DiscoSoloLectura, then DatabaseReadOnly, which DelNumero brings back as SinPermiso.
qint32 Numero(Clase clase) {
    switch (clase) {
        case Clase::Lleno:
            return ErrNum::DatabaseFull;
        case Clase::DiscoSoloLectura:
        case Clase::SinPermiso:
            return ErrNum::DatabaseReadOnly;
        case Clase::FalloDelDisco:
            return ErrNum::DatabaseDiskError;
        case Clase::Otra:
            break;
    }
    return 0;
}

Clase DelNumero(qint32 numero) {
    switch (numero) {
        case ErrNum::DatabaseFull:
            return Clase::Lleno;
        case ErrNum::DatabaseReadOnly:
            return Clase::SinPermiso;
        case ErrNum::DatabaseDiskError:
            return Clase::FalloDelDisco;
        default:
            return Clase::Otra;
    }
}

// Covers more codes than DeEscritura because RegularFile's read refusals use it too (ENOENT,
// EISDIR, ELOOP); an unknown code gets a generic refusal that never shows its number.
QString Breve(int error) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("disco lleno");
        case EDQUOT:
            return QStringLiteral("cuota de disco agotada");
        case EROFS:
            return QStringLiteral("disco de solo lectura");
        case EACCES:
        case EPERM:
            return QStringLiteral("sin permiso de escritura");
        case EIO:
            return QStringLiteral("error de lectura o escritura del disco");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("la carpeta no existe");
        case EISDIR:
            return QStringLiteral("es una carpeta");
        case ENXIO:
        case ENODEV:
            return QStringLiteral("no es un archivo normal");
        case EFBIG:
            return QStringLiteral("archivo demasiado grande para el disco");
        case ELOOP:
            return QStringLiteral("un enlace que no lleva a ningún archivo");
        case ENAMETOOLONG:
            return QStringLiteral("nombre demasiado largo");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("demasiados archivos abiertos");
        case ENOMEM:
            return QStringLiteral("no queda memoria libre");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("el archivo está en uso");
        default:
            return QStringLiteral("el sistema no lo ha permitido");
    }
}

QString Frase(Clase clase, const QString& nombrado) {
    switch (clase) {
        case Clase::Lleno:
            return QStringLiteral("No queda espacio libre en el disco de ") + nombrado +
                   QStringLiteral(". Libere espacio en ese disco y vuelva a intentarlo.");
        case Clase::DiscoSoloLectura:
            return QStringLiteral("El disco de ") + nombrado +
                   QStringLiteral(
                       " es de solo lectura: no admite ningún cambio. Vuelva a montarlo con permiso de escritura, o use otro "
                       "disco, y vuelva a intentarlo.");
        // The named thing starts this sentence, so its first letter is raised: "la base de datos
        // /d/x" becomes "La base de datos /d/x es de solo lectura...".
        case Clase::SinPermiso:
            return nombrado.left(1).toUpper() + nombrado.mid(1) +
                   QStringLiteral(" es de solo lectura. Dé permiso de escritura al archivo y a su carpeta, y vuelva a intentarlo.");
        case Clase::FalloDelDisco:
        case Clase::Otra:
            break;
    }
    // FalloDelDisco and Otra both leave the switch for this shared sentence.
    return QStringLiteral("El disco de ") + nombrado +
           QStringLiteral(" ha dado un error de lectura o escritura. Compruebe el disco y vuelva a intentarlo.");
}

int AlEscribir(const QString& path) {
    // AT_EACCESS checks with the effective user and group, as a real open would.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0) return 0;
    // A missing file counts as writable; any other errno, such as EROFS or ENOTDIR, is returned as
    // is.
    return errno == ENOENT ? 0 : errno;
}

}  // namespace MotivoDelSistema
