#pragma once
// Failing comparisons of Qt strings print their text, not their bytes; a list prints on one line.

#include "QtPrinters.h"

#include <QStringList>

inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(l[i], os);
    }
    *os << '}';
}
