#pragma once
// The program's error number that a call raised (0 when it raised none), and its description.

#include "VbError.h"

#include <QString>
#include <functional>

inline qint32 NumeroDeError(const std::function<void()>& llamada, QString* descripcion = nullptr) {
    try {
        llamada();
    } catch (const VbError& e) {
        if (descripcion) *descripcion = e.description();
        return e.number();
    }
    return 0;
}
