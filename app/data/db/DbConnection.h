#pragma once
// The program's one connection to its database, an SQLite file, through the engine's own
// interface. This unit runs the statements: every value reaches SQL as a bound parameter; SQL
// text is built only from fixed fragments. Beside it in this folder: its opening and closing
// (DbOpening), the statements it keeps prepared (StatementCache), the stored form of the values it
// binds and reads (ValorGuardado), what it adds to the engine's SQL (SqlFunctions), the reading
// of the engine's result codes (SqliteResult), its page cache (UnaPasada) and the read of two
// statements at once, one of them on a connection beside it (QueryCompactJuntas, LecturaJuntas).
// Failures come out as the program's error numbers, read from the engine's codes, with Spanish
// descriptions:
//   &H80004005  the file cannot be opened (missing, not a Velmora database, damaged, of a newer
//               version, held by another program), with the reason as its description; a
//               duplicate in a unique key; a refused relation; any other refusal of the engine
//   3218        another program held the database and the user abandoned the operation
//   3026        no room left on the database's disk (3027 the file or its folder cannot be
//               written: a read-only file, or a disk turned read-only while the file was open,
//               where the engine cannot make its journal; 3043 the disk failed, or the journal
//               could not be made for another reason the system gives, TextoSinDiario), with the
//               reason in Spanish (SqliteResult::TextoDisco), or no number left for a new row of an
//               autonumbered table (SqliteResult::TextoNumeracionAgotada): nothing of the statement
//               was written, and a transaction it was part of rolls back
//   3706        the engine cannot start at all
//   35773       a date outside the years 1 to 9999
// Once any statement has found a damaged page (the description then says the file "está dañada y
// no se usará", SqliteResult::TextoDanada), the connection writes nothing more: every statement
// that would write raises 3043 with that text, and its close leaves no note of a normal close, so
// the next opening reads the whole file again (see Danada).
// Values are bound and read in their stored form (ValorGuardado).
//
// The file stays a standard SQLite database: no built-in collation is redefined (names are
// stored upper-cased by the data layer, so SQLite's own NOCASE compares them), and any SQLite
// tool orders and checks its indexes the same way. sum() is replaced on the connection by one
// that cannot overflow (exact in 128 bits, held at the 64-bit limits, SqlFunctions).
//
// When another program holds a lock the engine waits up to EsperaBloqueo::BusyTimeout(), and the
// user is told at once that the program is waiting, and why (DataDialogs::AvisarEspera, withdrawn
// when the wait ends); then the user is asked, with Reintentar and Cancelar. Reintentar runs the
// refused statement again; Cancelar raises 3218, which unwinds the operation (its transaction
// rolls back).

