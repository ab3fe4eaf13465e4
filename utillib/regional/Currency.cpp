/*
 * Fixed-point currency held in m_raw as a signed 64-bit count of ten-thousandths, with Spanish
 * text parsing, rounding and checked arithmetic. Operations that would leave the range throw
 * VbError Overflow through overflow(). plusSaturated clamps instead, and the parse functions
 * return nullopt. parse goes through splitSpanish, parseInvariant maps a "." decimal point onto
 * the Spanish form, and fromText turns a failed parse into a type mismatch.
 */
#include "Currency.h"

#include "VbError.h"

#include <cmath>
#include <limits>

namespace {
[[noreturn]] void overflow() { throw VbError(ErrNum::Overflow); }

// Called only with 0 to 4, so it cannot overflow.
qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Rounds a count of ten-thousandths to a multiple of 10^(4-decimals).
qint64 roundRaw(qint64 raw, int decimals, bool halfEven) {
    if (decimals >= 4) return raw;
    if (decimals < 0) decimals = 0;
    const qint64 unit = pow10(4 - decimals);
    // With decimals 2 (unit 100), raw 12250 gives q 122 and r 50, an exact half. Half-up makes
    // 12300; half-even keeps 12200. Raw -12350 rounds away from zero to -12400.
    qint64 q = raw / unit;
    qint64 r = raw % unit;  // same sign as raw
    const qint64 twice = 2 * (r < 0 ? -r : r);
    const int dir = raw < 0 ? -1 : 1;
    if (twice > unit || (twice == unit && (!halfEven || (q % 2 != 0)))) q += dir;
    qint64 r2;
    if (__builtin_mul_overflow(q, unit, &r2)) overflow();  // rounded up past the type's limit
    return r2;
}
}  // namespace

Currency Currency::fromUnits(qint64 units) {
    qint64 r;
    if (__builtin_mul_overflow(units, Scale, &r)) overflow();
    return fromRaw(r);
}

Currency Currency::fromDoubleCareful(double value) {
    // NaN and infinities throw Overflow, as does a scaled value at or past the signed 64-bit
    // limits.
    if (!std::isfinite(value)) overflow();
    const long double scaled = static_cast<long double>(value) * Scale;
    if (scaled >= 9.2233720368547758e18L || scaled <= -9.2233720368547758e18L) overflow();
    // The product of a double with 10000 is not exact: look at it through 15 significant digits,
    // as the runtime does, before deciding a half.
    const long double fl = std::floor(scaled);
    long double frac = scaled - fl;
    // The fraction is rounded to nine decimals so that 3.4999999999 counts as 3.5. Halves then go
    // to the even neighbour: 3.5 becomes 4, and 2.5 stays 2.
    frac = std::round(frac * 1e9L) / 1e9L;
    qint64 base = static_cast<qint64>(fl);
    if (frac > 0.5L || (frac == 0.5L && (base % 2 != 0))) ++base;
    return fromRaw(base);
}

std::optional<Currency::SpanishDigits> Currency::splitSpanish(const QString& input) {
    QString t = input.trimmed();
    // A euro sign is dropped at the end or the start, and again right after a sign, so "-€
    // 1.234,5" and "1.234,5 €" both parse.
    if (t.endsWith(QChar(0x20AC))) t.chop(1);
    else if (t.startsWith(QChar(0x20AC))) t.remove(0, 1);
    t = t.trimmed();
    SpanishDigits d;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        d.negative = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
        t = t.trimmed();
        if (t.startsWith(QChar(0x20AC))) t = t.mid(1).trimmed();
    }
    if (t.isEmpty()) return std::nullopt;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    // A second comma makes the text invalid.
    if (comma >= 0 && t.indexOf(QLatin1Char(','), comma + 1) >= 0) return std::nullopt;
    d.whole = comma >= 0 ? t.left(comma) : t;
    d.fraction = comma >= 0 ? t.mid(comma + 1) : QString();
    // Either side of the comma may be empty, as in ",5" or "12,", but not both.
    if (d.whole.isEmpty() && d.fraction.isEmpty()) return std::nullopt;
    // In thousands groups the first group has one to three digits and each later group exactly
    // three: "1.234.567" passes, while "12.34" and ".123" fail.
    if (d.whole.contains(QLatin1Char('.'))) {
        const QStringList groups = d.whole.split(QLatin1Char('.'));
        if (groups.first().isEmpty() || groups.first().size() > 3) return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
        d.whole = groups.join(QString());
    }
    // Only ASCII digits may remain, so a blank inside the number is refused.
    for (QChar c : d.whole + d.fraction)
        if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
    return d;
}

