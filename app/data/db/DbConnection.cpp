#include "DbConnection.h"

#include "SqlFunctions.h"
#include "ValorGuardado.h"
#include "VbError.h"

#include <sqlite3.h>
#include <type_traits>

namespace {

// Raised inside the connection when the engine could not get the lock it needed within the busy
// timeout; the public operations turn it into the user's choice (see conEspera).
struct Bloqueada {};

}  // namespace

void DbConnection::checked(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    m_codigoDelRechazo = rc;
    if (SqliteResult::EsBloqueo(rc)) throw Bloqueada{};
    if (SqliteResult::EsDanada(rc)) m_danada = true;
    throw SqliteResult::Error(rc, m_ruta, sqlite3_system_errno(m_handle.get()));
}

// The lock was not free within the busy timeout: the user is told that another program is using
// the database, and chooses. Reintentar runs the statement again (nothing of it was done);
// Cancelar abandons the operation: the error unwinds it, and its transaction rolls back.
template <typename F>
auto DbConnection::conEspera(SqliteStatement* st, F&& body) -> decltype(body()) {
    for (;;) {
        try {
            // Whatever way the statement ends, the notice of a wait it had goes with it.
            struct Retirar {
                EsperaBloqueo& espera;
                ~Retirar() { espera.Retirar(); }
            } retirar{m_espera};
            m_confirmada = false;
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                if (m_confirmada) ++m_guardadas;
                return;
            } else {
                auto resultado = body();
                if (m_confirmada) ++m_guardadas;
                return resultado;
            }
        } catch (const Bloqueada&) {
            if (st) st->Reset();
        }
        // The question says whether something of the user's operation is stored already.
        m_espera.Preguntar(GuardadoEnLaAccion());
    }
}

SqliteStatement& DbConnection::prepared(const QString& sql) {
    m_codigoDelRechazo = 0;
    if (!m_handle) throw VbError(ErrNum::ObjectClosed);
    if (SqliteStatement* hallada = m_statements.Buscar(sql)) return *hallada;
    const QByteArray text = sql.toUtf8();
    // Preparing reads the schema, which may have to wait for another program's lock.
    SqliteStatement st = conEspera(nullptr, [&] {
        SqliteStatement nuevo;
        const int rc = nuevo.Prepare(m_handle.get(), text.constData(), int(text.size()));
        if (rc != SQLITE_OK) checked(rc);
        return nuevo;
    });
    return m_statements.Guardar(sql, std::move(st));
}

int DbConnection::step(SqliteStatement& st) {
    // A file found damaged is not written any more: what it still holds stays for a backup's
    // check to refuse and for the user to restore over.
    if (m_danada && !st.ReadOnly()) throw VbError(ErrNum::DatabaseDiskError, SqliteResult::TextoDanada(m_ruta));
    const int rc = st.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (SqliteResult::EsBloqueo(rc)) throw Bloqueada{};  // the caller resets the statement and waits
        st.Reset();
        // The engine says "full" also when a table has given its last number: that is no disk.
        if ((rc & 0xff) == SQLITE_FULL) {
            const QString tabla = numeracionAgotada(st);
            if (!tabla.isEmpty()) throw VbError(ErrNum::DatabaseFull, SqliteResult::TextoNumeracionAgotada(m_ruta, tabla));
        }
        checked(rc);
    }
    return rc;
}

QString DbConnection::numeracionAgotada(const SqliteStatement& st) {
    const QStringList anadidas = st.InsertsInto();
    for (const char* tabla : {"APUNTES", "APUPER", "CONCEPTOSLINEAS"}) {
        if (!anadidas.contains(QLatin1String(tabla), Qt::CaseInsensitive)) continue;
        // The next number is one above the sequence and above every number in use.
        const QByteArray consulta = QByteArray("SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = '") + tabla +
                                    "'), 0), ifnull((SELECT max(rowid) FROM " + tabla + "), 0))";
        SqliteStatement ultimo;
        if (ultimo.Prepare(m_handle.get(), consulta.constData()) == SQLITE_OK && ultimo.Step() == SQLITE_ROW &&
            ultimo.Int64(0) == std::numeric_limits<qint64>::max())
            return QLatin1String(tabla);
    }
    return QString();
}

