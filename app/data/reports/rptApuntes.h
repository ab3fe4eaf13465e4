#pragma once
// The report of a printed browse grid, one movement per entry: the user, the print date and time
// and the title at the top; the amount and balance headings follow the grid's own captions; each
// movement takes three lines (date, concept, description and figures; its account; its notes),
// the description and the notes growing to show their whole text; the total at the end. The grid
// print hides the balance and alternative-currency columns the grid does not show.

#include "ReportDesign.h"

class rptApuntes : public ReportDesign {
public:
    rptApuntes();
};
