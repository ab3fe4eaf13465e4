#include "Apuntes.h"

#include "NombreGuardado.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"

namespace Apuntes {

std::optional<Apunte> Leer(DbConnection& db, qint64 codigo) {
    const Recordset rs = db.Query(QStringLiteral("SELECT * FROM APUNTES WHERE CodigoAPU = ?"), {codigo});
    if (rs.Eof()) return std::nullopt;
    return Apunte{rs.Date(QStringLiteral("FechaAPU")),    rs.Text(QStringLiteral("ConceptoAPU")), rs.Text(QStringLiteral("DescripcionAPU")),
                  rs.Money(QStringLiteral("ImporteAPU")), rs.Text(QStringLiteral("NotasAPU")),    rs.Text(QStringLiteral("CuentaAPU"))};
}

bool Modificar(DbConnection& db, qint64 codigo, const Apunte& a) {
    return db.Execute(QStringLiteral("UPDATE APUNTES SET FechaAPU = ?, ConceptoAPU = ?, DescripcionAPU = ?, ImporteAPU = ?, "
                                     "NotasAPU = ?, CuentaAPU = ? WHERE CodigoAPU = ?"),
                      {a.fecha, NombreGuardado::DeConcepto(db, a.concepto), a.descripcion.isEmpty() ? QStringLiteral(" ") : a.descripcion,
                       QVariant::fromValue(a.importe), DataRules::CortarNotas(a.notas), NombreGuardado::DeCuenta(db, a.cuenta), codigo}) >
           0;
}

bool Borrar(DbConnection& db, qint64 codigo) { return db.Execute(QStringLiteral("DELETE FROM APUNTES WHERE CodigoAPU = ?"), {codigo}) > 0; }

}  // namespace Apuntes