#include "CompactRows.h"
#include "DbOpening.h"
#include "EsperaBloqueo.h"
#include "Recordset.h"
#include "SqliteResult.h"
#include "SqliteStatement.h"
#include "StatementCache.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class DbConnection {
public:
    // `name` tells the program's connections apart to whoever reads the code; the engine takes none.
    explicit DbConnection(QString name = QStringLiteral("Conexion"));
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens an existing database file for reading and writing. A missing file, a file that is not
    // a Velmora database, one with damaged pages (every page is checked unless the file is as
    // this program left it at its last normal close, see CierreLimpio), one of a newer schema
    // version and one that another program holds (after the user's Cancelar) raise &H80004005 with
    // the reason, leave the connection closed and have written nothing into the file. The names of
    // its accounts and concepts are left as the file holds them: putting them in their stored form
    // is an upgrade, which follows the program's opening (ModBD::ComprobarNombres).
    void Open(const QString& path) { m_apertura.Open(path, false); }
    // Whether names of accounts or concepts of the open file are not all in their stored form yet
    // (an older file whose upgrades wait for the user, ModBD::ComprobarNombres): the books then
    // compare names in their stored form (NombreGuardado). Every opening clears it.
    bool NombresPendientes() const { return m_apertura.NombresPendientes(); }
    void MarcarNombresPendientes(bool pendientes) { m_apertura.MarcarNombresPendientes(pendientes); }
    // Opens the file only to hold its own exclusive lock, SQLite's (BEGIN EXCLUSIVE), for a
    // caller about to put another file in its place: a transaction of another program ends
    // first, and none starts until Close(). While another program holds a lock the user is told
    // and asked as for any statement (Cancelar raises 3218, and nothing is held). Nothing is read
    // but what the engine reads to take the lock (a journal that a dead writer left is rolled
    // back), nothing is written, and its close leaves no note. A missing file or a folder raises
    // &H80004005; a file whose first page the engine does not take for a database's can be held
    // by no SQLite program, and is left unlocked (false).
    bool BloquearArchivo(const QString& path) { return m_apertura.Lock(path); }
    void Close() { m_apertura.Close(); }
    bool IsOpen() const { return m_handle != nullptr; }
    // The engine's handle of the open connection (null when closed): for its opening (DbOpening),
    // the read beside it (QueryCompactJuntas), and a test that makes the engine fail under the
    // program's statements.
    sqlite3* Handle() const { return m_handle.get(); }
    // Whether the engine opened the file for reading only (it could not be written then). Such a
    // connection tries the file again for reading and writing at each write asked for between
    // operations (a transaction begun, a statement that writes), and goes on with it once the file
    // can be written (DbOpening::Reabrir): the user who was told to give the permission and try
    // again needs no new start.
    bool SoloLectura() const;
    // The schema version of the file the last Open refused for being of a newer version than
    // this program knows; 0 when the last Open did not refuse it for that.
    qint64 VersionNuevaRechazada() const { return m_apertura.VersionNueva(); }
    // Whether the last Open was given up at another program's lock (the user's Cancelar).
    bool BloqueoAbandonado() const { return m_apertura.BloqueoAbandonado(); }
    QString Path() const { return m_apertura.Path(); }
    // Whether the last opening of an existing file read every page of it.
    bool ComprobadoEntero() const { return m_apertura.ComprobadoEntero(); }
    // Whether a damaged page has been found in the open file, or in the file the last Open refused
    // (by this connection, or by a check that told it through MarcarDanada); cleared by the next
    // opening.
    bool Danada() const { return m_danada; }
    void MarcarDanada(bool danada = true) { m_danada = danada; }
    // For a connection to a file of the program's own work (a restore's extracted copy), which
    // its caller checks whole itself: its openings read no more than the header and schema (its
    // version row is the caller's to judge), and its closes are never noted, the notes being for
    // the household's database. Set before Open.
    void ArchivoDeTrabajo() { m_apertura.ArchivoDeTrabajo(); }

    // For its opening (DbOpening): takes `handle`, a connection of the engine's opened on the file
    // `ruta`, in place of the one it had, whose statements are finalised first. Statements run on
    // it from now on, with the engine's extended result codes, the program's sum() and the
    // connection's wait for another program's lock, which names `ruta`, as do its errors.
    void Adoptar(SqliteHandle handle, const QString& ruta);
    // For its closing: finalises the statements and closes the handle; a transaction left open
    // ends with it, and the connection counts none.
    void Soltar();

    // Runs a statement; returns the rows it changed.
    int Execute(const QString& sql, const QVariantList& params = {});
    // Runs several statements separated by ";" (fixed schema text only, no parameters).
    void ExecuteScript(const QString& sql);
    Recordset Query(const QString& sql, const QVariantList& params = {});
    // The same rows in their stored form, for a grid that lists many (see CompactRows). A caller
    // that knows how many rows come gives `filas`: room for them is made once. The rows follow
    // those of `antes` (of as many columns), read earlier, so that two reads make one list
    // without a copy.
    CompactRows QueryCompact(const QString& sql, const QVariantList& params = {}, qsizetype filas = 0,
                             const CompactRows& antes = CompactRows());
    // The rows of `sql` after room for `sitio` rows that a CompactRows::Prepend adds later, kept as
    // read (the room their growth left is not given back): for a long list that a few rows read
    // beside it join in front of without a copy of either (QueryCompactJuntas).
    CompactRows QueryCompactTrasSitio(const QString& sql, const QVariantList& params, int sitio);
    // Runs `sql`, a setting of fixed text, only where it can run at once: it neither waits for
    // another program's lock nor tells of a wait, and is left undone where it cannot run. For a
    // setting that changes how fast the work goes, not what it does (UnaPasada).
    void AjustarSinEspera(const char* sql);
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    qint64 LastInsertId() const { return m_lastInsertId; }
    // The start and the end of an operation the user asked for (the outermost event handler,
    // ErrorPolicy's GuardedBody; the start-up): while it runs, the question at another program's
    // lock says whether something of it is stored already, which its Cancelar keeps
    // (EsperaBloqueo::TextoBloqueada). Outside one, a statement stands alone, and nothing of it is.
    void EmpezarAccion() {
        m_enAccion = true;
        OtraAccion();
    }
    // Another operation of the user's begins inside the one under way (each due payment the user
    // takes at start-up): what the earlier ones stored is not of it.
    void OtraAccion() { m_guardadasAntes = m_guardadas; }
    // Something of the operation under way was stored by other means than a transaction that
    // commits (a compaction, a file put in place of the database).
    void AnotarGuardado() { ++m_guardadas; }
    void TerminarAccion() { m_enAccion = false; }
    bool GuardadoEnLaAccion() const { return m_enAccion && m_guardadas > m_guardadasAntes; }

    // The engine's result code (the extended one) that refused the last statement run, 0 when the
    // engine did not refuse it (it ran, or the program stopped it): what a caller reads, through
    // SqliteResult, to tell which rule a refused row broke.
    int CodigoDelRechazo() const { return m_codigoDelRechazo; }

    // Transactions nest: the outermost one is the real one, inner ones are savepoints.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const { return m_depth; }

    bool TableExists(const QString& table);
    // Drops those of `tablas` that are work tables of the connection's temporary storage, never a
    // table of the file; missing ones, or a closed connection, are passed over. A window drops its
    // own as it goes: while one is left, a file opened read-only is never opened again for
    // writing (DbOpening::Reabrir), whatever permission the user gives. It raises nothing (a window
    // calls it as it is destroyed): a table it could not drop is left, and nothing is lost with it.
    void SoltarTemporales(const QStringList& tablas) noexcept;
    QStringList Columns(const QString& table);  // names as declared
    void SetForeignKeys(bool on);

    // Creates a new, empty SQLite file (fails when it exists) and opens it.
    void CreateAndOpen(const QString& path) { m_apertura.Create(path); }

    // The header's user_version of a file whose name indexes follow SQLite's own NOCASE; of one
    // whose names that refer to accounts and concepts are, besides, stored upper-cased; and of one
    // whose accounts and concepts are too (every file this build writes).
    static constexpr int FormatoIndices = 1;
    static constexpr int FormatoReferencias = 2;
    static constexpr int FormatoNombres = 3;

