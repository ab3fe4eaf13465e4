#pragma once
// Backups of the database and their safe restore, without any window.
//
// A backup is a zip archive holding one entry, the database under its bare file name. It is
// made from a consistent snapshot of the open database (SQLite's backup interface, into a
// temporary file), so the connection stays open; the archive is written beside its final name and renamed over it when
// complete, so an existing archive is replaced whole or not at all.
//
// A restore never writes anything until the archive has proved to be a backup of this program:
// it must hold exactly one entry, a regular file named like the database (no folder part, no
// "..", no link, not encrypted). That file is extracted into a hidden temporary folder beside the
// database, and checked: an SQLite file, a Velmora database, `PRAGMA integrity_check` "ok", and a
// schema version this program knows or can upgrade. Only then does one rename put it in the
// database's place, so at every moment the database's name holds either the old file or the new
// one, whole. Every refusal raises a VbError with a Spanish description and leaves nothing behind.

#include <QString>
#include <memory>

class DbConnection;
class QTemporaryDir;

namespace CopiaSeguridad {

// Writes the backup archive `archivo` of the database open on `db`, its entry named `nombreEntrada`
// (the database's bare file name). Raises the archive engine's error (with libzip's message) when
// the archive cannot be written; the archive is then as it was.
void Crear(DbConnection& db, const QString& archivo, const QString& nombreEntrada);

// A backup archive checked and extracted beside the database it is to replace.
class Restauracion {
public:
    // Checks `archivo` and extracts its database next to `baseDeDatos`, then checks the extracted
    // file. Raises 53 when the archive is missing, 321 when it is damaged or not a backup of this
    // program, 75 when nothing can be written beside the database.
    Restauracion(const QString& archivo, const QString& baseDeDatos);
    // Removes the extracted file unless it took the database's place.
    ~Restauracion();
    Restauracion(const Restauracion&) = delete;
    Restauracion& operator=(const Restauracion&) = delete;

    // Puts the extracted file in the database's place in one rename. Close every connection to
    // the database first. Raises 75 when the rename fails; the database is then as it was.
    void Sustituir();

    // The schema version of the restored database (0 for a file older than the version table).
    int Version() const { return m_version; }

private:
    QString m_baseDeDatos;
    QString m_extraido;
    std::unique_ptr<QTemporaryDir> m_carpeta;
    int m_version = 0;
};

}  // namespace CopiaSeguridad
