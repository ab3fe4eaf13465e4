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

    int RowCount() const { return m_columns == 0 ? 0 : int((m_cells.size() - m_inicio) / m_columns); }
    int ColumnCount() const { return m_columns; }

    // The value as a Recordset holds it (qlonglong, double, QString, QByteArray or null).
    QVariant Value(int row, int col) const;
    bool IsNull(int row, int col) const { return cell(row, col).kind == NullKind; }
    // As Recordset::toText: a null is "".
    QString Text(int row, int col) const;
    // The stored bytes of a text (empty for any other value), without making a QString.
    QByteArrayView Utf8(int row, int col) const;
    // As QVariant::toLongLong of the value.
    qint64 Int(int row, int col) const;
    // As Recordset::toMoney.
    Currency Money(int row, int col) const;
    // The stored kind of a value, and the bytes of a text or a blob (empty for any other kind), for
    // code that compares values as the engine does.
    enum class Tipo { Nulo, Entero, Real, Texto, Blob };
    Tipo TipoDe(int row, int col) const;
    QByteArrayView Bytes(int row, int col) const;
    // A real's value; an integer's as a double.
    double Real(int row, int col) const;

    // Filling, one row after the other, each row's columns in order. A fill that knows its size
    // makes room once: `rows` more rows and `bytes` more bytes of text and blobs; Squeeze gives back
    // what it reserved and did not use.
    void Reserve(qsizetype rows, qsizetype bytes = 0);
    void Squeeze();
    void AddNull() { m_cells.push_back(Cell::of(0, NullKind)); }
    void AddInteger(qint64 value) { m_cells.push_back(Cell::of(value, IntegerKind)); }
    void AddReal(double value);
    void AddText(const char* utf8, int size) { addBytes(utf8, size, size); }
    void AddBlob(const char* bytes, int size) { addBytes(bytes, size, FirstBlobKind - size); }
    // The rows of `antes` (of as many columns, read earlier or beside these) go before these rows,
    // as if they had been read first; rows of another shape are not taken. Within the room that
    // ReserveFront made they are put in place, and these rows are not moved.
    void Prepend(const CompactRows& antes);
    // Room before the rows, made before the first row is added, for up to `rows` rows that a
    // Prepend adds later: a long list read beside a few rows that go before it (the opening rows
    // of the journal) is then never copied to make one list of both.
    void ReserveFront(int rows);

private:
    // A cell in twelve bytes: its value (the integer, the real's bits, or the offset of its bytes)
    // in two halves, so that no padding follows it, and its kind: a text of that many bytes when 0
    // or more, else one of the kinds below, a blob of n bytes being FirstBlobKind - n.
    enum Kind : qint32 { NullKind = -1, IntegerKind = -2, RealKind = -3, FirstBlobKind = -4 };
    struct Cell {
        quint32 low;
        quint32 high;
        qint32 kind;
        static Cell of(qint64 value, qint32 kind) { return {quint32(quint64(value)), quint32(quint64(value) >> 32), kind}; }
        qint64 value() const { return qint64(quint64(high) << 32 | low); }
        bool isText() const { return kind >= 0; }
        bool isBlob() const { return kind <= FirstBlobKind; }
        qint32 size() const { return isText() ? kind : isBlob() ? FirstBlobKind - kind : 0; }
    };
    const Cell& cell(int row, int col) const { return m_cells[m_inicio + qsizetype(row) * m_columns + col]; }
    void addBytes(const char* bytes, int size, qint32 kind);

    int m_columns;
    // The cells of the rows start here: those before are the room that ReserveFront left.
    qsizetype m_inicio = 0;
    QVector<Cell> m_cells;
    QByteArray m_bytes;
};
