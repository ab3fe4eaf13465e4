/*
 * Keeps the table of listing definitions, finds one by its menu name and turns it into a query and
 * then a report. ConsultaListado builds the SQL from the family's table and column suffix and
 * returns it with the bound year and dates. Preparar runs that query, gives the date, amount and
 * year columns their kinds, picks the design by family, adds up the footer total itself and lays
 * out the total and its label, then fills in the header. Buscar hands out pointers into the static
 * table, which live as long as the program.
 */
#include "Listados.h"

#include "CifrasInforme.h"
#include "RptLstApu.h"
#include "RptLstApuPer.h"
#include "SumaInforme.h"
#include "data/db/DbConnection.h"

#include <algorithm>

namespace Listados {

namespace {

// Converts the UTF-8 literals, whose titles carry accents, to QString; `descendente` is false
// unless a definition asks otherwise.
Definicion def(const char* menu, const char* caption, const char* titulo, Familia f, Signo s, Orden o, bool descendente = false) {
    return {QString::fromUtf8(menu), QString::fromUtf8(caption), QString::fromUtf8(titulo), f, s, o, descendente};
}

}  // namespace

// The table is a function-local static, built once on the first call, so the references and
// pointers taken from it stay valid afterwards.
const QVector<Definicion>& Definiciones() {
    using F = Familia;
    using S = Signo;
    using O = Orden;
    // Amount order: the journal lists all entries and income largest first and expenses from the
    // most negative; the periodic listings sort every amount ascending.
    static const QVector<Definicion> all = {
        def("mnuOrdenadoPorFechas", "Ordenado por &Fechas", "Listado de Apuntes ordenado por Fechas", F::Apuntes, S::Todos, O::Fechas),
        def("mnuOrdenadoPorConceptos", "Ordenado por &Conceptos", "Listado de Apuntes ordenado por Conceptos", F::Apuntes, S::Todos,
            O::Conceptos),
        def("mnuOrdenadoPorImportes", "Ordenado por &Importes", "Listado de Apuntes ordenado por Importes", F::Apuntes, S::Todos,
            O::Importes, true),
        def("mnuIngOrdFech", "Solo Ingresos Ordenados por Fechas", "Listado de Ingresos ordenado por Fechas", F::Apuntes, S::Ingresos,
            O::Fechas),
        def("mnuIngOrdCon", "Solo Ingresos Ordenados por Conceptos", "Listado de Ingresos ordenado por Conceptos", F::Apuntes, S::Ingresos,
            O::Conceptos),
        def("mnuIngOrdImp", "Solo Ingresos Ordenados por Importes", "Listado de Ingresos ordenado por Importes", F::Apuntes, S::Ingresos,
            O::Importes, true),
        def("mnuGasOrdFech", "Solo Gastos Ordenados por Fechas", "Listado de Gastos ordenado por Fechas", F::Apuntes, S::Gastos, O::Fechas),
        def("mnuGasOrdCon", "Solo Gastos Ordenados por Conceptos", "Listado de Gastos ordenado por Conceptos", F::Apuntes, S::Gastos,
            O::Conceptos),
        def("mnuGasOrdImp", "Solo Gastos Ordenados por Importes", "Listado de Gastos ordenado por Importes", F::Apuntes, S::Gastos,
            O::Importes),
        def("MnuApuPerFechas", "Ordenado por &Fechas", "Listado de Apuntes Periódicos ordenado por Fechas", F::Periodicos, S::Todos,
            O::Fechas),
        def("mnuApuPerConceptos", "Ordenado por &Conceptos", "Listado de Apuntes Periódicos ordenado por Conceptos", F::Periodicos,
            S::Todos, O::Conceptos),
        def("mnuApuPerImportes", "Ordenado por &Importes", "Listado de Apuntes Periódicos ordenado por Importes", F::Periodicos, S::Todos,
            O::Importes),
        def("mnuApuPerIngFechas", "Solo Ingresos Ordenados por Fechas", "Listado de Ingresos Periódicos ordenado por Fechas", F::Periodicos,
            S::Ingresos, O::Fechas),
        def("mnuApuPerIngConceptos", "Solo Ingresos Ordenados por Conceptos", "Listado de Ingresos Periódicos ordenado por Conceptos",
            F::Periodicos, S::Ingresos, O::Conceptos),
        def("mnuApuPerIngImportes", "Solo Ingresos Ordenados por Importes", "Listado de Ingresos Periódicos ordenado por Importes",
            F::Periodicos, S::Ingresos, O::Importes),
        def("mnuApuPerGasFech", "Solo Gastos Ordenados por Fechas", "Listado de Gastos Periódicos ordenado por Fechas", F::Periodicos,
            S::Gastos, O::Fechas),
        def("mnuApuPerGasCon", "Solo Gastos Ordenados por Conceptos", "Listado de Gastos Periódicos ordenado por Conceptos", F::Periodicos,
            S::Gastos, O::Conceptos),
        def("mnuApuPerGasImp", "Solo Gastos Ordenados por Importes", "Listado de Gastos Periódicos ordenado por Importes", F::Periodicos,
            S::Gastos, O::Importes),
    };
    return all;
}

// Linear scan with an exact, case-sensitive comparison of the object name; the result points into
// the static table.
const Definicion* Buscar(const QString& menu) {
    for (const Definicion& d : Definiciones())
        if (d.menu == menu) return &d;
    return nullptr;
}

// For the periodic expenses sorted by amount this gives "SELECT FechaAPP, ConceptoAPP,
// DescripcionAPP, ImporteAPP, EjercicioAPP FROM APUPER WHERE (EjercicioAPP = ?) AND (FechaAPP
// BETWEEN ? AND ?) AND (ImporteAPP < 0) ORDER BY ImporteAPP ASC, CodigoAPP".
Consulta ConsultaListado(const Definicion& d, int ejercicio, const QDate& desde, const QDate& hasta) {
    const bool apuntes = d.familia == Familia::Apuntes;
    // Column and table names come from this fixed list only.
    const QString sufijo = apuntes ? QStringLiteral("APU") : QStringLiteral("APP");
    const QString tabla = apuntes ? QStringLiteral("APUNTES") : QStringLiteral("APUPER");
    auto col = [&](const char* nombre) { return QLatin1String(nombre) + sufijo; };

    QString sql = QStringLiteral("SELECT ") + col("Fecha") + QStringLiteral(", ") + col("Concepto") + QStringLiteral(", ") +
                  col("Descripcion") + QStringLiteral(", ") + col("Importe") + QStringLiteral(", ") + col("Ejercicio") +
                  QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE (") + col("Ejercicio") + QStringLiteral(" = ?) AND (") +
                  col("Fecha") + QStringLiteral(" BETWEEN ? AND ?)");
    // Both tests are strict, so an entry of amount zero appears only in the listings of all
    // entries.
    if (d.signo == Signo::Ingresos) sql += QStringLiteral(" AND (") + col("Importe") + QStringLiteral(" > 0)");
    if (d.signo == Signo::Gastos) sql += QStringLiteral(" AND (") + col("Importe") + QStringLiteral(" < 0)");
    sql += QStringLiteral(" ORDER BY ");
    switch (d.orden) {
        case Orden::Fechas:
            sql += col("Fecha");
            break;
        case Orden::Conceptos:
            sql += col("Concepto");
            break;
        case Orden::Importes:
            // Only the amount order reads `descendente`; dates and concepts always sort ascending.
            sql += col("Importe") + (d.descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
            break;
    }
    // The code is not selected, but ordering by it as the second key keeps rows with equal first
    // keys in a fixed order.
    sql += QStringLiteral(", ") + col("Codigo");
    // The three values follow the placeholders in order: the year, then the start and end of the
    // date range.
    return {sql, {ejercicio, desde, hasta}};
}

Informe Preparar(DbConnection& db, const Definicion& d, int ejercicio, const QDate& desde, const QDate& hasta, const QString& usuario,
                 const QString& formatoDatosPrincipal) {
    const Consulta consulta = ConsultaListado(d, ejercicio, desde, hasta);
    const bool apuntes = d.familia == Familia::Apuntes;
    const QString sufijo = apuntes ? QStringLiteral("APU") : QStringLiteral("APP");
    Informe informe;
    informe.Diseno = apuntes ? ReportDesign(RptLstApu()) : ReportDesign(RptLstApuPer());
    // Only the date, amount and year columns get a kind; concept and description stay text. The
    // names must match the selected columns, which FromRecordset compares without regard to case.
    informe.Datos =
        ReportData::FromRecordset(db.Query(consulta.sql, consulta.params), {{QStringLiteral("Fecha") + sufijo, FieldType::Date},
                                                                            {QStringLiteral("Importe") + sufijo, FieldType::Money},
                                                                            {QStringLiteral("Ejercicio") + sufijo, FieldType::Number}});
    ReportDesign& r = informe.Diseno;
    // Both designs must have this control in their "Detalle" section, under the same name;
    // otherwise the lookup raises an error.
    r.Sections(QStringLiteral("Detalle")).Controls(QStringLiteral("txtImporteAPU")).DataFormat = formatoDatosPrincipal;
    // The total is added here, without the money type's limit, and printed as a caption: a sum
    // beyond the limit says so. "Total:" moves left of it when it is wide.
    ReportSection& pie = r.Sections(QStringLiteral("Pie"));
    ReportControl& suma = pie.Controls(QStringLiteral("SumaImpAPU"));
    SumaInforme total;
    // If the bound field is not among the columns, the index is -1, Value returns an empty value
    // for every row and the total stays as constructed.
    const int campo = informe.Datos.FieldIndex(suma.DataField);
    for (int fila = 0; fila < informe.Datos.RowCount(); ++fila)
        if (const QVariant& v = informe.Datos.Value(fila, campo); v.isValid() && !v.isNull()) total.Sumar(v.value<Currency>());
    // As a label the control prints the caption computed here instead of a sum the report would
    // make over the money type.
    suma.Kind = ControlKind::Label;
    suma.Caption = total.Texto(formatoDatosPrincipal);
    suma.DataFormat = formatoDatosPrincipal;
    const int ancho = CifrasInforme::AnchoNecesario(suma, informe.Datos);
    // The right edge stays where it was: with Left 5000, Width 1200 and a needed width of 1800,
    // Left becomes 4400 and the edge stays at 6200; Left never goes below zero.
    suma.Left = std::max(0, suma.Left + suma.Width - ancho);
    suma.Width = ancho;
    ReportControl& rotulo = pie.Controls(QStringLiteral("Etiqueta6"));
    // The label only ever moves left: it stays put unless it would come closer than Separacion to
    // the total, in which case its right edge goes to suma.Left minus Separacion, never left of
    // zero.
    rotulo.Left = std::max(0, std::min(rotulo.Left, suma.Left - CifrasInforme::Separacion - rotulo.Width));
    // These control names differ in case from the other designs, which the case-insensitive lookup
    // allows.
    ReportSection& cabecera = r.Sections(1);
    cabecera.Controls(QStringLiteral("LBLUSUARIO")).Caption = QStringLiteral("Usuario: ") + usuario;
    cabecera.Controls(QStringLiteral("lblTitulo")).Caption = d.titulo;
    return informe;
}

}  // namespace Listados
