#pragma once
// A program user's name in its one form: without the blanks around it, in upper case. The user
// list keys each user by it, the user's two settings sections are named from it and the login
// compares by it, so that names that look alike (" ana", "ANA", "ana ") are one user. The settings
// store drops the blanks around each part of a section's name: were the list to key " ANA" apart
// from "ANA", both would share one pair of sections, and deleting or renaming the one would take
// the other's settings.

#include <QString>

namespace NombreUsuario {

// The name's one form.
QString Forma(const QString& nombre);
// Why the name cannot be a user's, for the user; "" when it can. A name of blanks alone, one whose
// sections would fall on the shared ones ("Settings", "Usuarios") or nest inside another ("\"),
// or one the settings file would read back as a comment (";" or "#" first, which the next save
// of the file would lose).
QString MotivoNoAdmisible(const QString& nombre);
bool Admisible(const QString& nombre);

// The user's sections: its settings and its windows' state.
QString SeccionAjustes(const QString& nombre);
QString SeccionEstado(const QString& nombre);

// Makes `nombre` the session's user: as typed, without the blanks around it, and its sections
// named from its form.
void EnLaSesion(const QString& nombre);

}  // namespace NombreUsuario
