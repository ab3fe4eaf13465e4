#pragma once
// FilasPresupuesto: the budget rows (PRESUPUESTO) of one concept and fiscal year, as the budget
// window reads and writes them. A concept has, in a year, either no rows or twelve, one for the
// first day of each month; rows are only ever added twelve at a time and never deleted here.
// Amounts are stored as the user typed them (signed), rounded to the currency's decimals.

#include "Currency.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace FilasPresupuesto {

// A concept that can have a budget (type "INGRESO" or "GASTO").
struct Concepto {
    QString codigo;
    QString descripcion;
    QString tipo;
};

// Concepts whose type is not "ESPECIAL", in the order the database keeps them.
QVector<Concepto> Conceptos();

// The stored months of one concept and year. `presupuestado` is false when the concept has no
// row in the year; a missing month, or one whose amount is empty, has no value.
struct Meses {
    bool presupuestado = false;
    std::array<std::optional<Currency>, 12> importe;
};
Meses Leer(const QString& concepto, int ejercicio);

// What a write of a concept's budget did.
enum class Grabado {
    Anadidas,     // the concept had no rows in the year: its twelve were added
    Reescritas,   // the months that exist were rewritten
    SinConcepto,  // no concept of that code can have a budget (deleted, or special): nothing written
};
// Writes the twelve monthly amounts of a concept, each rounded to the currency's decimals, in one
// transaction. A concept without rows in the year gets its twelve rows; otherwise the months that
// exist are rewritten and a missing month is not created, so a concept never gets a second set of
// twelve. A code that is no longer an income or expense concept gets no rows: they would count
// under a name that no concept has, and twice once a concept of that name is created. An amount
// beyond the program's limit is refused (Overflow, with the limit's text) before anything is
// written.
Grabado Grabar(const QString& concepto, int ejercicio, const std::array<Currency, 12>& importes);

// The message of a budget refused because its concept no longer exists.
QString TextoSinConcepto(const QString& concepto);

// One month's share of an annual amount: the amount divided by twelve, to four decimals. The
// remainder is not spread (100 gives 8,3333, which the boxes show as 8,33).
Currency ParteMensual(Currency anual);

// The amount a box showing `importe` stores: rounded to the currency's decimals, as the box shows it.
Currency ImporteGuardado(Currency importe);

}  // namespace FilasPresupuesto
