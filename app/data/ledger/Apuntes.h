#pragma once
// Apuntes: one stored journal entry read, rewritten or deleted by its code, as the journal window
// edits and deletes entries. New entries are written by BDreg. An entry that another window deleted
// meanwhile is reported as missing (nullopt, false), never as an error, so the caller can say so and
// reload its list.

#include "Currency.h"

#include <QDate>
#include <QString>
#include <optional>

class DbConnection;

namespace Apuntes {

struct Apunte {
    QDate fecha;
    QString concepto;
    QString descripcion;
    Currency importe;  // signed, as stored
    QString notas;
    QString cuenta;
};

std::optional<Apunte> Leer(DbConnection& db, qint64 codigo);
// Rewrites the entry as given (names as their rows hold them, an empty description as one blank,
// notes cut to the stored length). False, with nothing written, when no entry has that code. A
// concept or account newly chosen that no row has raises error 3201 and writes nothing; the
// entry's own names, given unchanged, stay even where no row has them (NombreGuardado).
bool Modificar(DbConnection& db, qint64 codigo, const Apunte& apunte);
// False when no entry has that code.
bool Borrar(DbConnection& db, qint64 codigo);

}  // namespace Apuntes
