#include "ModBD.h"

#include "DbConnection.h"
#include "ErrorPolicy.h"

namespace ModBD {

// ---- Default data --------------------------------------------------------------------------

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

// ---- Connection ----------------------------------------------------------------------------

// ---- Schema version and upgrades -----------------------------------------------------------

// ---- Compaction ----------------------------------------------------------------------------

// ---- Settings re-layout --------------------------------------------------------------------

}  // namespace ModBD
