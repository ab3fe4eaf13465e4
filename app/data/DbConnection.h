#pragma once
// The program's one connection to its database, an SQLite file, and the only code that talks to
// the database driver. Every value reaches SQL as a bound parameter; SQL text is built only from
// fixed fragments. Failures come out as the program's error numbers:
//   &H80004005  the file cannot be opened or is not a Velmora database; a duplicate in a unique
//               key; a refused relation; any other refusal of the engine
//   &H80040E37  the named table does not exist
//   &H80040E3E  a column of that name already exists
//   &H80040E3F  a table of that name already exists
// Parameters of type Currency are stored as ten-thousandths, QDate as "yyyy-MM-dd", bool as -1/0,
// a null QString as "" and an invalid QVariant as NULL.

#include "CompactRows.h"
#include "Recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QSqlError;
struct sqlite3_stmt;

class DbConnection {
public:
    explicit DbConnection(QString name = QStringLiteral("Conexion"));
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens an existing database file for reading and writing; a missing file, an empty file or
    // a file that is not a Velmora database raises &H80004005 and leaves the connection closed.
    void Open(const QString& path);
    void Close();
    bool IsOpen() const;
    QString Path() const { return m_path; }

    // Runs a statement; returns the rows it changed.
    int Execute(const QString& sql, const QVariantList& params = {});
    // Runs several statements separated by ";" (fixed schema text only, no parameters).
    void ExecuteScript(const QString& sql);
    Recordset Query(const QString& sql, const QVariantList& params = {});
    // The same rows in their stored form, for a grid that lists many (see CompactRows).
    CompactRows QueryCompact(const QString& sql, const QVariantList& params = {});
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    qint64 LastInsertId() const { return m_lastInsertId; }

    // Transactions nest: the outermost one is the real one, inner ones are savepoints.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const { return m_depth; }

    bool TableExists(const QString& table);
    QStringList Columns(const QString& table);   // names as declared
    void SetForeignKeys(bool on);

    // Creates a new, empty SQLite file (fails when it exists) and opens it.
    void CreateAndOpen(const QString& path);

    // Maps a driver failure to the program's error numbers.
    static class VbError mapError(const QSqlError& error);
    static class VbError mapMessage(const QString& engineText);

private:
    void openWith(const QString& path, bool create);
    sqlite3_stmt* prepared(const QString& sql);
    void bind(sqlite3_stmt* statement, const QVariantList& params);
    int step(sqlite3_stmt* statement);
    void registerCollations();

    QString m_name;
    QString m_path;
    int m_depth = 0;
    qint64 m_lastInsertId = -1;
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

// A transaction that rolls back unless committed: a failed write leaves the database as it was.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection& db);
    ~DbTransaction();
    void Commit();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

private:
    DbConnection& m_db;
    bool m_done = false;
};

// The program's one connection, created on first use (the database is opened by ModBD).
DbConnection& Conexion();
