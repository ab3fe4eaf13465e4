#pragma once
// The Spanish reasons the user reads when the disk refuses a write of the database, written out
// here as literals rather than taken from the program, so a test notices when one changes.

#include "VbError.h"

#include <QString>

inline QString TextoDiscoEsperado(qint32 numero, const QString& ruta) {
    static const struct {
        qint32 numero;
        const char* antes;
        const char* despues;
    } kTextos[] = {
        {ErrNum::DatabaseFull, "No queda espacio libre en el disco de la base de datos ",
         ". Libere espacio en ese disco y vuelva a intentarlo."},
        {ErrNum::DatabaseReadOnly, "La base de datos ",
         " es de solo lectura. Dé permiso de escritura al archivo y a su carpeta, y vuelva a intentarlo."},
        {ErrNum::DatabaseDiskError, "El disco de la base de datos ",
         " ha dado un error de lectura o escritura. Compruebe el disco y vuelva a intentarlo."},
    };
    for (const auto& t : kTextos)
        if (t.numero == numero) return QString::fromUtf8(t.antes) + ruta + QString::fromUtf8(t.despues);
    return QStringLiteral("(sin texto para el error %1)").arg(numero);
}
