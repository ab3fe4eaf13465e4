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
// Opens (or reopens) the program's connection on the user's database file, asking for its path
// when it cannot be opened, then checks the schema version.
void AbrirConexion();

// ---- Schema version and upgrades -----------------------------------------------------------
// Checks the schema version of the open database and offers the upgrades.
void ComprobarVersionBD();

// ---- Compaction ----------------------------------------------------------------------------
void CompactarDB();

// ---- Settings re-layout --------------------------------------------------------------------
// Moves settings of the old shared layout into the per-user layout.
void ActualizarRegistroA1();
void RehacerRegistro();

}  // namespace ModBD
