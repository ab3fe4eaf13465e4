#pragma once
// ModCuentas: the household's accounts (CUENTAS) as the accounts window reads and writes them, and
// the layout and check digits of a Spanish account number. Entries and periodic entries refer to an
// account by its name, so a rename carries over to them in the same transaction. Names are stored
// in upper case and compare without regard to case.

#include "Currency.h"
#include "NombreGuardado.h"
#include "data/reports/SumaInforme.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace ModCuentas {

struct Cuenta {
    QString nombre;
    QString numero;
    QString tipo;
    QString notas;
    SumaInforme saldo;  // sum of every entry of every fiscal year, which may pass the money type (read only)
};

// Every account with its current balance, in the order the database keeps them; only those of
// type `tipo` when it is not empty. The balances come from one grouped query.
QVector<Cuenta> Lista(const QString& tipo = QString());
// The account names alone, for the lists that offer them: in Spanish alphabetical order
// (OrdenEspanol), or in the order the accounts were added.
QStringList Nombres();
QStringList NombresEnOrdenDeAlta();
// The stored account of that name, if there is one.
std::optional<Cuenta> Leer(const QString& nombre);

// Adds the account (name upper-cased). False, with nothing written, when the name is taken.
bool Alta(const Cuenta& cuenta);
// Rewrites the account called `anterior`; a new name goes with it into the entries and periodic
// entries that name it. False, with nothing written, when the new name belongs to another account;
// error 3201, with nothing written, when the account has gone meanwhile (its new name would go
// into entries under no account's row).
bool Modificar(const QString& anterior, const Cuenta& cuenta);
// Whether any entry (of any fiscal year) or any periodic entry names the account.
bool TieneApuntes(const QString& nombre);
bool TieneApuntesPeriodicos(const QString& nombre);
// What keeps the account from being deleted: entries, else periodic entries, that name it.
NombreGuardado::Impedimento QueImpideBorrar(const QString& nombre);
// Deletes the account, unless entries or periodic entries name it (then nothing is written).
NombreGuardado::Impedimento Borrar(const QString& nombre);

// The account types offered in lists: the program's types without the empty last element.
QStringList Tipos();

// The account number layout "####-####-##-##########" (digits and hyphens, nothing around them).
bool FormatoValido(const QString& numero);
// The two check digits that a number in that layout should carry.
QString DigitosCorrectos(const QString& numero);
// The two check digits it carries.
inline QString DigitosActuales(const QString& numero) { return numero.mid(10, 2); }

}  // namespace ModCuentas
