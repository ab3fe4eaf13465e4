/*
 * Stores the format text, signals each change, and turns amounts into text through
 * Regional::format.
 */
#include "DataFormat.h"

#include "Regional.h"

void DataFormat::SetFormat(const QString& format) {
    m_format = format;
    // Emitted on every call, even when the text is unchanged.
    emit formatChanged();
}

QString DataFormat::Text(Currency value) const { return Regional::format(value, m_format); }
QString DataFormat::Text(double value) const { return Regional::format(value, m_format); }
