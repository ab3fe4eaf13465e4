#pragma once
// Lets GoogleTest print Qt strings and dates as text, so that a failed comparison shows the two
// values instead of their bytes (a list prints element by element). Line breaks are shown as \r
// and \n; a date as yyyy-MM-dd.

#include <QDate>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    QString shown = s;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}

inline void PrintTo(const QDate& d, std::ostream* os) { *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : "(no date)"); }
