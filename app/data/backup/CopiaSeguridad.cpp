#include "CopiaSeguridad.h"

#include "Clock.h"
#include "LibzipArchive.h"
#include "MotivoDelSistema.h"
#include "VbError.h"
#include "ZipEntries.h"
#include "cUnzip.h"
#include "cZip.h"
#include "data/base/TextoMensaje.h"
#include "data/db/CierreLimpio.h"
#include "data/db/ContenidoBD.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/db/Schema.h"
#include "data/db/SqliteResult.h"
#include "data/db/SqliteStatement.h"
#include "data/program/ArchivosProtegidos.h"
#include "data/program/ModBD.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <future>

namespace CopiaSeguridad {

namespace {

VbError NoEsCopia(const QString& archivo, const QString& motivo) {
    return VbError(ErrNum::InvalidFileFormat,
                   QStringLiteral("El archivo '") + archivo + QStringLiteral("' no es una copia de seguridad válida: ") + motivo);
}

QString versionNueva(qint64 version) {
    return QStringLiteral("su base de datos es de una versión de Velmora más moderna que ésta (versión %1).").arg(version);
}

// The schema version the extracted database declares, as its upgrades will read it: no table or
// no row is a file of before the upgrades (0), an empty value the current version. A value the
// program never writes (a fraction, a text, a number below 0, more than one row) is refused.
int VersionDeclarada(DbConnection& db, const QString& archivo) {
    const Schema::VersionDeclarada v = Schema::LeerVersion(db);
    const auto ilegible = [&](const QString& valor) {
        return NoEsCopia(archivo, QStringLiteral("la versión de su base de datos (") + valor + QStringLiteral(") no se entiende."));
    };
    if (v.filas > 1)
        throw NoEsCopia(archivo, QStringLiteral("la tabla VERSIONES de su base de datos tiene %1 filas en lugar de una.").arg(v.filas));
    switch (v.estado) {
        case Schema::VersionDeclarada::SinTabla:
        case Schema::VersionDeclarada::SinFila:
            return 0;
        case Schema::VersionDeclarada::Nula:
            return Schema::CurrentVersion;
        case Schema::VersionDeclarada::Entera:
            if (v.entera > Schema::CurrentVersion) throw NoEsCopia(archivo, versionNueva(v.entera));
            if (v.entera < 0) throw ilegible(QString::number(v.entera));
            return int(v.entera);
        case Schema::VersionDeclarada::Decimal:
        case Schema::VersionDeclarada::Otra:
            break;
    }
    throw ilegible(v.texto);
}

// The disk's reason, in Spanish and as the database's own disk errors give it, for a system error
// code met while writing the file `ruta` (which `que` names as the user knows it); the program's
// few words for any other error (the system's own are English).
QString Motivo(int codigo, const QString& ruta, const QString& que) {
    if (const qint32 numero = SqliteResult::FalloDeDiscoDelSistema(codigo)) return SqliteResult::TextoDisco(numero, ruta, que, codigo);
    return MotivoDelSistema::Breve(codigo) + QLatin1Char('.');
}

QString ErrorDelSistema(const QString& ruta, const QString& que) { return Motivo(errno, ruta, que); }

// The same for a failure that the archive engine or Qt described in words of their own: those
// end with the system's text for the error code (the archive engine's own Spanish one, or Qt's
// strerror), which tells which one it was.
QString MotivoDelTexto(const QString& texto, const QString& ruta, const QString& que) {
    for (const int codigo : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EIO})
        if (texto.endsWith(QStringLiteral(": ") + LibzipSystemText(codigo)) ||
            texto.contains(QString::fromLocal8Bit(std::strerror(codigo))))
            return Motivo(codigo, ruta, que);
    return texto;
}

const QString kLaCopia = QStringLiteral("la copia de seguridad");
const QString kLaBase = QStringLiteral("la base de datos");
const QString kLaCarpetaTemporal = QStringLiteral("la carpeta temporal");

// Writes a file's or a folder's data to the disk before anything depends on it.
bool Sincronizar(const QString& ruta, bool carpeta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), carpeta ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies the database file page by page as it stands committed, through a read connection of
// its own (SQLite's backup interface): a consistent snapshot while the program's connection
// stays open. The copy is then checked: pages are copied as they are, and a page damaged since
// the file was last read whole would make an archive that can never be restored. A damaged
// snapshot marks the program's connection damaged too.
void Instantanea(DbConnection& db, const QString& destino) {
    const QString origen = db.Path();
    // Another program writing the database makes the copy wait, as any operation of the program
    // waits: the user is told at once, then asked (Reintentar, or Cancelar with 3218). The wait
    // outlives the connections it is the busy handler of: they close first, whichever way the
    // copy ends.
    EsperaBloqueo espera(origen);
    SqliteHandle fuente;
    SqliteHandle copia;
    const auto fallo = [&](sqlite3* conexion, int rc) {
        if (SqliteResult::EsDanada(rc) || (rc & 0xff) == SQLITE_NOTADB) {
            db.MarcarDanada();
            return VbError(ErrNum::ProviderError, SqliteResult::TextoDanada(origen));
        }
        QString motivo;
        if (conexion == copia.get() && SqliteResult::FalloDeDisco(rc)) {
            // The snapshot is written in the temporary folder.
            const int codigo = sqlite3_system_errno(copia.get());
            motivo = (rc & 0xff) == SQLITE_FULL && !SqliteResult::FalloDeDiscoDelSistema(codigo)
                         ? SqliteResult::TextoDisco(ErrNum::DatabaseFull, QDir::tempPath(), kLaCarpetaTemporal)
                         : Motivo(codigo, QDir::tempPath(), kLaCarpetaTemporal);
        } else {
            motivo = SqliteResult::Motivo(rc) + QLatin1Char('.');
        }
        return VbError(ErrNum::ProviderError, QStringLiteral("No se puede copiar la base de datos: ") + motivo);
    };
    int rc = OpenSqlite(QFile::encodeName(origen).constData(), SQLITE_OPEN_READONLY, fuente);
    if (rc != SQLITE_OK) throw fallo(fuente.get(), rc);
    sqlite3_extended_result_codes(fuente.get(), 1);
    rc = OpenSqlite(QFile::encodeName(destino).constData(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, copia);
    if (rc != SQLITE_OK) throw fallo(copia.get(), rc);
    sqlite3_extended_result_codes(copia.get(), 1);
    // A file of our own that is zipped and thrown away: no journal, no waiting for the disk.
    sqlite3_exec(copia.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    for (;;) {
        // Installed anew for each try: the engine calls a handler that gave up once no more.
        espera.Instalar(fuente.get());
        sqlite3_backup* paso = sqlite3_backup_init(copia.get(), "main", fuente.get(), "main");
        if (!paso) throw fallo(copia.get(), sqlite3_errcode(copia.get()));
        rc = sqlite3_backup_step(paso, -1);
        sqlite3_backup_finish(paso);
        if (!SqliteResult::EsBloqueo(rc)) break;
        espera.Retirar();
        espera.Preguntar();
    }
    if (rc != SQLITE_DONE) throw fallo(copia.get(), rc);
    bool sana = false;
    {
        SqliteStatement comprobacion;
        rc = comprobacion.Prepare(copia.get(), "PRAGMA quick_check(1)");
        if (rc == SQLITE_OK) rc = comprobacion.Step();
        sana = rc == SQLITE_ROW && qstrcmp(comprobacion.Text(0), "ok") == 0;
    }
    if (!sana) throw fallo(copia.get(), rc == SQLITE_ROW ? int(SQLITE_CORRUPT) : rc);
}

// The names of what a backup or a restore leaves while it works, followed by the process number:
// the restore's folder beside the database, the backup's snapshot folder in the temporary
// folder and its unfinished archive beside the target (libzip's own work file adds a suffix).
const QString kRestaurar = QStringLiteral(".velmora-restaurar-");
const QString kInstantanea = QStringLiteral("velmora-copia-");
const QString kArchivoAMedias = QStringLiteral(".velmora-copia-");
// Inside the snapshot folder: where its unfinished archive is.
const QString kDestino = QStringLiteral("destino");

QString DeEsteProceso(const QString& prefijo) { return prefijo + QString::number(::getpid()) + QStringLiteral("-XXXXXX"); }

// True when `nombre` is `prefijo`, a process number and "-", and no such process runs any more.
bool DeProcesoTerminado(const QString& nombre, const QString& prefijo) {
    if (!nombre.startsWith(prefijo)) return false;
    const qsizetype guion = nombre.indexOf(QLatin1Char('-'), prefijo.size());
    bool numero = false;
    const qint64 pid = nombre.mid(prefijo.size(), guion - prefijo.size()).toLongLong(&numero);
    if (guion < 0 || !numero || pid <= 0 || pid == ::getpid() || pid > 0x7fffffff) return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes what a finished process of this program left in `carpeta` under `prefijo`; for a
// snapshot folder, also the unfinished archive it points at.
void LimpiarCarpeta(const QString& carpeta, const QString& prefijo) {
    if (carpeta.isEmpty()) return;
    const QDir dir(carpeta);
    const QStringList nombres =
        dir.entryList({prefijo + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& nombre : nombres) {
        if (!DeProcesoTerminado(nombre, prefijo)) continue;
        const QFileInfo resto(dir.filePath(nombre));
        if (resto.isDir() && !resto.isSymLink()) {
            if (prefijo == kInstantanea) {
                QFile destino(dir.filePath(nombre + QLatin1Char('/') + kDestino));
                if (destino.open(QIODevice::ReadOnly)) {
                    const QString carpetaDestino = QString::fromUtf8(destino.readAll());
                    if (QFileInfo(carpetaDestino).isAbsolute()) LimpiarCarpeta(carpetaDestino, kArchivoAMedias);
                }
            }
            QDir(resto.filePath()).removeRecursively();
        } else {
            QFile::remove(resto.filePath());
        }
    }
}

void LimpiarCopias(const QString& carpetaDestino) {
    LimpiarCarpeta(QDir::tempPath(), kInstantanea);
    LimpiarCarpeta(carpetaDestino, kArchivoAMedias);
}

// A journal (or write-ahead log) left beside the database by a writer that died belongs to the
// old file: a rename would hand it to the restored one, whose next opening would play the old
// pages into it. SQLite settles it on the old file first (a hot journal is rolled back when the
// file is read; a write transaction removes a stale one); one that stays refuses the restore.
bool HayDiario(const QString& base) {
    return QFileInfo::exists(base + QStringLiteral("-journal")) || QFileInfo::exists(base + QStringLiteral("-wal"));
}

VbError DiarioPendiente(const QString& base, const QString& noSePuede) {
    const QString diario = base + QStringLiteral("-journal"), registro = base + QStringLiteral("-wal");
    return VbError(ErrNum::PathFileAccess,
                   noSePuede + QStringLiteral("tiene un diario de escritura pendiente (") +
                       QFileInfo(QFileInfo::exists(diario) ? diario : registro).fileName() +
                       QStringLiteral(") que no se ha podido cerrar. Cierre cualquier otro programa que la use y vuelva a intentarlo."));
}

void SaldarDiario(const QString& base, const QString& noSePuede) {
    if (!HayDiario(base)) return;
    if (QFileInfo::exists(base)) {
        SqliteHandle c;  // a transaction left open rolls back as it closes
        if (OpenSqlite(QFile::encodeName(base).constData(), SQLITE_OPEN_READWRITE, c) == SQLITE_OK) {
            // A writer still at work holds its journal: the restore waits for it as every
            // operation waits for another program's lock (the notice at once, then Reintentar or
            // Cancelar, which raises 3218 and leaves the file as it was).
            EsperaBloqueo espera(base);
            const auto ejecutar = [&](const QByteArray& sql) {
                for (;;) {
                    // Installed anew for each try: the engine calls a handler that gave up once no more.
                    espera.Instalar(c.get());
                    const int rc = sqlite3_exec(c.get(), sql.constData(), nullptr, nullptr, nullptr);
                    if (!SqliteResult::EsBloqueo(rc)) return rc == SQLITE_OK;
                    espera.Retirar();
                    espera.Preguntar();
                }
            };
            // One write transaction that changes nothing takes a stale journal away: the mark it
            // writes is the one the file holds.
            if (ejecutar("PRAGMA journal_mode = DELETE") && ejecutar("BEGIN IMMEDIATE")) {
                QByteArray version;
                {
                    SqliteStatement st;
                    if (st.Prepare(c.get(), "PRAGMA user_version") == SQLITE_OK && st.Step() == SQLITE_ROW)
                        version = QByteArray::number(st.Int64(0));
                }
                if (!version.isEmpty() && ejecutar("PRAGMA user_version = " + version)) ejecutar("COMMIT");
            }
        }
    }
    if (HayDiario(base)) throw DiarioPendiente(base, noSePuede);
}

// The file the database's path names once its symbolic links are followed, as the kernel follows
// them (a household kept in a synced or external folder behind a link): a restore replaces that
// file, in its own folder, and the link stays a link. A link to no file yet names the file it
// would make. Raises 75 for a chain of links the kernel itself would not follow.
QString ArchivoDelEnlace(const QString& ruta) {
    QString actual = QFileInfo(ruta).absoluteFilePath();
    for (int saltos = 0; QFileInfo(actual).isSymLink(); ++saltos) {
        if (saltos == 40)
            throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede sustituir la base de datos '") + ruta +
                                                      QStringLiteral("': la cadena de enlaces que la nombra es demasiado larga."));
        actual = QFileInfo(actual).symLinkTarget();
    }
    return actual;
}

// Copies `origen` into the new file `destino` (never over an existing one) with its permissions,
// written, flushed and synced; 0, or the system's error code, the partial copy then removed.
int CopiarEntero(const QString& origen, const QString& destino) {
    const QByteArray nativoDestino = QFile::encodeName(destino);
    const int entrada = ::open(QFile::encodeName(origen).constData(), O_RDONLY | O_CLOEXEC);
    if (entrada < 0) return errno;
    struct stat st {};
    if (::fstat(entrada, &st) != 0) {
        const int error = errno;
        ::close(entrada);
        return error;
    }
    const int salida = ::open(nativoDestino.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (salida < 0) {
        const int error = errno;
        ::close(entrada);
        return error;
    }
    int error = 0;
    QByteArray bloque(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t leidos = ::read(entrada, bloque.data(), size_t(bloque.size()));
        if (leidos < 0 && errno == EINTR) continue;
        if (leidos <= 0) {
            if (leidos < 0) error = errno;
            break;
        }
        for (ssize_t hecho = 0; hecho < leidos && !error;) {
            const ssize_t escritos = ::write(salida, bloque.constData() + hecho, size_t(leidos - hecho));
            if (escritos < 0 && errno == EINTR) continue;
            if (escritos <= 0) error = escritos < 0 ? errno : EIO;
            else hecho += escritos;
        }
        if (error) break;
    }
    if (!error && ::fsync(salida) != 0) error = errno;
    if (::close(salida) != 0 && !error) error = errno;
    ::close(entrada);
    if (error) ::unlink(nativoDestino.constData());
    return error;
}

// Keeps the file `ruta` whole under a new, dated name beside it: a second name for the same file
// where the file system has them, else a copy. Never replaces a file. The name given; raises 75
// with the reason when it cannot be kept.
QString GuardarAparte(const QString& ruta, const QString& noSePuede) {
    const QFileInfo fi(ruta);
    const QString fecha = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    // The extension stays last, so that the file still opens with the program it belongs to.
    const bool conExtension = !fi.completeBaseName().isEmpty() && !fi.suffix().isEmpty();
    int codigo = EEXIST;
    for (int n = 1; n <= 99 && codigo == EEXIST; ++n) {
        QString nombre = (conExtension ? fi.completeBaseName() : fi.fileName()) + QStringLiteral(" anterior ") + fecha;
        if (n > 1) nombre += QStringLiteral(" (%1)").arg(n);
        if (conExtension) nombre += QLatin1Char('.') + fi.suffix();
        const QString destino = fi.absolutePath() + QLatin1Char('/') + nombre;
        codigo = ::link(QFile::encodeName(ruta).constData(), QFile::encodeName(destino).constData()) == 0 ? 0 : errno;
        // A file system without second names (FAT, some network folders) takes a copy.
        if (codigo != 0 && codigo != EEXIST) codigo = CopiarEntero(ruta, destino);
        if (codigo == 0) {
            Sincronizar(fi.absolutePath(), true);
            return destino;
        }
    }
    throw VbError(ErrNum::PathFileAccess, noSePuede +
                                              QStringLiteral("no se ha podido guardar aparte el archivo que hay ahora en su lugar: ") +
                                              Motivo(codigo, fi.absolutePath(), QStringLiteral("la carpeta")));
}

}  // namespace

QString ArchivoASustituir(const QString& baseDeDatos) { return ArchivoDelEnlace(baseDeDatos); }

void LimpiarRestos(const QString& baseDeDatos) {
    try {
        LimpiarCarpeta(QFileInfo(ArchivoDelEnlace(baseDeDatos)).absolutePath(), kRestaurar);
        LimpiarCopias(QString());
    } catch (...) {
    }
}

void Crear(DbConnection& db, const QString& archivo, const QString& nombreEntrada) {
    if (!db.IsOpen()) throw VbError(ErrNum::ObjectClosed);
    // What is not committed is not in the file: a backup is taken between writes, never within one.
    if (db.TransactionDepth() > 0) throw VbError(ErrNum::InvalidCall);
    // A file found damaged would make an archive that can never be restored, in place of one
    // that can.
    if (db.Danada()) throw VbError(ErrNum::ProviderError, SqliteResult::TextoDanada(db.Path()));
    // Written over the database itself, the archive would take the place of the household's data.
    const QFileInfo destino(archivo);
    if (destino.exists() && destino.canonicalFilePath() == QFileInfo(db.Path()).canonicalFilePath())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede guardar la copia de seguridad en '") + archivo +
                                                  QStringLiteral("': es la propia base de datos."));
    // Nor into a folder that is not there, nor over any other file the program keeps (its
    // journals, settings, logs), through whatever name, nor into a pipe, a device or a folder:
    // checked here, whichever dialog named the file.
    if (const QString carpeta = ArchivosProtegidos::MotivoCarpeta(archivo); !carpeta.isEmpty())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede guardar la copia de seguridad en '") + archivo +
                                                  QStringLiteral("': ") + carpeta + QLatin1Char('.'));
    const QString protegido = ArchivosProtegidos::Motivo(archivo);
    if (!protegido.isEmpty())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede guardar la copia de seguridad en '") + archivo +
                                                  QStringLiteral("': ") + protegido + QLatin1Char('.'));
    const QString carpetaDestino = destino.absolutePath();
    LimpiarCopias(carpetaDestino);
    QTemporaryDir carpeta(QDir::tempPath() + QLatin1Char('/') + DeEsteProceso(kInstantanea));
    if (!carpeta.isValid())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede crear una carpeta temporal: ") +
                                                  MotivoDelTexto(carpeta.errorString(), QDir::tempPath(), kLaCarpetaTemporal));
    // The archive is made under a name of the program's own beside its target and renamed over
    // it once whole; the snapshot folder says where, so that what a kill leaves can be found.
    QFile destinoTemporal(carpeta.filePath(kDestino));
    if (!destinoTemporal.open(QIODevice::WriteOnly) || destinoTemporal.write(carpetaDestino.toUtf8()) < 0 || !destinoTemporal.flush())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede escribir en la carpeta temporal: ") +
                                                  MotivoDelTexto(destinoTemporal.errorString(), QDir::tempPath(), kLaCarpetaTemporal));
    destinoTemporal.close();
    const QString instantanea = carpeta.filePath(nombreEntrada);
    Instantanea(db, instantanea);
    const QString noSePuede = QStringLiteral("No se puede guardar la copia de seguridad en '") + archivo + QStringLiteral("': ");
    QString temporal;
    {
        QTemporaryFile f(carpetaDestino + QLatin1Char('/') + DeEsteProceso(kArchivoAMedias));
        f.setAutoRemove(false);
        if (const QString carpeta = ArchivosProtegidos::MotivoCarpeta(archivo); !carpeta.isEmpty())
            throw VbError(ErrNum::PathFileAccess, noSePuede + carpeta + QLatin1Char('.'));
        if (!f.open()) throw VbError(ErrNum::PathFileAccess, noSePuede + MotivoDelTexto(f.errorString(), archivo, kLaCopia));
        temporal = f.fileName();
    }
    if (destino.exists()) QFile::setPermissions(temporal, QFile::permissions(archivo));
    try {
        cZip zip;
        zip.ZipFile(temporal);
        zip.AddFileSpec(instantanea);
        zip.AllowAppend(false);
        zip.Zip();
    } catch (const VbError& e) {
        QFile::remove(temporal);
        const QString texto = QString(e.description()).replace(temporal, archivo);
        const QString motivo = MotivoDelTexto(texto, archivo, kLaCopia);
        throw VbError(e.number(), motivo == texto ? texto : noSePuede + motivo);
    }
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(archivo).constData()) != 0) {
        const QString motivo = ErrorDelSistema(archivo, kLaCopia);
        QFile::remove(temporal);
        throw VbError(ErrNum::PathFileAccess, noSePuede + motivo);
    }
}

