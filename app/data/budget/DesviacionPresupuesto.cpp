#include "DesviacionPresupuesto.h"

#include "Regional.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"

namespace DesviacionPresupuesto {

namespace {

// Rebuilds TempAPU and TempPRE (budget rows up to `limite`, or all of them) and reads their join.
// A report only reads the household: the scratch tables live in the connection's temporary
// storage (in memory), so nothing is written into the file and nothing waits for the disk.
QVector<Fila> Construir(int ejercicio, const std::optional<QDate>& limite, const QString& tipo) {
    DbConnection& db = Conexion();
    // Each sum comes with its two parts, which make it exact where it passes the money type.
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.TempAPU"));
    db.Execute(QStringLiteral("CREATE TEMP TABLE TempAPU AS SELECT ConceptoAPU, SUM(ImporteAPU) AS SumaImporteAPU, ") +
                   SumaInforme::PartesSql(QStringLiteral("ImporteAPU"), QStringLiteral("AltaAPU"), QStringLiteral("BajaAPU")) +
                   QStringLiteral(" FROM APUNTES WHERE EjercicioAPU = ? GROUP BY ConceptoAPU"),
               {ejercicio});
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.TempPRE"));
    const QString presupuesto = QStringLiteral("CREATE TEMP TABLE TempPRE AS SELECT ConceptoPRE, SUM(ImportePRE) AS SumaImportePRE, ") +
                                SumaInforme::PartesSql(QStringLiteral("ImportePRE"), QStringLiteral("AltaPRE"), QStringLiteral("BajaPRE")) +
                                QStringLiteral(" FROM PRESUPUESTO WHERE EjercicioPRE = ?");
    if (limite) db.Execute(presupuesto + QStringLiteral(" AND FDesdePRE <= ? GROUP BY ConceptoPRE"), {ejercicio, *limite});
    else db.Execute(presupuesto + QStringLiteral(" GROUP BY ConceptoPRE"), {ejercicio});
    // The budget rows' concepts, each with its actual when it has one. The scratch tables carry
    // no collation of their own, so the codes are matched without regard to case as everywhere.
    const QString union_ = QStringLiteral(
        "SELECT TempPRE.ConceptoPRE, TempPRE.SumaImportePRE, TempAPU.SumaImporteAPU, TempPRE.AltaPRE, TempPRE.BajaPRE, "
        "TempAPU.AltaAPU, TempAPU.BajaAPU FROM temp.TempPRE "
        "LEFT OUTER JOIN temp.TempAPU ON TempAPU.ConceptoAPU = TempPRE.ConceptoPRE COLLATE NOCASE");
    const Recordset rs =
        tipo.isEmpty() ? db.Query(union_ + QStringLiteral(" ORDER BY TempPRE.rowid"))
                       : db.Query(union_ + QStringLiteral(" WHERE EXISTS (SELECT 1 FROM CONCEPTOS WHERE CodigoCON = "
                                                          "TempPRE.ConceptoPRE AND TipoCON = ? COLLATE NOCASE) ORDER BY TempPRE.rowid"),
                                  {tipo});
    QVector<Fila> filas;
    filas.reserve(rs.RecordCount());
    for (const QVector<QVariant>& r : rs.Rows()) {
        Fila f;
        f.concepto = Recordset::toText(r[0]);
        f.presupuesto = SumaInforme::DeLaBase(r[1], r[3], r[4]);
        f.real = SumaInforme::DeLaBase(r[2], r[5], r[6]);
        filas.append(f);
    }
    return filas;
}

}  // namespace

QDate LimitePresupuesto(int ejercicio, const QDate& hoy) {
    if (ejercicio < hoy.year()) return QDate(ejercicio, 12, 1);
    return QDate(ejercicio, hoy.month(), 1);
}

QVector<Fila> Calcular(int ejercicio, const QDate& hoy, const QString& tipo) {
    ProcGuard guard("DesviacionPresupuesto.Calcular");
    return Construir(ejercicio, LimitePresupuesto(ejercicio, hoy), tipo);
}

QVector<Fila> AnoCompleto(int ejercicio) {
    ProcGuard guard("DesviacionPresupuesto.AnoCompleto");
    return Construir(ejercicio, std::nullopt, QString());
}

void BorrarTemporales() {
    ProcGuard guard("DesviacionPresupuesto.BorrarTemporales");
    DbConnection& db = Conexion();
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.TempAPU"));
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.TempPRE"));
    // Files of earlier builds kept them in the household itself.
    if (db.TableExists(QStringLiteral("TempAPU")) || db.TableExists(QStringLiteral("TempPRE"))) {
        DbTransaction t(db);
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS main.TempAPU"));
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS main.TempPRE"));
        t.Commit();
    }
}

void SoltarTemporales() { Conexion().SoltarTemporales({QStringLiteral("TempAPU"), QStringLiteral("TempPRE")}); }

Mostrada Mostrar(const Fila& fila) {
    Mostrada m;
    m.concepto = fila.concepto;
    // Amounts compare as the cells show them, rounded to the currency's decimals; a sum beyond the
    // money type compares by its exact value, which its cell only says is beyond.
    m.valorReal = fila.real.value_or(SumaInforme()).Absoluta().Redondeada(Regional::currencyDecimals);
    m.valorPresupuesto = fila.presupuesto.value_or(SumaInforme()).Absoluta().Redondeada(Regional::currencyDecimals);
    const QString formato = QStringLiteral("Currency");
    m.real = m.valorReal.Texto(formato);
    m.presupuesto = fila.presupuesto ? m.valorPresupuesto.Texto(formato) : QString();
    m.alcanzado = !(m.valorReal < m.valorPresupuesto);
    return m;
}

}  // namespace DesviacionPresupuesto
