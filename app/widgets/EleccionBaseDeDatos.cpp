/*
 * Asks for a database file and, when its name is not VMDB2.MDB in any case, whether to use it all
 * the same.
 */
#include "EleccionBaseDeDatos.h"

#include "Prompter.h"

#include <QFileInfo>

EleccionBaseDeDatos ElegirBaseDeDatos(const QString& inicial) {
    EleccionBaseDeDatos e;
    e.archivo = Prompter::instance().GetOpenFileName(
        QString(), QStringLiteral("Archivos de Bases de Datos (*.mdb)|*.mdb|Todos los Archivos (*.*)|*.*"), inicial);
    // Cancelling leaves the file empty and not accepted.
    if (e.archivo.isEmpty()) return e;
    // A file named VMDB2.MDB is accepted without the question; any other is accepted only on Yes.
    e.aceptada = QFileInfo(e.archivo).fileName().toUpper() == QLatin1String("VMDB2.MDB") ||
                 Prompter::instance().MsgBox(QStringLiteral("La base de datos por defecto de Velmora, se llama VMDB2.MDB.") + Vb::CrLf +
                                                 QStringLiteral("¿Esta seguro de querer indicar una base de datos diferente? (Esto "
                                                                "podría afectar al funcionamiento del programa)"),
                                             Vb::YesNo | Vb::Information) == Vb::Yes;
    return e;
}
