#include "DbConnection.h"

#include "VbError.h"

#include <sqlite3.h>
#include <QDateTime>
#include <thread>

namespace {

QVariant storedForm(const QVariant& v) {
    if (!v.isValid()) return QVariant(QMetaType::fromType<QString>());  // NULL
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
        case QMetaType::Bool:
            return QVariant(v.toBool() ? -1 : 0);
        case QMetaType::QString:
            return v.toString().isNull() ? QVariant(QString(QLatin1String(""))) : v;
        default:
            return v;
    }
}

// Raised inside the connection when the engine could not get the lock it needed within the busy
// timeout; the public operations turn it into the user's choice (see conEspera).
struct Bloqueada {};

}  // namespace

void DbConnection::checked(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    m_codigoDelRechazo = rc;
    if (SqliteResult::EsBloqueo(rc)) throw Bloqueada{};
    if (SqliteResult::EsDanada(rc)) m_danada = true;
    throw SqliteResult::Error(rc, rutaEnUso(), sqlite3_system_errno(m_handle.get()));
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
            return body();
        } catch (const Bloqueada&) {
            if (st) st->Reset();
        }
        m_espera.Preguntar();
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

namespace {
// "yyyy-MM-dd" of a date whose year has four digits (checked by the caller).
int isoDate(const QDate& d, char* out) {
    int y = 0, m = 0, dd = 0;
    d.getDate(&y, &m, &dd);
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    out[5] = char('0' + m / 10);
    out[6] = char('0' + m % 10);
    out[7] = '-';
    out[8] = char('0' + dd / 10);
    out[9] = char('0' + dd % 10);
    return 10;
}

// The UTF-8 of a short text of plain ASCII into `out`, without an allocation; -1 for any other.
int asciiText(const QString& text, char* out, int room) {
    if (text.size() > room) return -1;
    const ushort* u = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (u[i] >= 0x80) return -1;
        out[i] = char(u[i]);
    }
    return int(text.size());
}
}  // namespace

void DbConnection::bind(SqliteStatement& st, const QVariantList& params) {
    st.Reset();
    // Parameters left out are NULL; those given are all bound again below.
    if (params.size() < st.ParameterCount()) st.ClearBindings();
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        const int n = i + 1;
        int rc;
        // The common forms go straight to the engine; the rest through their stored form.
        if (p.metaType() == QMetaType::fromType<Currency>()) {
            rc = st.BindInt64(n, p.value<Currency>().raw());
        } else if (p.typeId() == QMetaType::QDate && p.toDate().isValid()) {
            const QDate d = p.toDate();
            checkDate(d);
            char buf[16];
            rc = st.BindText(n, buf, isoDate(d, buf));
        } else if (p.typeId() == QMetaType::QString) {
            // A null text is stored as an empty one (see storedForm).
            const QString& t = *static_cast<const QString*>(p.constData());
            char buf[256];
            const int len = asciiText(t, buf, int(sizeof buf));
            if (len >= 0) {
                rc = st.BindText(n, buf, len);
            } else {
                const QByteArray u = t.toUtf8();
                rc = st.BindText(n, u.constData(), int(u.size()));
            }
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            rc = st.BindInt64(n, p.toLongLong());
        } else {
            if (p.typeId() == QMetaType::QDateTime && p.toDateTime().isValid()) checkDate(p.toDateTime().date());
            const QVariant v = storedForm(p);
            if (v.isNull()) {
                rc = st.BindNull(n);
            } else {
                switch (v.typeId()) {
                    case QMetaType::Int:
                    case QMetaType::UInt:
                    case QMetaType::Long:
                    case QMetaType::LongLong:
                    case QMetaType::Short:
                    case QMetaType::UShort:
                    case QMetaType::ULong:
                    case QMetaType::ULongLong:
                        rc = st.BindInt64(n, v.toLongLong());
                        break;
                    case QMetaType::Double:
                    case QMetaType::Float:
                        rc = st.BindDouble(n, v.toDouble());
                        break;
                    case QMetaType::QByteArray: {
                        const QByteArray b = v.toByteArray();
                        rc = st.BindBlob(n, b.constData(), int(b.size()));
                        break;
                    }
                    default: {
                        const QByteArray t = v.toString().toUtf8();
                        rc = st.BindText(n, t.constData(), int(t.size()));
                        break;
                    }
                }
            }
        }
        if (rc != SQLITE_OK) throw SqliteResult::Error(rc, rutaEnUso());
    }
}

