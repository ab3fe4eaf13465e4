#pragma once
// ModUsuarios: the program's users, kept in the settings section "Usuarios" as the name in its one
// form (NombreUsuario) → salted hash of the password. A user's own settings live in the sections
// name + "\Settings" and name + "\Estado", which go with the user when it is renamed or deleted.
//
// An earlier build stored a name as typed, upper-cased but with its blanks (" ANA"), and the
// settings store names sections without them: such a user still logs in, is listed, renamed and
// deleted, each by the key it has. Two keys of one name (" ANA" beside "ANA") share one pair of
// sections: renaming or deleting the one leaves them to the other.

#include "data/program/NombreUsuario.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace ModUsuarios {

inline const QString Seccion = QStringLiteral("Usuarios");

// A user as the list holds it.
struct Usuario {
    QString clave;   // its key in the list, as stored
    QString nombre;  // its name in its one form
    // How the users window shows and prints it: its name, and beside it the key as an earlier
    // build stored it when that differs, so that two keys of one name can be told apart.
    QString Mostrado() const;
};

// The users in the order of the settings store.
QList<Usuario> Lista();
// Their names as shown (Usuario::Mostrado), in that order.
QStringList Nombres();
// The user shown as `mostrado`; none when it is gone.
std::optional<Usuario> DelMostrado(const QString& mostrado);
// Some user has the name `nombre` in its one form.
bool Existe(const QString& nombre);
// The login: `contrasena` is the password of the user named `nombre` (in any of the forms that
// are one name); a name of blanks alone names nobody.
bool Acceso(const QString& nombre, const QString& contrasena);
// Logins are switched on (setting "Usuarios" of "Settings" is 1).
bool AccesoActivo();
// See NombreUsuario::MotivoNoAdmisible.
inline bool NombreAdmisible(const QString& nombre) { return NombreUsuario::Admisible(nombre); }
inline QString MotivoNoAdmisible(const QString& nombre) { return NombreUsuario::MotivoNoAdmisible(nombre); }

// Adds the user with the hash of its password. False, with nothing written, when the name exists.
bool Alta(const QString& nombre, const QString& contrasena);
// Adds a user brought from another store with its password's hash as stored there, and
// `baseDeDatos` as its database unless it has one. False, with nothing written, when the name exists.
bool Incorporar(const QString& nombre, const QString& hash, const QString& baseDeDatos);
// The same for several users (name, hash), in one save: all of them or, when the disk refuses the
// save, none. A name that exists already, comes twice or no user can have is passed over. The
// names added.
QStringList Incorporar(const QList<std::pair<QString, QString>>& usuarios, const QString& baseDeDatos);
// Renames the user of the key `clave` and, when `contrasena` is given, gives it that password
// (otherwise it keeps its own). A new name takes the user's settings sections with it. False, with
// nothing written, when the new name belongs to another user.
bool Modificar(const QString& clave, const QString& nombre, const std::optional<QString>& contrasena);
// The user of the key `clave` may go: not the last one while logins are on (nobody could log in
// afterwards).
bool PuedeBorrarse(const QString& clave);
// Deletes the user of the key `clave` and its settings sections; parts already missing are passed over.
void Borrar(const QString& clave);

}  // namespace ModUsuarios
