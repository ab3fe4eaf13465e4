#pragma once
// The report of a printed browse grid, one movement per entry: the user, the print date and time
// and the title at the top; the amount and balance headings follow the grid's own captions; each
// movement takes three lines (date, concept, description and figures; its account; its notes),
// the description and the notes growing to show their whole text; the total at the end. The grid
// print hides the balance and alternative-currency columns the grid does not show. Every figure
// prints whole (AjustarCifras).

#include "ReportData.h"
#include "ReportDesign.h"

class rptApuntes : public ReportDesign {
public:
    rptApuntes();

    // Once the report has its data, formats and visible columns: figures wider than their
    // designed boxes widen them, the description giving up room (the alternative currency taking
    // a line of its own under the main one when that is not enough), the totals move under their
    // columns and widen too, so that no figure is printed over another.
    static void AjustarCifras(ReportDesign& informe, const ReportData& datos);
};
