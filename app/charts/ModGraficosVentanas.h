#pragma once
// ModGraficos, the part with windows: the "Graficos" button of the journal and periodic-entry
// browsers charts the rows their grid shows. The user picks the kind in frmTipoGrafico; the chart
// opens modal in a fresh FrmGrafico2. What the chart holds is worked out in data/ModGraficos.h.

#include "data/charts/ModGraficos.h"

class CtlGrafico;
class FlexGrid;
class QWidget;

namespace ModGraficos {

// The cells a flex grid shows, as the chart fills read them.
Celdas CeldasDe(const FlexGrid* grid);

// Asks for the kind, fills a new chart window and shows it modal; returns when it has closed, or
// at once (after saying why) when the grid has nothing to chart or the user cancels the chooser.
void MostrarGraficos(const FlexGrid* grid, QWidget* owner = nullptr);

// The budget deviation grid charted row by row in `chart`; false, after telling the user why, when
// it cannot be.
bool LlenarGraficoPpto(CtlGrafico* chart, const FlexGrid* grid, int columnaEtiqueta);

}  // namespace ModGraficos
