#include "DbOpening.h"

#include "CierreLimpio.h"
#include "DbConnection.h"
#include "EsperaBloqueo.h"
#include "MotivoDelSistema.h"
#include "RegularFile.h"
#include "Schema.h"
#include "SqliteResult.h"
#include "UnaPasada.h"
#include "VbError.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

QString nativa(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

// ---- The engine's handle ----------------------------------------------------------------------

// The file is opened for reading and writing, and made only when asked to: a missing file is never
// created behind the user's back. The engine falls back to reading alone a file it may not write
// (its writes are then refused as a read-only file's). The handle is the connection's alone, used
// by one thread at a time.
QString DbOpening::openHandle(const QFileInfo& fi, bool create) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    SqliteHandle handle;
    const int rc = OpenSqlite(QFile::encodeName(fi.absoluteFilePath()).constData(), flags, handle);
    // Without a handle the engine could not even start: no database of any kind can be used.
    if (!handle)
        throw VbError(ErrNum::ProviderMissing, QStringLiteral("No se puede iniciar el motor de bases de datos SQLite (código ") +
                                                   QString::number(rc) + QStringLiteral(")."));
    if (rc != SQLITE_OK)
        throw VbError(ErrNum::ProviderError, QStringLiteral("No se puede abrir el archivo ") + nativa(fi.filePath()) + QLatin1Char('.'));
    const QString ruta = fi.absoluteFilePath();
    m_db.Adoptar(std::move(handle), ruta);
    m_archivo = identidad(ruta);
    return ruta;
}

