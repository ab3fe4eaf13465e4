#pragma once
// Backups of the database and their safe restore, without any window.
//
// A backup is a zip archive holding one entry, the database under its bare file name. It is
// made from a consistent snapshot of the open database (SQLite's backup interface, into a
// temporary file), so the connection stays open; the archive is written beside its final name and renamed over it when
// complete, so an existing archive is replaced whole or not at all. The snapshot is checked
// (`PRAGMA quick_check`) before it is zipped: pages are copied as they are, and a page damaged
// since the file was last read whole would make an archive that can never be restored. Such a
// snapshot, or a connection that has already found a damaged page, refuses the backup with the
// database's "dañada" text and marks the connection damaged (see DbConnection::Danada).
// Failures of the disk give their reason in Spanish, in the words of the database's own.
//
// A restore never writes anything until the archive has proved to be a backup of this program:
// it must hold exactly one entry, a regular file under a plain name (no folder part, no "..", no
// link, not encrypted); the name it had where the backup was made may differ from the configured
// database's, whose name it takes. That file is extracted into a hidden temporary folder beside
// the database, and checked: an SQLite file, a Velmora database, `PRAGMA integrity_check` "ok", a
// version row that holds a schema version this program knows or can upgrade, its tables as that
// version or its upgrades define them (Schema::ObjetosAjenos), and no value the program could
// never have written (ContenidoBD); accounts or concepts whose names become one once upper-cased
// are given names of their own in it, when the user agrees. Only then does one rename put it in the database's place,
// readable by its owner only, so at every moment the database's name holds either the old file or
// the new one, whole. Every refusal raises a VbError with a Spanish description, which names at
// most ten things and none with its control characters (TextoMensaje), and leaves nothing behind.
// An entry larger than a household's database can be (TamanoMaximo) or than the free space is
// refused from what the archive declares, before anything is written; a database holding objects
// the program never creates (a trigger, a view, an unknown table or index) is refused too.
// A journal that the old file's last writer left is rolled back on the old file before the
// rename, so it can never be played into the restored one (a writer still at work is waited for as
// every operation waits for another program's lock, EsperaBloqueo: the notice at once, then
// Reintentar or Cancelar). The file that takes the database's place is the one checked,
// unchanged: its device, inode, size, modification time and SQLite change counter, taken when its
// check ended, are compared before the rename and after it (once the new database has been read
// as any opening reads it). From before the rename until
// after it, the restore holds the database's own exclusive lock, so that no other program's
// transaction is cut in two by the swap.
//
// What a killed backup or restore leaves (its work folders and files carry the program's name and
// the process number) is removed by LimpiarRestos, which the program runs at start and before
// each backup or restore; files of a process that still runs, and anything else, stay.

#include <QString>
#include <QtGlobal>
#include <memory>

class DbConnection;
class QTemporaryDir;

namespace CopiaSeguridad {

// Writes the backup archive `archivo` of the database open on `db`, its entry named `nombreEntrada`
// (the database's bare file name). Raises the archive engine's error when the archive cannot be
// written, and &H80004005 with SqliteResult::TextoDanada when the database is damaged; the
// archive is then as it was.
void Crear(DbConnection& db, const QString& archivo, const QString& nombreEntrada);

// The file a restore into `baseDeDatos` replaces: the file itself, or the file a symbolic link
// there leads to (a link to no file yet: the file it would make). Raises 75 for a chain of links
// the kernel would not follow.
QString ArchivoASustituir(const QString& baseDeDatos);

// The largest database a backup may hold: far above any household's books, far below a zip bomb.
constexpr quint64 TamanoMaximo = quint64(2) << 30;

// Removes what killed backups and restores of this program left: the restore's work folders
// beside `baseDeDatos`, the backups' snapshots in the temporary folder and, through them, their
// unfinished archives beside their targets. Never raises.
void LimpiarRestos(const QString& baseDeDatos);

// A backup archive checked and extracted beside the database it is to replace.
class Restauracion {
public:
    // Checks `archivo` and extracts its database next to `baseDeDatos`, then checks the extracted
    // file. A `baseDeDatos` that is a symbolic link stands for the file it leads to: that file is
    // replaced, and the work copy extracted beside it; the link stays. Two accounts or two
    // concepts of the backup whose names become one are offered names of their own, as at the
    // opening of a database (ModBD::OfrecerNombresPropios), and given them in the work copy.
    // Raises 53 when the archive is missing, 321 when it is damaged or not a backup of this
    // program, 75 when nothing can be written beside the database, 18 when the user declined
    // those names.
    Restauracion(const QString& archivo, const QString& baseDeDatos);
    // Removes the extracted file unless it took the database's place.
    ~Restauracion();
    Restauracion(const Restauracion&) = delete;
    Restauracion& operator=(const Restauracion&) = delete;

    // Takes the database's own exclusive lock (SQLite's) and holds it until the swap: a
    // transaction of another program ends first, and none starts before the file is replaced.
    // While another program holds the lock the user is told at once and asked, Reintentar or
    // Cancelar, as for any statement; Cancelar raises 3218 and nothing is held or changed. A
    // journal the old file's last writer left is settled first (raises 75 when it cannot be).
    // Taken before the program's own connection closes, so that an abandoned restore leaves it
    // open; the program's connection, idle, does not stand in the way.
    void Bloquear();
    // Puts the extracted file in the database's place in one rename, under the lock of Bloquear
    // (taken here when it was not). Close every connection to the database first. Raises 3218
    // when the user abandoned it at another program's lock, 75 when the rename fails, the old
    // file's journal cannot be settled or the extracted file changed since its check; the
    // database is then as it was (Sustituida() false). Raises 75 with Sustituida()
    // true when, after the rename, the database is not the file that was checked.
    void Sustituir();
    bool Sustituida() const { return m_sustituida; }

    // Asks Sustituir to keep the file it replaces beside it, under its name followed by
    // " anterior " and the date and time ("VMDB2 anterior 2024-06-15 10.30.00.mdb"), so that what
    // it held can still be recovered: the restore of the path dialog replaces a file the program
    // could not open, which may be a damaged database or a document the setting named by mistake.
    // The file is kept whole before the swap (a second name for it, else a copy), never over an
    // existing file; when that cannot be done the swap does not happen (75).
    void ConservarSustituido() { m_conservar = true; }
    // Where the replaced file was kept; "" when nothing was (no file there, or not asked for).
    QString Conservado() const { return m_conservado; }

    // The schema version of the restored database (0 for a file older than the version table).
    int Version() const { return m_version; }

private:
    QString m_archivo;
    QString m_baseDeDatos;
    QString m_extraido;
    bool m_sustituida = false;
    std::unique_ptr<QTemporaryDir> m_carpeta;
    int m_version = 0;
    QString m_estado;                         // the extracted file as it was checked (CierreLimpio::Estado)
    std::unique_ptr<DbConnection> m_bloqueo;  // holds the database's lock from Bloquear to the swap
    bool m_bloqueada = false;
    bool m_conservar = false;
    QString m_conservado;
};

}  // namespace CopiaSeguridad
