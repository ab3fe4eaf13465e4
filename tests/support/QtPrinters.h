#pragma once
// Lets GoogleTest print Qt strings as text (and lists of them element by element), so that a
// failed comparison shows the two texts instead of their bytes. Line breaks are shown as \r \n.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    QString shown = s;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}
