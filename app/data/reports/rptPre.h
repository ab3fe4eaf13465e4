#pragma once
// The printed budget deviation: the user, the print date and time and the title at the top; the
// concept, actual and budget headings on every page; one line per row of the deviation grid, as
// the grid shows it.

#include "ReportModel.h"

#include <QStringList>
#include <QVector>

class rptPre : public ReportDesign {
public:
    rptPre();
    // The listing of the grid's rows (concept, actual and budget texts of each): fields "Concepto",
    // "Real" and "Presup.", the amounts in the main currency format, the user and the title set.
    static Informe Listado(const QVector<QStringList>& filas, const QString& usuario, const QString& formatoMoneda);
};
