#pragma once
// The report of the nine periodic-entry listings: the journal listings' report, narrower, bound to
// the periodic entries' fields.

#include "RptLstApu.h"

class RptLstApuPer : public ReportDesign {
public:
    RptLstApuPer();
};
