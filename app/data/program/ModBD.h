#pragma once
// ModBD: the database module: opening the connection, the schema version and its upgrades,
// compaction and the settings re-layout that goes with the upgrades. Its default data, which need
// nothing but the connection, are db/ModBDDatos.h; the import of the first generation's file is
// legacy/ModBDImportar.h.

#include <QList>
#include <QString>
#include <QStringList>

class DbConnection;
class Recordset;

namespace ModBD {

// ---- Emptying ------------------------------------------------------------------------------
// Deletes the household's data of every fiscal year (entries, periodic entries, concepts and their
// lines, accounts, fiscal years, budgets) and puts back the fiscal years `ejercicios` (without
// budget rows: no concept is left) and the system concept "TRASPASO", all in one transaction.
// Users, the schema version and the work tables stay as they are.
void Vaciar(const QList<int>& ejercicios);
void Vaciar(DbConnection& db, const QList<int>& ejercicios);

// ---- A column's values ---------------------------------------------------------------------
// Every value of one column of one table, as text, in the program's Spanish order of names
// (OrdenEspanol: Ñ after N, accented letters with their plain one). Table and
// column are found without regard to case and reach the SQL text only as the database spells
// them: an unknown table raises ErrNum::TableNotFound, an unknown column ErrNum::InvalidCall.
QStringList ValoresColumna(DbConnection& db, const QString& tabla, const QString& columna);

// ---- Connection ----------------------------------------------------------------------------
// Opens (or reopens) the program's connection on the user's database file, asking for its path
// when it cannot be opened, then checks the schema version.
void AbrirConexion();
// The user's database file: the setting "BaseDeDatos", by default "VMDB2.mdb" in the program folder.
QString RutaBaseDeDatos();
// Where the user is sent when the database engine (SQLite) cannot start (its Debian package's page).
inline const QString PaginaAccesoDatos = QStringLiteral("https://packages.debian.org/bookworm/libsqlite3-0");

// ---- Schema version and upgrades -----------------------------------------------------------
// Checks the schema version of the open database and offers the upgrades.
void ComprobarVersionBD();
// The three upgrades, each in one transaction: brought whole to its version, or rolled back and
// reported (the program then ends).
void ActualizarDBa1();
void ActualizarDBa2();
void ActualizarDBa3();
// Writes the rows that an upgrade is about to delete into the day's dump file in the program
// folder ("Volcado" + yymmdd + ".log", appended; readable by its owner only) and tells the user
// where. Columns named in
// `columnasFecha` hold dates, those in `columnasImporte` amounts; the rest are shown as stored.
void VolcarALog(Recordset& Registros, const QStringList& columnasFecha = {}, const QStringList& columnasImporte = {});

// The dump in two steps, for an upgrade that deletes inside a transaction: Preparar writes the
// day's log with the new lines under a temporary name beside it (a file that cannot be written
// fails here, before anything is deleted); Confirmar, once the deletion has committed, puts it
// in the log's place and tells the user. Dropped unconfirmed, the log stays as it was.
class VolcadoPendiente {
public:
    VolcadoPendiente() = default;
    ~VolcadoPendiente();
    VolcadoPendiente(const VolcadoPendiente&) = delete;
    VolcadoPendiente& operator=(const VolcadoPendiente&) = delete;

    void Preparar(Recordset& Registros, const QStringList& columnasFecha = {}, const QStringList& columnasImporte = {});
    void Confirmar();
    void Descartar();

private:
    QString m_ruta;
    QString m_temporal;
};

// ---- Compaction ----------------------------------------------------------------------------
// Rewrites the database file compactly (after asking), in place on the program's open connection,
// then checks the schema version again as after any opening. Refused or given up at another
// program's lock, the file and the connection stay as they were.
void CompactarDB();

// ---- Settings re-layout --------------------------------------------------------------------
// Moves settings of the old shared layout into the per-user layout.
void ActualizarRegistroA1();
void RehacerRegistro();

}  // namespace ModBD
