#include "LecturaJuntas.h"

#include "DbConnection.h"
#include "SqliteStatement.h"
#include "UnaPasada.h"
#include "ValorGuardado.h"
#include "VbError.h"

#include <thread>

CompactRows QueryCompactJuntas(DbConnection& db, const QString& sqlAntes, const QVariantList& paramsAntes, const QString& sqlDespues,
                               const QVariantList& paramsDespues, int* filasAntes, int sitioAntes) {
    sqlite3* h = db.Handle();
    const char* ruta = h ? sqlite3_db_filename(h, "main") : nullptr;
    const UnaPasada cache(db);
    // Inside a transaction of this connection the other one would not see its changes.
    if (!h || !ruta || !*ruta || !sqlite3_get_autocommit(h) || db.Danada()) {
        const CompactRows antes = db.QueryCompact(sqlAntes, paramsAntes);
        CompactRows despues = db.QueryCompact(sqlDespues, paramsDespues, 0, antes);
        if (filasAntes) *filasAntes = despues.ColumnCount() == antes.ColumnCount() ? antes.RowCount() : 0;
        return despues;
    }
    // This connection's read lock, taken (and waited for as any read) before the other reads: held
    // until the end, it keeps every writer from committing between the two reads. It is no
    // transaction of the program's (DbConnection::TransactionDepth): nothing is written under it.
    db.Execute(QStringLiteral("BEGIN"));
    struct Fin {
        sqlite3* h;
        ~Fin() {
            if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } fin{h};
    db.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));

    // The other connection: read-only, and refused at once rather than made to wait for a lock. Its
    // page cache is the engine's default one, as this one's is for the read.
    struct Aparte {
        SqliteHandle db;
        SqliteStatement st;
        std::thread hilo;
        // The read ends before its statement and its connection go.
        ~Aparte() {
            if (hilo.joinable()) hilo.join();
        }
    };
    CompactRows antes;
    bool leida = false;
    Aparte aparte;
    const QByteArray sql = sqlAntes.toUtf8();
    bool lista = OpenSqlite(ruta, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, aparte.db) == SQLITE_OK &&
                 aparte.st.Prepare(aparte.db.get(), sql.constData(), int(sql.size())) == SQLITE_OK;
    if (lista) {
        try {
            ValorGuardado::Bind(aparte.st, paramsAntes, db.Path());
        } catch (const VbError&) {
            lista = false;  // read here instead, where the reason is told
        }
    }
    if (lista) {
        const int columnas = aparte.st.ColumnCount();
        antes = CompactRows(columnas);
        aparte.hilo = std::thread([&antes, &leida, &st = aparte.st, columnas] {
            int rc;
            while ((rc = st.Step()) == SQLITE_ROW) ValorGuardado::AnadirFila(st, columnas, antes);
            leida = rc == SQLITE_DONE;
        });
    }
    // Read straight after the room for the first read's rows, and kept as read: a copy of a year's
    // rows to squeeze out the room that their growth left would cost more than that room, which
    // holds no memory until it is written.
    CompactRows despues = db.QueryCompactTrasSitio(sqlDespues, paramsDespues, sitioAntes);
    if (aparte.hilo.joinable()) aparte.hilo.join();
    if (!leida) antes = db.QueryCompact(sqlAntes, paramsAntes);
    despues.Prepend(antes);
    if (filasAntes) *filasAntes = despues.ColumnCount() == antes.ColumnCount() ? antes.RowCount() : 0;
    return despues;
}
