#pragma once
// The names of accounts and concepts as the file holds them. Names are stored upper-cased
// (DataRules::NombreClave), but a file of an earlier build whose upgrades the user declined keeps
// its rows' names as that build left them ("año"), which SQLite's NOCASE, folding ASCII only, does
// not take for their stored form ("AÑO"). Whatever looks an account or a concept up by its name,
// or the rows that name one, asks here, so that such a name is found in whatever case it is given:
// an entry posted to "año" names the account as its row does and stays in its journal and balance;
// the account can be read, edited and deleted, and a new one called "AÑO" is a duplicate.

#include <QString>
#include <optional>

class DbConnection;

namespace NombreGuardado {

// The account's name as its row holds it, found by the name given in whatever case; none when no
// account has it.
std::optional<QString> Cuenta(DbConnection& db, const QString& nombre);
// The same for a concept's code.
std::optional<QString> Concepto(DbConnection& db, const QString& codigo);

// The name an entry or a periodic entry stores: the account's (the concept's) as its row holds it;
// a name no account has (one deleted meanwhile) in its stored form.
QString DeCuenta(DbConnection& db, const QString& nombre);
QString DeConcepto(DbConnection& db, const QString& codigo);

// The rows of `tabla` that name an account or a concept in `columna` (a table and column of the
// program's own, never outside input) as `nombre`, given in any case: whether there is one; each
// given the name `nuevo`; each deleted. In a file whose names wait for its upgrades
// (DbConnection::NombresPendientes) a row may spell a name in any case, and every spelling of it
// counts; otherwise every row spells it in its stored form, and the column's index finds them.
bool Nombrado(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre);
void Renombrar(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre, const QString& nuevo);
void Borrar(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre);

}  // namespace NombreGuardado
