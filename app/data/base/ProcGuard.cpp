#include "ProcGuard.h"

cErrores& ControlErrores() {
    static cErrores* service = [] {
        auto* s = new cErrores();  // lives until the process ends
        VbError::setStackProvider([s] { return s->Stack(); });
        return s;
    }();
    return *service;
}

ProcGuard::ProcGuard(const char* name) : ProcGuard(QString::fromUtf8(name)) {}

ProcGuard::ProcGuard(const QString& name) {
    cErrores& e = ControlErrores();
    m_depth = e.Stack().size();
    e.Stack_Add(name);
}

ProcGuard::~ProcGuard() {
    // Pops this procedure, and anything an answered error left above it.
    ControlErrores().TruncateStack(m_depth);
}
