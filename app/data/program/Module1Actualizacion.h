#pragma once
// The Module1 procedures that talk to the maker's web site: the start-up reminder of the update
// check, the online check itself and the opener of web pages. They need no window: questions go
// through the Prompter, pages through the Launcher and today's date through the Clock. The date of
// the last check is kept as "FechaUltimoUpdate" in the shared settings section, written yyyy-MM-dd.

#include <QString>

namespace Module1 {

// At start-up: the first run (no date stored, or one that no longer reads as a date) only stores
// today; more than 30 days after the last check the user is asked whether to check now, and Yes
// runs ActualizarOnLine. No leaves the date alone, so the question comes again at the next start.
void RecordatorioDeActualizacion();

// Asks the update server whether a newer version than this one is published, tells the user, and
// for a newer one offers to open its download address in the browser (a version published without
// a web address to download it from is told, and nothing is offered). Stores today as the date of
// the last check unless the check failed. A check the user gave up in its wait (Cancelar, Escape,
// or a window of the program closed meanwhile) ends at once, with nothing more shown or stored, and
// answers false; any other check answers true.
bool ActualizarOnLine();

// Opens a web address in the desktop's browser (http or https only); false when no browser could
// be started for it (or the address is not one).
bool AbrirEnWEB(const QString& direccion);

}  // namespace Module1
