#pragma once
// The list of accounts as the accounts window shows it: name, number, type and balances on one
// line, the notes on a second. The print binds the text boxes to the grid's column headings and
// hides the alternative balance when that currency is off. Every balance prints whole
// (AjustarCifras).

#include "ReportData.h"
#include "ReportDesign.h"

class rptCuentas : public ReportDesign {
public:
    rptCuentas();

    // Once the report has its data and visible columns: balances wider than their designed boxes
    // widen them leftwards from the right edge, the account type giving up room it does not need;
    // when that is not enough the balances take a line of their own under the account's first
    // line, so that no figure is printed over another.
    static void AjustarCifras(ReportDesign& informe, const ReportData& datos);
};
