/*
 * Turns libzip error codes, and the system error number that may come with them, into Spanish
 * texts, and lets an archive be discarded unwritten when its holder ends. The overloads for an
 * archive or an entry read the error libzip keeps for it and take its system number only when
 * libzip marks it as an errno. The text is then built from the code table, plus LibzipSystemText
 * when that number is nonzero.
 */
#include "LibzipArchive.h"

#include "MotivoDelSistema.h"

#include <zip.h>

#include <cerrno>

// Whether the archive or its folder is there, or may be read, is said for reading and writing
// alike; every other reason in the words of every writer of the program.
QString LibzipSystemText(int sistema) {
    // EACCES and EPERM share one text, so the user sees no difference between the two.
    switch (sistema) {
        case ENOENT:
            return QStringLiteral("no existe");
        case EACCES:
        case EPERM:
            return QStringLiteral("no hay permiso");
        default:
            return MotivoDelSistema::Breve(sistema);
    }
}

// The code picks the text; a nonzero sistema appends ": " and its reason, so ZIP_ER_OPEN with
// ENOENT reads "no se ha podido abrir: no existe". Codes the table does not list take the default
// text.
QString LibzipMessage(int code, int sistema) {
    QString texto;
    switch (code) {
        case ZIP_ER_OK:
            texto = QStringLiteral("sin error");
            break;
        case ZIP_ER_MULTIDISK:
            texto = QStringLiteral("los archivos de varios discos no se admiten");
            break;
        case ZIP_ER_RENAME:
            texto = QStringLiteral("no se ha podido renombrar el archivo temporal");
            break;
        case ZIP_ER_CLOSE:
            texto = QStringLiteral("no se ha podido cerrar el archivo");
            break;
        case ZIP_ER_SEEK:
            texto = QStringLiteral("no se ha podido situar la lectura en el archivo");
            break;
        case ZIP_ER_READ:
            texto = QStringLiteral("no se ha podido leer el archivo");
            break;
        case ZIP_ER_WRITE:
            texto = QStringLiteral("no se ha podido escribir el archivo");
            break;
        case ZIP_ER_CRC:
            texto = QStringLiteral("la suma de control no coincide: el contenido está dañado");
            break;
        case ZIP_ER_ZIPCLOSED:
            texto = QStringLiteral("el archivo comprimido ya está cerrado");
            break;
        case ZIP_ER_NOENT:
            texto = QStringLiteral("no existe");
            break;
        case ZIP_ER_EXISTS:
            texto = QStringLiteral("ya existe");
            break;
        case ZIP_ER_OPEN:
            texto = QStringLiteral("no se ha podido abrir");
            break;
        case ZIP_ER_TMPOPEN:
            texto = QStringLiteral("no se ha podido crear el archivo temporal");
            break;
        case ZIP_ER_ZLIB:
            texto = QStringLiteral("los datos comprimidos están dañados");
            break;
        case ZIP_ER_MEMORY:
            texto = QStringLiteral("no hay memoria suficiente");
            break;
        case ZIP_ER_CHANGED:
            texto = QStringLiteral("la entrada ha cambiado");
            break;
        case ZIP_ER_COMPNOTSUPP:
            texto = QStringLiteral("su método de compresión no se admite");
            break;
        case ZIP_ER_EOF:
            texto = QStringLiteral("el archivo termina antes de lo que declara");
            break;
        case ZIP_ER_INVAL:
            texto = QStringLiteral("argumento no válido");
            break;
        case ZIP_ER_NOZIP:
            texto = QStringLiteral("no es un archivo zip");
            break;
        case ZIP_ER_INTERNAL:
            texto = QStringLiteral("error interno de la biblioteca zip");
            break;
        case ZIP_ER_INCONS:
            texto = QStringLiteral("el archivo zip es incoherente: está dañado");
            break;
        case ZIP_ER_REMOVE:
            texto = QStringLiteral("no se ha podido borrar el archivo");
            break;
        case ZIP_ER_DELETED:
            texto = QStringLiteral("la entrada ha sido borrada");
            break;
        case ZIP_ER_ENCRNOTSUPP:
            texto = QStringLiteral("su método de cifrado no se admite");
            break;
        case ZIP_ER_RDONLY:
            texto = QStringLiteral("el archivo es de solo lectura");
            break;
        case ZIP_ER_NOPASSWD:
            texto = QStringLiteral("hace falta una contraseña");
            break;
        case ZIP_ER_WRONGPASSWD:
            texto = QStringLiteral("la contraseña no es correcta");
            break;
        case ZIP_ER_OPNOTSUPP:
            texto = QStringLiteral("operación no admitida");
            break;
        case ZIP_ER_INUSE:
            texto = QStringLiteral("el recurso está en uso");
            break;
        case ZIP_ER_TELL:
            texto = QStringLiteral("no se ha podido saber la posición en el archivo");
            break;
        case ZIP_ER_COMPRESSED_DATA:
            texto = QStringLiteral("los datos comprimidos no son válidos");
            break;
        case ZIP_ER_CANCELLED:
            texto = QStringLiteral("la operación se ha cancelado");
            break;
        default:
            // Its number tells the user nothing.
            texto = QStringLiteral("fallo desconocido de la biblioteca de archivos comprimidos");
            break;
    }
    // A sistema of 0 means no system error came with the code, and the text ends with the code's
    // own words.
    return sistema != 0 ? texto + QStringLiteral(": ") + LibzipSystemText(sistema) : texto;
}

namespace {
QString Mensaje(zip_error_t* error) {
    // libzip's second code is an errno only for ZIP_ET_SYS errors; for other kinds it is not, and
    // passing 0 keeps it out of the text.
    const int sistema = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    return LibzipMessage(zip_error_code_zip(error), sistema);
}
}  // namespace

// Describes the error libzip keeps for the archive, the one left by the last failing call on it.
QString LibzipMessage(zip* archive) { return Mensaje(zip_get_error(archive)); }

// The same for an entry's stream, as the unzip engine's reader uses when zip_fread fails.
QString LibzipMessage(zip_file* entry) { return Mensaje(zip_file_get_error(entry)); }

LibzipArchive::~LibzipArchive() {
    // zip_discard closes and frees the archive without writing any pending change; an engine that
    // closes the archive itself must set archive to null first, or it would be freed twice.
    if (archive) zip_discard(archive);
}
