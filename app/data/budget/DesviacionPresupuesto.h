#pragma once
// The budget deviation: for every concept budgeted in a fiscal year, what its entries of that
// year add up to against what was budgeted for it. Worked out in the database through the scratch
// tables TempAPU (signed sum of the entries per concept) and TempPRE (sum of the budget rows per
// concept), rebuilt on every computation in the connection's temporary storage (never in the file)
// and kept until BorrarTemporales, SoltarTemporales or the connection's close; the budget-versus-actual chart
// rebuilds the same tables with the whole year's budget.

#include "Currency.h"
#include "data/reports/SumaInforme.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace DesviacionPresupuesto {

// One row of the join, in the order the database gives it: a concept of TempPRE with its budget
// sum and its entries' sum, each empty when the database has none (no entries in the year, or
// budget rows without amounts). A sum is exact, also beyond the money type.
struct Fila {
    QString concepto;
    std::optional<SumaInforme> presupuesto;
    std::optional<SumaInforme> real;
};

// The first day of the last month whose budget counts: the whole year for a fiscal year that has
// ended, January up to today's month for the current (or a later) one.
QDate LimitePresupuesto(int ejercicio, const QDate& hoy);

// The deviation of `ejercicio` as of `hoy`: budget rows up to LimitePresupuesto, every entry of the
// year. With `tipo` ("INGRESO" or "GASTO") only the concepts of that type are kept.
QVector<Fila> Calcular(int ejercicio, const QDate& hoy, const QString& tipo = QString());

// The same join with the budget of the whole year (the budget-versus-actual chart).
QVector<Fila> AnoCompleto(int ejercicio);

// Drops both scratch tables; a missing one is no error.
void BorrarTemporales();
// Drops them from the connection's temporary storage alone, writing nothing into the file: what a
// window that worked them out does as it goes, however it is closed.
void SoltarTemporales();

// A row as the deviation grid shows it: the actual and the budget as absolute amounts in the main
// currency format (an empty actual shows as zero, an empty budget as an empty cell; a sum beyond
// the money type as "más de ..."), and whether the actual has reached the budget as shown (then
// the amounts are red, else blue).
struct Mostrada {
    QString concepto;
    QString real;
    QString presupuesto;
    SumaInforme valorReal;  // the amounts as shown, for sorting
    SumaInforme valorPresupuesto;
    bool alcanzado = false;
};
Mostrada Mostrar(const Fila& fila);

}  // namespace DesviacionPresupuesto
