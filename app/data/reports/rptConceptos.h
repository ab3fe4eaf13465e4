#pragma once
// The list of accounting concepts: the user, the print date and time and the title at the top;
// type, name, description and notes headings on every page; one line per concept.

#include "ReportDesign.h"

class rptConceptos : public ReportDesign {
public:
    rptConceptos();
    // The top of the three master-data lists (concepts, accounts, users): title, date and user.
    static void Cabecera(ReportDesign& report);
};
