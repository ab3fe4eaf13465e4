#pragma once
// What the figures of a report need to print whole: the width of the widest text a control prints
// from its data (a text box, over every row) or its caption (a label), as the report model sets
// it. The reports whose figure boxes have a designed width use it to widen them, and to move what
// stands beside them, when their data holds larger amounts than the design has room for.

#include "ReportData.h"
#include "ReportDesign.h"

namespace CifrasInforme {

// Twips between two figures side by side.
constexpr int Separacion = 150;

// The widest text the control prints, in twips: a text box over every row of the data (an
// unknown field prints nothing), a label its caption.
int AnchoMayor(const ReportControl& c, const ReportData& datos);
// The width that shows every value of a figure control whole: its designed width, or more.
int AnchoNecesario(const ReportControl& c, const ReportData& datos);

}  // namespace CifrasInforme
