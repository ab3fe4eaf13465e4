/*
 * Lists, reads, adds, renames and deletes the concepts of CONCEPTOS on the program's connection.
 * Codes given by callers are resolved through NombreGuardado to the spelling their row holds
 * before any write uses them. Each write runs in one DbTransaction and only after Commit tells
 * AvisoDatos. Alta adds the year's zero budget with the concept, Modificar carries the new code
 * into entries, periodic entries and budget rows, and Borrar stops at whatever queImpide reports.
 */
#include "ModConceptos.h"

#include "NombreGuardado.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/db/ModBDDatos.h"
#include "data/program/AvisoDatos.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/OrdenEspanol.h"

#include <QDate>

namespace ModConceptos {

namespace {
const QString kLista = QStringLiteral("SELECT CodigoCON, DescripcionCON, TipoCON, NotasCON FROM CONCEPTOS");

Concepto deFila(const QVector<QVariant>& row) {
    return Concepto{Recordset::toText(row[0]), Recordset::toText(row[1]), Recordset::toText(row[2]), Recordset::toText(row[3])};
}

// Whether another concept than the one whose row holds `salvo` is coded `codigo`, in any case.
bool codigoOcupado(DbConnection& db, const QString& codigo, const QString& salvo) {
    const std::optional<QString> otro = NombreGuardado::Concepto(db, codigo);
    // Renaming "luz" to "LUZ" finds the row "luz", which equals `salvo`, so the change of case
    // alone is not refused.
    return otro && *otro != salvo;
}
}  // namespace

QVector<Concepto> Lista(const QString& tipo) {
    ProcGuard guard("ModConceptos.Lista");
    // An empty `tipo` lists every concept; otherwise the type is matched without regard to case.
    // Both run in rowid order.
    const Recordset rs = tipo.isEmpty()
                             ? Conexion().Query(kLista + QStringLiteral(" ORDER BY rowid"))
                             : Conexion().Query(kLista + QStringLiteral(" WHERE TipoCON = ? COLLATE NOCASE ORDER BY rowid"), {tipo});
    QVector<Concepto> out;
    out.reserve(rs.RecordCount());
    for (const auto& row : rs.Rows()) out.append(deFila(row));
    return out;
}

QVector<Concepto> ListaPorCodigo() {
    QVector<Concepto> out = Lista();
    // Reorders by code with OrdenEspanol rather than the database's own order.
    OrdenEspanol::Ordenar(out, [](const Concepto& c) { return c.codigo; });
    return out;
}

std::optional<Concepto> Leer(const QString& codigo) {
    ProcGuard guard("ModConceptos.Leer");
    // The query below is given the code as its row holds it, found first from `codigo` in whatever
    // case it came.
    const std::optional<QString> fila = NombreGuardado::Concepto(Conexion(), codigo);
    if (!fila) return std::nullopt;
    const Recordset rs = Conexion().Query(kLista + QStringLiteral(" WHERE CodigoCON = ?"), {*fila});
    if (rs.RecordCount() == 0) return std::nullopt;
    return deFila(rs.Rows().first());
}

bool Alta(const Concepto& concepto, int ejercicio) {
    ProcGuard guard("ModConceptos.Alta");
    DbConnection& db = Conexion();
    // The normalised code is the one checked for a clash and the one stored.
    const QString codigo = DataRules::NombreClave(concepto.codigo);
    DbTransaction t(db);
    if (codigoOcupado(db, codigo, QString())) return false;
    db.Execute(QStringLiteral("INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON, NotasCON) VALUES (?, ?, ?, ?)"),
               {codigo, concepto.descripcion, concepto.tipo, concepto.notas});
    // Budget rows for the new concept are written in the same transaction, so a concept is never
    // stored without them.
    ModBD::CrearPresupuestoCero(db, ejercicio, codigo);
    t.Commit();
    AvisoDatos::instance().AvisarConceptos();
    return true;
}

bool Modificar(const QString& anterior, const Concepto& concepto) {
    ProcGuard guard("ModConceptos.Modificar");
    DbConnection& db = Conexion();
    const QString codigo = DataRules::NombreClave(concepto.codigo);
    DbTransaction t(db);
    // The stored spelling of `anterior` is both the UPDATE's key and the old name that Renombrar
    // replaces below.
    const QString guardado = NombreGuardado::DeConcepto(db, anterior);
    if (codigoOcupado(db, codigo, guardado)) return false;
    // The concept row first: the periodic entries' key follows it by itself, and would refuse a
    // code that the concepts table does not hold yet.
    db.Execute(QStringLiteral("UPDATE CONCEPTOS SET CodigoCON = ?, DescripcionCON = ?, TipoCON = ?, NotasCON = ? WHERE CodigoCON = ?"),
               {codigo, concepto.descripcion, concepto.tipo, concepto.notas, guardado});
    // Entries and budget rows have no such key: they are renamed here, so that they keep counting
    // for the concept.
    for (const auto& [tabla, columna] : {std::pair{"APUNTES", "ConceptoAPU"}, {"APUPER", "ConceptoAPP"}, {"PRESUPUESTO", "ConceptoPRE"}})
        NombreGuardado::Renombrar(db, QLatin1String(tabla), QLatin1String(columna), guardado, codigo);
    t.Commit();
    // The notice carries old and new codes, sent only once both are committed.
    AvisoDatos::instance().AvisarConceptoRenombrado(guardado, codigo);
    return true;
}

bool TieneApuntes(const QString& codigo) {
    ProcGuard guard("ModConceptos.TieneApuntes");
    // Any entry whose concept matches `codigo` through NombreGuardado::Nombrado counts, as
    // NombreGuardado decides the match.
    return NombreGuardado::Nombrado(Conexion(), QStringLiteral("APUNTES"), QStringLiteral("ConceptoAPU"), codigo);
}

bool TieneApuntesPeriodicos(const QString& codigo) {
    ProcGuard guard("ModConceptos.TieneApuntesPeriodicos");
    return NombreGuardado::Nombrado(Conexion(), QStringLiteral("APUPER"), QStringLiteral("ConceptoAPP"), codigo);
}

namespace {
NombreGuardado::Impedimento queImpide(DbConnection& db, const QString& codigo) {
    return NombreGuardado::QueImpideBorrar(db, QStringLiteral("ConceptoAPU"), QStringLiteral("ConceptoAPP"), codigo);
}
}  // namespace

NombreGuardado::Impedimento QueImpideBorrar(const QString& codigo) {
    ProcGuard guard("ModConceptos.QueImpideBorrar");
    return queImpide(Conexion(), codigo);
}

NombreGuardado::Impedimento Borrar(const QString& codigo) {
    ProcGuard guard("ModConceptos.Borrar");
    DbConnection& db = Conexion();
    DbTransaction t(db);
    // The database would delete its periodic entries with the concept.
    if (const auto impedimento = queImpide(db, codigo); impedimento != NombreGuardado::Impedimento::Ninguno) return impedimento;
    // Budget rows are removed before the concept row, in the same transaction.
    NombreGuardado::Borrar(db, QStringLiteral("PRESUPUESTO"), QStringLiteral("ConceptoPRE"), codigo);
    // A code no row holds deletes no concept, yet the transaction still commits and Ninguno is
    // returned.
    if (const std::optional<QString> fila = NombreGuardado::Concepto(db, codigo))
        db.Execute(QStringLiteral("DELETE FROM CONCEPTOS WHERE CodigoCON = ?"), {*fila});
    t.Commit();
    AvisoDatos::instance().AvisarConceptos();
    return NombreGuardado::Impedimento::Ninguno;
}

}  // namespace ModConceptos
