#pragma once
// What the program noted about a database file when it last closed it normally: its device and
// inode, size, modification time and SQLite's change counter. A file that still matches was not
// changed by anyone since, so its opening can skip reading every page; any difference, a note
// taken too close to the file's last write to tell (timestamps are coarse), or no note at all
// (never closed by this program, or a run that ended uncleanly) asks for the whole-file check.
// The notes live in a small file of their own in the program's settings folder, one line per
// database, keyed by its absolute path.

#include <QString>

namespace CierreLimpio {

// The settings store's application name of the notes ("Velmora Cierres.ini").
QString Archivo();

// Notes the file as it is now, after the connection to it was closed with nothing pending.
// Best effort: a note that cannot be written only means a whole check at the next opening.
void Anotar(const QString& rutaAbsoluta);
// Forgets the note: done on every opening before anything is written, so that a run that does
// not close the file normally leaves no note behind.
void Olvidar(const QString& rutaAbsoluta);
// True when the file is exactly as noted at its last normal close.
bool SinCambios(const QString& rutaAbsoluta);
// What the notes hold of a file as it is now: its device and inode, size, modification time (ns)
// and SQLite's change counter; empty when it cannot be read. Two equal states are the same file,
// unchanged between them (a write of the file changes its modification time).
QString Estado(const QString& ruta);

}  // namespace CierreLimpio
