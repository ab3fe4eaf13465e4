/*
 * Reads, rewrites and deletes one journal entry by its code through DbConnection's Query and
 * Execute. Modificar does its read and its write in one DbTransaction. It resolves the concept and
 * account through NombreGuardado against the names the row already holds, so the check of a name
 * and the write see the same rows.
 */
#include "Apuntes.h"

#include "NombreGuardado.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"

namespace Apuntes {

std::optional<Apunte> Leer(DbConnection& db, qint64 codigo) {
    // SELECT * reads every column; only the six the struct holds are taken, by name.
    const Recordset rs = db.Query(QStringLiteral("SELECT * FROM APUNTES WHERE CodigoAPU = ?"), {codigo});
    if (rs.Eof()) return std::nullopt;
    return Apunte{rs.Date(QStringLiteral("FechaAPU")),    rs.Text(QStringLiteral("ConceptoAPU")), rs.Text(QStringLiteral("DescripcionAPU")),
                  rs.Money(QStringLiteral("ImporteAPU")), rs.Text(QStringLiteral("NotasAPU")),    rs.Text(QStringLiteral("CuentaAPU"))};
}

bool Modificar(DbConnection& db, qint64 codigo, const Apunte& a) {
    // The names are checked against the rows in the transaction that writes them; the entry's own
    // names, given unchanged, stay as they are.
    DbTransaction t(db);
    const Recordset antes = db.Query(QStringLiteral("SELECT ConceptoAPU, CuentaAPU FROM APUNTES WHERE CodigoAPU = ?"), {codigo});
    // Returns before Commit, so the transaction is never committed.
    if (antes.Eof()) return false;
    const QString concepto = NombreGuardado::DeConcepto(db, a.concepto, antes.Text(QStringLiteral("ConceptoAPU")));
    const QString cuenta = NombreGuardado::DeCuenta(db, a.cuenta, antes.Text(QStringLiteral("CuentaAPU")));
    db.Execute(QStringLiteral("UPDATE APUNTES SET FechaAPU = ?, ConceptoAPU = ?, DescripcionAPU = ?, ImporteAPU = ?, "
                              "NotasAPU = ?, CuentaAPU = ? WHERE CodigoAPU = ?"),
               {a.fecha, concepto, a.descripcion.isEmpty() ? QStringLiteral(" ") : a.descripcion, QVariant::fromValue(a.importe),
                DataRules::CortarNotas(a.notas), cuenta, codigo});
    t.Commit();
    return true;
}

// True when the delete removed a row, judged by the count Execute returns.
bool Borrar(DbConnection& db, qint64 codigo) { return db.Execute(QStringLiteral("DELETE FROM APUNTES WHERE CodigoAPU = ?"), {codigo}) > 0; }

}  // namespace Apuntes
