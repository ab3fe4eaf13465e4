/*
 * Reads and adds the fiscal years stored in EJERCICIOS on the connection it is handed. Crear
 * writes the year row and ModBD::CrearPresupuestoCero's budget rows inside one DbTransaction, so
 * both are stored or neither is. AnotarSiFalta and CrearSiFalta ask Existe first and add the year
 * only when no row holds it.
 */
#include "Ejercicios.h"

#include "data/db/DbConnection.h"
#include "data/db/ModBDDatos.h"

namespace Ejercicios {

namespace {
void anotar(DbConnection& db, int ejercicio) {
    db.Execute(QStringLiteral("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (?)"), {ejercicio});
}
}  // namespace

std::optional<qint64> Ultimo(DbConnection& db) {
    const QVariant mayor = db.Scalar(QStringLiteral("SELECT max(EjercicioEJE) FROM EJERCICIOS"));
    // max over an empty table gives NULL, so a table with no year yields no value instead of 0.
    if (mayor.isNull() || !mayor.isValid()) return std::nullopt;
    return mayor.toLongLong();
}

bool Existe(DbConnection& db, int ejercicio) {
    return db.Scalar(QStringLiteral("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = ?"), {ejercicio}).toInt() > 0;
}

int Cuantos(DbConnection& db) { return db.Scalar(QStringLiteral("SELECT count(*) FROM EJERCICIOS")).toInt(); }

QList<qint64> Lista(DbConnection& db) {
    const Recordset rs =
        db.Query(QStringLiteral("SELECT EjercicioEJE FROM EJERCICIOS WHERE EjercicioEJE IS NOT NULL ORDER BY EjercicioEJE"));
    QList<qint64> out;
    out.reserve(rs.RecordCount());
    for (const auto& row : rs.Rows()) out << row[0].toLongLong();
    return out;
}

void Crear(DbConnection& db, int ejercicio) {
    DbTransaction t(db);
    anotar(db, ejercicio);
    ModBD::CrearPresupuestoCero(db, ejercicio);
    t.Commit();
}

void AnotarSiFalta(DbConnection& db, int ejercicio) {
    if (!Existe(db, ejercicio)) anotar(db, ejercicio);
}

bool CrearSiFalta(DbConnection& db, int ejercicio) {
    // A year already stored returns false and writes nothing, not even budget rows missing for it.
    if (Existe(db, ejercicio)) return false;
    Crear(db, ejercicio);
    return true;
}

}  // namespace Ejercicios
