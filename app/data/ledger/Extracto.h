#pragma once
// The journal's work table EXTRACTO and the queries the journal window runs on it: the rebuild
// from the active year's entries plus the opening balances, the filter conditions and the grid's
// query with its duplicates mode. No widget here, so all of it is tested on a database alone.

#include "Currency.h"
#include "data/db/CompactRows.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

class DbConnection;

namespace Extracto {

// A piece of SQL with its bound values, in the order of its "?" marks.
struct Condicion {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
    bool operator==(const Condicion&) const = default;
};

// The three filters: both dates included; names compared as the database compares them
// (without regard to case).
Condicion CondicionFechas(const QDate& desde, const QDate& hasta);
Condicion CondicionCuenta(const QString& cuenta);
Condicion CondicionConcepto(const QString& concepto);
// The active filters joined: account, " AND " concept, " AND (" dates ")"; the date range stands
// without parentheses when it is alone.
Condicion Combinar(const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos);

// The grid's query. Without duplicates: every row that meets the condition, opening balances
// first, then by date and code. With duplicates: the rows that meet the condition and whose own
// group (same date and amount, and same concept and account while those filters are on) holds
// more than one row of the table, by date and code.
Condicion ConsultaGrid(const Condicion& condicion, bool duplicados, bool porConcepto, bool porCuenta);

// What the journal's running balance starts from. Under the account filter the balance is that
// account's: with a date filter as well it starts from what the account held before the first day
// listed (its opening balance and its earlier entries of the table). Without the account filter,
// with the concept filter or in the duplicates mode it adds the rows listed only, from 0.
Currency SaldoAnterior(DbConnection& db, const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos, bool duplicados);

// Rebuilds EXTRACTO for a fiscal year in one transaction: the year's entries, and one
// opening-balance row for every account whose entries of earlier years do not sum to zero.
// A failure leaves the table as it was and raises the error. The table rebuilt is the
// connection's own in-memory EXTRACTO, which every query of the connection reads instead of the
// file's: the rebuild never writes the database file. Returns the table's rows in its order, with
// the grid's columns: the rows of the plain list, so that it needs no query of its own.
CompactRows Reconstruir(DbConnection& db, int ejercicio);

// The rows the grid lists (see ConsultaGrid): `reconstruidas`, the rows the last rebuild returned,
// for the plain list (no condition, no duplicates mode), where the table holds just them; the
// query's on EXTRACTO otherwise, and when there are none (no rebuild has been made).
CompactRows FilasGrid(DbConnection& db, const CompactRows& reconstruidas, const Condicion& condicion, bool duplicados, bool porConcepto,
                      bool porCuenta);

// The rows an entries browser lists, each with its running balance, and the totals of the rows
// listed: the grid shows these figures, and its print and charts read them back from it. Rows
// have the grid's columns (code, date, concept, description, amount, fiscal year, notes, account).
class Listado {
public:
    Listado() = default;
    // The balance runs from `saldoInicial` through every row in order. Income is every amount not
    // below 0 (an empty one counts as 0), expense every negative one. Every sum is held at the money
    // type's limits: a list never fails to show over them.
    Listado(CompactRows filas, Currency saldoInicial);

    int RowCount() const { return m_filas.RowCount(); }
    const CompactRows& Filas() const { return m_filas; }
    Currency Importe(int fila) const { return m_filas.Money(fila, 4); }
    // The running balance after row `fila`.
    Currency Saldo(int fila) const { return Currency::fromRaw(m_saldos[fila]); }
    Currency Ingresos() const { return m_ingresos; }
    Currency Gastos() const { return m_gastos; }
    // Income plus expense.
    Currency Total() const { return m_ingresos.plusSaturated(m_gastos); }

private:
    CompactRows m_filas;
    QVector<qint64> m_saldos;
    Currency m_ingresos, m_gastos;
};

// What the journal lists (FilasGrid) with its balances from SaldoAnterior.
Listado Listar(DbConnection& db, const CompactRows& reconstruidas, const Condicion& fechas, const Condicion& cuentas,
               const Condicion& conceptos, bool duplicados);

// Whether the work table's row of that code is an opening balance (which is neither edited nor
// deleted); false when there is no such row.
bool EsSaldoInicial(DbConnection& db, qint64 codigo);

}  // namespace Extracto
