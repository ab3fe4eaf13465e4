#pragma once
// Mod_Movi: the four row moves of the browse windows. Each leaves the whole new row selected and
// scrolls it into view; the ends of the grid are met with a beep.

#include <functional>

class FlexGrid;

namespace Mod_Movi {
void IrPrimero(FlexGrid* grid);
void IrUltimo(FlexGrid* grid);
void IrSiguiente(FlexGrid* grid);
void IrAnterior(FlexGrid* grid);

// The beep at the ends of the grid (tests replace it; empty puts the system beep back).
void SetBeepHandler(std::function<void()> handler);
}  // namespace Mod_Movi
