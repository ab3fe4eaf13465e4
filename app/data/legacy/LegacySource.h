#pragma once
// A database of the program's first generation, read table by table: the names of a table's
// columns and its rows as values. The import reads the old data only through this interface, so
// it is the same whether the rows come from the old Jet file or from memory.
//
// Values come typed: QString for text, qint64 for whole numbers, Currency for money and
// LegacyDecimal for a decimal (exact, never through a floating-point number), double for other
// numbers (a single-precision one as the shortest decimal that gives it back), QDateTime in UTC for
// dates (QDate for a date without a time of day) and bool for yes/no; an invalid QVariant for an
// empty (null) value.
// A table or a file that cannot be read raises a VbError whose description says why, in Spanish.

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

// What a column of the old file holds, as the file's definition of its table declares it: a text or
// memo, money, a date, a whole number of any width, a single- or double-precision number, a
// decimal (Jet's numeric type), a yes/no.
enum class LegacyType { Text, Money, Date, Integer, Single, Double, Decimal, YesNo, Other };

// A decimal of the old file (Jet's numeric type) as the file holds it: its sign, its digits without
// the point (one before it at least) and how many of them are decimals; -0,0100 is negative,
// "00100" and 4.
struct LegacyDecimal {
    bool negative = false;
    QByteArray digits;
    int scale = 0;

    // The digits before the point ("0" when there are none) and after it.
    QByteArray Whole() const { return digits.size() > scale ? digits.left(digits.size() - scale) : QByteArray("0"); }
    QByteArray Fraction() const { return digits.right(scale); }
    // In the "C" locale: "-0.0100".
    QString ToString() const {
        return QString::fromLatin1((negative ? "-" : "") + Whole() + (scale > 0 ? "." + Fraction() : QByteArray()));
    }
    bool operator==(const LegacyDecimal&) const = default;
};
Q_DECLARE_METATYPE(LegacyDecimal)

class LegacyCursor {
public:
    virtual ~LegacyCursor() = default;
    // Moves to the next row; false after the last one.
    virtual bool Next() = 0;
    // The values of the current row, in the order of the table's columns.
    virtual const QVariantList& Values() const = 0;
};

class LegacySource {
public:
    virtual ~LegacySource() = default;
    virtual bool HasTable(const QString& table) = 0;
    // Column names as the file stores them; raises when the table does not exist.
    virtual QStringList Columns(const QString& table) = 0;
    // The types of the table's columns, in the order of Columns(); raises when it does not exist.
    virtual QList<LegacyType> ColumnTypes(const QString& table) = 0;
    // The rows of the table in the order the file stores them; raises when it does not exist.
    virtual std::unique_ptr<LegacyCursor> Rows(const QString& table) = 0;
    // While a read waits for the file, `latido` is called every tenth of a second (a progress
    // window paints itself); empty: nothing is called. A source that never waits ignores it.
    virtual void AlEsperar(std::function<void()> latido) { static_cast<void>(latido); }
};
