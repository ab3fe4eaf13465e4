/*
 * Wraps one named SQLite connection. Qt's QSQLITE driver opens the file, and the raw sqlite3
 * handle is then taken from the driver and used directly for every statement. Execute, Query,
 * QueryCompact and Scalar each get a statement prepared once per SQL text and cached by that text,
 * then bind parameters, step and reset it. Close finalizes the cached statements before closing
 * the Qt connection. Transactions nest through a depth counter: the outermost is BEGIN IMMEDIATE
 * and inner ones are savepoints, and DbTransaction rolls back its level unless Commit ran. Engine
 * messages are turned into VbError by their text, and Conexion() hands out the single shared
 * connection.
 */
#include "DbConnection.h"

#include "VbError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <cstdio>
#include <sqlite3.h>

// The handle is borrowed from the Qt driver and is never closed here. Statements are keyed by
// their exact SQL text, so texts that differ only in spacing get separate entries.
struct DbConnection::Cache {
    sqlite3* handle = nullptr;
    QHash<QString, sqlite3_stmt*> statements;

    // Close calls this before closing the Qt connection, so no prepared statement outlives the
    // handle.
    void clear() {
        for (sqlite3_stmt* st : std::as_const(statements)) sqlite3_finalize(st);
        statements.clear();
    }
};