// The file a path names, as the system knows it (its device and number): a file put in another's
// place under the same path is another file.
QPair<quint64, quint64> DbOpening::identidad(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

// How the program's connection works on its file, on every handle it opens for it once the file is
// known to be one it may use.
QList<QByteArray> DbOpening::ajustes() {
    return {
        QByteArrayLiteral("PRAGMA journal_mode = DELETE"),
        // A cache that holds a household's whole journal and its indexes keeps bulk postings fast
        // (work that passes over the file once uses the engine's default one: UnaPasada).
        QByteArray(UnaPasada::kCacheConexion),
        // No part of the file is memory-mapped: a read error on a mapped page (a failing or removed
        // disk) would reach the program as a signal that ends it, where a read through the engine
        // is an error the user is told of in Spanish, and the program goes on.
        QByteArrayLiteral("PRAGMA mmap_size = 0"),
        // Work tables of the connection (the journal's) stay in memory: they never touch a file.
        QByteArrayLiteral("PRAGMA temp_store = MEMORY"),
    };
}

// The engine opened for reading only a file it could not write at the opening (the user is told,
// at the first write, to give the permission and try again). Asked for a write, the connection
// tries the file again for reading and writing, and goes on with that handle when it has it: the
// same file (not one another program put in its place), between operations (no transaction open,
// no work table of its own that the old handle would take with it), never damaged.
bool DbOpening::Reabrir() {
    if (!m_db.SoloLectura() || m_path.isEmpty() || m_db.TransactionDepth() != 0 || !sqlite3_get_autocommit(m_db.Handle()) || m_db.Danada())
        return false;
    if (identidad(m_path) != m_archivo) return false;
    if (m_db.Scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt() > 0) return false;
    // The new handle is set up before the connection takes it, and waits for another program's
    // lock meanwhile as the connection waits (the wait outlives the handle it serves).
    EsperaBloqueo espera(m_path);
    SqliteHandle nuevo;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    if (OpenSqlite(QFile::encodeName(m_path).constData(), flags, nuevo) != SQLITE_OK || sqlite3_db_readonly(nuevo.get(), "main") != 0)
        return false;
    espera.Instalar(nuevo.get());
    for (const QByteArray& ajuste : QList<QByteArray>{QByteArrayLiteral("PRAGMA foreign_keys = ON")} + ajustes())
        if (sqlite3_exec(nuevo.get(), ajuste.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    m_db.Adoptar(std::move(nuevo), m_path);
    return true;
}

void DbOpening::Close() {
    // Only a file left with nothing pending, and not found damaged, is noted as closed normally.
    const bool limpio = !m_path.isEmpty() && m_db.TransactionDepth() == 0 && m_db.IsOpen() && !m_db.Danada() && !m_archivoDeTrabajo;
    if (m_db.Danada() && !m_archivoDeTrabajo) CierreLimpio::Olvidar(m_path);
    m_db.Soltar();
    if (limpio) CierreLimpio::Anotar(m_path);
    m_path.clear();
}

// ---- Opening a file -----------------------------------------------------------------------------

void DbOpening::Open(const QString& path, bool create) {
    Close();
    m_versionNueva = 0;
    m_db.MarcarDanada(false);
    m_bloqueoAbandonado = false;
    m_nombresPendientes = false;
    if (create) {
        if (path.trimmed().isEmpty()) throw VbError(ErrNum::ProviderError, QStringLiteral("No se ha indicado ninguna base de datos."));
    } else {
        ComprobarRuta(path);
    }
    const QFileInfo fi(path);
    const QString ruta = openHandle(fi, create);
    try {
        m_db.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Nothing is written into a file before it is known to be ours, sound and of a version
        // this program knows.
        if (!create) {
            checkFile(ruta);
            CierreLimpio::Olvidar(ruta);
        }
        for (const QByteArray& ajuste : ajustes()) m_db.Execute(QString::fromLatin1(ajuste));
        if (create) {
            m_db.Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(DbConnection::FormatoNombres));
        } else {
            try {
                clearStaleJournal(ruta);
            } catch (const VbError&) {
                // A file the program cannot write is not used in the state it found it in.
                if (m_db.SoloLectura()) throw VbError(ErrNum::ProviderError, TextoSoloLectura(path));
                throw;
            }
        }
    } catch (const VbError& e) {
        Close();
        if (e.number() == ErrNum::ProviderError || e.number() == ErrNum::ProviderMissing) throw;
        if (e.number() == ErrNum::DatabaseLocked) {
            m_bloqueoAbandonado = true;
            throw VbError(ErrNum::ProviderError, EsperaBloqueo::TextoBloqueada(path));
        }
        // A file that cannot be opened for its disk is refused with the disk's reason.
        if (e.number() == ErrNum::DatabaseFull || e.number() == ErrNum::DatabaseReadOnly || e.number() == ErrNum::DatabaseDiskError)
            throw VbError(ErrNum::ProviderError, e.description());
        throw VbError(ErrNum::ProviderError, TextoNoVelmora(path) + QStringLiteral(" (") + e.description() + QLatin1Char(')'));
    }
    m_path = ruta;
}

void DbOpening::Create(const QString& path) {
    if (QFileInfo::exists(path)) throw VbError(ErrNum::FileExists);
    // The database holds the users' password hashes: made readable by its owner only (SQLite
    // gives its journal the same mode).
    {
        QFile nuevo(path);
        if (nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) nuevo.close();
    }
    try {
        Open(path, true);
    } catch (...) {
        if (QFileInfo(path).size() == 0) QFile::remove(path);
        throw;
    }
}

bool DbOpening::Lock(const QString& path) {
    Close();
    m_versionNueva = 0;
    m_db.MarcarDanada(false);
    // Its close is no normal close of the household's database: no note.
    m_archivoDeTrabajo = true;
    const QFileInfo fi(path);
    if (!fi.isFile()) throw VbError(ErrNum::ProviderError, fi.exists() ? TextoNoVelmora(path) : TextoFalta(path));
    const QString ruta = openHandle(fi, false);
    try {
        m_db.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const VbError& e) {
        Close();
        if (e.number() == ErrNum::DatabaseLocked) throw;
        // The engine does not take its first page for a database's: no SQLite program can hold it.
        return false;
    }
    m_path = ruta;
    return true;
}

void DbOpening::checkFile(const QString& path) {
    QVariant apuntes;
    try {
        apuntes = m_db.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='APUNTES' COLLATE NOCASE"));
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) throw;
        // An empty file or one of another program is not our database; a damaged header says so
        // itself (the connection marked the file damaged when the engine told it so).
        if (m_db.Danada()) throw;
        throw VbError(ErrNum::ProviderError, TextoNoVelmora(path));
    }
    if (apuntes.toInt() == 0) throw VbError(ErrNum::ProviderError, TextoNoVelmora(path));
    // A file with damaged pages is refused before anything is written. Every page is read once
    // unless the file is exactly as this program left it at its last normal close, or is a work
    // file its caller checks whole; then its header and schema (read above) and its length are
    // enough.
    m_comprobadoEntero = !m_archivoDeTrabajo && !CierreLimpio::SinCambios(path);
    if (m_comprobadoEntero) {
        const Recordset estado = m_db.Query(QStringLiteral("PRAGMA quick_check"));
        if (estado.RecordCount() != 1 || estado.Rows().first().value(0).toString() != QLatin1String("ok")) {
            m_db.MarcarDanada();
            throw VbError(ErrNum::ProviderError, SqliteResult::TextoDanada(path));
        }
    } else if (m_db.Scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
                   m_db.Scalar(QStringLiteral("PRAGMA page_size")).toLongLong() !=
               QFileInfo(path).size()) {
        m_db.MarcarDanada();
        throw VbError(ErrNum::ProviderError, SqliteResult::TextoDanada(path));
    }
    if (m_db.TableExists(QStringLiteral("VERSIONES"))) {
        const QVariant version =
            m_db.Scalar(QStringLiteral("SELECT max(VersionVER) FROM VERSIONES WHERE typeof(VersionVER) IN ('integer', 'real')"));
        if (version.isValid() && !version.isNull() && version.toDouble() >= Schema::CurrentVersion + 1) {
            m_versionNueva = qint64(version.toDouble());
            throw VbError(ErrNum::ProviderError, TextoVersionNueva(path, m_versionNueva));
        }
        // A version that is no number tells nothing of which upgrades the file has had: it is
        // not guessed at.
        const Schema::VersionDeclarada declarada = Schema::LeerVersion(m_db);
        if (declarada.estado == Schema::VersionDeclarada::Otra && !m_archivoDeTrabajo)
            throw VbError(ErrNum::ProviderError, TextoVersionIlegible(path, declarada.texto));
    }
}

// A process killed while it wrote (a compaction included) may leave a journal that the engine
// found not to be needed: it never reached the database, yet it can hold a good part of its
// pages. One write transaction, once every other writer is done, takes it away, as the engine
// does with the journal of each transaction.
void DbOpening::clearStaleJournal(const QString& ruta) {
    if (!QFileInfo::exists(ruta + QStringLiteral("-journal"))) return;
    DbTransaction t(m_db);
    m_db.Execute(QStringLiteral("PRAGMA user_version = ") +
                 QString::number(m_db.Scalar(QStringLiteral("PRAGMA user_version")).toLongLong()));
    t.Commit();
}

// ---- What the user reads of a file refused ------------------------------------------------------

void DbOpening::ComprobarRuta(const QString& path) {
    if (path.trimmed().isEmpty()) throw VbError(ErrNum::ProviderError, QStringLiteral("No se ha indicado ninguna base de datos."));
    // Each path is named for what it is: missing, a link the system cannot follow, a folder, a
    // device... A link that leads nowhere is a missing file.
    const auto noSePuedeUsar = [&](const QString& motivo) {
        return VbError(ErrNum::ProviderError, QStringLiteral("No se puede usar ") + nativa(path) + QStringLiteral(" como base de datos: ") +
                                                  motivo + QLatin1Char('.'));
    };
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ELOOP)
            throw noSePuedeUsar(QStringLiteral(
                "es un enlace simbólico que el sistema no puede seguir (demasiados enlaces seguidos, o enlaces que vuelven sobre sí "
                "mismos)"));
        throw VbError(ErrNum::ProviderError, TextoFalta(path));
    }
    if (const QString motivo = RegularFile::notRegularReason(path); !motivo.isEmpty()) throw noSePuedeUsar(motivo);
}

