#include "SqliteStatement.h"

int OpenSqlite(const char* path, int flags, SqliteHandle& handle) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, flags, nullptr);
    handle.reset(db);
    return rc;
}

QStringList SqliteStatement::InsertsInto() const {
    QStringList tablas;
    if (!m_st) return tablas;
    // The engine names, to an authorizer and while it prepares, every table a statement adds rows
    // to. The statement is prepared again for that, and the authorizer goes with the copy: the
    // connection has none of its own, and its other statements are only prepared again, as they
    // would be after any change of the schema.
    sqlite3* db = Connection();
    const auto anotar = [](void* lista, int accion, const char* tabla, const char*, const char*, const char*) {
        if (accion == SQLITE_INSERT && tabla) static_cast<QStringList*>(lista)->append(QString::fromUtf8(tabla));
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(db, anotar, &tablas);
    SqliteStatement copia;
    copia.Prepare(db, Sql());
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return tablas;
}
