#pragma once
// The one door to the database engine's handles, for the program's connection (DbConnection) and
// for those a procedure opens beside it (a restore's read of what a file holds, ContenidoBD; a
// backup's snapshot and a restore's settling of a journal, CopiaSeguridad).
//
// SqliteStatement owns one prepared statement and finalises it when it goes, whichever way the
// code that used it ends (the last row read, an error raised, a wait for a lock abandoned): no
// caller finalises a statement by hand. Its calls are the engine's own, inline, for the reads that
// step through a year of rows.
//
// What the engine's result codes mean to the program is read in one place, SqliteResult.
//
// SqliteHandle owns a connection of the engine's own and closes it when it goes; statements
// declared after it are finalised before it closes.

#include <sqlite3.h>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement() { sqlite3_finalize(m_st); }
    SqliteStatement(SqliteStatement&& other) noexcept : m_st(std::exchange(other.m_st, nullptr)) {}
    SqliteStatement& operator=(SqliteStatement&& other) noexcept {
        if (this != &other) {
            sqlite3_finalize(m_st);
            m_st = std::exchange(other.m_st, nullptr);
        }
        return *this;
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Prepares the first statement of `sql` (`bytes` long, or up to its end when -1) on `db`, in
    // place of the one held; `resto`, when given, takes where the next statement begins. Returns
    // the engine's result code; the owner then holds no statement unless it is SQLITE_OK, nor for
    // text that holds no statement (blanks or a comment).
    int Prepare(sqlite3* db, const char* sql, int bytes = -1, const char** resto = nullptr) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql, bytes, &m_st, resto);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(m_st);
            m_st = nullptr;
        }
        return rc;
    }

    explicit operator bool() const { return m_st != nullptr; }
    sqlite3_stmt* Handle() const { return m_st; }
    // The connection the statement was prepared on.
    sqlite3* Connection() const { return sqlite3_db_handle(m_st); }
    const char* Sql() const { return sqlite3_sql(m_st); }
    bool ReadOnly() const { return sqlite3_stmt_readonly(m_st) != 0; }
    // The tables the statement may add rows to, its own and those of the triggers it sets off,
    // with their names as the statement gives them; as the engine reads them from the statement
    // (prepared again for the question), never from its text.
    QStringList InsertsInto() const;

    int Step() { return sqlite3_step(m_st); }
    void Reset() { sqlite3_reset(m_st); }

    int ParameterCount() const { return sqlite3_bind_parameter_count(m_st); }
    void ClearBindings() { sqlite3_clear_bindings(m_st); }
    // Parameters count from 1; texts and blobs are copied. Each returns the engine's result code.
    int BindInt64(int n, qint64 value) { return sqlite3_bind_int64(m_st, n, value); }
    int BindDouble(int n, double value) { return sqlite3_bind_double(m_st, n, value); }
    int BindText(int n, const char* utf8, int bytes) { return sqlite3_bind_text(m_st, n, utf8, bytes, SQLITE_TRANSIENT); }
    int BindBlob(int n, const void* data, int bytes) { return sqlite3_bind_blob(m_st, n, data, bytes, SQLITE_TRANSIENT); }
    int BindNull(int n) { return sqlite3_bind_null(m_st, n); }

    // The current row's columns, counted from 0.
    int ColumnCount() const { return sqlite3_column_count(m_st); }
    const char* ColumnName(int i) const { return sqlite3_column_name(m_st, i); }
    int Type(int i) const { return sqlite3_column_type(m_st, i); }
    qint64 Int64(int i) const { return sqlite3_column_int64(m_st, i); }
    double Double(int i) const { return sqlite3_column_double(m_st, i); }
    // A text's UTF-8 and a blob's bytes; their length in bytes is Bytes(i), asked after them.
    const char* Text(int i) const { return reinterpret_cast<const char*>(sqlite3_column_text(m_st, i)); }
    const char* Blob(int i) const { return static_cast<const char*>(sqlite3_column_blob(m_st, i)); }
    int Bytes(int i) const { return sqlite3_column_bytes(m_st, i); }
    QString String(int i) const {
        const char* texto = Text(i);
        return QString::fromUtf8(texto, Bytes(i));
    }

private:
    sqlite3_stmt* m_st = nullptr;
};

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;

// Opens the file `path` (UTF-8, as the engine takes it) with the engine's `flags` into `handle`,
// which holds the connection even when the opening fails (and stays empty when the engine could not
// even start). Returns the engine's result code.
int OpenSqlite(const char* path, int flags, SqliteHandle& handle);

// What the system answered the last time the engine, on this thread, tried to make the file
// `path` (UTF-8: the journal beside a database): its errno, 0 when the file was made then or was
// never tried. The engine keeps no such answer: when it cannot make its journal it tries the name
// again for reading only, and what it reports is the answer to that try ("no such file"), not the
// reason the file could not be made.
int RechazoAlCrear(const QByteArray& path);
