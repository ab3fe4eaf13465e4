#pragma once
// The rows of a query kept as the engine gives them, for a grid that lists many of them: every
// value is its stored form (an integer, a real, a text's or a blob's bytes, or nothing) in two
// flat arrays, and a text becomes a QString only when it is asked for, so reading 100,000 rows
// costs no string per cell. Values read back exactly as a Recordset of the same query gives them.

#include "Currency.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

class CompactRows {
public:
    explicit CompactRows(int columns = 0) : m_columns(columns) {}

    int RowCount() const { return m_columns == 0 ? 0 : int(m_cells.size() / m_columns); }
    int ColumnCount() const { return m_columns; }

    // The value as a Recordset holds it (qlonglong, double, QString, QByteArray or null).
    QVariant Value(int row, int col) const;
    bool IsNull(int row, int col) const { return cell(row, col).type == NullValue; }
    // As Recordset::toText: a null is "".
    QString Text(int row, int col) const;
    // The stored bytes of a text (empty for any other value), without making a QString.
    QByteArrayView Utf8(int row, int col) const;
    // As QVariant::toLongLong of the value.
    qint64 Int(int row, int col) const;
    // As Recordset::toMoney.
    Currency Money(int row, int col) const;

    // Filling, one row after the other, each row's columns in order.
    void AddNull() { m_cells.push_back({0, 0, NullValue}); }
    void AddInteger(qint64 value) { m_cells.push_back({value, 0, IntegerValue}); }
    void AddReal(double value);
    void AddText(const char* utf8, int size) { addBytes(utf8, size, TextValue); }
    void AddBlob(const char* bytes, int size) { addBytes(bytes, size, BlobValue); }

private:
    enum Type : quint8 { NullValue, IntegerValue, RealValue, TextValue, BlobValue };
    struct Cell {
        qint64 value;    // the integer, the real's bits, or the bytes' offset
        qint32 size;     // bytes of a text or blob
        Type type;
    };
    const Cell& cell(int row, int col) const { return m_cells[qsizetype(row) * m_columns + col]; }
    void addBytes(const char* bytes, int size, Type type);

    int m_columns;
    QVector<Cell> m_cells;
    QByteArray m_bytes;
};
