#include "Extracto.h"

#include "data/db/CompactRows.h"
#include "data/db/DbConnection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace Extracto {

namespace {
const QString kColumnas = QStringLiteral("CodigoAPU, FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU");
}

Condicion CondicionFechas(const QDate& desde, const QDate& hasta) {
    return {QStringLiteral("FechaAPU >= ? AND FechaAPU <= ?"), {desde, hasta}};
}

Condicion CondicionCuenta(const QString& cuenta) { return {QStringLiteral("CuentaAPU = ?"), {cuenta}}; }

Condicion CondicionConcepto(const QString& concepto) { return {QStringLiteral("ConceptoAPU = ?"), {concepto}}; }

Condicion Combinar(const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos) {
    Condicion total;
    auto unir = [&](const Condicion& parte) {
        if (parte.isEmpty()) return;
        if (!total.isEmpty()) total.sql += QStringLiteral(" AND ");
        total.sql += parte.sql;
        total.params += parte.params;
    };
    unir(cuentas);
    unir(conceptos);
    if (!fechas.isEmpty()) {
        if (total.isEmpty()) {
            total = fechas;
        } else {
            total.sql += QStringLiteral(" AND (") + fechas.sql + QLatin1Char(')');
            total.params += fechas.params;
        }
    }
    return total;
}

// ---- Values compared as the database compares them --------------------------------------------

