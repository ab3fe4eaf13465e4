#include "DbConnection.h"

#include "CierreLimpio.h"
#include "DataRules.h"
#include "EsperaBloqueo.h"
#include "Prompter.h"
#include "RegularFile.h"
#include "Schema.h"
#include "SqliteStatement.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/base/DataDialogs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <thread>
#include <unordered_map>

struct DbConnection::Cache {
    sqlite3* handle = nullptr;
    std::unordered_map<QString, SqliteStatement> statements;
    // The wait for another program's lock under way.
    EsperaBloqueo espera;

    void clear() { statements.clear(); }
};

namespace {

// Sums of amounts (ten-thousandths in 64-bit integers) must never end the program: SQLite's own
// sum() fails on an integer overflow. This one, put in its place on each connection of the
// program, adds whole numbers exactly in 128 bits and holds a result beyond the 64-bit range at
// its limit; anything else it adds as the built-in one does, in floating point. It only changes
// what a query of this program computes, nothing in the file.
struct Suma {
    __int128 entera = 0;
    double real = 0;
    qint64 valores = 0;  // non-null values taken
    bool aproximada = false;
};

void sumaPaso(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<Suma*>(sqlite3_aggregate_context(ctx, sizeof(Suma)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    switch (sqlite3_value_numeric_type(argv[0])) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            s->entera += sqlite3_value_int64(argv[0]);
            break;
        default:
            s->aproximada = true;
            s->real += sqlite3_value_double(argv[0]);
            break;
    }
    ++s->valores;
}

void sumaInversa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<Suma*>(sqlite3_aggregate_context(ctx, sizeof(Suma)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    switch (sqlite3_value_numeric_type(argv[0])) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            s->entera -= sqlite3_value_int64(argv[0]);
            break;
        default:
            s->real -= sqlite3_value_double(argv[0]);
            break;
    }
    --s->valores;
}

void sumaResultado(sqlite3_context* ctx, bool final) {
    auto* s = static_cast<Suma*>(sqlite3_aggregate_context(ctx, final ? 0 : int(sizeof(Suma))));
    if (!s || s->valores == 0) return sqlite3_result_null(ctx);
    if (s->aproximada) return sqlite3_result_double(ctx, s->real + static_cast<double>(s->entera));
    // Held symmetrically at ±(2^63 - 1), so that the program can still negate and show it.
    constexpr __int128 maximo = std::numeric_limits<qint64>::max(), minimo = -maximo;
    sqlite3_result_int64(ctx, static_cast<qint64>(std::clamp(s->entera, minimo, maximo)));
}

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

}  // namespace

VbError DbConnection::mapError(const QSqlError& error) {
    return mapMessage(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

VbError DbConnection::mapMessage(const QString& text) {
    const QString lower = text.toLower();
    const QString description = QStringLiteral("Error de la base de datos: ") + text;
    if (lower.contains(QLatin1String("no such table"))) return VbError(ErrNum::TableNotFound, description);
    if (lower.contains(QLatin1String("duplicate column name"))) return VbError(ErrNum::ColumnExists, description);
    if (lower.contains(QLatin1String("already exists")) && lower.contains(QLatin1String("table")))
        return VbError(ErrNum::TableExists, description);
    return VbError(ErrNum::ProviderError, description);
}

namespace {

int s_busyTimeout = 5000;

// Raised inside the connection when the engine could not get the lock it needed within the busy
// timeout; the public operations turn it into the user's choice (see esperarBloqueo).
struct Bloqueada {};

QString nativa(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

void DbConnection::SetBusyTimeout(int milliseconds) { s_busyTimeout = milliseconds; }
int DbConnection::BusyTimeout() { return s_busyTimeout; }

QString DbConnection::TextoBloqueada(const QString& path) {
    return QStringLiteral("Otro programa está usando la base de datos:") + Vb::CrLf + nativa(path) + Vb::CrLf + Vb::CrLf +
           QStringLiteral(
               "Ciérrelo, o espere a que termine, y pulse Reintentar. Si pulsa Cancelar, la operación se abandona "
               "sin guardar nada de ella.");
}

void DbConnection::checked(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    if (SqliteStatement::EsBloqueo(rc)) throw Bloqueada{};
    const QString message = SqliteStatement::TextoDelMotor(m_cache->handle);
    // The engine's own words for a damaged file (English, and the same for every damage) add
    // nothing to the program's.
    if (SqliteStatement::EsDanada(rc)) {
        m_danada = true;
        throw VbError(ErrNum::ProviderError, TextoDanada(m_path.isEmpty() ? m_opening : m_path));
    }
    // The engine refuses to write into a file that another program replaced or moved under it:
    // that is not a read-only file, and the user is told what happened.
    if (rc == SQLITE_READONLY_DBMOVED)
        throw VbError(ErrNum::DatabaseReadOnly, QStringLiteral("La base de datos ") + nativa(m_path.isEmpty() ? m_opening : m_path) +
                                                    QStringLiteral(" ha sido sustituida o movida por otro programa mientras Velmora la "
                                                                   "tenía abierta: no se ha guardado nada en ella. Salga de Velmora y "
                                                                   "vuelva a entrar para usar el archivo que hay ahora en su lugar."));
    if (const qint32 numero = SqliteStatement::FalloDeDisco(rc))
        throw VbError(numero, TextoDisco(numero, m_path.isEmpty() ? m_opening : m_path));
    throw mapMessage(message);
}

// The lock was not free within the busy timeout: the user is told that another program is using
// the database, and chooses. Reintentar runs the statement again (nothing of it was done);
// Cancelar abandons the operation: the error unwinds it, and its transaction rolls back.
void DbConnection::esperarBloqueo() {
    m_cache->espera.Ruta(m_path.isEmpty() ? m_opening : m_path);
    m_cache->espera.Preguntar();
}

template <typename F>
auto DbConnection::conEspera(SqliteStatement* st, F&& body) -> decltype(body()) {
    for (;;) {
        try {
            // Whatever way the statement ends, the notice of a wait it had goes with it.
            struct Retirar {
                DbConnection& c;
                ~Retirar() { c.retirarAviso(); }
            } retirar{*this};
            return body();
        } catch (const Bloqueada&) {
            if (st) st->Reset();
        }
        esperarBloqueo();
    }
}

QString DbConnection::TextoEsperando(const QString& path) {
    // The wait and its reason first: a narrow status line cuts the end of the path.
    return QStringLiteral("Esperando: otro programa está usando la base de datos ") + nativa(path);
}

// The engine found the file locked by another program (`veces` calls ago for this statement).
// The user is told at once; the engine tries again every few milliseconds until the busy timeout,
// and then the statement is refused as locked and the user chooses (esperarBloqueo).
int DbConnection::esperaOcupada(int veces) {
    m_cache->espera.Ruta(m_path.isEmpty() ? m_opening : m_path);
    return m_cache->espera.Paso(veces);
}

void DbConnection::retirarAviso() { m_cache->espera.Retirar(); }

SqliteStatement& DbConnection::prepared(const QString& sql) {
    if (!m_cache->handle) throw VbError(ErrNum::ObjectClosed);
    if (const auto hallada = m_cache->statements.find(sql); hallada != m_cache->statements.end() && hallada->second) return hallada->second;
    const QByteArray text = sql.toUtf8();
    // Preparing reads the schema, which may have to wait for another program's lock.
    SqliteStatement st = conEspera(nullptr, [&] {
        SqliteStatement nuevo;
        const int rc = nuevo.Prepare(m_cache->handle, text.constData(), int(text.size()));
        if (rc != SQLITE_OK) checked(rc);
        return nuevo;
    });
    // Kept for the next call with the same text (postings in a loop).
    if (m_cache->statements.size() > 200) m_cache->clear();
    return m_cache->statements.insert_or_assign(sql, std::move(st)).first->second;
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
        if (rc != SQLITE_OK) throw mapMessage(SqliteStatement::TextoDelMotor(st.Connection()));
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
    if (m_danada && !st.ReadOnly()) throw VbError(ErrNum::DatabaseDiskError, TextoDanada(m_path.isEmpty() ? m_opening : m_path));
    const int rc = st.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (SqliteStatement::EsBloqueo(rc)) throw Bloqueada{};  // the caller resets the statement and waits
        st.Reset();
        // The engine says "full" also when a table has given its last number: that is no disk.
        if ((rc & 0xff) == SQLITE_FULL) {
            const QString tabla = numeracionAgotada(st);
            if (!tabla.isEmpty()) throw VbError(ErrNum::DatabaseFull, TextoNumeracionAgotada(m_path.isEmpty() ? m_opening : m_path, tabla));
        }
        checked(rc);
    }
    return rc;
}

QString DbConnection::numeracionAgotada(const SqliteStatement& st) {
    const QString sql = QString::fromUtf8(st.Sql());
    if (!sql.contains(QLatin1String("INSERT"), Qt::CaseInsensitive)) return QString();
    for (const char* tabla : {"APUNTES", "APUPER", "CONCEPTOSLINEAS"}) {
        if (!sql.contains(QLatin1String(tabla), Qt::CaseInsensitive)) continue;
        // The next number is one above the sequence and above every number in use.
        const QByteArray consulta = QByteArray("SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = '") + tabla +
                                    "'), 0), ifnull((SELECT max(rowid) FROM " + tabla + "), 0))";
        SqliteStatement ultimo;
        if (ultimo.Prepare(m_cache->handle, consulta.constData()) == SQLITE_OK && ultimo.Step() == SQLITE_ROW &&
            ultimo.Int64(0) == std::numeric_limits<qint64>::max())
            return QLatin1String(tabla);
    }
    return QString();
}

int DbConnection::Execute(const QString& sql, const QVariantList& params) {
    SqliteStatement& st = prepared(sql);
    bind(st, params);
    conEspera(&st, [&] {
        while (step(st) == SQLITE_ROW) {
        }
    });
    st.Reset();
    m_lastInsertId = sqlite3_last_insert_rowid(m_cache->handle);
    return sqlite3_changes(m_cache->handle);
}

void DbConnection::ExecuteScript(const QString& sql) {
    if (!m_cache->handle) throw VbError(ErrNum::ObjectClosed);
    // Schema statements change what cached statements refer to.
    m_cache->clear();
    // One statement after the other, so that a statement that must wait for a lock is the only
    // one run again.
    const QByteArray text = sql.toUtf8();
    const char* resto = text.constData();
    const char* fin = resto + text.size();
    while (resto < fin) {
        SqliteStatement st;
        const char* siguiente = resto;
        conEspera(nullptr, [&] {
            const int rc = st.Prepare(m_cache->handle, resto, int(fin - resto), &siguiente);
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
// The engine's default page cache, and the connection's own (see openWith).
constexpr const char* kCacheUnaPasada = "PRAGMA cache_size = -2000";
constexpr const char* kCacheConexion = "PRAGMA cache_size = -32000";
}  // namespace

int DbConnection::manejadorOcupado(void* conexion, int veces) { return static_cast<DbConnection*>(conexion)->esperaOcupada(veces); }

namespace {
// The cache's size is set without waiting for anyone or telling of a wait: where it cannot be set
// at once (another program holds the file while the schema is to be read again), the cache keeps
// the size it has, which changes how fast the work is, not what it does.
void tamanoDeCache(sqlite3* h, const char* pragma, int (*manejador)(void*, int), void* conexion) {
    if (!h) return;
    sqlite3_busy_handler(h, nullptr, nullptr);
    sqlite3_exec(h, pragma, nullptr, nullptr, nullptr);
    sqlite3_busy_handler(h, manejador, conexion);
}
}  // namespace

DbConnection::UnaPasada::UnaPasada(DbConnection& db) : m_db(db) {
    tamanoDeCache(m_db.m_cache->handle, kCacheUnaPasada, manejadorOcupado, &m_db);
}

DbConnection::UnaPasada::~UnaPasada() { tamanoDeCache(m_db.m_cache->handle, kCacheConexion, manejadorOcupado, &m_db); }

CompactRows DbConnection::QueryCompactJuntas(const QString& sqlAntes, const QVariantList& paramsAntes, const QString& sqlDespues,
                                             const QVariantList& paramsDespues, int* filasAntes, int sitioAntes) {
    sqlite3* h = m_cache->handle;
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

DbConnection::DbConnection(QString name) : m_name(std::move(name)), m_cache(std::make_unique<Cache>()) {}

DbConnection::~DbConnection() { Close(); }

bool DbConnection::IsOpen() const { return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen(); }

void DbConnection::Close() {
    // Only a file left with nothing pending, and not found damaged, is noted as closed normally.
    const bool limpio = !m_path.isEmpty() && m_depth == 0 && IsOpen() && !m_danada && !m_archivoDeTrabajo;
    if (m_danada && !m_archivoDeTrabajo) CierreLimpio::Olvidar(m_path);
    m_cache->clear();
    m_cache->handle = nullptr;
    m_depth = 0;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    if (limpio) CierreLimpio::Anotar(m_path);
    m_path.clear();
}

void DbConnection::Open(const QString& path) { openWith(path, false); }

void DbConnection::CreateAndOpen(const QString& path) {
    if (QFileInfo::exists(path)) throw VbError(ErrNum::FileExists);
    // The database holds the users' password hashes: made readable by its owner only (SQLite
    // gives its journal the same mode).
    {
        QFile nuevo(path);
        if (nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) nuevo.close();
    }
    try {
        openWith(path, true);
    } catch (...) {
        if (QFileInfo(path).size() == 0) QFile::remove(path);
        throw;
    }
}

QString DbConnection::TextoFalta(const QString& path) {
    return QStringLiteral("No se encuentra el archivo de la base de datos ") + nativa(path) + QLatin1Char('.');
}

QString DbConnection::TextoNoVelmora(const QString& path) {
    return QStringLiteral("El archivo ") + nativa(path) + QStringLiteral(" no es una base de datos de Velmora.");
}

QString DbConnection::TextoDanada(const QString& path) {
    return QStringLiteral("La base de datos ") + nativa(path) +
           QStringLiteral(
               " está dañada y no se usará. Restaure su última copia de seguridad "
               "(Herramientas, Restaurar Copia de Seguridad) o indique otra base de datos.");
}

QString DbConnection::TextoSoloLectura(const QString& path) {
    return QStringLiteral("La base de datos ") + nativa(path) +
           QStringLiteral(
               " es de solo lectura, y este programa tiene que poner al día sus índices antes de usarla. Dé permiso de "
               "escritura al archivo y a su carpeta, o indique otra base de datos.");
}

QString DbConnection::TextoDisco(qint32 numero, const QString& path, const QString& que) {
    const QString nombrado = que + QLatin1Char(' ') + nativa(path);
    if (numero == ErrNum::DatabaseFull)
        return QStringLiteral("No queda espacio libre en el disco de ") + nombrado +
               QStringLiteral(". Libere espacio en ese disco y vuelva a intentarlo.");
    if (numero == ErrNum::DatabaseReadOnly)
        return nombrado.left(1).toUpper() + nombrado.mid(1) +
               QStringLiteral(" es de solo lectura. Dé permiso de escritura al archivo y a su carpeta, y vuelva a intentarlo.");
    return QStringLiteral("El disco de ") + nombrado +
           QStringLiteral(" ha dado un error de lectura o escritura. Compruebe el disco y vuelva a intentarlo.");
}

qint32 DbConnection::FalloDeDiscoDelSistema(int codigo) {
    switch (codigo) {
        case ENOSPC:
        case EDQUOT:
            return ErrNum::DatabaseFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return ErrNum::DatabaseReadOnly;
        case EIO:
            return ErrNum::DatabaseDiskError;
        default:
            return 0;
    }
}

QString DbConnection::TextoVersionNueva(const QString& path, qint64 version) {
    return QStringLiteral("La base de datos ") + nativa(path) +
           QStringLiteral(" es de una versión de Velmora más reciente que esta (versión ") + QString::number(version) +
           QStringLiteral(" de la base de datos; este programa conoce hasta la ") + QString::number(Schema::CurrentVersion) +
           QStringLiteral("). Ábrala con esa versión de Velmora.");
}

QString DbConnection::TextoNumeracionAgotada(const QString& path, const QString& tabla) {
    return QStringLiteral("No se puede añadir nada más a la tabla ") + tabla + QStringLiteral(" de la base de datos ") + nativa(path) +
           QStringLiteral(
               ": se han agotado los números con que identifica sus filas (el último posible, 9223372036854775807, ya "
               "está dado). No se ha guardado nada de la operación. Restaure una copia de seguridad anterior "
               "(Herramientas, Restaurar Copia de Seguridad).");
}

QString DbConnection::TextoVersionIlegible(const QString& path, const QString& valor) {
    return QStringLiteral("La base de datos ") + nativa(path) + QStringLiteral(" no dice de qué versión es (su tabla VERSIONES guarda ") +
           valor +
           QStringLiteral(
               " en lugar de un número), y Velmora no sabe qué le falta ni qué puede hacer en ella. Restaure su última copia "
               "de seguridad o indique otra base de datos.");
}

void DbConnection::ComprobarRuta(const QString& path) {
    if (path.trimmed().isEmpty()) throw VbError(ErrNum::ProviderError, QStringLiteral("No se ha indicado ninguna base de datos."));
    // Each path is named for what it is: missing, a link the system cannot follow, a folder, a
    // device... A link that leads nowhere is a missing file.
    const auto noSePuedeUsar = [&](const QString& motivo) {
        return VbError(ErrNum::ProviderError, QStringLiteral("No se puede usar ") + nativa(path) + QStringLiteral(" como base de datos: ") +
                                                  motivo + QLatin1Char('.'));
    };
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ELOOP)
            throw noSePuedeUsar(QStringLiteral(
                "es un enlace simbólico que el sistema no puede seguir (demasiados enlaces seguidos, o enlaces que vuelven sobre sí "
                "mismos)"));
        throw VbError(ErrNum::ProviderError, TextoFalta(path));
    }
    if (const QString motivo = RegularFile::notRegularReason(path); !motivo.isEmpty()) throw noSePuedeUsar(motivo);
}

void DbConnection::openDriver(const QFileInfo& fi, bool create) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(m_name);
            throw VbError(ErrNum::ProviderMissing);
        }
        // An URI so that a missing file is never created behind the user's back.
        QUrl uri = QUrl::fromLocalFile(fi.absoluteFilePath());
        uri.setQuery(create ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw VbError(ErrNum::ProviderError,
                          QStringLiteral("No se puede abrir el archivo ") + nativa(fi.filePath()) + QLatin1Char('.'));
        }
    }
    m_opening = fi.absoluteFilePath();
    try {
        prepareHandle();
    } catch (...) {
        Close();
        m_opening.clear();
        throw;
    }
}

bool DbConnection::BloquearArchivo(const QString& path) {
    Close();
    m_versionNueva = 0;
    m_danada = false;
    // Its close is no normal close of the household's database: no note.
    m_archivoDeTrabajo = true;
    const QFileInfo fi(path);
    if (!fi.isFile()) throw VbError(ErrNum::ProviderError, fi.exists() ? TextoNoVelmora(path) : TextoFalta(path));
    openDriver(fi, false);
    try {
        Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const VbError& e) {
        Close();
        m_opening.clear();
        if (e.number() == ErrNum::DatabaseLocked) throw;
        // The engine does not take its first page for a database's: no SQLite program can hold it.
        return false;
    }
    m_path = m_opening;
    m_opening.clear();
    return true;
}

void DbConnection::openWith(const QString& path, bool create) {
    Close();
    m_versionNueva = 0;
    m_danada = false;
    m_bloqueoAbandonado = false;
    m_aplazarNombres = false;
    m_nombresPendientes = false;
    m_nombresRepetidos.clear();
    if (create) {
        if (path.trimmed().isEmpty()) throw VbError(ErrNum::ProviderError, QStringLiteral("No se ha indicado ninguna base de datos."));
    } else {
        ComprobarRuta(path);
    }
    const QFileInfo fi(path);
    openDriver(fi, create);
    try {
        Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Nothing is written into a file before it is known to be ours, sound and of a version
        // this program knows.
        if (!create) {
            checkFile();
            CierreLimpio::Olvidar(m_opening);
        }
        Execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        // A cache that holds a household's whole journal and its indexes keeps bulk postings fast
        // (work that passes over the file once uses the engine's default one: UnaPasada).
        Execute(QString::fromLatin1(kCacheConexion));
        // No part of the file is memory-mapped: a read error on a mapped page (a failing or removed
        // disk) would reach the program as a signal that ends it, where a read through the engine
        // is an error the user is told of in Spanish, and the program goes on.
        Execute(QStringLiteral("PRAGMA mmap_size = 0"));
        // Work tables of the connection (the journal's) stay in memory: they never touch a file.
        Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        if (create) {
            Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(FormatoNombres));
        } else {
            try {
                rebuildNameIndexes();
                clearStaleJournal();
            } catch (const VbError&) {
                // A file the program cannot write is not used in the state it found it in.
                if (sqlite3_db_readonly(m_cache->handle, "main") == 1) throw VbError(ErrNum::ProviderError, TextoSoloLectura(path));
                throw;
            }
        }
    } catch (const VbError& e) {
        Close();
        m_opening.clear();
        if (e.number() == ErrNum::ProviderError || e.number() == ErrNum::ProviderMissing) throw;
        if (e.number() == ErrNum::DatabaseLocked) {
            m_bloqueoAbandonado = true;
            throw VbError(ErrNum::ProviderError, TextoBloqueada(path));
        }
        // A file that cannot be opened for its disk is refused with the disk's reason.
        if (e.number() == ErrNum::DatabaseFull || e.number() == ErrNum::DatabaseReadOnly || e.number() == ErrNum::DatabaseDiskError)
            throw VbError(ErrNum::ProviderError, e.description());
        throw VbError(ErrNum::ProviderError, TextoNoVelmora(path) + QStringLiteral(" (") + e.description() + QLatin1Char(')'));
    }
    m_path = m_opening;
    m_opening.clear();
}

void DbConnection::checkFile() {
    const QString path = m_opening;
    QVariant apuntes;
    try {
        apuntes = Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='APUNTES' COLLATE NOCASE"));
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) throw;
        // An empty file or one of another program is not our database; a damaged header says so
        // itself.
        if (e.description().startsWith(TextoDanada(path))) throw;
        throw VbError(ErrNum::ProviderError, TextoNoVelmora(path));
    }
    if (apuntes.toInt() == 0) throw VbError(ErrNum::ProviderError, TextoNoVelmora(path));
    // A file with damaged pages is refused before anything is written. Every page is read once
    // unless the file is exactly as this program left it at its last normal close, or is a work
    // file its caller checks whole; then its header and schema (read above) and its length are
    // enough.
    m_comprobadoEntero = !m_archivoDeTrabajo && !CierreLimpio::SinCambios(m_opening);
    if (m_comprobadoEntero) {
        const Recordset estado = Query(QStringLiteral("PRAGMA quick_check"));
        if (estado.RecordCount() != 1 || estado.Rows().first().value(0).toString() != QLatin1String("ok")) {
            m_danada = true;
            throw VbError(ErrNum::ProviderError, TextoDanada(path));
        }
    } else if (Scalar(QStringLiteral("PRAGMA page_count")).toLongLong() * Scalar(QStringLiteral("PRAGMA page_size")).toLongLong() !=
               QFileInfo(m_opening).size()) {
        m_danada = true;
        throw VbError(ErrNum::ProviderError, TextoDanada(path));
    }
    if (TableExists(QStringLiteral("VERSIONES"))) {
        const QVariant version =
            Scalar(QStringLiteral("SELECT max(VersionVER) FROM VERSIONES WHERE typeof(VersionVER) IN ('integer', 'real')"));
        if (version.isValid() && !version.isNull() && version.toDouble() >= Schema::CurrentVersion + 1) {
            m_versionNueva = qint64(version.toDouble());
            throw VbError(ErrNum::ProviderError, TextoVersionNueva(path, m_versionNueva));
        }
        // A version that is no number tells nothing of which upgrades the file has had: it is
        // not guessed at.
        const Schema::VersionDeclarada declarada = Schema::LeerVersion(*this);
        if (declarada.estado == Schema::VersionDeclarada::Otra && !m_archivoDeTrabajo)
            throw VbError(ErrNum::ProviderError, TextoVersionIlegible(path, declarada.texto));
        // The user will be asked about its upgrades: until then nothing is written into it. (A
        // restore's copy is the program's own work, and is made ready here.)
        m_aplazarNombres = !m_archivoDeTrabajo && Schema::VersionParaActualizar(declarada) < Schema::CurrentVersion;
    }
}

namespace {

// Every name of an account or a concept, the accounts and concepts first, so that their relations
// carry a new name to the rows that spell it as they do; the rows that name them follow.
const char* const kNombres[][2] = {
    {"CONCEPTOS", "CodigoCON"},       {"CUENTAS", "NombreCUE"}, {"APUNTES", "ConceptoAPU"},     {"APUNTES", "CuentaAPU"},
    {"APUPER", "ConceptoAPP"},        {"APUPER", "CuentaAPP"},  {"PRESUPUESTO", "ConceptoPRE"}, {"CONCEPTOSLINEAS", "ConceptoCONL"},
    {"CONCEPTOSLINEAS", "CuentaCONL"}};

// velmora_nombre_clave(texto): the name as the data layer stores it (DataRules::NombreClave), on
// the connection while the object lives.
class FuncionNombreClave {
public:
    explicit FuncionNombreClave(sqlite3* handle) : m_handle(handle) {
        sqlite3_create_function(m_handle, "velmora_nombre_clave", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &Mayusculas, nullptr,
                                nullptr);
    }
    ~FuncionNombreClave() { sqlite3_create_function(m_handle, "velmora_nombre_clave", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr); }
    FuncionNombreClave(const FuncionNombreClave&) = delete;
    FuncionNombreClave& operator=(const FuncionNombreClave&) = delete;

private:
    static void Mayusculas(sqlite3_context* ctx, int, sqlite3_value** argv) {
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
        const QByteArray texto = DataRules::NombreClave(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                                                          sqlite3_value_bytes(argv[0])))
                                     .toUtf8();
        sqlite3_result_text(ctx, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
    }
    sqlite3* m_handle;
};

}  // namespace

// Names of accounts and concepts are stored upper-cased (DataRules::NombreClave), so that SQLite's
// NOCASE, which folds ASCII only, finds every row of an account or a concept. A file may hold
// other names whatever it says of itself: one of an earlier build, which compared names by rules
// of its own; a backup, or a file another program wrote, that declares itself current. So every
// opening checks, whatever the file's mark: two accounts or two concepts whose names become one
// refuse the file, naming both (Schema::NombresRepetidos), and neither row is lost nor the file
// written; any other name not in its stored form, of an account or a concept or in a row that
// names one, is upper-cased with every row that names it (namesToStoredForm).
// Files of earlier builds of the program were indexed, besides, under a case-blind order of their
// own that other SQLite tools do not share; their indexes on names are made again, once, in
// SQLite's own (their marks: FormatoIndices and below). A file whose upgrades the user is about to
// be asked for is not written before the answer: its names are left to PonerNombresAlDia.
void DbConnection::rebuildNameIndexes() {
    const qint64 formato = Scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    const QString repetidos = Schema::NombresRepetidos(*this);
    m_nombresRepetidos = repetidos;
    if (!repetidos.isEmpty())
        throw VbError(ErrNum::ProviderError, QStringLiteral("La base de datos ") + nativa(m_opening) + QLatin1Char(' ') + repetidos +
                                                 QStringLiteral(" Cambie el nombre de uno de ellos con la versión de Velmora que lo "
                                                                "creó, o indique otra base de datos."));
    bool pendiente = formato < FormatoNombres;
    for (const auto& [tabla, columna] : kNombres) {
        if (pendiente) break;
        pendiente = nombresFueraDeForma(QLatin1String(tabla), QLatin1String(columna));
    }
    m_nombresPendientes = pendiente;
    if (!pendiente) return;
    // Left for the answer to the upgrades' question; a file that could not take them then is no
    // file to go on with now.
    if (m_aplazarNombres && sqlite3_db_readonly(m_cache->handle, "main") != 1) return;
    namesToStoredForm();
}

// Whether a column that names accounts or concepts holds a name not in its stored form. A
// household's journal names its few accounts and concepts over and over: through an index that
// begins with the column each name is read once, one seek a name, so that the check costs next to
// nothing however long the journal; names that differ in the case of plain letters only
// ("Caja", "CAJA") are one name to SQLite's NOCASE and take one seek, and such a name counts as
// out of form whenever the one read is. A column without such an index (a small table, or a file
// of an earlier build) is read in one pass, every spelling once.
bool DbConnection::nombresFueraDeForma(const QString& tabla, const QString& columna) {
    if (!Columns(tabla).contains(columna, Qt::CaseInsensitive)) return false;
    const auto fuera = [](const QVariant& nombre) {
        return nombre.typeId() == QMetaType::QString && DataRules::NombreClave(nombre.toString()) != nombre.toString();
    };
    const bool indexada = Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pragma_index_list(?1) AS l, pragma_index_xinfo(l.name) AS i "
                                                "WHERE i.seqno = 0 AND i.name = ?2 COLLATE NOCASE AND i.coll = 'NOCASE' COLLATE NOCASE)"),
                                 {tabla, columna})
                              .toBool();
    if (!indexada) {
        const Recordset nombres = Query(QStringLiteral("SELECT DISTINCT %2 COLLATE BINARY FROM %1").arg(tabla, columna));
        return std::any_of(nombres.Rows().cbegin(), nombres.Rows().cend(), [&](const auto& fila) { return fuera(fila.value(0)); });
    }
    QVariant nombre = Scalar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2 LIMIT 1").arg(tabla, columna));
    while (nombre.isValid() && !nombre.isNull()) {
        if (fuera(nombre)) return true;
        nombre = Scalar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT 1").arg(tabla, columna), {nombre});
    }
    return false;
}

