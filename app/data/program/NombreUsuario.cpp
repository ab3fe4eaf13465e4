#include "NombreUsuario.h"

#include "Module1.h"

namespace NombreUsuario {

// The blanks are those the settings store drops around the parts of a section's name.
QString Forma(const QString& nombre) { return nombre.trimmed().toUpper(); }

QString MotivoNoAdmisible(const QString& nombre) {
    const QString n = nombre.trimmed();
    if (n.isEmpty()) return QStringLiteral("El nombre de Usuario no puede estar vacío.");
    if (n.contains(QLatin1Char('\\')) || n.compare(QLatin1String("Settings"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("Usuarios"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("El nombre de Usuario no puede contener \"\\\" ni llamarse \"Settings\" o \"Usuarios\".");
    // The name is a key of the settings file: a line that starts so is a comment there.
    if (n.startsWith(QLatin1Char(';')) || n.startsWith(QLatin1Char('#')))
        return QStringLiteral(
            "El nombre de Usuario no puede empezar por \";\" ni por \"#\": el archivo de configuración lo tomaría por "
            "un comentario y el usuario se perdería.");
    return QString();
}

bool Admisible(const QString& nombre) { return MotivoNoAdmisible(nombre).isEmpty(); }

QString SeccionAjustes(const QString& nombre) { return Forma(nombre) + QStringLiteral("\\Settings"); }

QString SeccionEstado(const QString& nombre) { return Forma(nombre) + QStringLiteral("\\Estado"); }

void EnLaSesion(const QString& nombre) {
    Module1::Session& s = Module1::session();
    s.UsuarioActual = nombre.trimmed();
    s.SeccionUsuario = SeccionAjustes(nombre);
    s.SeccionEstado = SeccionEstado(nombre);
}

}  // namespace NombreUsuario
