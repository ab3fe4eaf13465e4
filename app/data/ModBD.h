#pragma once
// ModBD: the database module: opening the connection, the schema version and its upgrades,
// compaction, default data and the settings re-layout that goes with the upgrades.

#include <QList>
#include <QString>
#include <QStringList>

class DbConnection;
class Recordset;

namespace ModBD {

// ---- Default data --------------------------------------------------------------------------
// Puts the system concept "TRASPASO" into CONCEPTOS; does nothing when it is there already.
void CrearDatosPorDefecto();
void CrearDatosPorDefecto(DbConnection& db);
// Twelve budget rows of amount 0, one per month of `ejercicio`, for one concept or (empty code)
// for every concept.
void CrearPresupuestoCero(DbConnection& db, int ejercicio, const QString& concepto = QString());

// ---- Emptying ------------------------------------------------------------------------------
// Deletes the household's data of every fiscal year (entries, periodic entries, concepts and their
// lines, accounts, fiscal years, budgets) and puts back the fiscal years `ejercicios` (without
// budget rows: no concept is left) and the system concept "TRASPASO", all in one transaction.
// Users, the schema version and the work tables stay as they are.
void Vaciar(const QList<int>& ejercicios);
void Vaciar(DbConnection& db, const QList<int>& ejercicios);

// ---- Connection ----------------------------------------------------------------------------
// Opens (or reopens) the program's connection on the user's database file, asking for its path
// when it cannot be opened, then checks the schema version.
void AbrirConexion();
// The user's database file: the setting "BaseDeDatos", by default "VMDB2.mdb" in the program folder.
QString RutaBaseDeDatos();
// Where the user is sent when the program's SQLite driver for Qt is missing (Debian package page).
inline const QString PaginaAccesoDatos = QStringLiteral("https://packages.debian.org/bookworm/libqt6sql6-sqlite");

// ---- Schema version and upgrades -----------------------------------------------------------
// Checks the schema version of the open database and offers the upgrades.
void ComprobarVersionBD();
// The three upgrades, each in one transaction: brought whole to its version, or rolled back and
// reported (the program then ends).
void ActualizarDBa1();
void ActualizarDBa2();
void ActualizarDBa3();
// Writes the rows that an upgrade is about to delete into the day's dump file in the program
// folder ("Volcado" + yymmdd + ".log", appended) and tells the user where. Columns named in
// `columnasFecha` hold dates, those in `columnasImporte` amounts; the rest are shown as stored.
void VolcarALog(Recordset& Registros, const QStringList& columnasFecha = {}, const QStringList& columnasImporte = {});

// ---- Compaction ----------------------------------------------------------------------------
// Rewrites the database file compactly (after asking) and reopens it.
void CompactarDB();

// ---- Settings re-layout --------------------------------------------------------------------
// Moves settings of the old shared layout into the per-user layout.
void ActualizarRegistroA1();
void RehacerRegistro();

}  // namespace ModBD
