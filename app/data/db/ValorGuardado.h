#pragma once
// The stored form of the values the program's statements take and give, for every connection of
// the program to its database (its own, DbConnection, and the read it makes beside it,
// QueryCompactJuntas). A parameter of type Currency is stored as ten-thousandths, QDate as
// "yyyy-MM-dd", bool as -1/0, a null QString as "" and an invalid QVariant as NULL; every value
// reaches the engine as a bound parameter, never as SQL text. A value read comes back as the
// engine stored it (qlonglong, double, QString, QByteArray or null): the program's types are made
// of it by Recordset and CompactRows.

#include "CompactRows.h"

#include <QString>
#include <QVariantList>

class SqliteStatement;

namespace ValorGuardado {

// Binds `params` to the statement, in their stored form, the first to its first parameter; those
// left out are NULL. A date outside the years 1 to 9999 raises 35773 (its stored form would neither
// order nor read back); a value the engine refuses raises its error about the database `ruta`.
void Bind(SqliteStatement& st, const QVariantList& params, const QString& ruta);

// Column `i` of the statement's current row, as the engine stored it.
QVariant ColumnValue(const SqliteStatement& st, int i);

// Adds the current row of `st` (its first `count` columns) to `rows`, each value as it is stored.
void AnadirFila(const SqliteStatement& st, int count, CompactRows& rows);

}  // namespace ValorGuardado
