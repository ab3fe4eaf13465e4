#include "InformeGrid.h"

#include "Regional.h"
#include "data/db/DbConnection.h"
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

namespace {

// An amount or a balance as TMPPRINT keeps it: a whole number within the money type; beyond it,
// the text of the exact figure in hexadecimal, which the column's numeric affinity leaves as text.
QVariant guardarSaldo(const std::optional<SumaInforme>& saldo) {
    if (!saldo) return {};
    if (const auto valor = saldo->Valor()) return QVariant::fromValue(*valor);
    const __int128 d = saldo->DiezMilesimas();
    unsigned __int128 resto = d < 0 ? (unsigned __int128)(-(d + 1)) + 1 : (unsigned __int128)d;
    QString cifras;
    while (resto != 0) {
        cifras.prepend(QLatin1Char("0123456789abcdef"[int(resto & 0xF)]));
        resto >>= 4;
    }
    return QString(d < 0 ? QStringLiteral("-0x") : QStringLiteral("0x")) + cifras;
}

// The balance kept by guardarSaldo as text; nullopt for any other value.
std::optional<SumaInforme> leerSaldoAncho(const QVariant& guardado) {
    if (guardado.typeId() != QMetaType::QString) return std::nullopt;
    QString t = guardado.toString();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) t.remove(0, 1);
    if (!t.startsWith(QStringLiteral("0x")) || t.size() < 3 || t.size() > 2 + 31) return std::nullopt;
    __int128 valor = 0;
    for (qsizetype i = 2; i < t.size(); ++i) {
        const int cifra = QStringLiteral("0123456789abcdef").indexOf(t[i]);
        if (cifra < 0) return std::nullopt;
        valor = valor * 16 + cifra;
    }
    return SumaInforme::DeDiezMilesimas(negativo ? -valor : valor);
}

}  // namespace

SumaInforme LlenarTmpPrint(DbConnection& db, const QVector<Fila>& filas) {
    SumaInforme total;
    DbTransaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM TMPPRINT"));
    const QString insert = QStringLiteral(
        "INSERT INTO TMPPRINT (FechaTMP, ConceptoTMP, DescripcionTMP, ImporteTMP, SaldoTMP, NotasTMP, CuentaTMP) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const Fila& f : filas) {
        if (f.importe) total += *f.importe;
        db.Execute(insert, {f.fecha.isValid() ? QVariant(f.fecha) : QVariant(), f.concepto, f.descripcion, guardarSaldo(f.importe),
                            guardarSaldo(f.saldo), f.notas, f.cuenta});
    }
    tx.Commit();
    return total;
}

namespace {

// One line per group, in the order of its key (dates as dates): the group's sum of the amounts,
// which may pass the money type (SQLite would stop at it, so each amount is added as two parts
// that cannot), and that exact sum converted into the alternative currency.
ReportData Grupos(DbConnection& db, Tipo tipo, const Monedas& m) {
    const QString clave = tipo == PorConceptos ? QStringLiteral("ConceptoTMP")
                          : tipo == PorCuentas ? QStringLiteral("CuentaTMP")
                                               : QStringLiteral("FechaTMP");
    constexpr qint64 kParte = 10000000000;
    // Column names come from this fixed text only.
    const Recordset rs = db.Query(QStringLiteral("SELECT ") + clave +
                                      QStringLiteral(" AS GrupoTMP, SUM(ImporteTMP / ?) AS AltaTMP, SUM(ImporteTMP % ?) AS BajaTMP "
                                                     "FROM TMPPRINT GROUP BY ") +
                                      clave + QStringLiteral(" ORDER BY ") + clave,
                                  {kParte, kParte});
    // An amount beyond the money type is kept as text (guardarSaldo), which the sums take as 0:
    // it is added to its group here.
    const Recordset anchos =
        db.Query(QStringLiteral("SELECT ") + clave + QStringLiteral(", ImporteTMP FROM TMPPRINT WHERE typeof(ImporteTMP) = 'text'"));
    ReportData datos({QStringLiteral("GrupoTMP"), QStringLiteral("ImporteTMP"), QStringLiteral("ImpAltTMP")},
                     {tipo == PorFechas ? FieldType::Date : FieldType::Text, FieldType::Money, FieldType::Conversion});
    for (const QVector<QVariant>& f : rs.Rows()) {
        QVector<QVariant> fila(3);
        if (!f[0].isNull()) fila[0] = tipo == PorFechas ? QVariant(Recordset::toDate(f[0])) : QVariant(Recordset::toText(f[0]));
        if (!f[1].isNull()) {
            SumaInforme suma;
            suma.SumarDiezMilesimas(__int128(f[1].toLongLong()) * kParte + f[2].toLongLong());
            for (const QVector<QVariant>& a : anchos.Rows())
                if (a[0] == f[0])
                    if (const std::optional<SumaInforme> ancho = leerSaldoAncho(a[1])) suma += *ancho;
            // Beyond the money type the line says so, in words the report prints as they are.
            if (const auto valor = suma.Valor()) fila[1] = QVariant::fromValue(*valor);
            else fila[1] = suma.Texto(m.datosPrincipal);
            fila[2] = QVariant::fromValue(suma.Convertida(m.factor));
        }
        datos.AddRow(std::move(fila));
    }
    return datos;
}

// The detailed report's columns and their kinds.
const QStringList kCamposDetalle = {QStringLiteral("FechaTMP"),   QStringLiteral("ConceptoTMP"), QStringLiteral("DescripcionTMP"),
                                    QStringLiteral("ImporteTMP"), QStringLiteral("SaldoTMP"),    QStringLiteral("ImpAltTMP"),
                                    QStringLiteral("SdoAltTMP"),  QStringLiteral("CuentaTMP"),   QStringLiteral("NotasTMP")};

// The detailed report's rows as the buffer gives them back, from the rows copied into it: a date
// that is none and an amount that is none are stored as nothing, a text as the text (a null one
// as an empty one).
ReportData Detalle(const QVector<Fila>& filas, const Monedas& m) {
    ReportData datos(kCamposDetalle, {FieldType::Date, FieldType::Text, FieldType::Text, FieldType::Money, FieldType::Money,
                                      FieldType::Conversion, FieldType::Conversion, FieldType::Text, FieldType::Text});
    datos.Reserve(filas.size());
    const auto texto = [](const QString& t) { return QVariant(t.isNull() ? QString(QLatin1String("")) : t); };
    for (const Fila& f : filas) {
        QVariant* fila = datos.NewRow();
        if (f.fecha.isValid()) fila[0] = f.fecha;
        fila[1] = texto(f.concepto);
        fila[2] = texto(f.descripcion);
        if (f.importe) {
            // An opening balance beyond the money type prints as such a sum, in words.
            if (const auto valor = f.importe->Valor()) fila[3] = QVariant::fromValue(*valor);
            else fila[3] = f.importe->Texto(m.datosPrincipal);
            fila[5] = QVariant::fromValue(f.importe->Convertida(m.factor));
        }
        if (f.saldo) {
            // A balance beyond the money type prints as such a sum, in words, and its conversion exactly.
            if (const auto valor = f.saldo->Valor()) fila[4] = QVariant::fromValue(*valor);
            else fila[4] = f.saldo->Texto(m.datosPrincipal);
            fila[6] = QVariant::fromValue(f.saldo->Convertida(m.factor));
        }
        fila[7] = texto(f.cuenta);
        fila[8] = texto(f.notas);
    }
    return datos;
}

// Headings, formats, visibility and totals of either report.
void Ajustar(Informe& informe, Tipo tipo, const Columnas& columnas, const Monedas& m, const SumaInforme& total, const QString& titulo,
             const QString& usuario);

}  // namespace

