#pragma once
// ModBD's default data: what every database of the program holds from its making on, and the
// budget rows a new fiscal year or concept starts with. They need nothing but the connection, so
// that the making of a new file (Schema) and the ledger's procedures reach them without the rest
// of the database module (program/ModBD.h), which opens the program's connection and upgrades it.

#include <QString>

class DbConnection;

namespace ModBD {

// Puts the system concept "TRASPASO" into CONCEPTOS; does nothing when it is there already.
void CrearDatosPorDefecto();
void CrearDatosPorDefecto(DbConnection& db);
// Twelve budget rows of amount 0, one per month of `ejercicio`, for one concept or (empty code)
// for every concept that has no row in that year yet.
void CrearPresupuestoCero(DbConnection& db, int ejercicio, const QString& concepto = QString());

}  // namespace ModBD
