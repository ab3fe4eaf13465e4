/*
 * Connects flex grids to the chart fills of data/ModGraficos. CeldasDe wraps a grid as Celdas;
 * MostrarGraficos checks for data, asks for the kind, fills a new FrmGrafico2 and runs it;
 * LlenarGraficoPpto fills a given chart. Every message to the user goes through Avisar.
 */
#include "ModGraficosVentanas.h"

#include "CtlGrafico.h"
#include "FrmGrafico2.h"
#include "Prompter.h"
#include "data/program/ErrorPolicy.h"
#include "frmTipoGrafico.h"
#include "widgets/FlexGrid.h"

namespace ModGraficos {

namespace {
void Avisar(const QString& mensaje) {
    // The no-data message gets the information icon; any other message gets the exclamation icon.
    Prompter::instance().MsgBox(mensaje, Vb::OKOnly | (mensaje == NoHayDatos ? Vb::Information : Vb::Exclamation));
}
}  // namespace

Celdas CeldasDe(const FlexGrid* grid) {
    // The amounts of the program's grids are drawn from their values in ten-thousandths: a chart
    // reads those, which are exact where the text only says "más de ...".
    return {grid->Rows(), grid->Cols(), [grid](int fila, int columna) { return grid->TextMatrix(fila, columna); },
            [grid](int fila, int columna) -> std::optional<SumaInforme> {
                if (const std::optional<FlexGrid::Clave> clave = grid->ShownKey(fila, columna)) return SumaInforme::DeDiezMilesimas(*clave);
                return std::nullopt;
            }};
}

void MostrarGraficos(const FlexGrid* grid, QWidget* owner) {
    ProcGuard guard("ModGraficos.MostrarGraficos");
    const Celdas celdas = CeldasDe(grid);
    // A grid of fewer than 2 rows counts as empty without asking SinDatos.
    if (celdas.Rows < 2 || SinDatos(celdas)) {
        Avisar(NoHayDatos);
        return;
    }
    frmTipoGrafico tipo(owner);
    tipo.exec();
    // Cancelling the chooser shows nothing and says nothing.
    if (!tipo.Ok()) return;
    // The window lives on the stack: exec returns when it closes, and it is destroyed on leaving.
    FrmGrafico2 ventana(owner);
    // A non-empty error stops before the window is shown.
    if (const QString error = LlenarClase(ventana.chGrafico->Datos(), celdas, tipo.Indice()); !error.isEmpty()) {
        Avisar(error);
        return;
    }
    ventana.chGrafico->Refrescar();
    ventana.exec();
}

bool LlenarGraficoPpto(CtlGrafico* chart, const FlexGrid* grid, int columnaEtiqueta) {
    // A fill that fails is reported here and leaves the chart unrefreshed.
    if (const QString error = LlenarGraficoPpto(chart->Datos(), CeldasDe(grid), columnaEtiqueta); !error.isEmpty()) {
        Avisar(error);
        return false;
    }
    chart->Refrescar();
    return true;
}

}  // namespace ModGraficos
