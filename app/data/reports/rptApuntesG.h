#pragma once
// The report of a printed browse grid grouped by concept, account or date: the same top as the
// movement report, then one line per group with its name and its sums, and the total at the end.

#include "ReportDesign.h"

class rptApuntesG : public ReportDesign {
public:
    rptApuntesG();
};
