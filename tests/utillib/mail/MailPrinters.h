#pragma once
// Readable failure messages for the bytes and lists of the mail tests (texts: QtPrinters.h).

#include "QtPrinters.h"

#include <QByteArray>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    QByteArray shown = bytes;
    shown.replace('\r', "\\r").replace('\n', "\\n");
    *os << '"' << shown.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(QStringLiteral("|")).toStdString() << ']'; }
