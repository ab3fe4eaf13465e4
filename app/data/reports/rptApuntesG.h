#pragma once
// The report of a printed browse grid grouped by concept, account or date: the same top as the
// movement report, then one line per group with its name and its sums, and the total at the end.
// Every figure prints whole on its line (AjustarCifras).

#include "ReportData.h"
#include "ReportDesign.h"

class rptApuntesG : public ReportDesign {
public:
    rptApuntesG();

    // Once the report has its data, formats, visible columns and totals: a sum or total wider
    // than its designed column widens it leftwards, the group's name giving up room, each total
    // under its column, so that no figure takes a second line or is printed over another or over
    // "TOTAL:".
    static void AjustarCifras(ReportDesign& informe, const ReportData& datos);
};
