#include "Module1Imprimir.h"

#include "BrowseApuntes.h"
#include "FrmSelTipoInforme.h"
#include "Regional.h"
#include "VisorInformes.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/FlexGrid.h"

#include <QHash>
#include <QSet>

namespace Module1 {

namespace {

// The columns of the entries browsers, whose grids are the ones printed here.
using enum BrowseApuntes::Columna;

// A figure of an amount or balance column: its key, a sum that may pass the money type; without
// one, its text read as an amount.
std::optional<SumaInforme> cifra(const FlexGrid* g, int row, int col) {
    if (col >= g->Cols()) return std::nullopt;
    if (g->HasSortKeys(col)) {
        const FlexGrid::Clave key = g->SortKey(row, col);
        if (key != FlexGrid::NoValue) return SumaInforme::DeDiezMilesimas(key);
    }
    if (const auto valor = Regional::parseCurrency(g->TextMatrix(row, col))) return SumaInforme(*valor);
    return std::nullopt;
}

QString texto(const FlexGrid* g, int row, int col) { return col < g->Cols() ? g->TextMatrix(row, col) : QString(); }

}  // namespace

QVector<InformeGrid::Fila> FilasDeGrid(const FlexGrid* g) {
    QVector<InformeGrid::Fila> filas;
    filas.reserve(g->Rows());
    // A long list repeats its dates, concepts and accounts: each date text is parsed once, and each
    // concept and account is kept once, shared by its rows, so that the copy holds little more than
    // the texts of its own.
    QHash<QString, QDate> fechas;
    QSet<QString> repetidos;
    auto compartido = [&repetidos](QString t) { return t.isEmpty() ? QString() : *repetidos.insert(std::move(t)); };
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        InformeGrid::Fila f;
        const QString fecha = texto(g, r, ColFecha);
        auto leida = fechas.constFind(fecha);
        if (leida == fechas.constEnd()) leida = fechas.insert(fecha, Regional::parseDate(fecha).value_or(QDate()));
        f.fecha = *leida;
        f.concepto = compartido(texto(g, r, ColConcepto));
        f.descripcion = texto(g, r, ColDescripcion);
        f.importe = cifra(g, r, ColImporte);
        f.saldo = cifra(g, r, ColSaldo);
        // The notes column keeps a trailing blank for the notes panel; the report does not need it.
        f.notas = texto(g, r, ColNotas);
        if (f.notas.endsWith(QLatin1Char(' '))) f.notas.chop(1);
        if (f.notas.isEmpty()) f.notas = QString();
        f.cuenta = compartido(texto(g, r, ColCuenta));
        const bool blanca = !f.fecha.isValid() && f.concepto.isEmpty() && f.descripcion.isEmpty() && !f.importe &&
                            f.notas.trimmed().isEmpty() && f.cuenta.isEmpty();
        if (!blanca) filas.push_back(std::move(f));
    }
    return filas;
}

void ImprimirGrid(FlexGrid* grid, const QString& titulo) {
    ProcGuard guard("Module1.ImprimirGrid");
    // The type is asked at once: the copy of a long grid into the buffer comes after the answer,
    // which it does not depend on, with the rest of the report's making.
    FrmSelTipoInforme selector;
    selector.exec();
    const InformeGrid::Tipo tipo = InformeGrid::TipoDe(selector.TipoSel());
    const QVector<InformeGrid::Fila> filas = FilasDeGrid(grid);
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), filas);

    InformeGrid::Columnas columnas;
    columnas.importe = texto(grid, 0, ColImporte);
    columnas.saldo = texto(grid, 0, ColSaldo);
    columnas.importeAlt = texto(grid, 0, ColImporteAlt);
    columnas.saldoAlt = texto(grid, 0, ColSaldoAlt);
    columnas.saldoVisible = grid->Cols() > ColSaldo && grid->ColWidth(ColSaldo) > 0;
    columnas.alternativaVisible = grid->Cols() > ColImporteAlt && grid->ColWidth(ColImporteAlt) > 0;
    const InformeGrid::Monedas monedas{FormatoDatosPrincipal().Format(), FormatoDatosAlternativo().Format(),
                                       session().FormatoMonedaPrincipal, session().FormatoMonedaAlternativa,
                                       session().FactorMonedaAlternativa};

    const Informe informe = InformeGrid::Preparar(Conexion(), tipo, filas, columnas, monedas, total, titulo, session().UsuarioActual);
    VisorInformes::instance().Mostrar(informe, grid->window());
}

}  // namespace Module1
