#pragma once
// The Spanish reasons the user reads when the disk refuses a write (of the database, or of what
// `que` names, such as "la copia de seguridad"), written out here as literals rather than taken
// from the program, so a test notices when one changes. `sistema` is the system's reason when the
// test knows it: a read-only disk (EROFS) is told apart from a permission, both 3027.

#include "VbError.h"

#include <QString>

#include <cerrno>

inline QString TextoDiscoEsperado(qint32 numero, const QString& ruta, const QString& que = QStringLiteral("la base de datos"),
                                  int sistema = 0) {
    const QString nombrado = que + QLatin1Char(' ') + ruta;
    static const struct {
        qint32 numero;
        bool disco;  // the disk is read-only, rather than the file
        const char* antes;
        const char* despues;
    } kTextos[] = {
        {ErrNum::DatabaseFull, false, "No queda espacio libre en el disco de ", ". Libere espacio en ese disco y vuelva a intentarlo."},
        {ErrNum::DatabaseReadOnly, false, "",
         " es de solo lectura. Dé permiso de escritura al archivo y a su carpeta, y vuelva a intentarlo."},
        {ErrNum::DatabaseReadOnly, true, "El disco de ",
         " es de solo lectura: no admite ningún cambio. Vuelva a montarlo con permiso de escritura, o use otro disco, y vuelva a "
         "intentarlo."},
        {ErrNum::DatabaseDiskError, false, "El disco de ",
         " ha dado un error de lectura o escritura. Compruebe el disco y vuelva a intentarlo."},
    };
    for (const auto& t : kTextos) {
        if (t.numero != numero || t.disco != (sistema == EROFS)) continue;
        // A sentence that starts with the name starts with a capital.
        const QString cuerpo = *t.antes ? nombrado : nombrado.left(1).toUpper() + nombrado.mid(1);
        return QString::fromUtf8(t.antes) + cuerpo + QString::fromUtf8(t.despues);
    }
    return QStringLiteral("(sin texto para el error %1)").arg(numero);
}
