#include "Extracto.h"

#include "ReglasComparacion.h"
#include "data/db/CompactRows.h"
#include "data/db/DbConnection.h"
#include "data/db/LecturaJuntas.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace Extracto {

namespace {
const QString kColumnas = QStringLiteral("CodigoAPU, FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU");
}

Condicion CondicionFechas(const QDate& desde, const QDate& hasta) {
    Condicion c;
    c.fechas = Condicion::Fechas{desde, hasta};
    return c;
}

Condicion CondicionCuenta(const QString& cuenta) {
    Condicion c;
    c.cuenta = cuenta;
    return c;
}

Condicion CondicionConcepto(const QString& concepto) {
    Condicion c;
    c.concepto = concepto;
    return c;
}

Condicion Combinar(const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos) {
    Condicion total;
    for (const Condicion* parte : {&fechas, &cuentas, &conceptos}) {
        if (parte->fechas) total.fechas = parte->fechas;
        if (parte->cuenta) total.cuenta = parte->cuenta;
        if (parte->concepto) total.concepto = parte->concepto;
    }
    return total;
}

CondicionSql ComoSql(const Condicion& condicion) {
    CondicionSql fechas, cuenta, concepto;
    if (condicion.fechas) fechas = {QStringLiteral("FechaAPU >= ? AND FechaAPU <= ?"), {condicion.fechas->desde, condicion.fechas->hasta}};
    if (condicion.cuenta) cuenta = {QStringLiteral("CuentaAPU = ?"), {*condicion.cuenta}};
    if (condicion.concepto) concepto = {QStringLiteral("ConceptoAPU = ?"), {*condicion.concepto}};
    return CombinarFiltros(fechas, cuenta, concepto);
}

// ---- The memory filter: every comparison by the engine's rules (ReglasComparacion.h) ------------

