#pragma once
// What a printed browse grid becomes, without the grid: its rows are copied into the print buffer
// TMPPRINT (emptied first, all in one transaction) and read back as one of four reports, every
// movement in detail or one sum per concept, per account or per date. Dates go into the buffer as
// dates and amounts as the stored amounts, never through their display text, so nothing is
// rounded or misread on the way, and the groups by date come in calendar order. The alternative
// currency's figures are the exact conversions of those amounts and sums, rounded once as they
// print.
//
// The report follows the grid: its amount and balance headings are the grid's captions, the
// balance columns print only when the grid shows its balance, the alternative currency only when
// the grid shows the alternative amount, the alternative balance only when it shows both. The
// total is the sum of the copied amounts as the browser's totals show it, the same for all four types.

#include "Currency.h"
#include "ReportModel.h"
#include "SumaInforme.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class DbConnection;

namespace InformeGrid {

// The report type the chooser returns; any other value is the detailed report.
enum Tipo { Detallado = 0, PorConceptos = 1, PorCuentas = 2, PorFechas = 3 };
Tipo TipoDe(int tipoSel);

// One data row of the grid.
struct Fila {
    QDate fecha;
    QString concepto;
    QString descripcion;
    // The amount (an opening balance may pass the money type) and the running balance, which may too.
    std::optional<SumaInforme> importe;
    std::optional<SumaInforme> saldo;
    QString cuenta;
    QString notas;
};

// The grid's amount columns as they stand: captions of the amount, balance, alternative amount
// and alternative balance columns, and whether the balance and the alternative amount are shown.
struct Columnas {
    QString importe, saldo, importeAlt, saldoAlt;
    bool saldoVisible = false;
    bool alternativaVisible = false;
};

// The currency presentation the report prints in.
struct Monedas {
    QString datosPrincipal;    // data format of main-currency fields
    QString datosAlternativo;  // data format of alternative-currency fields
    QString principal;         // format of the main total
    QString alternativa;       // format of the alternative total
    double factor = 1.0;       // alternative = amount × factor
};

// Empties TMPPRINT and copies the rows in their order; returns the sum of their amounts, which
// may pass the money type. A balance beyond the money type is kept as the text of its exact
// figure in hexadecimal ("0x..." or "-0x..."), which the column keeps as text; the report prints
// it as such a sum. A failure leaves the buffer as it was and raises the error.
SumaInforme LlenarTmpPrint(DbConnection& db, const QVector<Fila>& filas);

// Reads TMPPRINT back as the report of a type, with its title, user, headings, formats, visibility
// and totals set. A group's sum or the total beyond the money type prints as such; the
// alternative currency's figures are conversions, printed whatever their size. Every figure
// prints whole, on one line, none over another or over "TOTAL:".
Informe Preparar(DbConnection& db, Tipo tipo, const Columnas& columnas, const Monedas& monedas, const SumaInforme& total,
                 const QString& titulo, const QString& usuario);
// The same report, after LlenarTmpPrint copied `filas` into the buffer: the detailed one takes
// its rows from `filas` themselves, with the very values that reading them back would give
// (dates as dates, amounts as the stored amounts, texts as they were copied), so that a long list
// is not read back from the file; the grouped ones are read from the buffer as above.
Informe Preparar(DbConnection& db, Tipo tipo, const QVector<Fila>& filas, const Columnas& columnas, const Monedas& monedas,
                 const SumaInforme& total, const QString& titulo, const QString& usuario);

}  // namespace InformeGrid
