#pragma once
// Money as the household ledger keeps it: whole ten-thousandths in a 64-bit integer, so that sums,
// balances and comparisons with zero are exact. Arithmetic that leaves the range raises error 6.

#include <QMetaType>
#include <QString>
#include <cmath>
#include <compare>
#include <optional>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths) {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static Currency fromUnits(qint64 units);
    // Rounds to four decimals as Visual Basic's currency conversion does (halves to even).
    static Currency fromDouble(double value) {
        // Below 10^12 ten-thousandths the product in doubles is within 2e-4 of the exact one:
        // unless its fraction is near a half, it rounds to the same whole number as the careful
        // conversion, which takes every other value (and refuses what does not fit).
        const double scaled = value * double(Scale);
        if (scaled < 1e12 && scaled > -1e12) {
            qint64 whole = static_cast<qint64>(scaled);  // exact here; towards zero, then down
            if (static_cast<double>(whole) > scaled) --whole;
            const double fraction = scaled - static_cast<double>(whole);
            // One test, not two: amounts come with any fraction, and a branch that goes either
            // way at random costs more than the conversion.
            if (std::fabs(fraction - 0.5) > 0.01) return fromRaw(whole + (fraction > 0.5 ? 1 : 0));
        }
        return fromDoubleCareful(value);
    }
    // Parses Spanish amount text: optional sign, "." thousands groups of three, "," decimals,
    // optional "€" and blanks around it ("1.234,56", "-0,5", "1234,56"). Nothing else.
    static std::optional<Currency> parse(const QString& text);
    // Spanish number text taken apart: sign, whole digits (grouping removed) and decimal digits.
    // The rules of parse(); nothing is converted yet.
    struct SpanishDigits {
        bool negative = false;
        QString whole;
        QString fraction;
    };
    static std::optional<SpanishDigits> splitSpanish(const QString& text);
    // As parse(), raising error 13 for text that is not an amount.
    static Currency fromText(const QString& text);
    // Invariant decimal text with a point ("1234.5", "-0.25"), as written in files and SQL.
    static std::optional<Currency> parseInvariant(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / Scale; }
    QString toInvariantString() const;  // "1234.56", at least one decimal digit only when needed

    Currency abs() const;
    bool isZero() const { return m_raw == 0; }
    bool isNegative() const { return m_raw < 0; }
    // Rounds to the given decimals, halves away from zero (display rounding).
    Currency rounded(int decimals) const;
    // Rounds to the given decimals, halves to even (Visual Basic's Round).
    Currency roundedEven(int decimals) const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    Currency operator*(qint64 factor) const;
    // The sum held at ±(2^63 - 1) ten-thousandths instead of overflowing, for totals and running
    // balances over many amounts, which must never end the program.
    Currency plusSaturated(Currency other) const;
    // Product with a factor (currency conversion), rounded to four decimals, halves to even.
    Currency multipliedBy(double factor) const;

    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    static Currency fromDoubleCareful(double value);
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
