#pragma once
// The printed budget deviation: the user, the print date and time and the title at the top; the
// concept, actual and budget headings on every page; one line per row of the deviation grid, as
// the grid shows it.

#include "ReportModel.h"
#include "SumaInforme.h"

#include <QVector>
#include <optional>

class rptPre : public ReportDesign {
public:
    rptPre();
    // A row of the grid: its concept, and the actual and budget amounts its cells show (none for
    // an empty cell).
    struct Fila {
        QString concepto;
        std::optional<SumaInforme> real, presupuesto;
    };
    // The listing of the grid's rows: fields "Concepto", "Real" and "Presup.", the amounts in the
    // main currency format (a sum beyond the money type as "más de ..."), the user and the title
    // set. Figures wider than their designed boxes widen them leftwards, the concept giving up
    // room, so that no figure is printed over another.
    static Informe Listado(const QVector<Fila>& filas, const QString& usuario, const QString& formatoMoneda);
};
