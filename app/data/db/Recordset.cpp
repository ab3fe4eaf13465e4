/*
 * Builds a case-blind name index once, at construction, and serves every typed getter through one
 * checked accessor, current, which raises an error when the cursor is off the rows or the field is
 * unknown. The static conversions turn stored values into Currency, QDate and text for the getters
 * and for callers that read Rows() directly.
 */
#include "Recordset.h"

#include "VbError.h"

#include <cmath>
#include <limits>

Recordset::Recordset(QStringList fields, QVector<QVector<QVariant>> rows) : m_fields(std::move(fields)), m_rows(std::move(rows)) {
    // Only the first of names that differ just by case enters the index, so a lookup finds the
    // leftmost column: with fields "Importe" and "IMPORTE", "importe" maps to 0.
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].toLower();
        if (!m_index.contains(key)) m_index.insert(key, i);
    }
}

bool Recordset::HasField(const QString& name) const { return m_index.contains(name.toLower()); }

int Recordset::FieldIndex(const QString& field) const { return m_index.value(field.toLower(), -1); }

const QVariant& Recordset::current(int index) const {
    if (Eof() || Bof()) throw VbError(ErrNum::NoCurrentRecord);
    // FieldIndex gives -1 for a missing name, which is caught here as ItemNotFound rather than
    // read out of range.
    if (index < 0 || index >= m_fields.size()) throw VbError(ErrNum::ItemNotFound);
    return m_rows[m_pos][index];
}

QVariant Recordset::Value(const QString& field) const { return current(FieldIndex(field)); }
QVariant Recordset::Value(int index) const { return current(index); }
bool Recordset::IsNull(const QString& field) const { return Value(field).isNull(); }
QString Recordset::Text(const QString& field) const { return toText(Value(field)); }
Currency Recordset::Money(const QString& field) const { return toMoney(Value(field)); }
QDate Recordset::Date(const QString& field) const { return toDate(Value(field)); }
qint64 Recordset::Int(const QString& field) const { return Value(field).toLongLong(); }
double Recordset::Double(const QString& field) const { return Value(field).toDouble(); }
// Any non-zero integer is true, so the stored -1 and 1 both read as true.
bool Recordset::Bool(const QString& field) const { return Value(field).toLongLong() != 0; }

Currency Recordset::toMoney(const QVariant& v) {
    if (v.isNull()) return Currency();
    if (v.typeId() == QMetaType::Double) {
        // A stored value beyond the money type (written by another tool) is held at its limits.
        const double d = v.toDouble();
        if (std::isnan(d)) return Currency();
        // The double is compared against the raw 64-bit range before the division by Scale, so a
        // figure past it cannot overflow the conversion.
        constexpr double limite = 9.223372036854e18;  // just inside the 64-bit range, whatever the rounding
        if (d >= limite) return Currency::fromRaw(std::numeric_limits<qint64>::max());
        if (d <= -limite) return Currency::fromRaw(-std::numeric_limits<qint64>::max());
        return Currency::fromDouble(d / Currency::Scale);
    }
    // Integers and anything else go through toLongLong; text that is no number gives 0.
    return Currency::fromRaw(v.toLongLong());
}

QDate Recordset::toDate(const QVariant& v) {
    if (v.isNull()) return QDate();
    const QString s = v.toString();
    // left(10) keeps the date of a stored "yyyy-MM-dd hh:mm:ss"; text not in ISO form gives an
    // invalid date.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

// Null gives an empty but non-null QString, so callers comparing with "" or testing isNull see
// text.
QString Recordset::toText(const QVariant& v) { return v.isNull() ? QString(QLatin1String("")) : v.toString(); }