Restauracion::Restauracion(const QString& archivo, const QString& baseDeDatos)
    : m_archivo(archivo), m_baseDeDatos(ArchivoDelEnlace(baseDeDatos)) {
    const QString nombre = QFileInfo(m_baseDeDatos).fileName();
    LimpiarRestos(m_baseDeDatos);

    // What the archive holds, read from its directory before anything is written.
    const QList<ZipEntry> entradas = ZipEntries::List(archivo);
    if (entradas.size() != 1)
        throw NoEsCopia(archivo, QStringLiteral("debe contener un único archivo, la base de datos '") + nombre +
                                     QStringLiteral("', y contiene %1.").arg(entradas.size()));
    // The database under its own bare name, whatever it was called where the backup was made (the
    // options may point at another file since): it takes the configured name when put in place.
    const ZipEntry& entrada = entradas.first();
    if (ZipEntries::UnsafeName(entrada.name) || entrada.name.contains(QLatin1Char('/')) || entrada.name.contains(QLatin1Char('\\')) ||
        entrada.name == QLatin1String("."))
        throw NoEsCopia(archivo, QStringLiteral("contiene '") + TextoMensaje::Nombre(entrada.name) +
                                     QStringLiteral("' en lugar de la base de datos '") + nombre + QStringLiteral("'."));
    if (entrada.kind != ZipEntry::File)
        throw NoEsCopia(archivo, QStringLiteral("'") + TextoMensaje::Nombre(entrada.name) + QStringLiteral("' no es un archivo normal."));
    if (entrada.encrypted) throw NoEsCopia(archivo, QStringLiteral("la base de datos está cifrada."));
    // What the archive declares, before a byte is written: a household's database is far smaller.
    if (entrada.size > TamanoMaximo)
        throw NoEsCopia(
            archivo,
            QStringLiteral("la base de datos que contiene ocuparía %1 MB, más de lo que puede ocupar una base de datos de Velmora.")
                .arg(entrada.size >> 20));
    const QString carpetaBase = QFileInfo(m_baseDeDatos).absolutePath();
    const QStorageInfo disco(carpetaBase);
    if (disco.isValid() && disco.bytesAvailable() >= 0 && entrada.size > quint64(disco.bytesAvailable()))
        throw VbError(ErrNum::DiskFull,
                      QStringLiteral("No se puede restaurar la copia de seguridad '") + archivo +
                          QStringLiteral("': su base de datos ocupa %1 MB y en la carpeta '").arg((entrada.size + (1 << 20) - 1) >> 20) +
                          carpetaBase + QStringLiteral("' solo quedan %1 MB libres.").arg(disco.bytesAvailable() >> 20));

    // Extracted beside the database, so that it takes the database's place by a rename within
    // one disk.
    m_carpeta = std::make_unique<QTemporaryDir>(carpetaBase + QLatin1Char('/') + DeEsteProceso(kRestaurar));
    if (!m_carpeta->isValid())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede escribir en la carpeta de la base de datos '") + carpetaBase +
                                                  QStringLiteral("': ") + MotivoDelTexto(m_carpeta->errorString(), m_baseDeDatos, kLaBase));
    m_extraido = m_carpeta->filePath(entrada.name);
    // The work folder is the program's business: the user reads the archive's name and the
    // database's folder.
    const auto sinCarpeta = [&](const QString& texto) {
        return QString(texto)
            .replace(QDir::toNativeSeparators(m_extraido), TextoMensaje::Nombre(entrada.name))
            .replace(m_extraido, TextoMensaje::Nombre(entrada.name))
            .replace(m_carpeta->path(), carpetaBase);
    };
    try {
        cUnzip unzip;
        unzip.ZipFile(archivo);
        unzip.UnzipFolder(m_carpeta->path());
        unzip.OverwriteExisting(true);
        unzip.MessageLevel(euzNoMessages);
        unzip.Unzip();
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DiskFull)
            throw VbError(ErrNum::DiskFull,
                          QStringLiteral("No se ha podido escribir la base de datos de la copia de seguridad '") + archivo +
                              QStringLiteral("' en la carpeta '") + carpetaBase + QStringLiteral("': ") +
                              MotivoDelTexto(sinCarpeta(e.description()).section(QStringLiteral("': "), 1), m_baseDeDatos, kLaBase));
        throw NoEsCopia(archivo, QStringLiteral("no se puede extraer: ") + sinCarpeta(e.description()).section(QStringLiteral("': "), 1));
    }

    // The extracted file must be a sound database of this program, at a version it can open.
    const QString danada = QStringLiteral("la base de datos que contiene no es de Velmora o está dañada");
    QFile archivoExtraido(m_extraido);
    if (!archivoExtraido.open(QIODevice::ReadOnly) || archivoExtraido.read(16) != QByteArray("SQLite format 3\0", 16))
        throw NoEsCopia(archivo, danada + QLatin1Char('.'));
    archivoExtraido.close();
    // Checked whole once, by the integrity check below: its opening reads no more than the
    // header and the schema, and leaves no note of a close.
    DbConnection comprobacion(QStringLiteral("RestaurarComprobacion"));
    comprobacion.ArchivoDeTrabajo();
    try {
        comprobacion.Open(m_extraido);
        m_version = VersionDeclarada(comprobacion, archivo);
        // Its tables as the version it declares, or its upgrades, make them.
        const QStringList ajenos = Schema::ObjetosAjenos(comprobacion, m_version);
        if (!ajenos.isEmpty())
            throw NoEsCopia(archivo, QStringLiteral("su base de datos contiene lo que Velmora nunca crea: ") + TextoMensaje::Lista(ajenos) +
                                         QLatin1Char('.'));
        // What its rows hold, one pass over each table, is read on a connection of its own while
        // the pages are checked: the two take little more than the check alone. A damaged file
        // is told as damaged, whatever that reading found.
        std::future<ContenidoBD::Hallazgos> lectura =
            std::async(std::launch::async, [ruta = m_extraido, version = m_version] { return ContenidoBD::ValoresAjenos(ruta, version); });
        const QString estado = comprobacion.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (estado != QLatin1String("ok"))
            throw NoEsCopia(archivo, danada + QStringLiteral(" (") + TextoMensaje::Nombre(estado) + QStringLiteral(")."));
        const ContenidoBD::Hallazgos valores = lectura.get();
        if (!valores.Vacio())
            throw NoEsCopia(archivo, QStringLiteral("su base de datos guarda lo que Velmora nunca escribe (tabla, fila y columna): ") +
                                         TextoMensaje::Lista(valores.primeros, valores.total, QStringLiteral("; ")) + QLatin1Char('.'));
    } catch (const VbError& e) {
        if (e.number() == ErrNum::InvalidFileFormat) throw;
        // Open's own words would name the hidden extraction folder.
        if (comprobacion.VersionNuevaRechazada() > 0) throw NoEsCopia(archivo, versionNueva(comprobacion.VersionNuevaRechazada()));
        throw NoEsCopia(archivo, danada + QStringLiteral(": ") + sinCarpeta(e.description()));
    }
    // Its names are upper-cased once it has taken the database's place. Two accounts or two
    // concepts that would become one (an earlier build could write them) are offered names of
    // their own, as the opening of such a database offers them, in the copy extracted: No ends the
    // restore with nothing replaced.
    try {
        const ModBD::OfertaNombres oferta = ModBD::OfrecerNombresPropios(comprobacion, QStringLiteral("La copia de seguridad ") + archivo,
                                                                         QStringLiteral("restaurar la copia de seguridad"));
        if (oferta.rechazada)
            throw VbError(ErrNum::UserInterrupt, oferta.dice + QStringLiteral(" No se ha restaurado; su Base de Datos no ha cambiado."));
    } catch (const VbError& e) {
        if (e.number() == ErrNum::UserInterrupt) throw;
        throw VbError(e.number(), sinCarpeta(e.description()));
    }
    // The file as it was checked: the one that takes the database's place must be this one, unchanged.
    comprobacion.Close();
    m_estado = CierreLimpio::Estado(m_extraido);
}