namespace {

enum Campo { kCodigo = 0, kFecha = 1, kConcepto = 2, kImporte = 4, kCuenta = 7 };

using Tipo = CompactRows::Tipo;

// The engine's order of kinds: empty, numbers, texts, blobs.
int clase(Tipo t) {
    switch (t) {
        case Tipo::Nulo:
            return 0;
        case Tipo::Entero:
        case Tipo::Real:
            return 1;
        case Tipo::Texto:
            return 2;
        default:
            return 3;
    }
}

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Texts as the column's collation compares them: byte by byte, or with the letters A to Z taken
// as a to z (the database's NOCASE, which folds no other letter); a text that is the start of
// another comes first.
int compararBytes(QByteArrayView a, QByteArrayView b, bool sinMayusculas) {
    const qsizetype n = std::min(a.size(), b.size());
    if (!sinMayusculas) {
        if (const int r = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0; r != 0) return r;
    } else {
        for (qsizetype i = 0; i < n; ++i)
            if (const char x = minuscula(a[i]), y = minuscula(b[i]); x != y) return quint8(x) < quint8(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Two values of a column, in the engine's order (empty values alike).
int compararCeldas(const CompactRows& f, int a, int b, int col, bool sinMayusculas) {
    const Tipo ta = f.TipoDe(a, col), tb = f.TipoDe(b, col);
    if (clase(ta) != clase(tb)) return clase(ta) < clase(tb) ? -1 : 1;
    switch (ta) {
        case Tipo::Nulo:
            return 0;
        case Tipo::Entero:
        case Tipo::Real:
            if (ta == Tipo::Entero && tb == Tipo::Entero) {
                const qint64 x = f.Int(a, col), y = f.Int(b, col);
                return x < y ? -1 : x > y ? 1 : 0;
            } else {
                const double x = f.Real(a, col), y = f.Real(b, col);
                return x < y ? -1 : x > y ? 1 : 0;
            }
        default:
            return compararBytes(f.Bytes(a, col), f.Bytes(b, col), sinMayusculas && ta == Tipo::Texto);
    }
}

// A value of a column against a bound text: below 0, 0 or above 0 as the engine orders them, and
// nullopt for an empty value, which meets no comparison.
std::optional<int> compararConTexto(const CompactRows& f, int fila, int col, QByteArrayView texto, bool sinMayusculas) {
    switch (f.TipoDe(fila, col)) {
        case Tipo::Nulo:
            return std::nullopt;
        case Tipo::Entero:
        case Tipo::Real:
            return -1;
        case Tipo::Blob:
            return 1;
        default:
            return compararBytes(f.Bytes(fila, col), texto, sinMayusculas);
    }
}

quint64 mezclar(quint64 h, quint64 v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// A hash that is equal for values the engine groups together (an integer and a real of the same
// value, texts alike under the collation).
quint64 hashCelda(const CompactRows& f, int fila, int col, bool sinMayusculas) {
    switch (f.TipoDe(fila, col)) {
        case Tipo::Nulo:
            return 1;
        case Tipo::Entero:
            return mezclar(2, quint64(f.Int(fila, col)));
        case Tipo::Real: {
            const double d = f.Real(fila, col);
            if (std::floor(d) == d && std::fabs(d) < 9.2e18) return mezclar(2, quint64(qint64(d)));
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            return mezclar(3, bits);
        }
        default: {
            const QByteArrayView b = f.Bytes(fila, col);
            const bool texto = f.TipoDe(fila, col) == Tipo::Texto;
            quint64 h = texto ? 1469598103934665603ull : 1099511628211ull;
            for (char c : b) h = (h ^ quint8(texto && sinMayusculas ? minuscula(c) : c)) * 1099511628211ull;
            return mezclar(texto ? 4 : 5, h);
        }
    }
}

// The filters as values to compare with.
struct Filtros {
    bool fechas = false, cuenta = false, concepto = false;
    QByteArray desde, hasta, nombreCuenta, nombreConcepto;
    explicit Filtros(const Condicion& f, const Condicion& c, const Condicion& k) {
        auto iso = [](const QVariant& v) { return v.toDate().toString(Qt::ISODate).toUtf8(); };
        if ((fechas = !f.isEmpty())) {
            desde = iso(f.params.value(0));
            hasta = iso(f.params.value(1));
        }
        if ((cuenta = !c.isEmpty())) nombreCuenta = c.params.value(0).toString().toUtf8();
        if ((concepto = !k.isEmpty())) nombreConcepto = k.params.value(0).toString().toUtf8();
    }
    bool vacios() const { return !fechas && !cuenta && !concepto; }
    bool cumple(const CompactRows& f, int i) const {
        if (cuenta && compararConTexto(f, i, kCuenta, nombreCuenta, true) != 0) return false;
        if (concepto && compararConTexto(f, i, kConcepto, nombreConcepto, true) != 0) return false;
        if (fechas) {
            const std::optional<int> d = compararConTexto(f, i, kFecha, desde, false);
            if (!d || *d < 0) return false;
            const std::optional<int> h = compararConTexto(f, i, kFecha, hasta, false);
            if (!h || *h > 0) return false;
        }
        return true;
    }
};

// The rows whose group (date and amount, and the concept and the account when asked) holds more
// than one row of the year. Rows are ordered by a hash of their group and then by the group's
// values, so that each group lies in one run, whatever its size.
std::vector<char> repetidas(const CompactRows& f, bool porConcepto, bool porCuenta) {
    struct Col {
        int col;
        bool sinMayusculas;
    };
    std::vector<Col> grupo = {{kFecha, false}, {kImporte, false}};
    if (porConcepto) grupo.push_back({kConcepto, true});
    if (porCuenta) grupo.push_back({kCuenta, true});
    const int n = f.RowCount();
    std::vector<quint64> hash(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        for (const Col& c : grupo) hash[size_t(i)] = mezclar(hash[size_t(i)], hashCelda(f, i, c.col, c.sinMayusculas));
    auto comparar = [&](int a, int b) {
        for (const Col& c : grupo)
            if (const int r = compararCeldas(f, a, b, c.col, c.sinMayusculas); r != 0) return r;
        return 0;
    };
    std::vector<int> orden(static_cast<size_t>(n));
    std::iota(orden.begin(), orden.end(), 0);
    std::sort(orden.begin(), orden.end(), [&](int a, int b) {
        if (hash[size_t(a)] != hash[size_t(b)]) return hash[size_t(a)] < hash[size_t(b)];
        return comparar(a, b) < 0;
    });
    std::vector<char> repetida(size_t(n), 0);
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && hash[size_t(orden[size_t(j)])] == hash[size_t(orden[size_t(i)])] &&
               comparar(orden[size_t(i)], orden[size_t(j)]) == 0)
            ++j;
        if (j - i > 1)
            for (int k = i; k < j; ++k) repetida[size_t(orden[size_t(k)])] = 1;
        i = j;
    }
    return repetida;
}

}  // namespace

// ---- The year's journal ------------------------------------------------------------------------

Diario Diario::Leer(DbConnection& db, int ejercicio) {
    Diario d;
    // One opening-balance row per account with a non-zero sum over earlier years, by account (a
    // sum that the database gives as a real of whole units is kept as the integer it equals, as an
    // amount column keeps it); then the year's entries by date and code (the order of the year's
    // index). The two are read at once, from one state of the file. No count is asked first: the
    // rows grow as they come, which costs less than a second pass over the year's index. The
    // entries are read after room for an opening row of every account, so that those rows join
    // them where they are (an account named by entries only, not in CUENTAS, costs a copy).
    const int cuentas = db.Scalar(QStringLiteral("SELECT count(*) FROM CUENTAS")).toInt();
    d.m_filas = db.QueryCompactJuntas(
        QStringLiteral("SELECT (SELECT ifnull(max(CodigoAPU), 0) FROM APUNTES) + row_number() OVER (ORDER BY CuentaAPU), "
                       "?, 'SALDO', 'Saldo Inicial', "
                       "CASE WHEN typeof(SaldoAPU) = 'real' AND SaldoAPU = CAST(SaldoAPU AS INTEGER) THEN CAST(SaldoAPU AS INTEGER) "
                       "ELSE SaldoAPU END, "
                       "?, 'Saldo Inicial de esta cuenta en este ejercicio', CuentaAPU "
                       "FROM (SELECT CuentaAPU, sum(ImporteAPU) AS SaldoAPU FROM APUNTES WHERE EjercicioAPU < ? "
                       "GROUP BY CuentaAPU) WHERE SaldoAPU <> 0 ORDER BY CuentaAPU"),
        {QDate(ejercicio, 1, 1), ejercicio, ejercicio},
        QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM APUNTES WHERE EjercicioAPU = ? ORDER BY FechaAPU, CodigoAPU"),
        {ejercicio}, &d.m_saldos, cuentas);
    return d;
}

bool Diario::EsSaldoInicial(qint64 codigo) const {
    for (int i = 0; i < m_saldos; ++i)
        if (m_filas.Int(i, kCodigo) == codigo) return true;
    return false;
}

SumaInforme SaldoAnterior(const Diario& diario, const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos,
                          bool duplicados) {
    if (fechas.isEmpty() || cuentas.isEmpty() || !conceptos.isEmpty() || duplicados) return {};
    // The list runs by date, so the rows before the first one listed are those dated earlier.
    const Filtros filtro(fechas, cuentas, {});
    const CompactRows& f = diario.Filas();
    SumaInforme saldo;
    for (int i = 0; i < f.RowCount(); ++i) {
        if (compararConTexto(f, i, kCuenta, filtro.nombreCuenta, true) != 0) continue;
        const std::optional<int> antes = compararConTexto(f, i, kFecha, filtro.desde, false);
        if (antes && *antes < 0) saldo.Sumar(f.Money(i, kImporte));
    }
    return saldo;
}

// ---- The list ----------------------------------------------------------------------------------

Listado::Listado(CompactRows filas, SumaInforme saldoInicial) : m_filas(std::move(filas)) { sumar(saldoInicial); }

Listado::Listado(CompactRows filas, QVector<int> indices, SumaInforme saldoInicial)
    : m_filas(std::move(filas)), m_todas(false), m_indices(std::move(indices)) {
    sumar(saldoInicial);
}

void Listado::sumar(SumaInforme saldoInicial) {
    const int n = RowCount();
    m_saldos.reserve(n);
    __int128 saldo = saldoInicial.DiezMilesimas();
    for (int i = 0; i < n; ++i) {
        const Currency importe = Importe(i);
        m_totales.Sumar(importe);
        saldo += importe.raw();
        m_saldos.push_back(qint64(saldo));
        if (__int128(qint64(saldo)) != saldo) m_saldosAnchos.insert(i, SumaInforme::DeDiezMilesimas(saldo));
    }
}

SumaInforme Listado::Saldo(int fila) const {
    if (!m_saldosAnchos.isEmpty())
        if (const auto ancho = m_saldosAnchos.constFind(fila); ancho != m_saldosAnchos.constEnd()) return *ancho;
    return Currency::fromRaw(m_saldos[fila]);
}

Listado Listar(const Diario& diario, const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos, bool duplicados) {
    const CompactRows& f = diario.Filas();
    const Filtros filtro(fechas, cuentas, conceptos);
    const SumaInforme inicial = SaldoAnterior(diario, fechas, cuentas, conceptos, duplicados);
    if (!duplicados && filtro.vacios()) return {f, inicial};
    const int n = f.RowCount();
    QVector<int> indices;
    if (!duplicados) {
        for (int i = 0; i < n; ++i)
            if (filtro.cumple(f, i)) indices.push_back(i);
        return {f, std::move(indices), inicial};
    }
    // Each row is counted within its own group over the whole year, so a row alone in its account
    // is not listed because another account has two alike on that day; a date filter alone does
    // not split the groups.
    const bool condicion = !filtro.vacios();
    const std::vector<char> repetida = repetidas(f, condicion && filtro.concepto, condicion && filtro.cuenta);
    for (int i = 0; i < n; ++i)
        if (repetida[size_t(i)] && filtro.cumple(f, i)) indices.push_back(i);
    // By date and code: the opening balances take their place among the entries of 1 January.
    std::stable_sort(indices.begin(), indices.end(), [&f](int a, int b) {
        if (const int r = compararCeldas(f, a, b, kFecha, false); r != 0) return r < 0;
        return f.Int(a, kCodigo) < f.Int(b, kCodigo);
    });
    return {f, std::move(indices), inicial};
}

}  // namespace Extracto
