#include "NombreGuardado.h"

#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"

namespace NombreGuardado {

namespace {

QString guardado(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre) {
    const QString clave = DataRules::NombreClave(nombre);
    // Through the names' index: the name as given, or in its stored form (the name of a file
    // brought up to date). No two rows share a stored form: a file where two would is refused
    // when it opens.
    const Recordset rs = db.Query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?1 OR %2 = ?2").arg(tabla, columna), {nombre, clave});
    for (const auto& fila : rs.Rows())
        if (const QString n = Recordset::toText(fila.value(0)); n == nombre || DataRules::NombreClave(n) == clave) return n;
    // Letters beyond ASCII in another case than the row's ("AÑO" given, "año" held), which the
    // index does not fold: the few names of the table, compared in their stored form.
    for (const auto& fila : db.Query(QStringLiteral("SELECT %2 FROM %1").arg(tabla, columna)).Rows())
        if (const QString n = Recordset::toText(fila.value(0)); DataRules::NombreClave(n) == clave) return n;
    return clave;
}

}  // namespace

QString DeCuenta(DbConnection& db, const QString& nombre) {
    return guardado(db, QStringLiteral("CUENTAS"), QStringLiteral("NombreCUE"), nombre);
}

QString DeConcepto(DbConnection& db, const QString& codigo) {
    return guardado(db, QStringLiteral("CONCEPTOS"), QStringLiteral("CodigoCON"), codigo);
}

}  // namespace NombreGuardado
