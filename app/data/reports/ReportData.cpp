/*
 * Holds a report's table as one flat vector of values, row after row, with a map from lower-cased
 * field names to their positions. FromRecordset converts each stored value according to its
 * field's kind, AddRow and NewRow append rows in field order, and Value and SetValue reach a cell
 * through row × field count + field. Format turns a cell back into text for printing, using its
 * kind and a format.
 */
#include "ReportData.h"

#include "Regional.h"
#include "data/db/Recordset.h"

// A shorter list of kinds is padded with Text and a longer one cut to the field count; when a name
// repeats, the index keeps its first position.
ReportData::ReportData(const QStringList& fields, const QVector<FieldType>& types) : m_fields(fields), m_types(types) {
    m_types.resize(m_fields.size(), FieldType::Text);
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].toLower();
        if (!m_index.contains(key)) m_index.insert(key, i);
    }
}

int ReportData::FieldIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }

// Missing values become empty ones and extra values are dropped, so every row keeps exactly
// FieldCount cells; with no fields nothing is stored and RowCount stays 0.
void ReportData::AddRow(QVector<QVariant> values) {
    const qsizetype n = m_fields.size();
    for (qsizetype i = 0; i < n; ++i) m_values.push_back(i < values.size() ? std::move(values[i]) : QVariant());
}

// With 3 fields and 2 rows, `at` is 6, the block grows to 9 and the pointer is to cell 6.
QVariant* ReportData::NewRow() {
    const qsizetype at = m_values.size();
    m_values.resize(at + m_fields.size());
    return m_values.data() + at;
}

// With 3 fields, row 2, field 1 is cell 7; an index out of range returns a shared empty value
// instead of raising an error.
const QVariant& ReportData::Value(int row, int field) const {
    static const QVariant none;
    if (row < 0 || row >= RowCount() || field < 0 || field >= m_fields.size()) return none;
    return m_values[qsizetype(row) * m_fields.size() + field];
}

void ReportData::SetValue(int row, int field, QVariant value) {
    if (row < 0 || row >= RowCount() || field < 0 || field >= m_fields.size()) return;
    m_values[qsizetype(row) * m_fields.size() + field] = std::move(value);
}

// Kind names are lower-cased so a field matches its kind whatever the case; `factor` is used only
// by Conversion fields.
ReportData ReportData::FromRecordset(const Recordset& rs, const QHash<QString, FieldType>& types, double factor) {
    QHash<QString, FieldType> lower;
    for (auto it = types.begin(); it != types.end(); ++it) lower.insert(it.key().toLower(), it.value());
    QVector<FieldType> kinds;
    for (const QString& f : rs.Fields()) kinds << lower.value(f.toLower(), FieldType::Text);
    ReportData data(rs.Fields(), kinds);
    data.Reserve(rs.RecordCount());
    for (const QVector<QVariant>& stored : rs.Rows()) {
        QVector<QVariant> row(stored.size());
        for (int i = 0; i < stored.size(); ++i) {
            const QVariant& v = stored[i];
            // A null stays an empty value, which Format prints as empty text.
            if (v.isNull()) continue;
            switch (kinds[i]) {
                case FieldType::Money:
                    row[i] = QVariant::fromValue(Recordset::toMoney(v));
                    break;
                case FieldType::Date:
                    row[i] = Recordset::toDate(v);
                    break;
                case FieldType::Number:
                    row[i] = v.toDouble();
                    break;
                case FieldType::Conversion:
                    row[i] = QVariant::fromValue(Regional::Converted{Recordset::toMoney(v).raw(), factor});
                    break;
                case FieldType::Text:
                    row[i] = Recordset::toText(v);
                    break;
            }
        }
        data.AddRow(std::move(row));
    }
    return data;
}

QString ReportData::Format(const QVariant& value, FieldType type, const QString& format) {
    if (!value.isValid() || value.isNull()) return QString();
    switch (type) {
        case FieldType::Money: {
            // A sum beyond the money type comes as the words that say so.
            if (value.typeId() == QMetaType::QString) return value.toString();
            const Currency c = value.value<Currency>();
            return Regional::format(c, format.isEmpty() ? QStringLiteral("General Number") : format);
        }
        case FieldType::Number:
            return Regional::format(value.toDouble(), format.isEmpty() ? QStringLiteral("General Number") : format);
        case FieldType::Conversion:
            return Regional::format(value.value<Regional::Converted>(), format.isEmpty() ? QStringLiteral("General Number") : format);
        case FieldType::Date: {
            const QDate d = value.toDate();
            if (!d.isValid()) return QString();
            return format.isEmpty() ? Regional::formatDate(d) : Regional::formatDate(d, format);
        }
        case FieldType::Text:
            break;
    }
    // Text values, and any kind not handled above, fall through to here.
    const QString text = value.toString();
    if (!format.isEmpty()) {
        // Text that already reads as an amount (a grid's formatted cell) takes the bound format.
        if (const auto amount = Regional::parseCurrency(text)) return Regional::format(*amount, format);
    }
    return text;
}
