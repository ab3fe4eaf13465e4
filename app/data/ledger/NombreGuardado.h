#pragma once
// The name an entry or a periodic entry stores for its account and its concept: the name exactly
// as that account's or concept's own row holds it. Names are stored upper-cased
// (DataRules::NombreClave), but a file of an earlier build whose upgrades the user declined keeps
// its rows' names as that build left them ("año"); an entry posted there under the stored form
// ("AÑO", which SQLite's NOCASE, folding ASCII only, does not take for "año") would name no
// account, and be missing from the account's journal and balance. Every posting asks here.

#include <QString>

class DbConnection;

namespace NombreGuardado {

// The account's name as its row holds it, found by the name given in whatever case; a name no
// account has (one deleted meanwhile) in its stored form.
QString DeCuenta(DbConnection& db, const QString& nombre);
// The same for a concept's code.
QString DeConcepto(DbConnection& db, const QString& codigo);

}  // namespace NombreGuardado
