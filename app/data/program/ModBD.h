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
// when it cannot be opened, then checks the schema version (given up at another program's lock,
// the user is told, TextoVersionSinComprobar, and the file stays open as it is).
void AbrirConexion();
// The path dialog's reason when the making of the default database at the first start was given up
// at another program's lock: nothing of it was made, and the same path given back makes it.
QString TextoCreacionAbandonada(const QString& ruta);
// The user's database file: the setting "BaseDeDatos", by default "VMDB2.mdb" in the program folder.
QString RutaBaseDeDatos();
// Where the user is sent when the database engine (SQLite) cannot start (its Debian package's page).
inline const QString PaginaAccesoDatos = QStringLiteral("https://packages.debian.org/bookworm/libsqlite3-0");

// ---- Schema version and upgrades -----------------------------------------------------------
// Checks the schema version of the open database and offers the upgrades. Cancelar at another
// program's lock during the upgrades goes on as No does: the upgrade under way rolls back, those
// before it stay stored, the user is told (TextoActualizacionAbandonada) and the program goes on
// with the file. Given up while the version is read, it raises 3218.
void ComprobarVersionBD();
// What the user is told of upgrades given up at another program's lock: the file `ruta` stays at
// version `hecha`, which it had (`desde`) or which the upgrades stored before.
QString TextoActualizacionAbandonada(const QString& ruta, qint64 desde, qint64 hecha);
// What the user is told when the version of the file `ruta`, just opened, could not be read for
// another program's lock.
QString TextoVersionSinComprobar(const QString& ruta);
// The three upgrades, each in one transaction: brought whole to its version, or rolled back and
// reported (the program then ends).
void ActualizarDBa1();
void ActualizarDBa2();
void ActualizarDBa3();
// The names of accounts and concepts, which every writer stores upper-cased (DataRules::NombreClave)
// so that SQLite's NOCASE, which folds ASCII only, finds every row of an account or a concept. A
// file may hold other names whatever it says of itself: one of an earlier build, which compared
// names by rules of its own; a backup, or a file another program wrote, that declares itself
// current. So every opening of the program's connection checks, whatever the file's mark:
//   - two accounts or two concepts whose names become one ("año" and "AÑO"): the user is told and
//     offered to give the later ones names of their own ("AÑO (2)"), each with the rows that name
//     it as it is spelled; on No the file is refused (&H80004005, with the words of the path
//     dialog) and left as it was;
//   - any other name not in its stored form, of an account or a concept or in a row that names
//     one, is put in it with every row that names it (ActualizarNombres); a file of the earliest
//     builds has its name indexes made again, once, in SQLite's own order. A file whose version
//     row asks for upgrades is not written before the user's answer: its names wait for the Yes
//     (DbConnection::NombresPendientes). A file that needs it and cannot be written is refused
//     (DbOpening::TextoSoloLectura).
// Other failures refuse the file as its opening does; another program's lock given up raises 3218.
void ComprobarNombres(DbConnection& db);
// Two accounts (or two concepts) of the file open on `db` whose names become one: the user is
// told what `quien` ("La base de datos /datos/casa.vmdb") holds and asked whether Velmora may give
// the later ones names of their own, which the question lists, and then `accion` ("abrir la base
// de datos"); Yes gives them. On No nothing is written, and `dice` tells what the file holds.
struct OfertaNombres {
    bool rechazada = false;
    QString dice;
};
OfertaNombres OfrecerNombresPropios(DbConnection& db, const QString& quien, const QString& accion);
void ActualizarNombres(DbConnection& db);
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
