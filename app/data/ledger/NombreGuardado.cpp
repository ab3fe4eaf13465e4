#include "NombreGuardado.h"

#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/db/SqlFunctions.h"

#include "VbError.h"

namespace NombreGuardado {

namespace {

std::optional<QString> guardado(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre) {
    const QString clave = DataRules::NombreClave(nombre);
    // Through the names' index: the name as given, or in its stored form (the name of a file
    // brought up to date). No two rows share a stored form: a file where two would is not used
    // until they are told apart.
    const Recordset rs = db.Query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?1 OR %2 = ?2").arg(tabla, columna), {nombre, clave});
    for (const auto& fila : rs.Rows())
        if (const QString n = Recordset::toText(fila.value(0)); n == nombre || DataRules::NombreClave(n) == clave) return n;
    // Letters beyond ASCII in another case than the row's ("AÑO" given, "año" held), which the
    // index does not fold: the few names of the table, compared in their stored form.
    for (const auto& fila : db.Query(QStringLiteral("SELECT %2 FROM %1").arg(tabla, columna)).Rows())
        if (const QString n = Recordset::toText(fila.value(0)); DataRules::NombreClave(n) == clave) return n;
    return std::nullopt;
}

// Runs `sentencia` with the condition on `columna` that finds every row naming `nombre`, whose
// stored form is the statement's first value (?1).
template <typename F>
auto conCondicion(DbConnection& db, const QString& columna, F&& sentencia) {
    if (!db.NombresPendientes()) return sentencia(columna + QStringLiteral(" = ?1"));
    // Every spelling of the name, each compared in its stored form: one pass over the table.
    const SqlFunctions::NombreClaveEnSql funcion(db.Handle());
    return sentencia(QStringLiteral("velmora_nombre_clave(") + columna + QStringLiteral(") = ?1"));
}

}  // namespace

std::optional<QString> Cuenta(DbConnection& db, const QString& nombre) {
    return guardado(db, QStringLiteral("CUENTAS"), QStringLiteral("NombreCUE"), nombre);
}

std::optional<QString> Concepto(DbConnection& db, const QString& codigo) {
    return guardado(db, QStringLiteral("CONCEPTOS"), QStringLiteral("CodigoCON"), codigo);
}

namespace {
QString exigido(DbConnection& db, std::optional<QString> (*buscar)(DbConnection&, const QString&), const QString& nombre,
                const QString& anterior, QString (*texto)(const QString&)) {
    if (db.TransactionDepth() == 0)
        throw VbError(ErrNum::InvalidCall, QStringLiteral("El nombre que se guarda se comprueba dentro de la transacción que lo guarda."));
    if (std::optional<QString> fila = buscar(db, nombre)) return *fila;
    if (!anterior.isNull() && DataRules::NombreClave(nombre) == DataRules::NombreClave(anterior)) return anterior;
    throw VbError(ErrNum::RelatedRecordRequired, texto(nombre));
}
}  // namespace

QString DeCuenta(DbConnection& db, const QString& nombre, const QString& anterior) {
    return exigido(db, &Cuenta, nombre, anterior, &TextoCuentaDesaparecida);
}

QString DeConcepto(DbConnection& db, const QString& codigo, const QString& anterior) {
    return exigido(db, &Concepto, codigo, anterior, &TextoConceptoDesaparecido);
}

QString TextoCuentaDesaparecida(const QString& nombre) {
    if (nombre.trimmed().isEmpty()) return QStringLiteral("No se ha elegido ninguna cuenta.");
    return QStringLiteral("La cuenta ") + nombre + QStringLiteral(" ya no existe: se ha borrado desde otra ventana.");
}

QString TextoConceptoDesaparecido(const QString& codigo) {
    if (codigo.trimmed().isEmpty()) return QStringLiteral("No se ha elegido ningún concepto contable.");
    return QStringLiteral("El concepto ") + codigo + QStringLiteral(" ya no existe: se ha borrado desde otra ventana.");
}

Impedimento QueImpideBorrar(DbConnection& db, const QString& columnaApunte, const QString& columnaPeriodico, const QString& nombre) {
    if (Nombrado(db, QStringLiteral("APUNTES"), columnaApunte, nombre)) return Impedimento::Apuntes;
    if (Nombrado(db, QStringLiteral("APUPER"), columnaPeriodico, nombre)) return Impedimento::ApuntesPeriodicos;
    return Impedimento::Ninguno;
}

bool Nombrado(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre) {
    return conCondicion(db, columna, [&](const QString& condicion) {
        return db.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(tabla, condicion),
                         {DataRules::NombreClave(nombre)})
                   .toInt() > 0;
    });
}

void Renombrar(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre, const QString& nuevo) {
    conCondicion(db, columna, [&](const QString& condicion) {
        db.Execute(QStringLiteral("UPDATE %1 SET %2 = ?2 WHERE %3").arg(tabla, columna, condicion),
                   {DataRules::NombreClave(nombre), nuevo});
    });
}

void Borrar(DbConnection& db, const QString& tabla, const QString& columna, const QString& nombre) {
    conCondicion(db, columna, [&](const QString& condicion) {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabla, condicion), {DataRules::NombreClave(nombre)});
    });
}

}  // namespace NombreGuardado
