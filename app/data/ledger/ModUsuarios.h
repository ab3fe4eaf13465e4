#pragma once
// ModUsuarios: the program's users, kept in the settings section "Usuarios" as upper-cased name →
// salted hash of the password. A user's own settings live in the sections name + "\Settings" and
// name + "\Estado", which go with the user when it is renamed or deleted.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace ModUsuarios {

inline const QString Seccion = QStringLiteral("Usuarios");

// The users' names as stored (upper case), in the order of the settings store.
QStringList Nombres();
bool Existe(const QString& nombre);
// Logins are switched on (setting "Usuarios" of "Settings" is 1).
bool AccesoActivo();
// A name whose sections would fall on the shared ones ("Settings", "Usuarios") or nest inside
// another section ("\") cannot be a user's; nor can one the settings file would read back as a
// comment (";" or "#" first), which the next save of the file would lose.
bool NombreAdmisible(const QString& nombre);
// Why the name cannot be a user's, for the user; "" when it can.
QString MotivoNoAdmisible(const QString& nombre);

// Adds the user with the hash of its password. False, with nothing written, when the name exists.
bool Alta(const QString& nombre, const QString& contrasena);
// Adds a user brought from another store with its password's hash as stored there, and
// `baseDeDatos` as its database unless it has one. False, with nothing written, when the name exists.
bool Incorporar(const QString& nombre, const QString& hash, const QString& baseDeDatos);
// The same for several users (name, hash), in one save: all of them or, when the disk refuses the
// save, none. A name that exists already, or comes twice, is passed over. The names added.
QStringList Incorporar(const QList<std::pair<QString, QString>>& usuarios, const QString& baseDeDatos);
// Renames the user `anterior` and, when `contrasena` is given, gives it that password (otherwise it
// keeps its own). A new name takes the user's settings sections with it. False, with nothing
// written, when the new name belongs to another user.
bool Modificar(const QString& anterior, const QString& nombre, const std::optional<QString>& contrasena);
// The user may go: not the last one while logins are on (nobody could log in afterwards).
bool PuedeBorrarse(const QString& nombre);
// Deletes the user and its settings sections; parts already missing are passed over.
void Borrar(const QString& nombre);

}  // namespace ModUsuarios
