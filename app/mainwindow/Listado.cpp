/*
 * Runs one listing: shows its title, lets the user pick the dates in a modal date dialog, prepares
 * the report from the database for the active year and user, and shows it in the report viewer
 * over the main window.
 */
#include "Listado.h"

#include "Clock.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "frmSelFechas.h"
#include "widgets/DatePicker.h"
#include "widgets/StatusLine.h"
#include "widgets/VisorInformes.h"

namespace Listado {

void Imprimir(const Listados::Definicion& d, QWidget* principal) {
    StatusLine::Show(d.titulo);

    const bool periodico = d.familia == Listados::Familia::Periodicos;
    const int ejercicio = Module1::session().EjercicioActivo;
    frmSelFechas fechas(periodico ? nullptr : principal);
    if (periodico) {
        // Scheduled entries are proposed from today to the end of the year.
        try {
            fechas.FDesde->SetValue(Clock::instance().today());
        } catch (const VbError& e) {
            // Only the date-out-of-range error falls back to 1 January of the active year; any
            // other error propagates.
            if (e.number() != ErrNum::DateOutOfRange) throw;
            fechas.FDesde->SetValue(QDate(ejercicio, 1, 1));
        }
        fechas.FHasta->SetValue(QDate(ejercicio, 12, 31));
    }
    fechas.exec();

    const Informe informe = Listados::Preparar(Conexion(), d, ejercicio, fechas.FDesde->Value(), fechas.FHasta->Value(),
                                               Module1::session().UsuarioActual, Module1::FormatoDatosPrincipal().Format());
    VisorInformes::instance().Mostrar(informe, principal);
}

}  // namespace Listado
