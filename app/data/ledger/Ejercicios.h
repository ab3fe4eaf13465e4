#pragma once
// Ejercicios: the fiscal years the household keeps (EJERCICIOS), as the year chooser and the
// start-up read and add them. A new year is written with its budget rows of amount 0, together or
// not at all.

#include <QList>
#include <optional>

class DbConnection;

namespace Ejercicios {

// The highest stored year; none when the table holds no year.
std::optional<qint64> Ultimo(DbConnection& db);
bool Existe(DbConnection& db, int ejercicio);
// How many rows the table holds.
int Cuantos(DbConnection& db);
// The stored years in ascending order (rows without a year left out).
QList<qint64> Lista(DbConnection& db);

// Adds the year and its twelve budget rows of amount 0 for every concept, in one transaction.
void Crear(DbConnection& db, int ejercicio);
// Adds the year alone when it is not stored yet.
void AnotarSiFalta(DbConnection& db, int ejercicio);
// Adds the year as Crear does, budget rows included, when it is not stored yet; true when added.
bool CrearSiFalta(DbConnection& db, int ejercicio);

}  // namespace Ejercicios
