#pragma once
// A currency data format that grid columns and report fields bind to: it holds the format text
// and tells its users when it changes, so that a change of the currency options repaints them.

#include "Currency.h"

#include <QObject>
#include <QString>

class DataFormat : public QObject {
    Q_OBJECT
public:
    explicit DataFormat(QObject* parent = nullptr) : QObject(parent) {}

    QString Format() const { return m_format; }
    void SetFormat(const QString& format);

    // An amount as text in this format ("Currency" is the regional currency form).
    QString Text(Currency value) const;
    QString Text(double value) const;

signals:
    void formatChanged();

private:
    QString m_format;
};
