/*
 * Fills chart tables from a grid of entries and totals concepts from the database. Each
 * LlenarGrafico function first rejects a blank grid; then Copiar reads each row's label and
 * amount, a stable sort orders them by date or text, and Acumular folds consecutive equal labels
 * into one chart row with separate income and expense sums. LlenarGraficoPpto copies two amount
 * columns row by row instead. TotalesPorConcepto rebuilds the temporary table TablaTMP, which
 * SoltarTablaTMP or BorrarTablaTMP drop.
 */
#include "ModGraficos.h"

#include "Regional.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"

#include <algorithm>
#include <optional>

namespace ModGraficos {

namespace {

// One grid row as Copiar reads it: its date when the chart is by dates, else its label text, with
// its amount.
struct Entrada {
    QDate fecha;
    QString texto;
    SumaInforme importe;
};

// The amount of a cell: the value the grid keeps for it, else its text read as an amount.
std::optional<SumaInforme> ImporteDe(const Celdas& grid, int fila, int columna) {
    // The grid's Importe callback, when set, is asked first, so a value it keeps is used before
    // the cell's text.
    if (grid.Importe)
        if (std::optional<SumaInforme> valor = grid.Importe(fila, columna)) return valor;
    if (const std::optional<Currency> a = Regional::parseCurrency(grid.TextMatrix(fila, columna).trimmed())) return SumaInforme(*a);
    return std::nullopt;
}

QString NoEsUnNumero(int fila, const QString& texto) {
    return QStringLiteral("El importe de la fila %1 (\"%2\") no es un número; no se puede mostrar el gráfico.").arg(fila).arg(texto);
}

// The rows of the grid with their label and amount; a message instead when a cell cannot be read.
QString Copiar(const Celdas& grid, int columnaEtiqueta, int columnaImporte, bool fechas, QVector<Entrada>& salida) {
    // Row 0 is the grid's header, so data rows run from 1; a grid without data rows reserves
    // nothing.
    salida.reserve(std::max(grid.Rows - 1, 0));
    for (int i = 1; i < grid.Rows; ++i) {
        Entrada e;
        const QString etiqueta = grid.TextMatrix(i, columnaEtiqueta);
        if (fechas) {
            const std::optional<QDate> f = Regional::parseDate(etiqueta.trimmed());
            // The first bad date stops the copy; the callers then return the message and drop the
            // rows copied so far.
            if (!f)
                return QStringLiteral("La fecha de la fila %1 (\"%2\") no es una fecha válida; no se puede mostrar el gráfico.")
                    .arg(i)
                    .arg(etiqueta);
            e.fecha = *f;
        } else {
            e.texto = etiqueta;
        }
        const std::optional<SumaInforme> a = ImporteDe(grid, i, columnaImporte);
        if (!a) return NoEsUnNumero(i, grid.TextMatrix(i, columnaImporte));
        e.importe = *a;
        salida.append(e);
    }
    return QString();
}

// Groups of equal label text become one chart row each, in sorted order; each adds its entries'
// absolute amounts to "INGRESO" (amount >= 0) or "GASTO", however far the sums go.
void Acumular(DatosGrafico& chart, const QVector<Entrada>& entradas, const std::function<QString(const Entrada&)>& textoDe) {
    // At least two columns, never fewer than the chart already has; every row is then removed, so
    // the chart is rebuilt from nothing.
    chart.SetColumnCount(std::max(chart.ColumnCount(), 2));
    chart.SetColumnLabel(1, QStringLiteral("INGRESO"));
    chart.SetColumnLabel(2, QStringLiteral("GASTO"));
    chart.SetRowCount(0);
    std::optional<QString> anterior;  // the label of the row being summed, if any
    SumaInforme ingreso, gasto;
    // Writes the finished group's sums into the last chart row; it runs when the label changes and
    // once after the loop.
    auto escribir = [&] {
        const int k = chart.RowCount();
        chart.SetData(k, 1, TextoNumero(ingreso));
        chart.SetData(k, 2, TextoNumero(gasto));
    };
    for (const Entrada& e : entradas) {
        const QString t = textoDe(e);
        // Equal label texts share a row, an empty label too.
        if (!anterior || t != *anterior) {
            if (anterior) escribir();
            chart.SetRowCount(chart.RowCount() + 1);
            chart.SetRowLabel(chart.RowCount(), t);
            anterior = t;
            ingreso = gasto = SumaInforme();
        }
        (e.importe.Negativa() ? gasto : ingreso) += e.importe.Absoluta();
    }
    if (chart.RowCount() > 0) escribir();
}

}  // namespace

const Clase& ClaseGrafico(int indice) {
    static const Clase clases[NumeroClases] = {
        {"Gráfico por Fechas", ColFecha, true, false},
        {"Gráfico por Meses", ColFecha, true, true},
        {"Gráfico por Conceptos Contables", ColConcepto, false, false},
        {"Gráfico por Cuentas Bancarias", ColCuenta, false, false},
    };
    // An index outside 0 to NumeroClases - 1 is clamped: -1 gives the first class and 9 the last.
    return clases[std::clamp(indice, 0, NumeroClases - 1)];
}

bool SinDatos(const Celdas& grid) {
    // Only data rows and columns from 1 are looked at; a grid whose cells are all blank or spaces
    // counts as empty.
    for (int i = 1; i < grid.Rows; ++i)
        for (int c = 1; c < grid.Cols; ++c)
            if (!grid.TextMatrix(i, c).trimmed().isEmpty()) return false;
    return true;
}

QString LlenarGrafico(DatosGrafico& chart, const Celdas& grid, int columnaEtiqueta, int columnaImporte, bool fechas) {
    ProcGuard guard("ModGraficos.LlenarGrafico");
    if (SinDatos(grid)) return NoHayDatos;
    QVector<Entrada> entradas;
    if (QString error = Copiar(grid, columnaEtiqueta, columnaImporte, fechas, entradas); !error.isEmpty()) return error;
    // Equal labels keep their grid order.
    if (fechas) std::stable_sort(entradas.begin(), entradas.end(), [](const Entrada& a, const Entrada& b) { return a.fecha < b.fecha; });
    else std::stable_sort(entradas.begin(), entradas.end(), [](const Entrada& a, const Entrada& b) { return a.texto < b.texto; });
    // Labels are formatted only after sorting, so entries of the same date still merge into one
    // row.
    Acumular(chart, entradas, [fechas](const Entrada& e) { return fechas ? Regional::formatDate(e.fecha) : e.texto; });
    return QString();
}

QString LlenarGraficoMeses(DatosGrafico& chart, const Celdas& grid, int columnaFecha, int columnaImporte) {
    ProcGuard guard("ModGraficos.LlenarGraficoMeses");
    if (SinDatos(grid)) return NoHayDatos;
    QVector<Entrada> entradas;
    if (QString error = Copiar(grid, columnaFecha, columnaImporte, true, entradas); !error.isEmpty()) return error;
    std::stable_sort(entradas.begin(), entradas.end(), [](const Entrada& a, const Entrada& b) { return a.fecha < b.fecha; });
    Acumular(chart, entradas,
             [](const Entrada& e) { return Regional::formatDate(QDate(e.fecha.year(), e.fecha.month(), 1), QStringLiteral("mmm-yyyy")); });
    return QString();
}

QString LlenarGraficoPpto(DatosGrafico& chart, const Celdas& grid, int columnaEtiqueta) {
    ProcGuard guard("ModGraficos.LlenarGraficoPpto");
    if (SinDatos(grid)) return NoHayDatos;
    chart.SetColumnCount(std::max(chart.ColumnCount(), 2));
    chart.SetColumnLabel(1, QStringLiteral("Real"));
    chart.SetColumnLabel(2, QStringLiteral("Presupuesto"));
    chart.SetRowCount(0);
    // Grid row i becomes chart row i, with column 2 as the actual and column 3 as the budget.
    for (int i = 1; i < grid.Rows; ++i) {
        SumaInforme valores[2];
        for (int c = 0; c < 2; ++c) {
            const QString texto = grid.TextMatrix(i, 2 + c);
            const std::optional<SumaInforme> v = ImporteDe(grid, i, 2 + c);
            // A non-blank cell that is not an amount stops the fill, leaving the chart with the
            // rows written so far.
            if (!v && !texto.trimmed().isEmpty()) return NoEsUnNumero(i, texto);
            // An empty budget cell (budget rows without amounts) is charted as 0.
            valores[c] = v.value_or(SumaInforme());
        }
        chart.SetRowCount(i);
        chart.SetRowLabel(i, grid.TextMatrix(i, columnaEtiqueta));
        chart.SetData(i, 1, TextoNumero(valores[0]));
        chart.SetData(i, 2, TextoNumero(valores[1]));
    }
    return QString();
}

QString LlenarClase(DatosGrafico& chart, const Celdas& grid, int indice) {
    const Clase& clase = ClaseGrafico(indice);
    if (clase.meses) return LlenarGraficoMeses(chart, grid, clase.columnaEtiqueta, ColImporte);
    return LlenarGrafico(chart, grid, clase.columnaEtiqueta, ColImporte, clase.fechas);
}

// ---- Concept totals ---------------------------------------------------------------------------

QVector<TotalConcepto> TotalesPorConcepto(const QString& tipo, int ejercicio, const QDate& desde, const QDate& hasta,
                                          const QStringList& seleccion) {
    ProcGuard guard("ModGraficos.TotalesPorConcepto");
    DbConnection& db = Conexion();
    // A chart only reads the household: its scratch table lives in the connection's temporary
    // storage (in memory), so drawing or printing it never writes the file nor waits for it.
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.TablaTMP"));
    // Keeps only the year's entries dated between desde and hasta inclusive whose concept has type
    // `tipo`, with case ignored.
    db.Execute(QStringLiteral("CREATE TEMP TABLE TablaTMP AS SELECT CONCEPTOS.TipoCON, APUNTES.ConceptoAPU, APUNTES.ImporteAPU, "
                              "APUNTES.FechaAPU, APUNTES.EjercicioAPU FROM APUNTES, CONCEPTOS WHERE APUNTES.ConceptoAPU = "
                              "CONCEPTOS.CodigoCON AND CONCEPTOS.TipoCON = ? COLLATE NOCASE AND APUNTES.EjercicioAPU = ? AND "
                              "APUNTES.FechaAPU BETWEEN ? AND ?"),
               {tipo, ejercicio, desde, hasta});
    // Each total with its two parts, which make it exact where it passes the money type.
    const Recordset rs = db.Query(QStringLiteral("SELECT ConceptoAPU, SUM(ImporteAPU) AS SumaImporteAPU, ") +
                                  SumaInforme::PartesSql(QStringLiteral("ImporteAPU"), QStringLiteral("Alta"), QStringLiteral("Baja")) +
                                  QStringLiteral(" FROM temp.TablaTMP GROUP BY ConceptoAPU COLLATE NOCASE"));
    QVector<TotalConcepto> totales;
    for (const QVector<QVariant>& r : rs.Rows()) {
        const QString codigo = Recordset::toText(r[0]);
        // An empty selection keeps every concept; otherwise the code must be in it, with case
        // ignored.
        if (!seleccion.isEmpty() && !seleccion.contains(codigo, Qt::CaseInsensitive)) continue;
        // A total that the database gives as empty becomes zero.
        totales.append({codigo, SumaInforme::DeLaBase(r[1], r[2], r[3]).value_or(SumaInforme())});
    }
    return totales;
}

void SoltarTablaTMP() { Conexion().SoltarTemporales({QStringLiteral("TablaTMP")}); }

void BorrarTablaTMP() {
    ProcGuard guard("ModGraficos.BorrarTablaTMP");
    DbConnection& db = Conexion();
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.TablaTMP"));
    // Files of earlier builds kept it in the household itself.
    if (db.TableExists(QStringLiteral("TablaTMP"))) {
        DbTransaction t(db);
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS main.TablaTMP"));
        t.Commit();
    }
}

QStringList CodigosDeTipo(const QString& tipo) {
    ProcGuard guard("ModGraficos.CodigosDeTipo");
    const Recordset rs =
        Conexion().Query(QStringLiteral("SELECT CodigoCON FROM CONCEPTOS WHERE TipoCON = ? COLLATE NOCASE ORDER BY rowid"), {tipo});
    QStringList codigos;
    for (const QVector<QVariant>& r : rs.Rows()) codigos.append(Recordset::toText(r[0]));
    return codigos;
}

}  // namespace ModGraficos
