#include "InformeGrid.h"

#include "Regional.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Extracto.h"
#include "rptApuntes.h"
#include "rptApuntesG.h"

namespace InformeGrid {

Tipo TipoDe(int tipoSel) {
    switch (tipoSel) {
        case PorConceptos:
            return PorConceptos;
        case PorCuentas:
            return PorCuentas;
        case PorFechas:
            return PorFechas;
        default:
            return Detallado;
    }
}

Currency LlenarTmpPrint(DbConnection& db, const QVector<Fila>& filas) {
    Extracto::Totales totales;
    DbTransaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM TMPPRINT"));
    const QString insert = QStringLiteral(
        "INSERT INTO TMPPRINT (FechaTMP, ConceptoTMP, DescripcionTMP, ImporteTMP, SaldoTMP, NotasTMP, CuentaTMP) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    auto dinero = [](const std::optional<Currency>& c) { return c ? QVariant::fromValue(*c) : QVariant(); };
    for (const Fila& f : filas) {
        if (f.importe) totales.Sumar(*f.importe);
        db.Execute(insert, {f.fecha.isValid() ? QVariant(f.fecha) : QVariant(), f.concepto, f.descripcion, dinero(f.importe),
                            dinero(f.saldo), f.notas, f.cuenta});
    }
    tx.Commit();
    return totales.Total();
}

Informe Preparar(DbConnection& db, Tipo tipo, const Columnas& columnas, const Monedas& m, Currency total, const QString& titulo,
                 const QString& usuario) {
    Informe informe;
    QString sql;
    FieldType grupo = FieldType::Text;
    QVariantList params;
    // The buffer keeps the grid's order; the groups come in the order of their key (dates as
    // dates). Column names come from this fixed text only.
    switch (tipo) {
        case Detallado:
            sql = QStringLiteral(
                "SELECT FechaTMP, ConceptoTMP, DescripcionTMP, ImporteTMP, SaldoTMP, (ImporteTMP * ?) AS ImpAltTMP, "
                "(SaldoTMP * ?) AS SdoAltTMP, CuentaTMP, NotasTMP FROM TMPPRINT ORDER BY rowid");
            params = {m.factor, m.factor};
            informe.Diseno = rptApuntes();
            break;
        case PorConceptos:
        case PorCuentas:
        case PorFechas: {
            const QString clave = tipo == PorConceptos ? QStringLiteral("ConceptoTMP")
                                  : tipo == PorCuentas ? QStringLiteral("CuentaTMP")
                                                       : QStringLiteral("FechaTMP");
            sql = QStringLiteral("SELECT ") + clave +
                  QStringLiteral(
                      " AS GrupoTMP, SUM(ImporteTMP) AS ImporteTMP, SUM(ImporteTMP * ?) AS ImpAltTMP FROM TMPPRINT "
                      "GROUP BY ") +
                  clave + QStringLiteral(" ORDER BY ") + clave;
            params = {m.factor};
            if (tipo == PorFechas) grupo = FieldType::Date;
            informe.Diseno = rptApuntesG();
            break;
        }
    }
    informe.Datos = ReportData::FromRecordset(db.Query(sql, params), {{QStringLiteral("FechaTMP"), FieldType::Date},
                                                                      {QStringLiteral("GrupoTMP"), grupo},
                                                                      {QStringLiteral("ImporteTMP"), FieldType::Money},
                                                                      {QStringLiteral("SaldoTMP"), FieldType::Money},
                                                                      {QStringLiteral("ImpAltTMP"), FieldType::Money},
                                                                      {QStringLiteral("SdoAltTMP"), FieldType::Money}});

    ReportDesign& r = informe.Diseno;
    if (tipo == Detallado) {
        r.Control(QStringLiteral("TXT2")).DataFormat = m.datosPrincipal;
        r.Control(QStringLiteral("TXT4")).DataFormat = m.datosAlternativo;
        if (!columnas.saldoVisible)
            for (const char* name : {"ETIQ2", "ETIQ4", "TXT2", "TXT4"}) r.Control(QLatin1String(name)).Visible = false;
        if (!columnas.alternativaVisible)
            for (const char* name : {"ETIQ4", "TXT4"}) r.Control(QLatin1String(name)).Visible = false;
        r.Control(QStringLiteral("ETIQ2")).Caption = columnas.saldo;
        r.Control(QStringLiteral("ETIQ4")).Caption = columnas.saldoAlt;
    }
    r.Control(QStringLiteral("TXT1")).DataFormat = m.datosPrincipal;
    r.Control(QStringLiteral("TXT3")).DataFormat = m.datosAlternativo;
    if (!columnas.alternativaVisible)
        for (const char* name : {"ETIQ3", "TXT3", "TotImpAltTMP"}) r.Control(QLatin1String(name)).Visible = false;
    r.Control(QStringLiteral("ETIQ1")).Caption = columnas.importe;
    r.Control(QStringLiteral("ETIQ3")).Caption = columnas.importeAlt;

    ReportSection& cabecera = r.Sections(1);
    cabecera.Controls(QStringLiteral("Lblusuario")).Caption = QStringLiteral("Usuario: ") + usuario;
    cabecera.Controls(QStringLiteral("lbltitulo")).Caption = titulo;

    r.Control(QStringLiteral("TotImporteTMP")).Caption = Regional::format(total, m.principal);
    r.Control(QStringLiteral("TotImpAltTMP")).Caption = Regional::format(total.toDouble() * m.factor, m.alternativa);
    if (tipo == Detallado) rptApuntes::AjustarCifras(r, informe.Datos);
    return informe;
}

}  // namespace InformeGrid
