#pragma once
// Where an error happened: every named procedure pushes its name on the error service's stack for
// as long as it runs, and an error report shows the stack. The rest of the program's error
// convention, what answers an error and how the program ends, is program/ErrorPolicy.h; this part
// needs nothing of the program, so that the database layer's procedures name themselves too.

#include "cErrores.h"

// The program's one error service, created on first use and kept to the end.
cErrores& ControlErrores();

class ProcGuard {
public:
    explicit ProcGuard(const char* name);
    explicit ProcGuard(const QString& name);
    ~ProcGuard();
    ProcGuard(const ProcGuard&) = delete;
    ProcGuard& operator=(const ProcGuard&) = delete;

private:
    qsizetype m_depth;
};
