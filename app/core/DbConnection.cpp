/*
 * Wraps one named Qt SQLite connection. `openWith` opens an existing file or creates a new one,
 * then sets up the connection: it registers a case-folding NOCASE collation, switches foreign keys
 * on and, for existing files, checks for an APUNTES table. `Execute`, `Query` and `Scalar` all go
 * through `prepared`, which caches statements by their SQL text, and through `run`, which binds
 * values after `storedForm` converts them. Transactions nest through savepoints counted by
 * `m_depth`. `DbTransaction` rolls back on scope exit unless `Commit` was reached, and `Conexion`
 * hands out one process-wide connection.
 */
#include "DbConnection.h"

#include "VbError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <sqlite3.h>

// Prepared statements keyed by their exact SQL text; `Close`, `ExecuteScript` and growth past 200
// entries all empty it.
struct DbConnection::Cache {
    QHash<QString, QSqlQuery> queries;
};

namespace {

// Case-blind comparison for every text key, also beyond ASCII ("caña" = "CAÑA"), as the names
// of accounts and concepts must compare.
int unicodeNoCase(void*, int len1, const void* s1, int len2, const void* s2) {
    // SQLite hands over byte lengths of UTF-8 text that is not NUL-terminated, so the lengths are
    // passed explicitly.
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), len1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), len2);
    // Both sides are case-folded and then compared exactly; the result is narrowed to -1, 0 or 1.
    const int c = QString::compare(a.toCaseFolded(), b.toCaseFolded(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Converts a bound value into what is stored. Invalid becomes NULL, `Currency` its `raw()` number,
// a date or date-time ISO text such as "2024-03-15" (an invalid date becomes NULL), a bool -1 or
// 0, and a null `QString` an empty string, so it is stored as '' rather than NULL.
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

// Uses the driver's own text when there is one. Substring matches on the lowercased text pick the
// error number: "no such table: X" gives TableNotFound, "table X already exists" gives
// TableExists, and anything unmatched gives ProviderError.
VbError DbConnection::mapError(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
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

bool DbConnection::IsOpen() const {
    // `database(m_name, false)` looks the connection up without trying to open it.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

// Cached queries are released first and the inner block drops its handle, because `removeDatabase`
// needs no queries or `QSqlDatabase` copies left alive. The transaction depth is forgotten along
// with the connection.
void DbConnection::Close() {
    m_cache->queries.clear();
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
    // Creating refuses a path that already exists, so `mode=rwc` below only ever makes a new file.
    if (QFileInfo::exists(path)) throw VbError(ErrNum::FileExists);
    openWith(path, true);
}

void DbConnection::openWith(const QString& path, bool create) {
    // Any earlier connection under the same name is removed before `addDatabase` reuses the name.
    Close();
    const QFileInfo fi(path);
    const QString cannotOpen = QStringLiteral("No se puede abrir el archivo '") + path + QStringLiteral("'.");
    // Blank paths are rejected; without `create` the path must also be an existing regular file.
    if (path.trimmed().isEmpty() || (!create && (!fi.exists() || !fi.isFile())))
        throw VbError(ErrNum::ProviderError, cannotOpen);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // An invalid database here means the QSQLITE driver could not be loaded.
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(m_name);
            throw VbError(ErrNum::ProviderMissing);
        }
        // An URI so that a missing file is never created behind the user's back.
        QUrl uri = QUrl::fromLocalFile(fi.absoluteFilePath());
        // `mode=rw` makes SQLite fail on a missing file instead of creating it; `mode=rwc` allows
        // creation.
        uri.setQuery(create ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        // The busy timeout makes a locked file wait up to 5000 ms before a statement fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            // The handle is dropped before removal so no copy of the connection survives the
            // failure.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw VbError(ErrNum::ProviderError, cannotOpen);
        }
    }
    m_path = fi.absoluteFilePath();
    try {
        // The collation must exist before the probe below, which uses COLLATE NOCASE.
        registerCollations();
        Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        Execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (!create) {
            // Probe: an empty file or one of another program is not our database.
            const QVariant tables =
                Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='APUNTES' COLLATE NOCASE"));
            if (tables.toInt() == 0) throw VbError(ErrNum::ProviderError);
        }
    } catch (const VbError&) {
        // Any `VbError` from the setup steps closes the connection again, clearing `m_path`, and
        // is reported as a file that is not this program's database.
        Close();
        throw VbError(ErrNum::ProviderError, cannotOpen + QStringLiteral(" No es una base de datos de Velmora."));
    }
}

void DbConnection::registerCollations() {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QVariant handle = db.driver()->handle();
    // The driver handle is used only when the variant really holds a `sqlite3*`.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
        // Registering under the name NOCASE replaces SQLite's ASCII-only NOCASE on this
        // connection, so every existing COLLATE NOCASE clause uses the Unicode comparison.
        if (h) sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, unicodeNoCase);
    }
}

