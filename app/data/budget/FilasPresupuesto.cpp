/*
 * Reads and writes one concept's monthly budget rows. Conceptos lists the concepts that can take a
 * budget, and Leer maps a year's rows onto twelve optional months. Grabar checks every amount and
 * the concept's stored code, then writes all twelve months in one transaction. ImporteGuardado
 * rounds amounts the same way for Grabar's limit check and for what it stores.
 */
#include "FilasPresupuesto.h"

#include "Regional.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/ledger/NombreGuardado.h"
#include "data/program/ErrorPolicy.h"

#include <QDate>

namespace FilasPresupuesto {

namespace {
const QString kEspecial = QStringLiteral("ESPECIAL");
}  // namespace

QVector<Concepto> Conceptos() {
    ProcGuard guard("FilasPresupuesto.Conceptos");
    Recordset rs = Conexion().Query(
        QStringLiteral("SELECT CodigoCON, DescripcionCON, TipoCON FROM CONCEPTOS WHERE NOT TipoCON = ? COLLATE NOCASE ORDER BY rowid"),
        {kEspecial});
    QVector<Concepto> lista;
    lista.reserve(rs.RecordCount());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        lista.append({rs.Text(QStringLiteral("CodigoCON")), rs.Text(QStringLiteral("DescripcionCON")), rs.Text(QStringLiteral("TipoCON"))});
    return lista;
}

Meses Leer(const QString& concepto, int ejercicio) {
    ProcGuard guard("FilasPresupuesto.Leer");
    Recordset rs = Conexion().Query(QStringLiteral("SELECT ImportePRE, FDesdePRE FROM PRESUPUESTO WHERE EjercicioPRE = ? AND "
                                                   "ConceptoPRE = ? ORDER BY FDesdePRE, rowid"),
                                    {ejercicio, concepto});
    Meses meses;
    // Set from the raw row count, so a concept whose rows are all skipped below still counts as
    // budgeted.
    meses.presupuestado = rs.RecordCount() > 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QDate fecha = rs.Date(QStringLiteral("FDesdePRE"));
        // Only rows dated on the first day of a month of `ejercicio` fill a month; other rows are
        // passed over.
        if (!fecha.isValid() || fecha.year() != ejercicio || fecha.day() != 1) continue;
        auto& mes = meses.importe[size_t(fecha.month() - 1)];
        // A duplicated month (written by another program) counts once, as the first row found.
        if (mes || rs.IsNull(QStringLiteral("ImportePRE"))) continue;
        mes = rs.Money(QStringLiteral("ImportePRE"));
    }
    return meses;
}

Grabado Grabar(const QString& concepto, int ejercicio, const std::array<Currency, 12>& importes) {
    ProcGuard guard("FilasPresupuesto.Grabar");
    // Every amount is checked before the transaction opens, so a refusal writes nothing.
    for (const Currency& importe : importes)
        if (!DataRules::ImporteAdmitido(ImporteGuardado(importe))) throw VbError(ErrNum::Overflow, DataRules::TextoImporteMaximo());
    DbConnection& db = Conexion();
    DbTransaction t(db);
    // Checked in the same transaction as the write, as every write checks the names it stores: no
    // other window can delete it in between. The rows name it as its own row does.
    QString codigo;
    try {
        // A RelatedRecordRequired error becomes SinConcepto before any row is written; any other
        // error goes on up.
        codigo = NombreGuardado::DeConcepto(db, concepto);
    } catch (const VbError& e) {
        if (e.number() != ErrNum::RelatedRecordRequired) throw;
        return Grabado::SinConcepto;
    }
    // A special concept gets no budget either; its type is matched without regard to case.
    if (db.Scalar(QStringLiteral("SELECT 1 FROM CONCEPTOS WHERE CodigoCON = ? AND TipoCON = ? COLLATE NOCASE"), {codigo, kEspecial})
            .isValid())
        return Grabado::SinConcepto;
    // Decided once for the year: any existing row means every month is updated and none inserted,
    // so months missing from such a year stay missing.
    const bool nuevo =
        !db.Scalar(QStringLiteral("SELECT 1 FROM PRESUPUESTO WHERE EjercicioPRE = ? AND ConceptoPRE = ? LIMIT 1"), {ejercicio, codigo})
             .isValid();
    for (int m = 1; m <= 12; ++m) {
        const QVariant importe = QVariant::fromValue(ImporteGuardado(importes[size_t(m - 1)]));
        const QDate fecha(ejercicio, m, 1);
        if (nuevo)
            db.Execute(QStringLiteral("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES (?, ?, ?, ?)"),
                       {codigo, importe, fecha, ejercicio});
        else
            db.Execute(QStringLiteral("UPDATE PRESUPUESTO SET ConceptoPRE = ?, ImportePRE = ?, FDesdePRE = ?, EjercicioPRE = ? "
                                      "WHERE EjercicioPRE = ? AND ConceptoPRE = ? AND FDesdePRE = ?"),
                       {codigo, importe, fecha, ejercicio, ejercicio, codigo, fecha});
    }
    t.Commit();
    return nuevo ? Grabado::Anadidas : Grabado::Reescritas;
}

QString TextoSinConcepto(const QString& concepto) {
    return QStringLiteral("El Concepto Contable ") + concepto + QStringLiteral(" ya no existe: no se ha guardado su presupuesto.");
}

// Goes through double: 100 gives 8,3333, and twelve of those add up to 99,9996, not 100.
Currency ParteMensual(Currency anual) { return Currency::fromDouble(anual.toDouble() / 12.0); }

Currency ImporteGuardado(Currency importe) { return importe.rounded(Regional::currencyDecimals); }

}  // namespace FilasPresupuesto
