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

// The name a write stores (an entry, a transfer, a periodic entry, a budget row, a rename that
// goes into them): the account's (the concept's) as its row holds it. A name no row has (deleted
// meanwhile from another window, or by another program) is refused with error 3201 and words
// that name it and say why (TextoCuentaDesaparecida): stored, it would count in no balance,
// total, budget or chart. Asked only inside the write's own transaction, so that no other
// program can delete the row between the check and the write; outside one it is the program's
// fault (error 5). For a rewrite, `anterior` is the name the row held: kept as it was when it is
// given unchanged, even where no row has it (an entry of an old import whose concept the old
// program left behind keeps it; only a name newly chosen must have its row).
QString DeCuenta(DbConnection& db, const QString& nombre, const QString& anterior = QString());
QString DeConcepto(DbConnection& db, const QString& codigo, const QString& anterior = QString());

// The words of a write refused for a name that has gone.
QString TextoCuentaDesaparecida(const QString& nombre);
QString TextoConceptoDesaparecido(const QString& codigo);

// The rows of `tabla` that name an account or a concept in `columna` (a table and column of the
// program's own, never outside input) as `nombre`, given in any case: whether there is one; each
// given the name `nuevo`; each deleted. In a file whose names wait for its upgrades
// (DbConnection::NombresPendientes) a row may spell a name in any case, and every spelling of it
// counts; otherwise every row spells it in its stored form, and the column's index finds them.
bool Nombrado(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre);
void Renombrar(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre, const QString& nuevo);
void Borrar(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre);

// What keeps an account or a concept from being deleted: entries, or periodic entries, that name
// it. Looked for by the deletion itself, inside its own transaction: between the window's question
// and the user's Sí another program may post to the name, and its entries would be left under no
// row (the periodic entries of a concept would go with it).
enum class Impedimento { Ninguno, Apuntes, ApuntesPeriodicos };
// What keeps `nombre` from being deleted: the entries that name it in `columnaApunte` of APUNTES,
// else the periodic entries that name it in `columnaPeriodico` of APUPER.
Impedimento QueImpideBorrar(DbConnection& db, const QString& columnaApunte, const QString& columnaPeriodico, const QString& nombre);

}  // namespace NombreGuardado
