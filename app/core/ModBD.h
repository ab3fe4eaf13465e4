#pragma once
// ModBD: the database module: opening the connection, the schema version and its upgrades,
// compaction, default data and the settings re-layout that goes with the upgrades.

#include <QString>

class DbConnection;

namespace ModBD {

// ---- Default data --------------------------------------------------------------------------
// Puts the system concept "TRASPASO" into CONCEPTOS; does nothing when it is there already.
void CrearDatosPorDefecto();
void CrearDatosPorDefecto(DbConnection& db);

// ---- Connection ----------------------------------------------------------------------------

// ---- Schema version and upgrades -----------------------------------------------------------

// ---- Compaction ----------------------------------------------------------------------------

// ---- Settings re-layout --------------------------------------------------------------------

}  // namespace ModBD
