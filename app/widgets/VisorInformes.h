#pragma once
// Where the program shows a report: by default the modal report window (VistaPrevia) over its
// owner, composed at the clock's present moment; tests put in a viewer that only records what
// would have been shown.

#include "data/reports/ReportModel.h"

class QWidget;

class VisorInformes {
public:
    virtual ~VisorInformes() = default;
    // Shows the report modal over its owner (none: over no window) and returns once it is closed.
    virtual void Mostrar(const Informe& informe, QWidget* owner);

    static VisorInformes& instance();
    static void setInstance(VisorInformes* visor);  // nullptr: the report window
};
