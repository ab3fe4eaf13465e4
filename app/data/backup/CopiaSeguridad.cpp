#include "CopiaSeguridad.h"

#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "VbError.h"
#include "ZipEntries.h"
#include "cUnzip.h"
#include "cZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace CopiaSeguridad {

namespace {

VbError NoEsCopia(const QString& archivo, const QString& motivo) {
    return VbError(ErrNum::InvalidFileFormat,
                   QStringLiteral("El archivo '") + archivo + QStringLiteral("' no es una copia de seguridad válida: ") + motivo);
}

QString versionNueva(qint64 version) {
    return QStringLiteral("su base de datos es de una versión de Velmora más moderna que ésta (versión %1).").arg(version);
}

QString ErrorDelSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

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
// stays open.
void Instantanea(const QString& origen, const QString& destino) {
    sqlite3* fuente = nullptr;
    sqlite3* copia = nullptr;
    const auto cerrar = [&] {
        sqlite3_close(fuente);
        sqlite3_close(copia);
    };
    const auto fallo = [&](sqlite3* conexion) {
        const VbError error(ErrNum::ProviderError, QStringLiteral("No se puede copiar la base de datos: ") +
                                                     QString::fromUtf8(conexion ? sqlite3_errmsg(conexion) : "sin memoria"));
        cerrar();
        return error;
    };
    if (sqlite3_open_v2(QFile::encodeName(origen).constData(), &fuente, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) throw fallo(fuente);
    sqlite3_busy_timeout(fuente, 5000);
    if (sqlite3_open_v2(QFile::encodeName(destino).constData(), &copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw fallo(copia);
    // A file of our own that is zipped and thrown away: no journal, no waiting for the disk.
    sqlite3_exec(copia, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* paso = sqlite3_backup_init(copia, "main", fuente, "main");
    if (!paso) throw fallo(copia);
    const int resultado = sqlite3_backup_step(paso, -1);
    sqlite3_backup_finish(paso);
    if (resultado != SQLITE_DONE) throw fallo(copia);
    cerrar();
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

QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) return {};
    return hash.result();
}

// A journal (or write-ahead log) left beside the database by a writer that died belongs to the
// old file: a rename would hand it to the restored one, whose next opening would play the old
// pages into it. SQLite settles it on the old file first (a hot journal is rolled back when the
// file is read; a write transaction removes a stale one); one that stays refuses the restore.
void SaldarDiario(const QString& base, const QString& noSePuede) {
    const QString diario = base + QStringLiteral("-journal"), registro = base + QStringLiteral("-wal");
    if (!QFileInfo::exists(diario) && !QFileInfo::exists(registro)) return;
    if (QFileInfo::exists(base)) {
        sqlite3* c = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(base).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(c, 5000);
            sqlite3_stmt* st = nullptr;
            int version = 0;
            if (sqlite3_prepare_v2(c, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                version = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            const QByteArray escribir = "PRAGMA journal_mode = DELETE; BEGIN IMMEDIATE; PRAGMA user_version = " +
                                        QByteArray::number(version) + "; COMMIT";
            sqlite3_exec(c, escribir.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(c);
    }
    if (QFileInfo::exists(diario) || QFileInfo::exists(registro))
        throw VbError(ErrNum::PathFileAccess,
                      noSePuede + QStringLiteral("tiene un diario de escritura pendiente (") +
                          QFileInfo(QFileInfo::exists(diario) ? diario : registro).fileName() +
                          QStringLiteral(") que no se ha podido cerrar. Cierre cualquier otro programa que la use y vuelva a intentarlo."));
}

}  // namespace

void LimpiarRestos(const QString& baseDeDatos) {
    try {
        LimpiarCarpeta(QFileInfo(baseDeDatos).absolutePath(), kRestaurar);
        LimpiarCopias(QString());
    } catch (...) {
    }
}

void Crear(DbConnection& db, const QString& archivo, const QString& nombreEntrada) {
    if (!db.IsOpen()) throw VbError(ErrNum::ObjectClosed);
    // What is not committed is not in the file: a backup is taken between writes, never within one.
    if (db.TransactionDepth() > 0) throw VbError(ErrNum::InvalidCall);
    // Written over the database itself, the archive would take the place of the household's data.
    const QFileInfo destino(archivo);
    if (destino.exists() && destino.canonicalFilePath() == QFileInfo(db.Path()).canonicalFilePath())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede guardar la copia de seguridad en '") + archivo +
                                                  QStringLiteral("': es la propia base de datos."));
    const QString carpetaDestino = destino.absolutePath();
    LimpiarCopias(carpetaDestino);
    QTemporaryDir carpeta(QDir::tempPath() + QLatin1Char('/') + DeEsteProceso(kInstantanea));
    if (!carpeta.isValid())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede crear una carpeta temporal: ") + carpeta.errorString());
    // The archive is made under a name of the program's own beside its target and renamed over
    // it once whole; the snapshot folder says where, so that what a kill leaves can be found.
    QFile destinoTemporal(carpeta.filePath(kDestino));
    if (!destinoTemporal.open(QIODevice::WriteOnly) || destinoTemporal.write(carpetaDestino.toUtf8()) < 0 || !destinoTemporal.flush())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede escribir en la carpeta temporal: ") + destinoTemporal.errorString());
    destinoTemporal.close();
    const QString instantanea = carpeta.filePath(nombreEntrada);
    Instantanea(db.Path(), instantanea);
    const QString noSePuede = QStringLiteral("No se puede guardar la copia de seguridad en '") + archivo + QStringLiteral("': ");
    QString temporal;
    {
        QTemporaryFile f(carpetaDestino + QLatin1Char('/') + DeEsteProceso(kArchivoAMedias));
        f.setAutoRemove(false);
        if (!QFileInfo(carpetaDestino).isDir() || !f.open()) throw VbError(ErrNum::PathFileAccess, noSePuede + f.errorString());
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
        throw VbError(e.number(), QString(e.description()).replace(temporal, archivo));
    }
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(archivo).constData()) != 0) {
        const QString motivo = ErrorDelSistema();
        QFile::remove(temporal);
        throw VbError(ErrNum::PathFileAccess, noSePuede + motivo);
    }
}

Restauracion::Restauracion(const QString& archivo, const QString& baseDeDatos)
    : m_archivo(archivo), m_baseDeDatos(QFileInfo(baseDeDatos).absoluteFilePath()) {
    const QString nombre = QFileInfo(m_baseDeDatos).fileName();
    LimpiarRestos(m_baseDeDatos);

    // What the archive holds, read from its directory before anything is written.
    const QList<ZipEntry> entradas = ZipEntries::List(archivo);
    if (entradas.size() != 1)
        throw NoEsCopia(archivo, QStringLiteral("debe contener un único archivo, la base de datos '") + nombre +
                                     QStringLiteral("', y contiene %1.").arg(entradas.size()));
    const ZipEntry& entrada = entradas.first();
    if (ZipEntries::UnsafeName(entrada.name) || entrada.name.contains(QLatin1Char('/')) || entrada.name.contains(QLatin1Char('\\')) ||
        entrada.name.compare(nombre, Qt::CaseInsensitive) != 0)
        throw NoEsCopia(archivo, QStringLiteral("contiene '") + entrada.name + QStringLiteral("' en lugar de la base de datos '") +
                                     nombre + QStringLiteral("'."));
    if (entrada.kind != ZipEntry::File)
        throw NoEsCopia(archivo, QStringLiteral("'") + entrada.name + QStringLiteral("' no es un archivo normal."));
    if (entrada.encrypted) throw NoEsCopia(archivo, QStringLiteral("la base de datos está cifrada."));
    // What the archive declares, before a byte is written: a household's database is far smaller.
    if (entrada.size > TamanoMaximo)
        throw NoEsCopia(archivo, QStringLiteral("la base de datos que contiene ocuparía %1 MB, más de lo que puede ocupar una base de datos de Velmora.")
                                     .arg(entrada.size >> 20));
    const QString carpetaBase = QFileInfo(m_baseDeDatos).absolutePath();
    const QStorageInfo disco(carpetaBase);
    if (disco.isValid() && disco.bytesAvailable() >= 0 && entrada.size > quint64(disco.bytesAvailable()))
        throw VbError(ErrNum::DiskFull, QStringLiteral("No se puede restaurar la copia de seguridad '") + archivo +
                                            QStringLiteral("': su base de datos ocupa %1 MB y en la carpeta '").arg((entrada.size + (1 << 20) - 1) >> 20) +
                                            carpetaBase + QStringLiteral("' solo quedan %1 MB libres.").arg(disco.bytesAvailable() >> 20));

    // Extracted beside the database, so that it takes the database's place by a rename within
    // one disk.
    m_carpeta = std::make_unique<QTemporaryDir>(carpetaBase + QLatin1Char('/') + DeEsteProceso(kRestaurar));
    if (!m_carpeta->isValid())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede escribir en la carpeta de la base de datos '") + carpetaBase +
                                                  QStringLiteral("': ") + m_carpeta->errorString());
    m_extraido = m_carpeta->filePath(entrada.name);
    // The work folder is the program's business: the user reads the archive's name and the
    // database's folder.
    const auto sinCarpeta = [&](const QString& texto) {
        return QString(texto)
            .replace(QDir::toNativeSeparators(m_extraido), entrada.name)
            .replace(m_extraido, entrada.name)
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
            throw VbError(ErrNum::DiskFull, QStringLiteral("No se ha podido escribir la base de datos de la copia de seguridad '") + archivo +
                                                QStringLiteral("' en la carpeta '") + carpetaBase + QStringLiteral("': ") +
                                                sinCarpeta(e.description()).section(QStringLiteral("': "), 1));
        throw NoEsCopia(archivo, QStringLiteral("no se puede extraer: ") + sinCarpeta(e.description()).section(QStringLiteral("': "), 1));
    }

    // The extracted file must be a sound database of this program, at a version it can open.
    const QString danada = QStringLiteral("la base de datos que contiene no es de Velmora o está dañada");
    QFile archivoExtraido(m_extraido);
    if (!archivoExtraido.open(QIODevice::ReadOnly) || archivoExtraido.read(16) != QByteArray("SQLite format 3\0", 16))
        throw NoEsCopia(archivo, danada + QLatin1Char('.'));
    archivoExtraido.close();
    DbConnection comprobacion(QStringLiteral("RestaurarComprobacion"));
    try {
        comprobacion.Open(m_extraido);
        const QString estado = comprobacion.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (estado != QLatin1String("ok")) throw NoEsCopia(archivo, danada + QStringLiteral(" (") + estado + QStringLiteral(")."));
        if (comprobacion.TableExists(QStringLiteral("VERSIONES"))) {
            const QVariant valor = comprobacion.Scalar(QStringLiteral("SELECT VersionVER FROM VERSIONES"));
            bool numero = true;
            m_version = valor.isNull() ? 0 : valor.toInt(&numero);
            if (!numero || m_version < 0)
                throw NoEsCopia(archivo, QStringLiteral("la versión de su base de datos no se entiende."));
            if (m_version > Schema::CurrentVersion) throw NoEsCopia(archivo, versionNueva(m_version));
        }
        const QStringList ajenos = Schema::ObjetosAjenos(comprobacion);
        if (!ajenos.isEmpty())
            throw NoEsCopia(archivo, QStringLiteral("su base de datos contiene lo que Velmora nunca crea: ") +
                                         ajenos.join(QStringLiteral(", ")) + QLatin1Char('.'));
    } catch (const VbError& e) {
        if (e.number() == ErrNum::InvalidFileFormat) throw;
        // Open's own words would name the hidden extraction folder.
        if (comprobacion.VersionNuevaRechazada() > 0) throw NoEsCopia(archivo, versionNueva(comprobacion.VersionNuevaRechazada()));
        throw NoEsCopia(archivo, danada + QStringLiteral(": ") + sinCarpeta(e.description()));
    }
}

Restauracion::~Restauracion() = default;

void Restauracion::Sustituir() {
    if (m_extraido.isEmpty()) throw VbError(ErrNum::InvalidCall);
    const QString noSePuede = QStringLiteral("No se puede sustituir la base de datos '") + m_baseDeDatos + QStringLiteral("': ");
    if (!Sincronizar(m_extraido, false)) throw VbError(ErrNum::PathFileAccess, noSePuede + ErrorDelSistema());
    // The database holds the users' password hashes: only its owner reads it.
    QFile::setPermissions(m_extraido, QFileInfo::exists(m_baseDeDatos) ? QFile::permissions(m_baseDeDatos)
                                                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray huella = Huella(m_extraido);
    SaldarDiario(m_baseDeDatos, noSePuede);
    if (::rename(QFile::encodeName(m_extraido).constData(), QFile::encodeName(m_baseDeDatos).constData()) != 0)
        throw VbError(ErrNum::PathFileAccess, noSePuede + ErrorDelSistema());
    m_extraido.clear();
    m_sustituida = true;
    Sincronizar(QFileInfo(m_baseDeDatos).absolutePath(), true);
    // Read once as any opening reads it (a journal found now would be played here), the file
    // must still be the archive's.
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(m_baseDeDatos).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(c);
    if (huella.isEmpty() || Huella(m_baseDeDatos) != huella)
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("La base de datos '") + m_baseDeDatos +
                                                  QStringLiteral("' no contiene lo que contenía la copia de seguridad '") + m_archivo +
                                                  QStringLiteral("'. Vuelva a restaurarla."));
}

}  // namespace CopiaSeguridad
