#include "ModBDDatos.h"

#include "DbConnection.h"
#include "data/base/ProcGuard.h"

namespace ModBD {

void CrearDatosPorDefecto() { CrearDatosPorDefecto(Conexion()); }

void CrearDatosPorDefecto(DbConnection& db) {
    ProcGuard guard("ModBD.CrearDatosPorDefecto");
    // Written so that a second call finds the row and leaves it as it is.
    db.Execute(QStringLiteral("INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON, NotasCON) "
                              "SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM CONCEPTOS WHERE CodigoCON = ?)"),
               {QStringLiteral("TRASPASO"), QStringLiteral("Traspaso entre cuentas"), QStringLiteral("ESPECIAL"),
                QStringLiteral("Concepto de sistema para el traspaso entre cuentas bancarias, sirve para disposiciones del cajero..."),
                QStringLiteral("TRASPASO")});
}

void CrearPresupuestoCero(DbConnection& db, int ejercicio, const QString& concepto) {
    const QString meses = QStringLiteral(
        "WITH RECURSIVE Meses(Mes) AS (SELECT 1 UNION ALL SELECT Mes + 1 FROM Meses WHERE Mes < 12) "
        "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) "
        "SELECT CodigoCON, 0, printf('%04d-%02d-01', ?1, Mes), ?1 FROM CONCEPTOS, Meses "
        "WHERE NOT EXISTS (SELECT 1 FROM PRESUPUESTO WHERE EjercicioPRE = ?1 AND ConceptoPRE = CodigoCON)");
    // A concept that already has rows in the year (left by a budget written under its name
    // before it was created again) keeps them: never a second set of twelve.
    if (concepto.isEmpty()) db.Execute(meses + QStringLiteral(" ORDER BY CodigoCON, Mes"), {ejercicio});
    else db.Execute(meses + QStringLiteral(" AND CodigoCON = ?2 ORDER BY Mes"), {ejercicio, concepto});
}

}  // namespace ModBD
