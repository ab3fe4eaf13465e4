#pragma once
// ModGraficos, the part that needs no window: what a chart of a browse grid holds, worked out from
// the texts the grid shows (never from the database), and the concept totals of the concept chart.
// The chooser and the chart windows that use it are in charts/ModGraficosVentanas.h.
//
// A grid chart has one row per group of grid rows (a date, a month, a concept or an account) and
// two series, "INGRESO" and "GASTO", each the sum of the absolute amounts of the group's income
// (amount >= 0) and expense rows, exact also where it passes the money type; the budget chart has
// one row per deviation row, "Real" against "Presupuesto". The fills answer an empty message when the chart is filled, or the message to
// show instead of a chart: "No hay datos." for a grid without rows, or which cell could not be read.

#include "Currency.h"
#include "DatosGrafico.h"
#include "data/reports/SumaInforme.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace ModGraficos {

// The cells of a grid: row 0 is the header, the data rows are 1 to Rows - 1.
struct Celdas {
    int Rows = 0;
    int Cols = 0;
    std::function<QString(int fila, int columna)> TextMatrix;
    // The exact amount an amount cell shows, where the grid keeps it (its text may only say that
    // a sum is beyond the money type, "más de ..."); none, or no function, and the cell's text is
    // read instead.
    std::function<std::optional<SumaInforme>(int fila, int columna)> Importe;
};

// Columns of the journal and periodic-entry grids that charts read.
constexpr int ColFecha = 2, ColConcepto = 3, ColImporte = 5, ColCuenta = 11;

// The chart kinds of the chooser, by its option index: 0 dates, 1 months, 2 concepts, 3 accounts.
struct Clase {
    const char* titulo;  // the chooser's option caption
    int columnaEtiqueta;
    bool fechas;  // labels are dates
    bool meses;   // one row per calendar month
};
const Clase& ClaseGrafico(int indice);
constexpr int NumeroClases = 4;

inline const QString NoHayDatos = QStringLiteral("No hay datos.");

// True when the grid has no data row, or only rows whose cells are all blank.
bool SinDatos(const Celdas& grid);

QString LlenarGrafico(DatosGrafico& chart, const Celdas& grid, int columnaEtiqueta, int columnaImporte, bool fechas);
QString LlenarGraficoMeses(DatosGrafico& chart, const Celdas& grid, int columnaFecha, int columnaImporte);
QString LlenarGraficoPpto(DatosGrafico& chart, const Celdas& grid, int columnaEtiqueta);
// The fill of a chooser's kind, with the entry grids' columns.
QString LlenarClase(DatosGrafico& chart, const Celdas& grid, int indice);

// ---- Concept totals ---------------------------------------------------------------------------
struct TotalConcepto {
    QString concepto;
    SumaInforme suma;  // signed: expense totals are negative; exact, also beyond the money type
};
// Rebuilds the scratch table TablaTMP, in the connection's temporary storage (never in the file),
// with the entries of `ejercicio` dated `desde` to `hasta` (both included) whose concept has the
// type `tipo`, and answers the signed total per concept, in the order the database groups them. Only the concepts in `seleccion` are kept;
// an empty selection keeps every one.
QVector<TotalConcepto> TotalesPorConcepto(const QString& tipo, int ejercicio, const QDate& desde, const QDate& hasta,
                                          const QStringList& seleccion);
// Drops TablaTMP, and once the copy an earlier build left in the file; a missing table is no error.
void BorrarTablaTMP();
// Drops it from the connection's temporary storage alone, writing nothing into the file: what the
// window that worked it out does as it goes, however it is closed.
void SoltarTablaTMP();
// The codes the concept selection lists: the concepts of `tipo`, in the order the database keeps them.
QStringList CodigosDeTipo(const QString& tipo);

}  // namespace ModGraficos