int DbConnection::Execute(const QString& sql, const QVariantList& params) {
    SqliteStatement* escrita = &prepared(sql);
    // A file opened for reading only may have been given the permission to write it since.
    if (!escrita->ReadOnly() && m_depth == 0 && m_apertura.Reabrir()) escrita = &prepared(sql);
    SqliteStatement& st = *escrita;
    ValorGuardado::Bind(st, params, m_ruta);
    conEspera(&st, [&] {
        while (step(st) == SQLITE_ROW) {
        }
    });
    st.Reset();
    m_lastInsertId = sqlite3_last_insert_rowid(m_handle.get());
    return sqlite3_changes(m_handle.get());
}

void DbConnection::ExecuteScript(const QString& sql) {
    if (!m_handle.get()) throw VbError(ErrNum::ObjectClosed);
    // Schema statements change what cached statements refer to.
    m_statements.Vaciar();
    // One statement after the other, so that a statement that must wait for a lock is the only
    // one run again.
    const QByteArray text = sql.toUtf8();
    const char* resto = text.constData();
    const char* fin = resto + text.size();
    while (resto < fin) {
        SqliteStatement st;
        const char* siguiente = resto;
        conEspera(nullptr, [&] {
            const int rc = st.Prepare(m_handle.get(), resto, int(fin - resto), &siguiente);
            if (rc != SQLITE_OK) checked(rc);
        });
        resto = siguiente;
        if (!st) continue;  // blanks or a comment
        conEspera(&st, [&] {
            while (step(st) == SQLITE_ROW) {
            }
        });
    }
}

Recordset DbConnection::Query(const QString& sql, const QVariantList& params) {
    SqliteStatement& st = prepared(sql);
    ValorGuardado::Bind(st, params, m_ruta);
    const int count = st.ColumnCount();
    QStringList fields;
    for (int i = 0; i < count; ++i) fields << QString::fromUtf8(st.ColumnName(i));
    QVector<QVector<QVariant>> rows;
    conEspera(&st, [&] {
        rows.clear();
        while (step(st) == SQLITE_ROW) {
            QVector<QVariant> row(count);
            for (int i = 0; i < count; ++i) row[i] = ValorGuardado::ColumnValue(st, i);
            rows.append(std::move(row));
        }
    });
    st.Reset();
    return Recordset(std::move(fields), std::move(rows));
}

CompactRows DbConnection::leerCompacto(const QString& sql, const QVariantList& params, qsizetype filas, const CompactRows& antes,
                                       int sitioDelante) {
    SqliteStatement& st = prepared(sql);
    ValorGuardado::Bind(st, params, m_ruta);
    const int count = st.ColumnCount();
    const bool seguir = antes.ColumnCount() == count && antes.RowCount() > 0;
    CompactRows rows(count);
    conEspera(&st, [&] {
        rows = seguir ? antes : CompactRows(count);
        if (!seguir) rows.ReserveFront(sitioDelante);
        rows.Reserve(filas);
        while (step(st) == SQLITE_ROW) ValorGuardado::AnadirFila(st, count, rows);
    });
    st.Reset();
    return rows;
}

CompactRows DbConnection::QueryCompactTrasSitio(const QString& sql, const QVariantList& params, int sitio) {
    return leerCompacto(sql, params, 0, CompactRows(), sitio);
}

void DbConnection::AjustarSinEspera(const char* sql) {
    sqlite3* h = m_handle.get();
    if (!h) return;
    sqlite3_busy_handler(h, nullptr, nullptr);
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    m_espera.Instalar(h);
}

CompactRows DbConnection::QueryCompact(const QString& sql, const QVariantList& params, qsizetype filas, const CompactRows& antes) {
    CompactRows rows = leerCompacto(sql, params, filas, antes, 0);
    // A list that stays on screen keeps no room it does not use.
    rows.Squeeze();
    return rows;
}