std::optional<Currency> Currency::parse(const QString& input) {
    const auto digits = splitSpanish(input);
    if (!digits) return std::nullopt;
    const bool negative = digits->negative;
    const QString& whole = digits->whole;
    const QString& frac = digits->fraction;
    qint64 units = 0;
    for (QChar c : whole) {
        // A whole part too large for the type fails the parse instead of throwing.
        if (__builtin_mul_overflow(units, qint64(10), &units) || __builtin_add_overflow(units, qint64(c.unicode() - '0'), &units))
            return std::nullopt;
    }
    qint64 raw;
    if (__builtin_mul_overflow(units, Scale, &raw)) return std::nullopt;
    qint64 fracRaw = 0;
    // The first four decimals, padded with zeros: ",5" gives 5000.
    for (int i = 0; i < 4; ++i) fracRaw = fracRaw * 10 + (i < frac.size() ? frac.at(i).unicode() - '0' : 0);
    if (frac.size() > 4) {
        // More than four decimals: round the rest, halves to even.
        const QString rest = frac.mid(4);
        const int first = rest.at(0).unicode() - '0';
        bool beyond = false;
        for (qsizetype i = 1; i < rest.size(); ++i) beyond = beyond || rest.at(i) != QLatin1Char('0');
        // ",12345" gives 1234 with rest "5", nothing beyond it, and 1234 is even, so it stays
        // 1234. ",12355" gives 1235, which is odd, so it becomes 1236.
        if (first > 5 || (first == 5 && (beyond || (fracRaw % 2 != 0)))) ++fracRaw;
    }
    if (__builtin_add_overflow(raw, fracRaw, &raw)) return std::nullopt;
    return fromRaw(negative ? -raw : raw);
}

Currency Currency::fromText(const QString& text) {
    if (auto c = parse(text)) return *c;
    throw VbError(ErrNum::TypeMismatch);
}

std::optional<Currency> Currency::parseInvariant(const QString& input) {
    QString t = input.trimmed();
    // Commas are refused, so only "." marks decimals. "1234.5" becomes "1234,5" for parse, "1.234"
    // means one and a fraction, and "1.234.5" fails.
    if (t.contains(QLatin1Char(','))) return std::nullopt;
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.count(QLatin1Char(',')) > 1) return std::nullopt;
    return parse(t);
}

QString Currency::toInvariantString() const {
    const bool neg = m_raw < 0;
    // The magnitude is taken unsigned, so even the most negative raw value prints.
    const quint64 a = neg ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    QString s = QString::number(a / Scale);
    quint64 f = a % Scale;
    if (f != 0) {
        // Four digits padded with zeros on the left, then trailing zeros removed: f 500 gives
        // "0500", then "05", so 1.05 shows as "1.05".
        QString fs = QString::number(f).rightJustified(4, QLatin1Char('0'));
        while (fs.endsWith(QLatin1Char('0'))) fs.chop(1);
        s += QLatin1Char('.') + fs;
    }
    return neg ? QLatin1Char('-') + s : s;
}

// Goes through unary minus, so the most negative value throws Overflow.
Currency Currency::abs() const { return m_raw < 0 ? -*this : *this; }

Currency Currency::rounded(int decimals) const { return fromRaw(roundRaw(m_raw, decimals, false)); }
Currency Currency::roundedEven(int decimals) const { return fromRaw(roundRaw(m_raw, decimals, true)); }

Currency Currency::operator-() const {
    // The most negative raw value has no positive counterpart.
    if (m_raw == std::numeric_limits<qint64>::min()) overflow();
    return fromRaw(-m_raw);
}

Currency Currency::operator+(Currency other) const {
    qint64 r;
    if (__builtin_add_overflow(m_raw, other.m_raw, &r)) overflow();
    return fromRaw(r);
}

Currency Currency::operator-(Currency other) const {
    qint64 r;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &r)) overflow();
    return fromRaw(r);
}

Currency Currency::plusSaturated(Currency other) const {
    qint64 r;
    if (__builtin_add_overflow(m_raw, other.m_raw, &r))
        // Held symmetrically, so that the result can still be negated and shown.
        return fromRaw(other.m_raw > 0 ? std::numeric_limits<qint64>::max() : -std::numeric_limits<qint64>::max());
    return fromRaw(r);
}

Currency Currency::operator*(qint64 factor) const {
    qint64 r;
    if (__builtin_mul_overflow(m_raw, factor, &r)) overflow();
    return fromRaw(r);
}

// The product is computed in double and converted back by fromDouble, so digits beyond a double's
// precision are lost.
Currency Currency::multipliedBy(double factor) const { return fromDouble(toDouble() * factor); }
