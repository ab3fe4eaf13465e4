/*
 * Builds the SQL for the statement grid over the EXTRACTO work table and refills that table for
 * one fiscal year. A Condicion pairs WHERE text with its bound values: the Condicion* functions
 * make single filters, Combinar joins them, and ConsultaGrid wraps the result in the listing or
 * the duplicate search. The grid queries read only EXTRACTO, so they show the year Reconstruir
 * last filled it with.
 */
#include "Extracto.h"

#include "DbConnection.h"

namespace Extracto {

namespace {
// One column order shared by every select and insert below, so each INSERT ... SELECT pairs
// columns one to one.
const QString kColumnas = QStringLiteral(
    "CodigoAPU, FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU");
}

// Dates bind as "yyyy-MM-dd" text, so text comparison orders them by date; both bounds are
// inclusive.
Condicion CondicionFechas(const QDate& desde, const QDate& hasta) {
    return {QStringLiteral("FechaAPU >= ? AND FechaAPU <= ?"), {desde, hasta}};
}

Condicion CondicionCuenta(const QString& cuenta) { return {QStringLiteral("CuentaAPU = ?"), {cuenta}}; }

Condicion CondicionConcepto(const QString& concepto) { return {QStringLiteral("ConceptoAPU = ?"), {concepto}}; }

// Values follow the SQL order: accounts, concepts, then dates in parentheses. Example: account "A"
// plus dates gives "CuentaAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)" with {"A", desde, hasta}.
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
            // Dates alone are taken as they are, without parentheses.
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
        // Opening balances carry EsSaldo -1, which sorts before 0, so they head the list.
        q.sql += QStringLiteral(" ORDER BY EsSaldo, FechaAPU, CodigoAPU");
        q.params = condicion.params;
        return q;
    }
    // Each row is counted within its own group, so a row alone in its account is not listed
    // because another account has two alike on that day.
    QString grupo = QStringLiteral("FechaAPU, ImporteAPU");
    // Concept and account join the grouping only when some condition is given; with none, repeats
    // count across concepts and accounts.
    if (!condicion.isEmpty() && porConcepto) grupo += QStringLiteral(", ConceptoAPU");
    if (!condicion.isEmpty() && porCuenta) grupo += QStringLiteral(", CuentaAPU");
    q.sql = QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM (SELECT ") + kColumnas +
            QStringLiteral(", count(*) OVER (PARTITION BY ") + grupo +
            QStringLiteral(") AS Repeticiones FROM EXTRACTO) WHERE Repeticiones > 1");
    // The filter applies outside the count, so repeats are counted over the whole table before the
    // rows are narrowed.
    if (!condicion.isEmpty()) q.sql += QStringLiteral(" AND (") + condicion.sql + QLatin1Char(')');
    q.sql += QStringLiteral(" ORDER BY FechaAPU, CodigoAPU");
    q.params = condicion.params;
    return q;
}

void Reconstruir(DbConnection& db, int ejercicio) {
    // An exception before Commit rolls back, leaving EXTRACTO as it was.
    DbTransaction t(db);
    db.Execute(QStringLiteral("DELETE FROM EXTRACTO"));
    db.Execute(QStringLiteral("INSERT INTO EXTRACTO (") + kColumnas + QStringLiteral(", EsSaldo) SELECT ") + kColumnas +
                   QStringLiteral(", 0 FROM APUNTES WHERE EjercicioAPU = ?"),
               {ejercicio});
    // One opening-balance row per account with a non-zero sum over earlier years. Their codes
    // follow the highest code of APUNTES, so none can be taken for an entry.
    db.Execute(QStringLiteral("INSERT INTO EXTRACTO (") + kColumnas + QStringLiteral(", EsSaldo) "
               "SELECT (SELECT ifnull(max(CodigoAPU), 0) FROM APUNTES) + row_number() OVER (ORDER BY CuentaAPU), "
               "?, 'SALDO', 'Saldo Inicial', SaldoAPU, ?, 'Saldo Inicial de esta cuenta en este ejercicio', CuentaAPU, -1 "
               "FROM (SELECT CuentaAPU, sum(ImporteAPU) AS SaldoAPU FROM APUNTES WHERE EjercicioAPU < ? "
               "GROUP BY CuentaAPU) WHERE SaldoAPU <> 0"),
               {QDate(ejercicio, 1, 1), ejercicio, ejercicio});
    t.Commit();
}

}  // namespace Extracto
