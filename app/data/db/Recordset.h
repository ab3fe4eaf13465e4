#pragma once
// The rows of a query, read in full when it runs (the driver cannot count rows ahead), walked with
// a cursor as the program's procedures walk them. Fields are found by name without regard to case.
// Stored forms come back as the program's types: amounts as Currency (ten-thousandths), dates as
// QDate ("yyyy-MM-dd"), Booleans as true/false (-1/0).

#include "Currency.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList fields, QVector<QVector<QVariant>> rows);

    int RecordCount() const { return int(m_rows.size()); }
    bool Eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool Bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void MoveFirst() { m_pos = 0; }
    void MoveLast() { m_pos = int(m_rows.size()) - 1; }
    void MoveNext() {
        if (m_pos < m_rows.size()) ++m_pos;
    }
    void MovePrevious() {
        if (m_pos >= 0) --m_pos;
    }
    int AbsolutePosition() const { return m_pos; }  // 0-based
    void SetAbsolutePosition(int row) { m_pos = row; }

    int FieldCount() const { return int(m_fields.size()); }
    QString FieldName(int index) const { return m_fields.value(index); }
    const QStringList& Fields() const { return m_fields; }
    bool HasField(const QString& name) const;

    // Values of the current row; a missing field or no current row raises an error (3265, 3021).
    QVariant Value(const QString& field) const;
    QVariant Value(int index) const;
    bool IsNull(const QString& field) const;
    QString Text(const QString& field) const;    // Null: ""
    Currency Money(const QString& field) const;  // Null: 0
    QDate Date(const QString& field) const;      // Null: invalid date
    qint64 Int(const QString& field) const;      // Null: 0
    double Double(const QString& field) const;   // Null: 0
    bool Bool(const QString& field) const;       // non-zero: true

    // The whole materialised result, for code that fills a grid at once. A temporary recordset
    // hands its rows over by value, so `for (auto& r : db.Query(...).Rows())` cannot walk rows
    // that were destroyed with the temporary before the loop body runs.
    const QVector<QVector<QVariant>>& Rows() const& { return m_rows; }
    QVector<QVector<QVariant>> Rows() && { return std::move(m_rows); }
    int FieldIndex(const QString& field) const;  // -1 when missing

    // Conversions of a stored value, shared with code that reads Rows() directly.
    static Currency toMoney(const QVariant& v);
    static QDate toDate(const QVariant& v);
    static QString toText(const QVariant& v);

private:
    const QVariant& current(int index) const;

    QStringList m_fields;
    QHash<QString, int> m_index;  // lower-cased name -> position
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};