// A cache hit is returned without checking `IsOpen`; the returned reference points into the cache.
QSqlQuery& DbConnection::prepared(const QString& sql) {
    auto it = m_cache->queries.find(sql);
    if (it != m_cache->queries.end()) return it.value();
    if (!IsOpen()) throw VbError(ErrNum::ObjectClosed);
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw mapError(q.lastError());
    // Keep the statement for the next call with the same text (postings in a loop).
    if (m_cache->queries.size() > 200) m_cache->queries.clear();
    return m_cache->queries.insert(sql, q).value();
}

void DbConnection::run(QSqlQuery& q, const QString& sql, const QVariantList& params) {
    Q_UNUSED(sql);
    // Parameters bind by position: `params[0]` to the first '?', and so on.
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, storedForm(params[i]));
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        // `finish` resets the cached statement so the next call with the same SQL starts clean.
        q.finish();
        throw mapError(err);
    }
}

int DbConnection::Execute(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    // Both values are read before `finish`. `m_lastInsertId` changes only when the driver reports
    // an id, so otherwise it keeps its previous value.
    const int affected = q.numRowsAffected();
    const QVariant id = q.lastInsertId();
    if (id.isValid()) m_lastInsertId = id.toLongLong();
    q.finish();
    return affected;
}

void DbConnection::ExecuteScript(const QString& sql) {
    // Statements are cut at every ';' and run unprepared, one by one; blank pieces are skipped.
    const QStringList statements = sql.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& s : statements)
        if (!s.trimmed().isEmpty()) {
            // Schema statements change what cached statements refer to.
            m_cache->queries.clear();
            QSqlQuery q(QSqlDatabase::database(m_name, false));
            if (!q.exec(s)) throw mapError(q.lastError());
        }
    m_cache->queries.clear();
}

Recordset DbConnection::Query(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i) fields << rec.fieldName(i);
    QVector<QVector<QVariant>> rows;
    // The whole result is copied into memory, so the `Recordset` does not depend on the cached
    // statement.
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i) row[i] = q.value(i);
        rows.append(std::move(row));
    }
    q.finish();
    return Recordset(std::move(fields), std::move(rows));
}

QVariant DbConnection::Scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = prepared(sql);
    run(q, sql, params);
    QVariant v;
    // Gives the first column of the first row; with no row the result is an invalid `QVariant`.
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

void DbConnection::BeginTrans() {
    // The outermost level takes the write lock at once with BEGIN IMMEDIATE; deeper levels open
    // savepoint sp<depth>. For example, three calls give BEGIN, sp1 and sp2, leaving `m_depth` at
    // 3.
    if (m_depth == 0) Execute(QStringLiteral("BEGIN IMMEDIATE"));
    else Execute(QStringLiteral("SAVEPOINT sp") + QString::number(m_depth));
    ++m_depth;
}

void DbConnection::CommitTrans() {
    if (m_depth <= 0) throw VbError(ErrNum::ProviderError, QStringLiteral("No hay ninguna transacción activa."));
    // Decrementing first makes the number name the savepoint of this level: from depth 3 it
    // releases sp2, and from depth 1 it runs COMMIT.
    --m_depth;
    if (m_depth == 0) Execute(QStringLiteral("COMMIT"));
    else Execute(QStringLiteral("RELEASE sp") + QString::number(m_depth));
}

void DbConnection::RollbackTrans() {
    // Rolling back with no open transaction does nothing.
    if (m_depth <= 0) return;
    --m_depth;
    if (m_depth == 0) {
        Execute(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO keeps the savepoint open, so it is released as well to leave the nesting
        // consistent.
        Execute(QStringLiteral("ROLLBACK TO sp") + QString::number(m_depth));
        Execute(QStringLiteral("RELEASE sp") + QString::number(m_depth));
    }
}

bool DbConnection::TableExists(const QString& table) {
    // The name comparison uses the registered Unicode NOCASE collation.
    return Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {table}).toInt() > 0;
}

QStringList DbConnection::Columns(const QString& table) {
    const Recordset rs = Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    QStringList out;
    for (const auto& row : rs.Rows()) out << row[0].toString();
    return out;
}

void DbConnection::SetForeignKeys(bool on) {
    Execute(on ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("PRAGMA foreign_keys = OFF"));
}

// The transaction begins in the constructor; the destructor rolls back unless `Commit` completed,
// and it swallows errors because it may run while another exception unwinds.
DbTransaction::DbTransaction(DbConnection& db) : m_db(db) { m_db.BeginTrans(); }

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
    // `m_done` is set only after `CommitTrans` returns, so a commit that throws is still rolled
    // back by the destructor.
    m_done = true;
}

DbConnection& Conexion() {
    // The connection is created on first use and never deleted, so its destructor never runs.
    static DbConnection* c = new DbConnection();   // lives until the process ends
    return *c;
}
