#pragma once
// The rows a report prints: named fields of a known kind and the values of each row. Amounts are
// Currency values, dates QDate, so a report formats what was stored and never reads back a text.
// Fields are found by name without regard to case, as the report designers bind them.

#include "Currency.h"
#include "Regional.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Recordset;

// Conversion: an amount in another currency (Regional::Converted), kept exact until it is
// printed, whatever its size.
enum class FieldType { Text, Date, Money, Number, Conversion };

Q_DECLARE_METATYPE(Regional::Converted)

class ReportData {
public:
    ReportData() = default;
    // Fields and their kinds; a field without a kind is text.
    explicit ReportData(const QStringList& fields, const QVector<FieldType>& types = {});

    int FieldCount() const { return int(m_fields.size()); }
    const QStringList& Fields() const { return m_fields; }
    int FieldIndex(const QString& name) const;  // -1 when missing
    FieldType Type(int field) const { return m_types.value(field, FieldType::Text); }

    // A row of values in field order: QString, QDate, Currency, double or Regional::Converted as
    // the field's kind says; a missing or invalid value is empty.
    void AddRow(QVector<QVariant> values);
    // A new row of empty values to fill in place, valid until the next row is added.
    QVariant* NewRow();
    // Room for `rows` rows, made once.
    void Reserve(qsizetype rows) { m_values.reserve(rows * m_fields.size()); }
    int RowCount() const { return m_fields.isEmpty() ? 0 : int(m_values.size() / m_fields.size()); }
    const QVariant& Value(int row, int field) const;
    // Replaces one value (nothing when the row or the field does not exist).
    void SetValue(int row, int field, QVariant value);

    // The rows of a query with the kinds of their fields (fields not named are text): stored
    // amounts become Currency, stored dates QDate, and the stored amounts of a conversion field
    // are converted by `factor`.
    static ReportData FromRecordset(const Recordset& rs, const QHash<QString, FieldType>& types, double factor = 1.0);

    // A value as text in a format of the runtime; an empty format prints a date as the short
    // date, an amount or number in its plain form. Text that reads as an amount takes the format.
    static QString Format(const QVariant& value, FieldType type, const QString& format);

private:
    QStringList m_fields;
    QVector<FieldType> m_types;
    QHash<QString, int> m_index;
    // Row after row, each of FieldCount values: a long report is one block, not one per row.
    QVector<QVariant> m_values;
};
