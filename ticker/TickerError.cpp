/*
 * Holds an error's number, source and description, plus a copy for what().
 */
#include "TickerError.h"

TickerError::TickerError(qint32 number, const QString& source, const QString& description)
    : m_number(number), m_source(source), m_description(description), m_what(description.toStdString()) {}