void DbConnection::checkDate(const QDate& d) {
    // Stored as "yyyy-MM-dd", which orders and reads back only with four-digit years.
    if (d.year() < 1 || d.year() > 9999)
        throw VbError(ErrNum::DateOutOfRange, QStringLiteral("La fecha del año ") + QString::number(d.year()) +
                                                  QStringLiteral(" está fuera de las que admite la base de datos (del año 1 al 9999)."));
}

namespace {
QVariant columnValue(const SqliteStatement& st, int i) {
    switch (st.Type(i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(st.Int64(i)));
        case SQLITE_FLOAT:
            return QVariant(st.Double(i));
        case SQLITE_TEXT:
            return QVariant(st.String(i));
        case SQLITE_BLOB: {
            const char* blob = st.Blob(i);
            return QVariant(QByteArray(blob, st.Bytes(i)));
        }
        default:
            return QVariant();
    }
}
}  // namespace

int DbConnection::step(SqliteStatement& st) {
    // A file found damaged is not written any more: what it still holds stays for a backup's
    // check to refuse and for the user to restore over.
    if (m_danada && !st.ReadOnly()) throw VbError(ErrNum::DatabaseDiskError, SqliteResult::TextoDanada(rutaEnUso()));
    const int rc = st.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (SqliteResult::EsBloqueo(rc)) throw Bloqueada{};  // the caller resets the statement and waits
        st.Reset();
        // The engine says "full" also when a table has given its last number: that is no disk.
        if ((rc & 0xff) == SQLITE_FULL) {
            const QString tabla = numeracionAgotada(st);
            if (!tabla.isEmpty()) throw VbError(ErrNum::DatabaseFull, SqliteResult::TextoNumeracionAgotada(rutaEnUso(), tabla));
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
    if (!escrita->ReadOnly() && m_depth == 0 && DbOpening::Reabrir(*this)) escrita = &prepared(sql);
    SqliteStatement& st = *escrita;
    bind(st, params);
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
    bind(st, params);
    const int count = st.ColumnCount();
    QStringList fields;
    for (int i = 0; i < count; ++i) fields << QString::fromUtf8(st.ColumnName(i));
    QVector<QVector<QVariant>> rows;
    conEspera(&st, [&] {
        rows.clear();
        while (step(st) == SQLITE_ROW) {
            QVector<QVariant> row(count);
            for (int i = 0; i < count; ++i) row[i] = columnValue(st, i);
            rows.append(std::move(row));
        }
    });
    st.Reset();
    return Recordset(std::move(fields), std::move(rows));
}

namespace {
// Adds the current row of `st` to `rows`, each value in its stored form.
void anadirFila(const SqliteStatement& st, int count, CompactRows& rows) {
    for (int i = 0; i < count; ++i) {
        switch (st.Type(i)) {
            case SQLITE_INTEGER:
                rows.AddInteger(st.Int64(i));
                break;
            case SQLITE_FLOAT:
                rows.AddReal(st.Double(i));
                break;
            case SQLITE_TEXT: {
                const char* text = st.Text(i);
                rows.AddText(text, st.Bytes(i));
                break;
            }
            case SQLITE_BLOB: {
                const char* blob = st.Blob(i);
                rows.AddBlob(blob, st.Bytes(i));
                break;
            }
            default:
                rows.AddNull();
                break;
        }
    }
}
}  // namespace

CompactRows DbConnection::leerCompacto(const QString& sql, const QVariantList& params, qsizetype filas, const CompactRows& antes,
                                       int sitioDelante) {
    SqliteStatement& st = prepared(sql);
    bind(st, params);
    const int count = st.ColumnCount();
    const bool seguir = antes.ColumnCount() == count && antes.RowCount() > 0;
    CompactRows rows(count);
    conEspera(&st, [&] {
        rows = seguir ? antes : CompactRows(count);
        if (!seguir) rows.ReserveFront(sitioDelante);
        rows.Reserve(filas);
        while (step(st) == SQLITE_ROW) anadirFila(st, count, rows);
    });
    st.Reset();
    return rows;
}

CompactRows DbConnection::QueryCompact(const QString& sql, const QVariantList& params, qsizetype filas, const CompactRows& antes) {
    CompactRows rows = leerCompacto(sql, params, filas, antes, 0);
    // A list that stays on screen keeps no room it does not use.
    rows.Squeeze();
    return rows;
}

namespace {
// The cache's size is set without waiting for anyone or telling of a wait: where it cannot be set
// at once (another program holds the file while the schema is to be read again), the cache keeps
// the size it has, which changes how fast the work is, not what it does.
void tamanoDeCache(sqlite3* h, const char* pragma, EsperaBloqueo& espera) {
    if (!h) return;
    sqlite3_busy_handler(h, nullptr, nullptr);
    sqlite3_exec(h, pragma, nullptr, nullptr, nullptr);
    espera.Instalar(h);
}
}  // namespace

DbConnection::UnaPasada::UnaPasada(DbConnection& db) : m_db(db) { tamanoDeCache(m_db.m_handle.get(), kCacheUnaPasada, m_db.m_espera); }

DbConnection::UnaPasada::~UnaPasada() { tamanoDeCache(m_db.m_handle.get(), kCacheConexion, m_db.m_espera); }

CompactRows DbConnection::QueryCompactJuntas(const QString& sqlAntes, const QVariantList& paramsAntes, const QString& sqlDespues,
                                             const QVariantList& paramsDespues, int* filasAntes, int sitioAntes) {
    sqlite3* h = m_handle.get();
    const char* ruta = h ? sqlite3_db_filename(h, "main") : nullptr;
    const UnaPasada cache(*this);
    // Inside a transaction of this connection the other one would not see its changes.
    if (!h || !ruta || !*ruta || !sqlite3_get_autocommit(h) || m_danada) {
        const CompactRows antes = QueryCompact(sqlAntes, paramsAntes);
        CompactRows despues = QueryCompact(sqlDespues, paramsDespues, 0, antes);
        if (filasAntes) *filasAntes = despues.ColumnCount() == antes.ColumnCount() ? antes.RowCount() : 0;
        return despues;
    }
    // This connection's read lock, taken (and waited for as any read) before the other reads: held
    // until the end, it keeps every writer from committing between the two reads.
    checked(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr));
    struct Fin {
        sqlite3* h;
        ~Fin() {
            if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } fin{h};
    Scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));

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
    {
        Aparte aparte;
        const QByteArray sql = sqlAntes.toUtf8();
        bool lista = OpenSqlite(ruta, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, aparte.db) == SQLITE_OK &&
                     aparte.st.Prepare(aparte.db.get(), sql.constData(), int(sql.size())) == SQLITE_OK;
        if (lista) {
            try {
                bind(aparte.st, paramsAntes);
            } catch (const VbError&) {
                lista = false;  // read here instead, where the reason is told
            }
        }
        if (lista) {
            const int columnas = aparte.st.ColumnCount();
            antes = CompactRows(columnas);
            aparte.hilo = std::thread([&antes, &leida, &st = aparte.st, columnas] {
                int rc;
                while ((rc = st.Step()) == SQLITE_ROW) anadirFila(st, columnas, antes);
                leida = rc == SQLITE_DONE;
            });
        }
        // Read straight after the room for the first read's rows, and kept as read: a copy of a
        // year's rows to squeeze out the room that their growth left would cost more than that
        // room, which holds no memory until it is written.
        CompactRows despues = leerCompacto(sqlDespues, paramsDespues, 0, CompactRows(), sitioAntes);
        if (aparte.hilo.joinable()) aparte.hilo.join();
        if (!leida) antes = QueryCompact(sqlAntes, paramsAntes);
        despues.Prepend(antes);
        if (filasAntes) *filasAntes = despues.ColumnCount() == antes.ColumnCount() ? antes.RowCount() : 0;
        return despues;
    }
}

QVariant DbConnection::Scalar(const QString& sql, const QVariantList& params) {
    SqliteStatement& st = prepared(sql);
    bind(st, params);
    QVariant v = conEspera(&st, [&] {
        QVariant valor;
        if (step(st) == SQLITE_ROW && st.ColumnCount() > 0) valor = columnValue(st, 0);
        return valor;
    });
    st.Reset();
    return v;
}

bool DbConnection::SoloLectura() const { return m_handle && sqlite3_db_readonly(m_handle.get(), "main") == 1; }

DbConnection::DbConnection(QString name) : m_name(std::move(name)) {}

DbConnection::~DbConnection() { Close(); }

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
