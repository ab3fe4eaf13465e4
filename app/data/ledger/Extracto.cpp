#include "Extracto.h"

#include "data/db/CompactRows.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"

#include <QStringList>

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

Condicion ConsultaGrid(const Condicion& condicion, bool duplicados, bool porConcepto, bool porCuenta) {
    Condicion q;
    if (!duplicados) {
        q.sql = QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM EXTRACTO");
        if (!condicion.isEmpty()) q.sql += QStringLiteral(" WHERE ") + condicion.sql;
        // The rebuild writes the table in this order (opening balances by code, then the entries by
        // date and code), so the table's own order is the list's and no fill sorts the year.
        q.sql += QStringLiteral(" ORDER BY rowid");
        q.params = condicion.params;
        return q;
    }
    // Each row is counted within its own group, so a row alone in its account is not listed
    // because another account has two alike on that day.
    QStringList grupo = {QStringLiteral("FechaAPU"), QStringLiteral("ImporteAPU")};
    if (!condicion.isEmpty() && porConcepto) grupo << QStringLiteral("ConceptoAPU");
    if (!condicion.isEmpty() && porCuenta) grupo << QStringLiteral("CuentaAPU");
    // The groups of more than one row are found by a grouped count, and their rows by joining the
    // table to them: a window count over the whole year cost twice as much. IS matches as GROUP BY
    // groups (an empty value with an empty one), with the columns' own collations.
    QStringList iguales;
    for (const QString& c : grupo) iguales << QStringLiteral("e.") + c + QStringLiteral(" IS g.") + c;
    q.sql = QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM EXTRACTO WHERE rowid IN (SELECT e.rowid FROM (SELECT ") +
            grupo.join(QStringLiteral(", ")) + QStringLiteral(" FROM EXTRACTO GROUP BY ") + grupo.join(QStringLiteral(", ")) +
            QStringLiteral(" HAVING count(*) > 1) g JOIN EXTRACTO e ON ") + iguales.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    if (!condicion.isEmpty()) q.sql += QStringLiteral(" AND (") + condicion.sql + QLatin1Char(')');
    q.sql += QStringLiteral(" ORDER BY FechaAPU, CodigoAPU");
    q.params = condicion.params;
    return q;
}

Currency SaldoAnterior(DbConnection& db, const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos, bool duplicados) {
    if (fechas.isEmpty() || cuentas.isEmpty() || !conceptos.isEmpty() || duplicados) return {};
    // The list runs by date, so the rows before the first one listed are those dated earlier.
    const CompactRows filas = db.QueryCompact(QStringLiteral("SELECT ImporteAPU FROM EXTRACTO WHERE CuentaAPU = ? AND FechaAPU < ?"),
                                              {cuentas.params.value(0), fechas.params.value(0)});
    // Held at the money type's limits, as the running balance is.
    Currency saldo;
    for (int i = 0; i < filas.RowCount(); ++i) saldo = saldo.plusSaturated(filas.Money(i, 0));
    return saldo;
}

namespace {
// The work table is the connection's own: a temporary EXTRACTO, kept in memory, that stands in for
// the file's table of that name (which stays in the file as the schema has it, and unwritten). So
// opening the journal never writes the household's file, and a stop part-way leaves nothing in it.
void prepararTabla(DbConnection& db) {
    if (db.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = 'EXTRACTO' COLLATE NOCASE"))
            .toInt() > 0)
        return;
    // Larger pages than the file's hold a year in memory with less spent on each page (it takes
    // effect when the table is the connection's first work table).
    db.ExecuteScript(QStringLiteral("PRAGMA temp.page_size = 16384; CREATE TEMP TABLE EXTRACTO (") + Schema::ExtractoColumns() +
                     QLatin1Char(')'));
}
}  // namespace

CompactRows Reconstruir(DbConnection& db, int ejercicio) {
    prepararTabla(db);
    DbTransaction t(db);
    db.Execute(QStringLiteral("DELETE FROM EXTRACTO"));
    // The rows go in in the list's order, opening balances first (see ConsultaGrid).
    // One opening-balance row per account with a non-zero sum over earlier years. Their codes
    // follow the highest code of APUNTES, so none can be taken for an entry.
    int filas = db.Execute(
        QStringLiteral("INSERT INTO EXTRACTO (") + kColumnas +
            QStringLiteral(", EsSaldo) "
                           "SELECT (SELECT ifnull(max(CodigoAPU), 0) FROM APUNTES) + row_number() OVER (ORDER BY CuentaAPU), "
                           "?, 'SALDO', 'Saldo Inicial', SaldoAPU, ?, 'Saldo Inicial de esta cuenta en este ejercicio', CuentaAPU, -1 "
                           "FROM (SELECT CuentaAPU, sum(ImporteAPU) AS SaldoAPU FROM APUNTES WHERE EjercicioAPU < ? "
                           "GROUP BY CuentaAPU) WHERE SaldoAPU <> 0 ORDER BY CuentaAPU"),
        {QDate(ejercicio, 1, 1), ejercicio, ejercicio});
    // The year's entries after them, by date and code.
    filas += db.Execute(QStringLiteral("INSERT INTO EXTRACTO (") + kColumnas + QStringLiteral(", EsSaldo) SELECT ") + kColumnas +
                            QStringLiteral(", 0 FROM APUNTES WHERE EjercicioAPU = ? ORDER BY FechaAPU, CodigoAPU"),
                        {ejercicio});
    // The plain list is the table as it stands, read from memory in its own order. The copy is
    // the engine's own, row to row inside it: copying each row out and back in through the
    // interface cost more than this second, in-memory read.
    CompactRows lista = db.QueryCompact(ConsultaGrid({}, false, false, false).sql, {}, filas);
    t.Commit();
    return lista;
}

CompactRows FilasGrid(DbConnection& db, const CompactRows& reconstruidas, const Condicion& condicion, bool duplicados, bool porConcepto,
                      bool porCuenta) {
    if (condicion.isEmpty() && !duplicados && reconstruidas.ColumnCount() > 0) return reconstruidas;
    const Condicion consulta = ConsultaGrid(condicion, duplicados, porConcepto, porCuenta);
    return db.QueryCompact(consulta.sql, consulta.params);
}

Listado::Listado(CompactRows filas, Currency saldoInicial) : m_filas(std::move(filas)) {
    const int n = m_filas.RowCount();
    m_saldos.reserve(n);
    Currency saldo = saldoInicial;
    for (int i = 0; i < n; ++i) {
        const Currency importe = m_filas.Money(i, 4);
        if (importe.isNegative()) m_gastos = m_gastos.plusSaturated(importe);
        else m_ingresos = m_ingresos.plusSaturated(importe);
        saldo = saldo.plusSaturated(importe);
        m_saldos.push_back(saldo.raw());
    }
}

Listado Listar(DbConnection& db, const CompactRows& reconstruidas, const Condicion& fechas, const Condicion& cuentas,
               const Condicion& conceptos, bool duplicados) {
    const Condicion condicion = Combinar(fechas, cuentas, conceptos);
    return {FilasGrid(db, reconstruidas, condicion, duplicados, !conceptos.isEmpty(), !cuentas.isEmpty()),
            SaldoAnterior(db, fechas, cuentas, conceptos, duplicados)};
}

bool EsSaldoInicial(DbConnection& db, qint64 codigo) {
    return db.Scalar(QStringLiteral("SELECT EsSaldo FROM EXTRACTO WHERE CodigoAPU = ?"), {codigo}).toInt() != 0;
}

}  // namespace Extracto