namespace {

// Case-blind comparison for every text key, also beyond ASCII ("caña" = "CAÑA"), as the names
// of accounts and concepts must compare.
int unicodeNoCase(void*, int len1, const void* s1, int len2, const void* s2) {
    // Equal bytes are equal characters; plain ASCII differences fold in place. Only a difference
    // inside a non-ASCII character goes through Unicode case folding.
    const auto* a = static_cast<const unsigned char*>(s1);
    const auto* b = static_cast<const unsigned char*>(s2);
    // Compares byte by byte over the shorter length. Bytes before i are equal in both strings, so
    // stepping back over a's continuation bytes lands on the same character start in b.
    const int n = len1 < len2 ? len1 : len2;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = a[i], cb = b[i];
        if (ca == cb) continue;
        if ((ca | cb) & 0x80) {
            while (i > 0 && (a[i] & 0xC0) == 0x80) --i;   // back to the start of the character
            // Only the rest of both strings is folded, because the prefix is already equal. For
            // "caña" against "CAÑA", 'c'/'C' fold in place, then ñ (C3 B1) and Ñ (C3 91) differ in
            // their second byte. The scan steps back to C3, and "ña" against "ÑA" folds to equal,
            // giving 0.
            const QString x = QString::fromUtf8(reinterpret_cast<const char*>(a + i), len1 - i).toCaseFolded();
            const QString y = QString::fromUtf8(reinterpret_cast<const char*>(b + i), len2 - i).toCaseFolded();
            const int c = QString::compare(x, y, Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        // Adding 32 lowers A-Z. For example, 'B' (66) becomes 'b' (98), which sorts after 'a'
        // (97), so the result is 1.
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter one sorts first.
    return len1 == len2 ? 0 : (len1 < len2 ? -1 : 1);
}

// Gives the value the database keeps. An invalid variant or invalid date becomes a null text
// (bound as NULL), Currency becomes its raw integer, a date or date-time becomes yyyy-mm-dd with
// any time dropped, and true/false become -1/0.
QVariant storedForm(const QVariant& v) {
    if (!v.isValid()) return QVariant(QMetaType::fromType<QString>());   // NULL
    if (v.metaType() == QMetaType::fromType<Currency>()) return QVariant(v.value<Currency>().raw());
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDateTime: {
        const QDate d = v.toDateTime().date();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::Bool: return QVariant(v.toBool() ? -1 : 0);
    case QMetaType::QString: return v.toString().isNull() ? QVariant(QString(QLatin1String(""))) : v;
    default: return v;
    }
}

}  // namespace

// The driver's own database text is preferred when present, and the generic text is used
// otherwise.
VbError DbConnection::mapError(const QSqlError& error) {
    return mapMessage(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

// Classifies by substrings of the lower-cased message, in this order, and keeps the full text
// after a Spanish prefix. Anything unrecognised becomes ProviderError.
VbError DbConnection::mapMessage(const QString& text) {
    const QString lower = text.toLower();
    const QString description = QStringLiteral("Error de la base de datos: ") + text;
    if (lower.contains(QLatin1String("no such table"))) return VbError(ErrNum::TableNotFound, description);
    if (lower.contains(QLatin1String("duplicate column name"))) return VbError(ErrNum::ColumnExists, description);
    if (lower.contains(QLatin1String("already exists")) && lower.contains(QLatin1String("table")))
        return VbError(ErrNum::TableExists, description);
    return VbError(ErrNum::ProviderError, description);
}

DbConnection::DbConnection(QString name) : m_name(std::move(name)), m_cache(std::make_unique<Cache>()) {}

DbConnection::~DbConnection() { Close(); }

// contains() is checked first, and database(name, false) never tries to open the connection.
bool DbConnection::IsOpen() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

// Any open transaction is abandoned along with the connection by resetting the depth. The
// QSqlDatabase copy lives in its own scope so it is destroyed before removeDatabase, which Qt
// expects when a connection is removed.
void DbConnection::Close() {
    m_cache->clear();
    m_cache->handle = nullptr;
    m_depth = 0;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    m_path.clear();
}

void DbConnection::Open(const QString& path) { openWith(path, false); }

void DbConnection::CreateAndOpen(const QString& path) {
    // Refuses to overwrite: an existing file raises FileExists before anything is closed or
    // opened.
    if (QFileInfo::exists(path)) throw VbError(ErrNum::FileExists);
    openWith(path, true);
}

void DbConnection::openWith(const QString& path, bool create) {
    // Closes first, so a reopen always starts with an empty cache and depth 0.
    Close();
    const QFileInfo fi(path);
    const QString cannotOpen = QStringLiteral("No se puede abrir el archivo '") + path + QStringLiteral("'.");
    // A blank path always fails. When only opening, the path must be an existing regular file.
    if (path.trimmed().isEmpty() || (!create && (!fi.exists() || !fi.isFile())))
        throw VbError(ErrNum::ProviderError, cannotOpen);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(m_name);
            throw VbError(ErrNum::ProviderMissing);
        }
        // An URI so that a missing file is never created behind the user's back.
        QUrl uri = QUrl::fromLocalFile(fi.absoluteFilePath());
        // mode=rw fails on a missing file, while mode=rwc creates one. QSQLITE_OPEN_URI makes the
        // driver read the URI, and a locked database is waited on for up to 5000 ms.
        uri.setQuery(create ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            // Drops the last copy before removeDatabase, for the same reason as in Close.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw VbError(ErrNum::ProviderError, cannotOpen);
        }
    }
    m_path = fi.absoluteFilePath();
    try {
        // Must come before the first Execute, because prepared() needs the handle that
        // registerCollations stores; without it every statement raises ObjectClosed.
        registerCollations();
        Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        Execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        // A cache that holds a household's whole journal and its indexes keeps bulk postings fast.
        Execute(QStringLiteral("PRAGMA cache_size = -32000"));
        // Work tables of the connection (the journal's) stay in memory: they never touch a file.
        Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        if (!create) {
            // Probe: an empty file or one of another program is not our database.
            const QVariant tables =
                Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='APUNTES' COLLATE NOCASE"));
            // The probe's NOCASE comparison already uses unicodeNoCase.
            if (tables.toInt() == 0) throw VbError(ErrNum::ProviderError);
        }
    } catch (const VbError&) {
        // Any failure during setup or the probe, including a missing handle, closes the connection
        // and reports that the file is not a Velmora database.
        Close();
        throw VbError(ErrNum::ProviderError, cannotOpen + QStringLiteral(" No es una base de datos de Velmora."));
    }
}

// Takes the sqlite3* out of the driver's handle, which must be typed "sqlite3*". It then registers
// unicodeNoCase under the name NOCASE on this connection, so every NOCASE column or comparison
// uses it.
void DbConnection::registerCollations() {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) throw VbError(ErrNum::ProviderMissing);
    m_cache->handle = *static_cast<sqlite3* const*>(handle.data());
    if (!m_cache->handle) throw VbError(ErrNum::ProviderMissing);
    sqlite3_create_collation(m_cache->handle, "NOCASE", SQLITE_UTF8, nullptr, unicodeNoCase);
}

// A returned statement stays valid only until a later call flushes the cache, so callers bind and
// step it at once.
sqlite3_stmt* DbConnection::prepared(const QString& sql) {
    if (!m_cache->handle) throw VbError(ErrNum::ObjectClosed);
    if (sqlite3_stmt* st = m_cache->statements.value(sql)) return st;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    // sqlite3_finalize accepts the null statement left by a failed prepare.
    if (sqlite3_prepare_v2(m_cache->handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_cache->handle));
        sqlite3_finalize(st);
        throw mapMessage(message);
    }
    // Kept for the next call with the same text (postings in a loop).
    if (m_cache->statements.size() > 200) m_cache->clear();
    m_cache->statements.insert(sql, st);
    return st;
}

