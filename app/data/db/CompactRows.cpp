#include "CompactRows.h"

#include "Recordset.h"

#include <cstring>

void CompactRows::AddReal(double value) {
    qint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    m_cells.push_back({bits, 0, RealValue});
}

void CompactRows::addBytes(const char* bytes, int size, Type type) {
    m_cells.push_back({qint64(m_bytes.size()), size, type});
    m_bytes.append(bytes, size);
}

QVariant CompactRows::Value(int row, int col) const {
    const Cell& c = cell(row, col);
    switch (c.type) {
    case IntegerValue: return QVariant(qlonglong(c.value));
    case RealValue: {
        double d;
        std::memcpy(&d, &c.value, sizeof d);
        return QVariant(d);
    }
    case TextValue: return QVariant(QString::fromUtf8(m_bytes.constData() + c.value, c.size));
    case BlobValue: return QVariant(QByteArray(m_bytes.constData() + c.value, c.size));
    default: return QVariant();
    }
}

QString CompactRows::Text(int row, int col) const {
    const Cell& c = cell(row, col);
    switch (c.type) {
    case TextValue: return QString::fromUtf8(m_bytes.constData() + c.value, c.size);
    case IntegerValue: return QString::number(c.value);
    default: return Recordset::toText(Value(row, col));
    }
}

QByteArrayView CompactRows::Utf8(int row, int col) const {
    const Cell& c = cell(row, col);
    if (c.type != TextValue) return {};
    return QByteArrayView(m_bytes.constData() + c.value, c.size);
}

qint64 CompactRows::Int(int row, int col) const {
    const Cell& c = cell(row, col);
    return c.type == IntegerValue ? c.value : Value(row, col).toLongLong();
}

Currency CompactRows::Money(int row, int col) const {
    const Cell& c = cell(row, col);
    return c.type == IntegerValue ? Currency::fromRaw(c.value) : Recordset::toMoney(Value(row, col));
}
