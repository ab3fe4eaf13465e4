#include "DbOpening.h"

#include "CierreLimpio.h"
#include "DataRules.h"
#include "DbConnection.h"
#include "RegularFile.h"
#include "Schema.h"
#include "SqlFunctions.h"
#include "SqliteResult.h"
#include "VbError.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace {

QString nativa(const QString& path) { return QDir::toNativeSeparators(path); }

// Every name of an account or a concept, the accounts and concepts first, so that their relations
// carry a new name to the rows that spell it as they do; the rows that name them follow.
const char* const kNombres[][2] = {
    {"CONCEPTOS", "CodigoCON"},       {"CUENTAS", "NombreCUE"}, {"APUNTES", "ConceptoAPU"},     {"APUNTES", "CuentaAPU"},
    {"APUPER", "ConceptoAPP"},        {"APUPER", "CuentaAPP"},  {"PRESUPUESTO", "ConceptoPRE"}, {"CONCEPTOSLINEAS", "ConceptoCONL"},
    {"CONCEPTOSLINEAS", "CuentaCONL"}};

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
    db.m_aplazarNombres = false;
    db.m_nombresPendientes = false;
    db.m_nombresRepetidos.clear();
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
        db.Execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        // A cache that holds a household's whole journal and its indexes keeps bulk postings fast
        // (work that passes over the file once uses the engine's default one: UnaPasada).
        db.Execute(QString::fromLatin1(DbConnection::kCacheConexion));
        // No part of the file is memory-mapped: a read error on a mapped page (a failing or removed
        // disk) would reach the program as a signal that ends it, where a read through the engine
        // is an error the user is told of in Spanish, and the program goes on.
        db.Execute(QStringLiteral("PRAGMA mmap_size = 0"));
        // Work tables of the connection (the journal's) stay in memory: they never touch a file.
        db.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        if (create) {
            db.Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(DbConnection::FormatoNombres));
        } else {
            try {
                rebuildNameIndexes(db);
                clearStaleJournal(db);
            } catch (const VbError&) {
                // A file the program cannot write is not used in the state it found it in.
                if (sqlite3_db_readonly(db.m_handle.get(), "main") == 1) throw VbError(ErrNum::ProviderError, TextoSoloLectura(path));
                throw;
            }
        }
    } catch (const VbError& e) {
        Close(db);
        db.m_opening.clear();
        if (e.number() == ErrNum::ProviderError || e.number() == ErrNum::ProviderMissing) throw;
        if (e.number() == ErrNum::DatabaseLocked) {
            db.m_bloqueoAbandonado = true;
            throw VbError(ErrNum::ProviderError, DbConnection::TextoBloqueada(path));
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
        // itself.
        if (e.description().startsWith(SqliteResult::TextoDanada(path))) throw;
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
        // The user will be asked about its upgrades: until then nothing is written into it. (A
        // restore's copy is the program's own work, and is made ready here.)
        db.m_aplazarNombres = !db.m_archivoDeTrabajo && Schema::VersionParaActualizar(declarada) < Schema::CurrentVersion;
    }
}

// ---- Names in their stored form -----------------------------------------------------------------

// Names of accounts and concepts are stored upper-cased (DataRules::NombreClave), so that SQLite's
// NOCASE, which folds ASCII only, finds every row of an account or a concept. A file may hold
// other names whatever it says of itself: one of an earlier build, which compared names by rules
// of its own; a backup, or a file another program wrote, that declares itself current. So every
// opening checks, whatever the file's mark: two accounts or two concepts whose names become one
// refuse the file, naming both (Schema::NombresRepetidos), and neither row is lost nor the file
// written; any other name not in its stored form, of an account or a concept or in a row that
// names one, is upper-cased with every row that names it (namesToStoredForm).
// Files of earlier builds of the program were indexed, besides, under a case-blind order of their
// own that other SQLite tools do not share; their indexes on names are made again, once, in
// SQLite's own (their marks: FormatoIndices and below). A file whose upgrades the user is about to
// be asked for is not written before the answer: its names are left to PonerNombresAlDia.
void DbOpening::rebuildNameIndexes(DbConnection& db) {
    const qint64 formato = db.Scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    const QString repetidos = Schema::NombresRepetidos(db);
    db.m_nombresRepetidos = repetidos;
    if (!repetidos.isEmpty())
        throw VbError(ErrNum::ProviderError, QStringLiteral("La base de datos ") + nativa(db.m_opening) + QLatin1Char(' ') + repetidos +
                                                 QStringLiteral(" Cambie el nombre de uno de ellos con la versión de Velmora que lo "
                                                                "creó, o indique otra base de datos."));
    bool pendiente = formato < DbConnection::FormatoNombres;
    for (const auto& [tabla, columna] : kNombres) {
        if (pendiente) break;
        pendiente = nombresFueraDeForma(db, QLatin1String(tabla), QLatin1String(columna));
    }
    db.m_nombresPendientes = pendiente;
    if (!pendiente) return;
    // Left for the answer to the upgrades' question; a file that could not take them then is no
    // file to go on with now.
    if (db.m_aplazarNombres && sqlite3_db_readonly(db.m_handle.get(), "main") != 1) return;
    namesToStoredForm(db);
}

