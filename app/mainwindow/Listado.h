#pragma once
// One listing of the "Informes" menu, as each of the eighteen menu handlers of the main window
// runs it: the listing's title goes to the status line, the user chooses the date range in a fresh
// frmSelFechas, and the listing's report is shown modal over the main window. A journal listing
// proposes 1 January to today; a periodic listing proposes today (or 1 January, when today lies
// outside the active year) to 31 December, and its dialog has no owner. The menu's command puts
// the handler's name on the error stack.

#include "data/reports/Listados.h"

class QWidget;

namespace Listado {

void Imprimir(const Listados::Definicion& definicion, QWidget* principal);

}  // namespace Listado