void DbConnection::bind(sqlite3_stmt* st, const QVariantList& params) {
    // Reset and cleared bindings let a cached statement be reused from a clean state. Parameters
    // are positional, starting at 1.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        const int n = i + 1;
        int rc;
        // The common forms go straight to the engine; the rest through their stored form.
        if (p.metaType() == QMetaType::fromType<Currency>()) {
            rc = sqlite3_bind_int64(st, n, p.value<Currency>().raw());
        } else if (p.typeId() == QMetaType::QDate && p.toDate().isValid()) {
            const QDate d = p.toDate();
            char buf[16];
            // Writes the same ISO text that storedForm produces: 5 March 2024 becomes
            // "2024-03-05". SQLITE_TRANSIENT makes the engine copy buf and the other local buffers
            // before they go out of scope.
            const int len = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            rc = sqlite3_bind_text(st, n, buf, len, SQLITE_TRANSIENT);
        } else {
            const QVariant v = storedForm(p);
            if (v.isNull()) {
                rc = sqlite3_bind_null(st, n);
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::ULong:
                case QMetaType::ULongLong: rc = sqlite3_bind_int64(st, n, v.toLongLong()); break;
                case QMetaType::Double:
                case QMetaType::Float: rc = sqlite3_bind_double(st, n, v.toDouble()); break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob(st, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text(st, n, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
        }
        if (rc != SQLITE_OK) throw mapMessage(QString::fromUtf8(sqlite3_errmsg(m_cache->handle)));
    }
}

namespace {
// Integers come back as qlonglong, so Currency columns read as raw integers, flags as -1/0 and
// dates as text. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: return QVariant();
    }
}
}  // namespace

int DbConnection::step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // The message is read before the reset, so the thrown error carries the step's own text,
        // and the statement is left reusable.
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_cache->handle));
        sqlite3_reset(st);
        throw mapMessage(message);
    }
    return rc;
}

// Steps through any rows and discards them, records the last inserted rowid, and returns
// sqlite3_changes.
int DbConnection::Execute(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* st = prepared(sql);
    bind(st, params);
    while (step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    m_lastInsertId = sqlite3_last_insert_rowid(m_cache->handle);
    return sqlite3_changes(m_cache->handle);
}

void DbConnection::ExecuteScript(const QString& sql) {
    if (!m_cache->handle) throw VbError(ErrNum::ObjectClosed);
    // Schema statements change what cached statements refer to.
    m_cache->clear();
    char* error = nullptr;
    // Runs every semicolon-separated statement without parameters. The engine's error text is
    // freed with sqlite3_free after it has been copied.
    if (sqlite3_exec(m_cache->handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_cache->handle));
        sqlite3_free(error);
        throw mapMessage(message);
    }
}

Recordset DbConnection::Query(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* st = prepared(sql);
    bind(st, params);
    // Column names are read before stepping, so a query without rows still reports its fields.
    const int count = sqlite3_column_count(st);
    QStringList fields;
    for (int i = 0; i < count; ++i) fields << QString::fromUtf8(sqlite3_column_name(st, i));
    QVector<QVector<QVariant>> rows;
    while (step(st) == SQLITE_ROW) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i) row[i] = columnValue(st, i);
        rows.append(std::move(row));
    }
    sqlite3_reset(st);
    return Recordset(std::move(fields), std::move(rows));
}

