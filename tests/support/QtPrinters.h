#pragma once
// Lets GoogleTest print Qt's values as text, so that a failed comparison shows the two values
// instead of their bytes ("2-byte object <4E-00>"): strings and byte strings in quotes, with line
// breaks shown as \r and \n; a list of strings whole, element by element; a date, a time and a
// moment as ISO 8601; a variant as its type and its value.
//
// Every test source is compiled with this header included first (tests/CMakeLists.txt), so that
// each comparison of these types prints alike in every test program, whatever the file includes.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <ostream>
#include <string>

inline void PrintTo(const QString& s, std::ostream* os) {
    QString shown = s;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    QByteArray shown = bytes;
    shown.replace('\r', "\\r").replace('\n', "\\n");
    *os << '"' << shown.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(list[i], os);
    }
    *os << '}';
}

inline void PrintTo(const QDate& d, std::ostream* os) { *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : "(no date)"); }

inline void PrintTo(const QTime& t, std::ostream* os) { *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : "(no time)"); }

inline void PrintTo(const QDateTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : "(no date and time)");
}

inline void PrintTo(const QVariant& v, std::ostream* os) {
    if (!v.isValid()) {
        *os << "QVariant(invalid)";
        return;
    }
    *os << "QVariant(" << v.typeName() << ", ";
    if (v.isNull()) {
        *os << "null";
    } else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        PrintTo(v.toString(), os);
    } else if (v.canConvert<QString>()) {
        *os << v.toString().toStdString();
    } else {
        QString debug;
        QDebug(&debug).noquote() << v;
        *os << debug.toStdString();
    }
    *os << ')';
}
