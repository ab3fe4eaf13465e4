#include "SqliteStatement.h"

#include "VbError.h"

qint32 SqliteStatement::FalloDeDisco(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return ErrNum::DatabaseFull;
        case SQLITE_READONLY:
            return ErrNum::DatabaseReadOnly;
        case SQLITE_IOERR:
            return ErrNum::DatabaseDiskError;
        default:
            return 0;
    }
}

QString SqliteStatement::TextoDelMotor(sqlite3* db) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "sin memoria"); }

int OpenSqlite(const char* path, int flags, SqliteHandle& handle) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, flags, nullptr);
    handle.reset(db);
    return rc;
}
