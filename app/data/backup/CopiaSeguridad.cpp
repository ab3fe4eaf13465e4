#include "CopiaSeguridad.h"

#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "VbError.h"
#include "ZipEntries.h"
#include "cUnzip.h"
#include "cZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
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

}  // namespace

void Crear(DbConnection& db, const QString& archivo, const QString& nombreEntrada) {
    if (!db.IsOpen()) throw VbError(ErrNum::ObjectClosed);
    // What is not committed is not in the file: a backup is taken between writes, never within one.
    if (db.TransactionDepth() > 0) throw VbError(ErrNum::InvalidCall);
    // Written over the database itself, the archive would take the place of the household's data.
    const QFileInfo destino(archivo);
    if (destino.exists() && destino.canonicalFilePath() == QFileInfo(db.Path()).canonicalFilePath())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede guardar la copia de seguridad en '") + archivo +
                                                  QStringLiteral("': es la propia base de datos."));
    QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/velmora-copia-XXXXXX"));
    if (!carpeta.isValid())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede crear una carpeta temporal: ") + carpeta.errorString());
    const QString instantanea = carpeta.filePath(nombreEntrada);
    Instantanea(db.Path(), instantanea);
    cZip zip;
    zip.ZipFile(archivo);
    zip.AddFileSpec(instantanea);
    zip.AllowAppend(false);
    zip.Zip();
}

Restauracion::Restauracion(const QString& archivo, const QString& baseDeDatos)
    : m_baseDeDatos(QFileInfo(baseDeDatos).absoluteFilePath()) {
    const QString nombre = QFileInfo(m_baseDeDatos).fileName();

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

    // Extracted beside the database, so that it takes the database's place by a rename within
    // one disk.
    m_carpeta = std::make_unique<QTemporaryDir>(QFileInfo(m_baseDeDatos).absolutePath() + QStringLiteral("/.velmora-restaurar-XXXXXX"));
    if (!m_carpeta->isValid())
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede escribir en la carpeta de la base de datos '") +
                                                  QFileInfo(m_baseDeDatos).absolutePath() + QStringLiteral("': ") +
                                                  m_carpeta->errorString());
    cUnzip unzip;
    unzip.ZipFile(archivo);
    unzip.UnzipFolder(m_carpeta->path());
    unzip.OverwriteExisting(true);
    unzip.MessageLevel(euzNoMessages);
    unzip.Unzip();
    m_extraido = m_carpeta->filePath(entrada.name);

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
    } catch (const VbError& e) {
        if (e.number() == ErrNum::InvalidFileFormat) throw;
        // Open's own words would name the hidden extraction folder.
        if (comprobacion.VersionNuevaRechazada() > 0) throw NoEsCopia(archivo, versionNueva(comprobacion.VersionNuevaRechazada()));
        throw NoEsCopia(archivo, danada + QStringLiteral(": ") + e.description());
    }
}

Restauracion::~Restauracion() = default;

void Restauracion::Sustituir() {
    if (m_extraido.isEmpty()) throw VbError(ErrNum::InvalidCall);
    const QString noSePuede = QStringLiteral("No se puede sustituir la base de datos '") + m_baseDeDatos + QStringLiteral("': ");
    if (!Sincronizar(m_extraido, false)) throw VbError(ErrNum::PathFileAccess, noSePuede + ErrorDelSistema());
    if (QFileInfo::exists(m_baseDeDatos)) QFile::setPermissions(m_extraido, QFile::permissions(m_baseDeDatos));
    if (::rename(QFile::encodeName(m_extraido).constData(), QFile::encodeName(m_baseDeDatos).constData()) != 0)
        throw VbError(ErrNum::PathFileAccess, noSePuede + ErrorDelSistema());
    m_extraido.clear();
    Sincronizar(QFileInfo(m_baseDeDatos).absolutePath(), true);
}

}  // namespace CopiaSeguridad
