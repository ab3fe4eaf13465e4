#pragma once
// The journal's rows: the active year's entries plus the opening balances, read once into memory,
// the filter conditions, and the list the grid shows with its duplicates mode, running balances
// and totals. No widget here, so all of it is tested on a database alone.

#include "Currency.h"
#include "data/db/CompactRows.h"
#include "data/db/CondicionSql.h"
#include "data/reports/SumaInforme.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class DbConnection;

namespace Extracto {

// A condition of the journal's list: the filters it holds, as the values the user chose, each
// empty while it is off. It is no SQL: the journal lists its rows from memory (Listar), and a
// condition on another table, such as the periodic entries' SQL on APUPER, is another type that
// the journal's list does not take.
struct Condicion {
    // Both days included.
    struct Fechas {
        QDate desde, hasta;
        bool operator==(const Fechas&) const = default;
    };
    std::optional<Fechas> fechas;
    std::optional<QString> cuenta;    // an account's name
    std::optional<QString> concepto;  // a concept's code
    bool isEmpty() const { return !fechas && !cuenta && !concepto; }
    bool operator==(const Condicion&) const = default;
};

// The three filters, each alone: both dates included; names compared as the database compares
// them (without regard to case; ReglasComparacion.h has every rule the journal's list keeps).
Condicion CondicionFechas(const QDate& desde, const QDate& hasta);
Condicion CondicionCuenta(const QString& cuenta);
Condicion CondicionConcepto(const QString& concepto);
// The active filters joined: a row meets the result when it meets each of them. Each holds
// filters that the others do not (as the window's three conditions do).
Condicion Combinar(const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos);
// The condition as the database runs it on APUNTES, joined as the entries browsers join their
// filters (CombinarFiltros: account, " AND " concept, " AND (" dates ")"). The program does not
// run it: it is what the journal's list in memory mirrors, and what the test of that holds it to.
CondicionSql ComoSql(const Condicion& condicion);

// The active fiscal year's journal, read once into memory: one opening-balance row for every
// account whose entries of earlier years do not sum to zero (by account; their codes follow the
// highest code of APUNTES, so none can be taken for an entry), then the year's entries by date and
// code. The journal's list, its filters, its duplicates mode and its balances are served from
// these rows: the household's file is only read, and the work table EXTRACTO is neither built
// nor read.
class Diario {
public:
    Diario() = default;
    // Reads year `ejercicio`; a failed read raises the error.
    static Diario Leer(DbConnection& db, int ejercicio);

    // The rows, with the grid's columns: code, date, concept, description, amount, fiscal year,
    // notes, account.
    const CompactRows& Filas() const { return m_filas; }
    int RowCount() const { return m_filas.RowCount(); }
    // The opening-balance rows, which come first.
    int SaldosIniciales() const { return m_saldos; }
    // Whether the row of that code is an opening balance (which is neither edited nor deleted);
    // false when there is no such row.
    bool EsSaldoInicial(qint64 codigo) const;
    // Row `fila`'s amount, exact: an opening balance beyond the money type as well.
    SumaInforme Importe(int fila) const {
        if (m_importesAnchos.isEmpty()) return m_filas.Money(fila, 4);
        if (const auto ancho = m_importesAnchos.constFind(fila); ancho != m_importesAnchos.constEnd()) return *ancho;
        return m_filas.Money(fila, 4);
    }
    // The opening balances beyond the money type, by row (their amount cells hold no amount).
    const QHash<int, SumaInforme>& ImportesAnchos() const { return m_importesAnchos; }

private:
    CompactRows m_filas;
    int m_saldos = 0;
    QHash<int, SumaInforme> m_importesAnchos;
};

// What the journal's running balance starts from. Under the account filter the balance is that
// account's: with a date filter as well it starts from what the account held before the first day
// listed (its opening balance and its earlier entries of the year). Without the account filter,
// with the concept filter or in the duplicates mode it adds the rows listed only, from 0. Added
// as the prints add, without the money type's limit.
SumaInforme SaldoAnterior(const Diario& diario, const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos,
                          bool duplicados);

// The totals of a list: income (every amount not below 0), expense (every negative one) and their
// sum, added as the prints add them, without the money type's limit: amounts each within it may
// add up beyond it, and the sum of both still comes out exact.
class Totales {
public:
    void Sumar(const SumaInforme& importe) {
        if (importe.Negativa()) m_gastos += importe;
        else m_ingresos += importe;
    }
    SumaInforme Ingresos() const { return m_ingresos; }
    SumaInforme Gastos() const { return m_gastos; }
    SumaInforme Total() const { return m_ingresos + m_gastos; }

private:
    SumaInforme m_ingresos, m_gastos;
};

// The rows an entries browser lists, each with its running balance, and the totals of the rows
// listed: the grid shows these figures, and its print and charts read them back from it. Rows
// have the grid's columns (code, date, concept, description, amount, fiscal year, notes, account).
class Listado {
public:
    Listado() = default;
    // The rows `filas` in their order, or those of `indices` (places in `filas`) in that order. The
    // balance runs from `saldoInicial` through every row listed. Income is every amount not below 0
    // (an empty one counts as 0), expense every negative one. No sum is held at the money type's
    // limits: a balance that passes one and comes back is exact again. `anchos` are the amounts
    // beyond the money type, by row of `filas` (Diario::ImportesAnchos).
    Listado(CompactRows filas, SumaInforme saldoInicial, QHash<int, SumaInforme> anchos = {});
    Listado(CompactRows filas, QVector<int> indices, SumaInforme saldoInicial, QHash<int, SumaInforme> anchos = {});

    int RowCount() const { return m_todas ? m_filas.RowCount() : int(m_indices.size()); }
    // The rows the list is taken from: row `fila` of the list is row Fila(fila) of these.
    const CompactRows& Filas() const { return m_filas; }
    int Fila(int fila) const { return m_todas ? fila : m_indices[fila]; }
    // Row `fila`'s amount, exact whatever its size.
    SumaInforme Importe(int fila) const;
    // The running balance after row `fila`.
    SumaInforme Saldo(int fila) const;
    SumaInforme Ingresos() const { return m_totales.Ingresos(); }
    SumaInforme Gastos() const { return m_totales.Gastos(); }
    // Income plus expense.
    SumaInforme Total() const { return m_totales.Total(); }

private:
    void sumar(SumaInforme saldoInicial);

    CompactRows m_filas;
    bool m_todas = true;
    QVector<int> m_indices;
    // The balances in 64 bits, and apart the few that need more (by row).
    QVector<qint64> m_saldos;
    QHash<int, SumaInforme> m_saldosAnchos;
    QHash<int, SumaInforme> m_importesAnchos;
    Totales m_totales;
};

// The journal's list under its filters, joined as Combinar joins them: without the duplicates mode
// every row that meets them, opening balances first, then by date and code; with it the rows that
// meet them and whose own group (same date and amount, and same concept and account while those
// filters are on) holds more than one row of the year, by date and code. It lists from memory what
// the database lists when it runs the same filters, by the engine's rules that ReglasComparacion.h
// writes down. The balance starts from SaldoAnterior.
Listado Listar(const Diario& diario, const Condicion& fechas, const Condicion& cuentas, const Condicion& conceptos, bool duplicados);

}  // namespace Extracto
