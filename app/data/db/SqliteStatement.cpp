#include "SqliteStatement.h"

int OpenSqlite(const char* path, int flags, SqliteHandle& handle) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, flags, nullptr);
    handle.reset(db);
    return rc;
}