Restauracion::~Restauracion() = default;

void Restauracion::Bloquear() {
    if (m_bloqueada) return;
    if (m_extraido.isEmpty()) throw VbError(ErrNum::InvalidCall);
    const QString noSePuede = QStringLiteral("No se puede sustituir la base de datos '") + m_baseDeDatos + QStringLiteral("': ");
    for (int intento = 0;; ++intento) {
        SaldarDiario(m_baseDeDatos, noSePuede);
        // A missing database is no file any program can hold.
        if (!QFileInfo(m_baseDeDatos).isFile()) break;
        auto bloqueo = std::make_unique<DbConnection>(QStringLiteral("RestaurarBloqueo"));
        if (bloqueo->BloquearArchivo(m_baseDeDatos)) m_bloqueo = std::move(bloqueo);
        // A writer that worked between the settling and the lock may have left a journal of its
        // own kind (kept or emptied rather than deleted): it must not go with the name.
        if (!HayDiario(m_baseDeDatos)) break;
        m_bloqueo.reset();
        if (intento == 2) throw DiarioPendiente(m_baseDeDatos, noSePuede);
    }
    m_bloqueada = true;
}

void Restauracion::Sustituir() {
    if (m_extraido.isEmpty()) throw VbError(ErrNum::InvalidCall);
    const QString noSePuede = QStringLiteral("No se puede sustituir la base de datos '") + m_baseDeDatos + QStringLiteral("': ");
    if (!Sincronizar(m_extraido, false)) throw VbError(ErrNum::PathFileAccess, noSePuede + ErrorDelSistema(m_baseDeDatos, kLaBase));
    // The database holds the household's books and the users' password hashes: only its owner
    // reads it, as the program's other files, whatever the file it replaces allowed.
    QFile::setPermissions(m_extraido, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto otra = [&] {
        return VbError(ErrNum::PathFileAccess, QStringLiteral("La base de datos '") + m_baseDeDatos +
                                                   QStringLiteral("' no contiene lo que contenía la copia de seguridad '") + m_archivo +
                                                   QStringLiteral("'. Vuelva a restaurarla."));
    };
    // Nothing but this restore writes in its work folder; a file changed there since its check is
    // not put in place.
    if (m_estado.isEmpty() || CierreLimpio::Estado(m_extraido) != m_estado) throw otra();
    // Whatever way the swap ends, the lock goes with it.
    struct Soltar {
        Restauracion& r;
        ~Soltar() {
            r.m_bloqueo.reset();
            r.m_bloqueada = false;
        }
    } soltar{*this};
    Bloquear();
    // Kept under the lock, so that what is kept is what the swap replaces.
    const QString conservado = m_conservar && QFileInfo(m_baseDeDatos).isFile() ? GuardarAparte(m_baseDeDatos, noSePuede) : QString();
    if (::rename(QFile::encodeName(m_extraido).constData(), QFile::encodeName(m_baseDeDatos).constData()) != 0) {
        const VbError error(ErrNum::PathFileAccess, noSePuede + ErrorDelSistema(m_baseDeDatos, kLaBase));
        if (!conservado.isEmpty()) QFile::remove(conservado);
        throw error;
    }
    m_conservado = conservado;
    m_extraido.clear();
    m_sustituida = true;
    Sincronizar(QFileInfo(m_baseDeDatos).absolutePath(), true);
    m_bloqueo.reset();
    // Read once as any opening reads it (a journal found now would be played here), the file
    // must still be the one checked: the rename kept its device and inode, and any write since
    // (a journal played into it) would show in its size, modification time or change counter.
    // Comparing that state costs no read of the file, where a hash of it cost two.
    {
        SqliteHandle c;
        if (OpenSqlite(QFile::encodeName(m_baseDeDatos).constData(), SQLITE_OPEN_READWRITE, c) == SQLITE_OK)
            sqlite3_exec(c.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (CierreLimpio::Estado(m_baseDeDatos) != m_estado) throw otra();
}

}  // namespace CopiaSeguridad
