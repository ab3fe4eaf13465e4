#pragma once
// A second, independent SQLite connection on a database file, straight on the SQLite library as
// any other program would open it: it takes and holds locks against the program's connection,
// and writes without any of the program's rules.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QString>

class SecondConnection {
public:
    explicit SecondConnection(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(m_db);
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~SecondConnection() {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(m_db);
        }
    }
    SecondConnection(const SecondConnection&) = delete;
    SecondConnection& operator=(const SecondConnection&) = delete;

    // Runs statements; a failure fails the test and returns false.
    bool exec(const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK) return true;
        ADD_FAILURE() << sql.toStdString() << ": " << (error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    // The first column of the first row, as text.
    QString scalar(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        QString out;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
        sqlite3_finalize(st);
        return out;
    }
    // Holds a read lock (a read transaction that has read) until commit().
    void holdReadLock() { exec(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;")); }
    // Holds the write lock that keeps everybody else out, readers included, until commit().
    void holdExclusiveLock() { exec(QStringLiteral("BEGIN EXCLUSIVE")); }
    void commit() { exec(QStringLiteral("COMMIT")); }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};