Informe Preparar(DbConnection& db, Tipo tipo, const Columnas& columnas, const Monedas& m, const SumaInforme& total, const QString& titulo,
                 const QString& usuario) {
    Informe informe;
    // The alternative currency's figures are conversions of the amounts, kept exact until they
    // print: they are never held at the money type's limit, nor rounded on the way.
    if (tipo == Detallado) {
        // The buffer keeps the grid's order.
        informe.Diseno = rptApuntes();
        const Recordset filas =
            db.Query(QStringLiteral("SELECT FechaTMP, ConceptoTMP, DescripcionTMP, ImporteTMP, SaldoTMP, ImporteTMP AS ImpAltTMP, "
                                    "SaldoTMP AS SdoAltTMP, CuentaTMP, NotasTMP FROM TMPPRINT ORDER BY rowid"));
        informe.Datos = ReportData::FromRecordset(filas,
                                                  {{QStringLiteral("FechaTMP"), FieldType::Date},
                                                   {QStringLiteral("ImporteTMP"), FieldType::Money},
                                                   {QStringLiteral("SaldoTMP"), FieldType::Money},
                                                   {QStringLiteral("ImpAltTMP"), FieldType::Conversion},
                                                   {QStringLiteral("SdoAltTMP"), FieldType::Conversion}},
                                                  m.factor);
        // An amount or a balance beyond the money type prints as such a sum, in words, and its
        // conversion exactly.
        const struct {
            int columna, campo, campoAlt;
        } cifras[] = {{3, informe.Datos.FieldIndex(QStringLiteral("ImporteTMP")), informe.Datos.FieldIndex(QStringLiteral("ImpAltTMP"))},
                      {4, informe.Datos.FieldIndex(QStringLiteral("SaldoTMP")), informe.Datos.FieldIndex(QStringLiteral("SdoAltTMP"))}};
        for (int r = 0; r < filas.RecordCount(); ++r)
            for (const auto& c : cifras) {
                const std::optional<SumaInforme> ancho = leerSaldoAncho(filas.Rows()[r][c.columna]);
                if (!ancho) continue;
                informe.Datos.SetValue(r, c.campo, ancho->Texto(m.datosPrincipal));
                informe.Datos.SetValue(r, c.campoAlt, QVariant::fromValue(ancho->Convertida(m.factor)));
            }
    } else {
        informe.Diseno = rptApuntesG();
        informe.Datos = Grupos(db, tipo, m);
    }
    Ajustar(informe, tipo, columnas, m, total, titulo, usuario);
    return informe;
}

Informe Preparar(DbConnection& db, Tipo tipo, const QVector<Fila>& filas, const Columnas& columnas, const Monedas& m,
                 const SumaInforme& total, const QString& titulo, const QString& usuario) {
    if (tipo != Detallado) return Preparar(db, tipo, columnas, m, total, titulo, usuario);
    Informe informe;
    informe.Diseno = rptApuntes();
    informe.Datos = Detalle(filas, m);
    Ajustar(informe, tipo, columnas, m, total, titulo, usuario);
    return informe;
}

namespace {

void Ajustar(Informe& informe, Tipo tipo, const Columnas& columnas, const Monedas& m, const SumaInforme& total, const QString& titulo,
             const QString& usuario) {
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

    r.Control(QStringLiteral("TotImporteTMP")).Caption = total.Texto(m.principal);
    r.Control(QStringLiteral("TotImpAltTMP")).Caption = Regional::format(total.Convertida(m.factor), m.alternativa);
    if (tipo == Detallado) rptApuntes::AjustarCifras(r, informe.Datos);
    else rptApuntesG::AjustarCifras(r, informe.Datos);
}

}  // namespace

}  // namespace InformeGrid