private:
    SqliteStatement& prepared(const QString& sql);
    int step(SqliteStatement& statement);
    QString numeracionAgotada(const SqliteStatement& statement);
    void checked(int rc);
    template <typename F>
    auto conEspera(SqliteStatement* statement, F&& body) -> decltype(body());
    // The rows of a statement into `rows`, after the rows it holds (QueryCompact without squeezing).
    CompactRows leerCompacto(const QString& sql, const QVariantList& params, qsizetype filas, const CompactRows& antes, int sitioDelante);

    QString m_name;
    QString m_ruta;  // the file the handle is on (or was, once closed), as errors and waits name it
    bool m_danada = false;
    int m_depth = 0;
    qint64 m_lastInsertId = -1;
    int m_codigoDelRechazo = 0;
    // Transactions that wrote and committed on the handle (the engine's commit hook marks the
    // statement that commits; it counts once that statement has run), and their number when the
    // user's operation began.
    bool m_confirmada = false;
    bool m_enAccion = false;
    int m_guardadas = 0;
    int m_guardadasAntes = 0;
    // What the connection holds of the engine: its handle; the statements kept on it, finalised
    // before it closes; the wait for another program's lock, the engine's busy handler on it.
    SqliteHandle m_handle;
    StatementCache m_statements;
    EsperaBloqueo m_espera;
    // The opening and closing, with what is known of the file opened.
    DbOpening m_apertura{*this};
};

// A transaction that rolls back unless committed: a failed write leaves the database as it was.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection& db);
    ~DbTransaction();
    void Commit();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

private:
    DbConnection& m_db;
    bool m_done = false;
};

// The program's one connection, created on first use (the database is opened by ModBD).
DbConnection& Conexion();