// Whether a column that names accounts or concepts holds a name not in its stored form. A
// household's journal names its few accounts and concepts over and over: through an index that
// begins with the column each name is read once, one seek a name, so that the check costs next to
// nothing however long the journal; names that differ in the case of plain letters only
// ("Caja", "CAJA") are one name to SQLite's NOCASE and take one seek, and such a name counts as
// out of form whenever the one read is. A column without such an index (a small table, or a file
// of an earlier build) is read in one pass, every spelling once.
bool DbOpening::nombresFueraDeForma(DbConnection& db, const QString& tabla, const QString& columna) {
    if (!db.Columns(tabla).contains(columna, Qt::CaseInsensitive)) return false;
    const auto fuera = [](const QVariant& nombre) {
        return nombre.typeId() == QMetaType::QString && DataRules::NombreClave(nombre.toString()) != nombre.toString();
    };
    const bool indexada =
        db.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pragma_index_list(?1) AS l, pragma_index_xinfo(l.name) AS i "
                                 "WHERE i.seqno = 0 AND i.name = ?2 COLLATE NOCASE AND i.coll = 'NOCASE' COLLATE NOCASE)"),
                  {tabla, columna})
            .toBool();
    if (!indexada) {
        const Recordset nombres = db.Query(QStringLiteral("SELECT DISTINCT %2 COLLATE BINARY FROM %1").arg(tabla, columna));
        return std::any_of(nombres.Rows().cbegin(), nombres.Rows().cend(), [&](const auto& fila) { return fuera(fila.value(0)); });
    }
    QVariant nombre = db.Scalar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2 LIMIT 1").arg(tabla, columna));
    while (nombre.isValid() && !nombre.isNull()) {
        if (fuera(nombre)) return true;
        nombre = db.Scalar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT 1").arg(tabla, columna), {nombre});
    }
    return false;
}

void DbOpening::NamesToStoredForm(DbConnection& db) {
    if (!db.m_nombresPendientes) return;
    namesToStoredForm(db);
}

// The indexes of a file of the earliest builds made again in SQLite's order, and every name
// upper-cased, in one transaction whose relations are checked at its end (a periodic entry and its
// concept change together), with the mark that says it is done.
void DbOpening::namesToStoredForm(DbConnection& db) {
    const qint64 formato = db.Scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    DbTransaction t(db);
    db.Execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    if (formato < DbConnection::FormatoIndices) db.Execute(QStringLiteral("REINDEX NOCASE"));
    {
        const SqlFunctions::NombreClaveEnSql funcion(db.m_handle.get());
        for (const auto& [tabla, columna] : kNombres) {
            if (!db.Columns(QLatin1String(tabla)).contains(QLatin1String(columna), Qt::CaseInsensitive)) continue;
            db.Execute(QStringLiteral("UPDATE %1 SET %2 = velmora_nombre_clave(%2) WHERE %2 <> velmora_nombre_clave(%2) COLLATE BINARY")
                           .arg(QLatin1String(tabla), QLatin1String(columna)));
        }
    }
    if (formato < DbConnection::FormatoNombres)
        db.Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(DbConnection::FormatoNombres));
    t.Commit();
    db.m_nombresPendientes = false;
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
               " es de solo lectura, y este programa tiene que poner al día sus índices antes de usarla. Dé permiso de "
               "escritura al archivo y a su carpeta, o indique otra base de datos.");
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
