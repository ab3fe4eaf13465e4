#pragma once
// The report of the nine journal listings: the user, the print date and time and the listing's
// title once at the top; date, concept, description and amount headings on every page; one line
// per entry, whose concept and description grow downwards to show their whole text; the total of
// the amounts at the end. The listing sets the title, the user and the amount format.

#include "ReportDesign.h"

class RptLstApu : public ReportDesign {
public:
    RptLstApu();
};
