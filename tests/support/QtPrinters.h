#pragma once
// Lets GoogleTest print Qt strings as text, so that a failed comparison shows the two texts
// instead of their bytes (a list prints element by element). Line breaks are shown as \r and \n.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    QString shown = s;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}