namespace {

using namespace ReglasComparacion;

enum Campo { kCodigo = 0, kFecha = 1, kConcepto = 2, kImporte = 4, kCuenta = 7 };

// The filters as the texts the database would be handed (a date as its ISO text, a name as its
// UTF-8), and a row that meets them all (rules 5 and 6).
struct Filtros {
    bool fechas = false, cuenta = false, concepto = false;
    QByteArray desde, hasta, nombreCuenta, nombreConcepto;
    explicit Filtros(const Condicion& c) {
        auto iso = [](const QDate& d) { return d.toString(Qt::ISODate).toUtf8(); };
        if ((fechas = c.fechas.has_value())) {
            desde = iso(c.fechas->desde);
            hasta = iso(c.fechas->hasta);
        }
        if ((cuenta = c.cuenta.has_value())) nombreCuenta = c.cuenta->toUtf8();
        if ((concepto = c.concepto.has_value())) nombreConcepto = c.concepto->toUtf8();
    }
    bool vacios() const { return !fechas && !cuenta && !concepto; }
    bool cumple(const CompactRows& f, int i) const {
        if (cuenta && CompararConTexto(f, i, kCuenta, nombreCuenta, true) != 0) return false;
        if (concepto && CompararConTexto(f, i, kConcepto, nombreConcepto, true) != 0) return false;
        if (fechas) {
            const std::optional<int> d = CompararConTexto(f, i, kFecha, desde, false);
            if (!d || *d < 0) return false;
            const std::optional<int> h = CompararConTexto(f, i, kFecha, hasta, false);
            if (!h || *h > 0) return false;
        }
        return true;
    }
};

// The rows whose group (date and amount, and the concept and the account when asked) holds more
// than one row of the year (rule 8). Rows are ordered by a hash of their group and then by the
// group's values, so that each group lies in one run, whatever its size.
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
        for (const Col& c : grupo) hash[size_t(i)] = Mezclar(hash[size_t(i)], HashCelda(f, i, c.col, c.sinMayusculas));
    auto comparar = [&](int a, int b) {
        for (const Col& c : grupo)
            if (const int r = CompararCeldas(f, a, b, c.col, c.sinMayusculas); r != 0) return r;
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
    // Earlier years may add up beyond the money type, which the database's sum holds at its limit:
    // such a balance comes as the text of its two parts (SumaInforme::PartesSql), made exact below.
    const int cuentas = db.Scalar(QStringLiteral("SELECT count(*) FROM CUENTAS")).toInt();
    d.m_filas = QueryCompactJuntas(
        db,
        QStringLiteral("SELECT (SELECT ifnull(max(CodigoAPU), 0) FROM APUNTES) + row_number() OVER (ORDER BY CuentaAPU), "
                       "?, 'SALDO', 'Saldo Inicial', "
                       "CASE WHEN typeof(SaldoAPU) = 'integer' AND abs(SaldoAPU) = 9223372036854775807 "
                       "THEN AltaAPU || ' ' || BajaAPU "
                       "WHEN typeof(SaldoAPU) = 'real' AND SaldoAPU = CAST(SaldoAPU AS INTEGER) THEN CAST(SaldoAPU AS INTEGER) "
                       "ELSE SaldoAPU END, "
                       "?, 'Saldo Inicial de esta cuenta en este ejercicio', CuentaAPU "
                       "FROM (SELECT CuentaAPU, sum(ImporteAPU) AS SaldoAPU, ") +
            SumaInforme::PartesSql(QStringLiteral("ImporteAPU"), QStringLiteral("AltaAPU"), QStringLiteral("BajaAPU")) +
            QStringLiteral(" FROM APUNTES WHERE EjercicioAPU < ? GROUP BY CuentaAPU) WHERE SaldoAPU <> 0 ORDER BY CuentaAPU"),
        {QDate(ejercicio, 1, 1), ejercicio, ejercicio},
        QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM APUNTES WHERE EjercicioAPU = ? ORDER BY FechaAPU, CodigoAPU"),
        {ejercicio}, &d.m_saldos, cuentas);
    for (int i = 0; i < d.m_saldos; ++i) {
        if (d.m_filas.TipoDe(i, kImporte) != CompactRows::Tipo::Texto) continue;
        const QStringList partes = d.m_filas.Text(i, kImporte).split(QLatin1Char(' '));
        d.m_importesAnchos.insert(i, SumaInforme::DePartes(partes.value(0).toLongLong(), partes.value(1).toLongLong()));
    }
    return d;
}

bool Diario::EsSaldoInicial(qint64 codigo) const {
    for (int i = 0; i < m_saldos; ++i)
        if (m_filas.Int(i, kCodigo) == codigo) return true;
    return false;
}

SumaInforme SaldoAnterior(const Diario& diario, const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos,
                          bool duplicados) {
    const Condicion condicion = Combinar(fechas, cuentas, conceptos);
    if (!condicion.fechas || !condicion.cuenta || condicion.concepto || duplicados) return {};
    // The list runs by date, so the rows before the first one listed are those dated earlier (rule 7).
    const Filtros filtro(condicion);
    const CompactRows& f = diario.Filas();
    SumaInforme saldo;
    for (int i = 0; i < f.RowCount(); ++i) {
        if (CompararConTexto(f, i, kCuenta, filtro.nombreCuenta, true) != 0) continue;
        const std::optional<int> antes = CompararConTexto(f, i, kFecha, filtro.desde, false);
        if (antes && *antes < 0) saldo += diario.Importe(i);
    }
    return saldo;
}

// ---- The list ----------------------------------------------------------------------------------

Listado::Listado(CompactRows filas, SumaInforme saldoInicial, QHash<int, SumaInforme> anchos)
    : m_filas(std::move(filas)), m_importesAnchos(std::move(anchos)) {
    sumar(saldoInicial);
}

Listado::Listado(CompactRows filas, QVector<int> indices, SumaInforme saldoInicial, QHash<int, SumaInforme> anchos)
    : m_filas(std::move(filas)), m_todas(false), m_indices(std::move(indices)), m_importesAnchos(std::move(anchos)) {
    sumar(saldoInicial);
}

SumaInforme Listado::Importe(int fila) const {
    const int f = Fila(fila);
    if (!m_importesAnchos.isEmpty())
        if (const auto ancho = m_importesAnchos.constFind(f); ancho != m_importesAnchos.constEnd()) return *ancho;
    return m_filas.Money(f, kImporte);
}

void Listado::sumar(SumaInforme saldoInicial) {
    const int n = RowCount();
    m_saldos.reserve(n);
    __int128 saldo = saldoInicial.DiezMilesimas();
    for (int i = 0; i < n; ++i) {
        const SumaInforme importe = Importe(i);
        m_totales.Sumar(importe);
        saldo += importe.DiezMilesimas();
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
    const Filtros filtro(Combinar(fechas, cuentas, conceptos));
    const SumaInforme inicial = SaldoAnterior(diario, fechas, cuentas, conceptos, duplicados);
    const QHash<int, SumaInforme>& anchos = diario.ImportesAnchos();
    if (!duplicados && filtro.vacios()) return {f, inicial, anchos};
    const int n = f.RowCount();
    QVector<int> indices;
    if (!duplicados) {
        for (int i = 0; i < n; ++i)
            if (filtro.cumple(f, i)) indices.push_back(i);
        return {f, std::move(indices), inicial, anchos};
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
        if (const int r = CompararCeldas(f, a, b, kFecha, false); r != 0) return r < 0;
        return f.Int(a, kCodigo) < f.Int(b, kCodigo);
    });
    return {f, std::move(indices), inicial, anchos};
}

}  // namespace Extracto