CompactRows DbConnection::QueryCompact(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* st = prepared(sql);
    bind(st, params);
    const int count = sqlite3_column_count(st);
    // Values are appended row after row, count values per row, in their storage class.
    CompactRows rows(count);
    while (step(st) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: rows.AddInteger(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: rows.AddReal(sqlite3_column_double(st, i)); break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                rows.AddText(text, sqlite3_column_bytes(st, i));
                break;
            }
            case SQLITE_BLOB: {
                const auto* blob = static_cast<const char*>(sqlite3_column_blob(st, i));
                rows.AddBlob(blob, sqlite3_column_bytes(st, i));
                break;
            }
            default: rows.AddNull(); break;
            }
        }
    }
    sqlite3_reset(st);
    return rows;
}

QVariant DbConnection::Scalar(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* st = prepared(sql);
    bind(st, params);
    QVariant v;
    // Returns the first column of the first row, or an invalid QVariant when there is no row or
    // the value is NULL; further rows are dropped by the reset.
    if (step(st) == SQLITE_ROW && sqlite3_column_count(st) > 0) v = columnValue(st, 0);
    sqlite3_reset(st);
    return v;
}

void DbConnection::BeginTrans() {
    // IMMEDIATE takes the write lock at once, so a busy database fails here rather than partway
    // through a posting. Three nested calls issue BEGIN IMMEDIATE, SAVEPOINT sp1 and SAVEPOINT
    // sp2.
    if (m_depth == 0) Execute(QStringLiteral("BEGIN IMMEDIATE"));
    else Execute(QStringLiteral("SAVEPOINT sp") + QString::number(m_depth));
    // The depth rises only after the statement succeeded.
    ++m_depth;
}

void DbConnection::CommitTrans() {
    if (m_depth <= 0) throw VbError(ErrNum::ProviderError, QStringLiteral("No hay ninguna transacción activa."));
    // Decrementing first makes the names match: depth 3 releases sp2, depth 2 releases sp1 and
    // depth 1 commits.
    --m_depth;
    if (m_depth == 0) Execute(QStringLiteral("COMMIT"));
    else Execute(QStringLiteral("RELEASE sp") + QString::number(m_depth));
}

void DbConnection::RollbackTrans() {
    // Unlike CommitTrans, a rollback with no active transaction does nothing.
    if (m_depth <= 0) return;
    --m_depth;
    if (m_depth == 0) {
        Execute(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO keeps the savepoint open, so RELEASE removes it and the enclosing level
        // continues.
        Execute(QStringLiteral("ROLLBACK TO sp") + QString::number(m_depth));
        Execute(QStringLiteral("RELEASE sp") + QString::number(m_depth));
    }
}

bool DbConnection::TableExists(const QString& table) {
    // The match is case-blind, through the registered NOCASE.
    return Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {table}).toInt() > 0;
}

QStringList DbConnection::Columns(const QString& table) {
    // An unknown table gives an empty list rather than an error.
    const Recordset rs = Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    QStringList out;
    for (const auto& row : rs.Rows()) out << row[0].toString();
    return out;
}

void DbConnection::SetForeignKeys(bool on) {
    Execute(on ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("PRAGMA foreign_keys = OFF"));
}

DbTransaction::DbTransaction(DbConnection& db) : m_db(db) { m_db.BeginTrans(); }

// Rolls back only this level when Commit was not reached, such as during stack unwinding; errors
// are swallowed because a destructor must not throw.
DbTransaction::~DbTransaction() {
    if (!m_done) {
        try {
            m_db.RollbackTrans();
        } catch (...) {
        }
    }
}

void DbTransaction::Commit() {
    m_db.CommitTrans();
    m_done = true;
}

DbConnection& Conexion() {
    // Created on first use and never deleted, so ~DbConnection and its Close never run for it.
    static DbConnection* c = new DbConnection();   // lives until the process ends
    return *c;
}