QString DbOpening::TextoFalta(const QString& path) {
    return QStringLiteral("No se encuentra el archivo de la base de datos ") + nativa(path) + QLatin1Char('.');
}

QString DbOpening::TextoNoVelmora(const QString& path) {
    return QStringLiteral("El archivo ") + nativa(path) + QStringLiteral(" no es una base de datos de Velmora.");
}

QString DbOpening::TextoSoloLectura(const QString& path) {
    const QString antes = QStringLiteral(
        ", y este programa tiene que escribir en ella antes de usarla (para poner al día sus índices o los nombres de sus "
        "cuentas y conceptos). ");
    // A read-only disk takes no permission: the system says which it is.
    if (MotivoDelSistema::DeEscritura(MotivoDelSistema::AlEscribir(path)) == MotivoDelSistema::Clase::DiscoSoloLectura)
        return QStringLiteral("La base de datos ") + nativa(path) + QStringLiteral(" está en un disco de solo lectura") + antes +
               QStringLiteral("Vuelva a montar ese disco con permiso de escritura, o indique otra base de datos.");
    return QStringLiteral("La base de datos ") + nativa(path) + QStringLiteral(" es de solo lectura") + antes +
           QStringLiteral("Dé permiso de escritura al archivo y a su carpeta, o indique otra base de datos.");
}

QString DbOpening::TextoVersionNueva(const QString& path, qint64 version) {
    return QStringLiteral("La base de datos ") + nativa(path) +
           QStringLiteral(" es de una versión de Velmora más reciente que esta (versión ") + QString::number(version) +
           QStringLiteral(" de la base de datos; este programa conoce hasta la ") + QString::number(Schema::CurrentVersion) +
           QStringLiteral("). Ábrala con esa versión de Velmora.");
}

QString DbOpening::TextoVersionIlegible(const QString& path, const QString& valor) {
    return QStringLiteral("La base de datos ") + nativa(path) + QStringLiteral(" no dice de qué versión es (su tabla VERSIONES guarda ") +
           valor +
           QStringLiteral(
               " en lugar de un número), y Velmora no sabe qué le falta ni qué puede hacer en ella. Restaure su última copia "
               "de seguridad o indique otra base de datos.");
}