void DbConnection::PonerNombresAlDia() {
    if (!m_nombresPendientes) return;
    namesToStoredForm();
}

// The indexes of a file of the earliest builds made again in SQLite's order, and every name
// upper-cased, in one transaction whose relations are checked at its end (a periodic entry and its
// concept change together), with the mark that says it is done.
void DbConnection::namesToStoredForm() {
    const qint64 formato = Scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    DbTransaction t(*this);
    Execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    if (formato < FormatoIndices) Execute(QStringLiteral("REINDEX NOCASE"));
    {
        const FuncionNombreClave funcion(m_cache->handle);
        for (const auto& [tabla, columna] : kNombres) {
            if (!Columns(QLatin1String(tabla)).contains(QLatin1String(columna), Qt::CaseInsensitive)) continue;
            Execute(QStringLiteral("UPDATE %1 SET %2 = velmora_nombre_clave(%2) WHERE %2 <> velmora_nombre_clave(%2) COLLATE BINARY")
                        .arg(QLatin1String(tabla), QLatin1String(columna)));
        }
    }
    if (formato < FormatoNombres) Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(FormatoNombres));
    t.Commit();
    m_nombresPendientes = false;
}

// A process killed while it wrote (a compaction included) may leave a journal that the engine
// found not to be needed: it never reached the database, yet it can hold a good part of its
// pages. One write transaction, once every other writer is done, takes it away, as the engine
// does with the journal of each transaction.
void DbConnection::clearStaleJournal() {
    if (!QFileInfo::exists(m_opening + QStringLiteral("-journal"))) return;
    DbTransaction t(*this);
    Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(Scalar(QStringLiteral("PRAGMA user_version")).toLongLong()));
    t.Commit();
}

void DbConnection::prepareHandle() {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) throw VbError(ErrNum::ProviderMissing);
    m_cache->handle = *static_cast<sqlite3* const*>(handle.data());
    if (!m_cache->handle) throw VbError(ErrNum::ProviderMissing);
    sqlite3_extended_result_codes(m_cache->handle, 1);
    sqlite3_busy_handler(m_cache->handle, manejadorOcupado, this);
    sqlite3_create_window_function(
        m_cache->handle, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumaPaso,
        [](sqlite3_context* ctx) { sumaResultado(ctx, true); }, [](sqlite3_context* ctx) { sumaResultado(ctx, false); }, sumaInversa,
        nullptr);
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
    if (m_cache->handle && sqlite3_get_autocommit(m_cache->handle)) {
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
