#pragma once
// The list of accounts as the accounts window shows it: name, number, type and balances on one
// line, the notes on a second. The print binds the text boxes to the grid's column headings and
// hides the alternative balance when that currency is off.

#include "ReportDesign.h"

class rptCuentas : public ReportDesign {
public:
    rptCuentas();
};
