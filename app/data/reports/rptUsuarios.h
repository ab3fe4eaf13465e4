#pragma once
// The list of the program's users: the user, the print date and time and the title at the top,
// one heading, one name per line.

#include "ReportDesign.h"

class rptUsuarios : public ReportDesign {
public:
    rptUsuarios();
};