QVariant DbConnection::Scalar(const QString& sql, const QVariantList& params) {
    SqliteStatement& st = prepared(sql);
    ValorGuardado::Bind(st, params, m_ruta);
    QVariant v = conEspera(&st, [&] {
        QVariant valor;
        if (step(st) == SQLITE_ROW && st.ColumnCount() > 0) valor = ValorGuardado::ColumnValue(st, 0);
        return valor;
    });
    st.Reset();
    return v;
}

bool DbConnection::SoloLectura() const { return m_handle && sqlite3_db_readonly(m_handle.get(), "main") == 1; }

DbConnection::DbConnection(QString name) : m_name(std::move(name)) {}

DbConnection::~DbConnection() { Close(); }

void DbConnection::Adoptar(SqliteHandle handle, const QString& ruta) {
    // The statements first: they belong to the handle they were prepared on.
    m_statements.Vaciar();
    m_handle = std::move(handle);
    m_ruta = ruta;
    sqlite3* h = m_handle.get();
    sqlite3_extended_result_codes(h, 1);
    m_espera.Ruta(ruta);
    m_espera.Instalar(h);
    SqlFunctions::InstalarSuma(h);
    // Called as a transaction that wrote is about to commit; a commit the lock then refuses is
    // not counted (see conEspera), nor one that wrote only a window's temporary tables, which
    // store nothing of the household's.
    sqlite3_commit_hook(
        h,
        [](void* conexion) {
            auto* c = static_cast<DbConnection*>(conexion);
            if (sqlite3_txn_state(c->Handle(), "main") == SQLITE_TXN_WRITE) c->m_confirmada = true;
            return 0;
        },
        this);
}

void DbConnection::Soltar() {
    // The statements first: a statement left alive would keep the file open.
    m_statements.Vaciar();
    m_handle.reset();
    m_depth = 0;
}

void DbConnection::BeginTrans() {
    if (m_depth == 0) Execute(QStringLiteral("BEGIN IMMEDIATE"));
    else Execute(QStringLiteral("SAVEPOINT sp") + QString::number(m_depth));
    ++m_depth;
}

void DbConnection::CommitTrans() {
    if (m_depth <= 0) throw VbError(ErrNum::ProviderError, QStringLiteral("No hay ninguna transacción activa."));
    // Counted as ended only once it has: a commit refused (another program reading, and the user
    // cancelled) leaves the transaction open for its rollback.
    if (m_depth == 1) Execute(QStringLiteral("COMMIT"));
    else Execute(QStringLiteral("RELEASE sp") + QString::number(m_depth - 1));
    --m_depth;
}

void DbConnection::RollbackTrans() {
    if (m_depth <= 0) return;
    // A full or failing disk may have made the engine roll the whole transaction back already.
    if (m_handle && sqlite3_get_autocommit(m_handle.get())) {
        m_depth = 0;
        return;
    }
    --m_depth;
    if (m_depth == 0) {
        Execute(QStringLiteral("ROLLBACK"));
    } else {
        Execute(QStringLiteral("ROLLBACK TO sp") + QString::number(m_depth));
        Execute(QStringLiteral("RELEASE sp") + QString::number(m_depth));
    }
}

bool DbConnection::TableExists(const QString& table) {
    return Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {table}).toInt() > 0;
}

void DbConnection::SoltarTemporales(const QStringList& tablas) noexcept {
    if (!m_handle) return;
    for (const QString& tabla : tablas) {
        try {
            if (Scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {tabla})
                    .toInt() > 0)
                Execute(QStringLiteral("DROP TABLE temp.\"") + QString(tabla).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                        QLatin1Char('"'));
        } catch (...) {
            // A file found damaged takes no statement that writes, not even into the temporary
            // storage; it is never opened again for writing either.
        }
    }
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
    m_done = true;
}

DbConnection& Conexion() {
    static DbConnection* c = new DbConnection();  // lives until the process ends
    return *c;
}
