#include "DbOpening.h"

#include "CierreLimpio.h"
#include "DbConnection.h"
#include "RegularFile.h"
#include "Schema.h"
#include "SqlFunctions.h"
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
void DbOpening::openHandle(DbConnection& db, const QFileInfo& fi, bool create) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    SqliteHandle handle;
    const int rc = OpenSqlite(QFile::encodeName(fi.absoluteFilePath()).constData(), flags, handle);
    // Without a handle the engine could not even start: no database of any kind can be used.
    if (!handle)
        throw VbError(ErrNum::ProviderMissing, QStringLiteral("No se puede iniciar el motor de bases de datos SQLite (código ") +
                                                   QString::number(rc) + QStringLiteral(")."));
    if (rc != SQLITE_OK)
        throw VbError(ErrNum::ProviderError, QStringLiteral("No se puede abrir el archivo ") + nativa(fi.filePath()) + QLatin1Char('.'));
    sqlite3* h = handle.get();
    sqlite3_extended_result_codes(h, 1);
    db.m_espera.Ruta(fi.absoluteFilePath());
    db.m_espera.Instalar(h);
    SqlFunctions::InstalarSuma(h);
    db.m_handle = std::move(handle);
    db.m_opening = fi.absoluteFilePath();
    db.m_archivo = identidad(db.m_opening);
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
bool DbOpening::Reabrir(DbConnection& db) {
    if (!db.SoloLectura() || db.m_path.isEmpty() || db.m_depth != 0 || !sqlite3_get_autocommit(db.m_handle.get()) || db.m_danada)
        return false;
    if (identidad(db.m_path) != db.m_archivo) return false;
    if (db.Scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt() > 0) return false;
    SqliteHandle nuevo;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    if (OpenSqlite(QFile::encodeName(db.m_path).constData(), flags, nuevo) != SQLITE_OK || sqlite3_db_readonly(nuevo.get(), "main") != 0)
        return false;
    sqlite3* h = nuevo.get();
    sqlite3_extended_result_codes(h, 1);
    db.m_espera.Instalar(h);
    for (const QByteArray& ajuste : QList<QByteArray>{QByteArrayLiteral("PRAGMA foreign_keys = ON")} + ajustes())
        if (sqlite3_exec(h, ajuste.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    SqlFunctions::InstalarSuma(h);
    // The statements first: they belong to the old handle.
    db.m_statements.Vaciar();
    db.m_handle = std::move(nuevo);
    return true;
}

void DbOpening::Close(DbConnection& db) {
    // Only a file left with nothing pending, and not found damaged, is noted as closed normally.
    const bool limpio = !db.m_path.isEmpty() && db.m_depth == 0 && db.IsOpen() && !db.m_danada && !db.m_archivoDeTrabajo;
    if (db.m_danada && !db.m_archivoDeTrabajo) CierreLimpio::Olvidar(db.m_path);
    // The statements first: a statement left alive would keep the file open.
    db.m_statements.Vaciar();
    db.m_handle.reset();
    db.m_depth = 0;
    if (limpio) CierreLimpio::Anotar(db.m_path);
    db.m_path.clear();
}

// ---- Opening a file -----------------------------------------------------------------------------

void DbOpening::Open(DbConnection& db, const QString& path, bool create) {
    Close(db);
    db.m_versionNueva = 0;
    db.m_danada = false;
    db.m_bloqueoAbandonado = false;
    db.m_nombresPendientes = false;
    if (create) {
        if (path.trimmed().isEmpty()) throw VbError(ErrNum::ProviderError, QStringLiteral("No se ha indicado ninguna base de datos."));
    } else {
        ComprobarRuta(path);
    }
    const QFileInfo fi(path);
    openHandle(db, fi, create);
    try {
        db.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Nothing is written into a file before it is known to be ours, sound and of a version
        // this program knows.
        if (!create) {
            checkFile(db);
            CierreLimpio::Olvidar(db.m_opening);
        }
        for (const QByteArray& ajuste : ajustes()) db.Execute(QString::fromLatin1(ajuste));
        if (create) {
            db.Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(DbConnection::FormatoNombres));
        } else {
            try {
                clearStaleJournal(db);
            } catch (const VbError&) {
                // A file the program cannot write is not used in the state it found it in.
                if (db.SoloLectura()) throw VbError(ErrNum::ProviderError, TextoSoloLectura(path));
                throw;
            }
        }
    } catch (const VbError& e) {
        Close(db);
        db.m_opening.clear();
        if (e.number() == ErrNum::ProviderError || e.number() == ErrNum::ProviderMissing) throw;
        if (e.number() == ErrNum::DatabaseLocked) {
            db.m_bloqueoAbandonado = true;
            throw VbError(ErrNum::ProviderError, EsperaBloqueo::TextoBloqueada(path));
        }
        // A file that cannot be opened for its disk is refused with the disk's reason.
        if (e.number() == ErrNum::DatabaseFull || e.number() == ErrNum::DatabaseReadOnly || e.number() == ErrNum::DatabaseDiskError)
            throw VbError(ErrNum::ProviderError, e.description());
        throw VbError(ErrNum::ProviderError, TextoNoVelmora(path) + QStringLiteral(" (") + e.description() + QLatin1Char(')'));
    }
    db.m_path = db.m_opening;
    db.m_opening.clear();
}

void DbOpening::Create(DbConnection& db, const QString& path) {
    if (QFileInfo::exists(path)) throw VbError(ErrNum::FileExists);
    // The database holds the users' password hashes: made readable by its owner only (SQLite
    // gives its journal the same mode).
    {
        QFile nuevo(path);
        if (nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) nuevo.close();
    }
    try {
        Open(db, path, true);
    } catch (...) {
        if (QFileInfo(path).size() == 0) QFile::remove(path);
        throw;
    }
}

bool DbOpening::Lock(DbConnection& db, const QString& path) {
    Close(db);
    db.m_versionNueva = 0;
    db.m_danada = false;
    // Its close is no normal close of the household's database: no note.
    db.m_archivoDeTrabajo = true;
    const QFileInfo fi(path);
    if (!fi.isFile()) throw VbError(ErrNum::ProviderError, fi.exists() ? TextoNoVelmora(path) : TextoFalta(path));
    openHandle(db, fi, false);
    try {
        db.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const VbError& e) {
        Close(db);
        db.m_opening.clear();
        if (e.number() == ErrNum::DatabaseLocked) throw;
        // The engine does not take its first page for a database's: no SQLite program can hold it.
        return false;
    }
    db.m_path = db.m_opening;
    db.m_opening.clear();
    return true;
}

void DbOpening::checkFile(DbConnection& db) {
    const QString path = db.m_opening;
    QVariant apuntes;
    try {
        apuntes = db.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='APUNTES' COLLATE NOCASE"));
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) throw;
        // An empty file or one of another program is not our database; a damaged header says so
        // itself (the connection marked the file damaged when the engine told it so).
        if (db.Danada()) throw;
        throw VbError(ErrNum::ProviderError, TextoNoVelmora(path));
    }
    if (apuntes.toInt() == 0) throw VbError(ErrNum::ProviderError, TextoNoVelmora(path));
    // A file with damaged pages is refused before anything is written. Every page is read once
    // unless the file is exactly as this program left it at its last normal close, or is a work
    // file its caller checks whole; then its header and schema (read above) and its length are
    // enough.
    db.m_comprobadoEntero = !db.m_archivoDeTrabajo && !CierreLimpio::SinCambios(db.m_opening);
    if (db.m_comprobadoEntero) {
        const Recordset estado = db.Query(QStringLiteral("PRAGMA quick_check"));
        if (estado.RecordCount() != 1 || estado.Rows().first().value(0).toString() != QLatin1String("ok")) {
            db.m_danada = true;
            throw VbError(ErrNum::ProviderError, SqliteResult::TextoDanada(path));
        }
    } else if (db.Scalar(QStringLiteral("PRAGMA page_count")).toLongLong() * db.Scalar(QStringLiteral("PRAGMA page_size")).toLongLong() !=
               QFileInfo(db.m_opening).size()) {
        db.m_danada = true;
        throw VbError(ErrNum::ProviderError, SqliteResult::TextoDanada(path));
    }
    if (db.TableExists(QStringLiteral("VERSIONES"))) {
        const QVariant version =
            db.Scalar(QStringLiteral("SELECT max(VersionVER) FROM VERSIONES WHERE typeof(VersionVER) IN ('integer', 'real')"));
        if (version.isValid() && !version.isNull() && version.toDouble() >= Schema::CurrentVersion + 1) {
            db.m_versionNueva = qint64(version.toDouble());
            throw VbError(ErrNum::ProviderError, TextoVersionNueva(path, db.m_versionNueva));
        }
        // A version that is no number tells nothing of which upgrades the file has had: it is
        // not guessed at.
        const Schema::VersionDeclarada declarada = Schema::LeerVersion(db);
        if (declarada.estado == Schema::VersionDeclarada::Otra && !db.m_archivoDeTrabajo)
            throw VbError(ErrNum::ProviderError, TextoVersionIlegible(path, declarada.texto));
    }
}

// A process killed while it wrote (a compaction included) may leave a journal that the engine
// found not to be needed: it never reached the database, yet it can hold a good part of its
// pages. One write transaction, once every other writer is done, takes it away, as the engine
// does with the journal of each transaction.
void DbOpening::clearStaleJournal(DbConnection& db) {
    if (!QFileInfo::exists(db.m_opening + QStringLiteral("-journal"))) return;
    DbTransaction t(db);
    db.Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(db.Scalar(QStringLiteral("PRAGMA user_version")).toLongLong()));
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
    return QStringLiteral("La base de datos ") + nativa(path) +
           QStringLiteral(
               " es de solo lectura, y este programa tiene que escribir en ella antes de usarla (para poner al día sus índices "
               "o los nombres de sus cuentas y conceptos). Dé permiso de escritura al archivo y a su carpeta, o indique otra "
               "base de datos.");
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
