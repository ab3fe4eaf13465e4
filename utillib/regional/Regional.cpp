/*
 * Turns amounts, plain numbers, converted amounts and dates into Spanish text with fixed
 * separators and names, whatever the machine's locale. Each numeric source is first brought to a
 * Decimal (sign, whole digits, fraction digits) by its own rounding routine. formatWith then
 * renders it, either through a named format or through one parsed section of a runtime format
 * text. The Decimal source is a callback because the section, and so the decimals and percent
 * scaling, is chosen only after the format is read. Number parsing reuses Currency's Spanish
 * splitting, and dates go through a scanner that reads runs of repeated format letters.
 */
#include "Regional.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>
#include <cmath>

namespace Regional {

namespace {
// Indexed by month - 1 in monthName. The names are lowercase, as the runtime's "mmmm" prints them.
const QString kMonths[] = {QStringLiteral("enero"),   QStringLiteral("febrero"),   QStringLiteral("marzo"),
                           QStringLiteral("abril"),   QStringLiteral("mayo"),      QStringLiteral("junio"),
                           QStringLiteral("julio"),   QStringLiteral("agosto"),    QStringLiteral("septiembre"),
                           QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
const QString kMonthsShort[] = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("abr"),
                                QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
                                QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
// Monday first, so QDate::dayOfWeek() - 1 indexes it directly.
const QString kDays[] = {QStringLiteral("lunes"),   QStringLiteral("martes"), QStringLiteral("miércoles"), QStringLiteral("jueves"),
                         QStringLiteral("viernes"), QStringLiteral("sábado"), QStringLiteral("domingo")};
const QString kDaysShort[] = {QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mié"), QStringLiteral("jue"),
                              QStringLiteral("vie"), QStringLiteral("sáb"), QStringLiteral("dom")};

// A decimal number as sign, whole digits and fraction digits, rounded to `decimals` halves away
// from zero.
struct Decimal {
    bool negative = false;
    QString whole;  // no leading zeros; "" for zero
    QString frac;   // exactly `decimals` digits
};

// Rounded on the magnitude as an unsigned number, which holds the money type's limit and one
// unit more: a figure near the limit rounds up to one the type cannot hold and still shows as
// itself, and the formatting of every figure stays integer arithmetic.
Decimal decimalFromCurrency(Currency value, int decimals) {
    // Raw ten-thousandths per unit of the last kept decimal: 0 decimals keep whole units (10000),
    // 3 decimals keep thousandths (10).
    static const quint64 kUnidades[] = {10000, 1000, 100, 10};
    Decimal d;
    d.negative = value.raw() < 0;
    // Negating in unsigned arithmetic gives the most negative raw value its magnitude 2^63 without
    // signed overflow.
    quint64 a = d.negative ? quint64(0) - quint64(value.raw()) : quint64(value.raw());
    if (decimals < 4) {
        // Negative decimals are clamped to index 0 and round to whole units.
        const quint64 unidad = kUnidades[std::max(decimals, 0)];
        // Example: raw 12345 (1,2345) at 2 decimals has a unit of 100. 12345 / 100 = 123,
        // remainder 45, and 90 < 100 keeps 123, giving 12300, which prints "1,23".
        a = (a / unidad + (2 * (a % unidad) >= unidad ? 1 : 0)) * unidad;  // halves away from zero
    }
    const quint64 w = a / Currency::Scale;
    d.whole = w == 0 ? QString() : QString::number(w);
    const QString f = QString::number(a % Currency::Scale).rightJustified(4, QLatin1Char('0'));
    // The raw value has only four decimals, so more are padded with zeros.
    if (decimals <= 4) d.frac = f.left(std::max(decimals, 0));
    else d.frac = f + QString(decimals - 4, QLatin1Char('0'));
    // A figure that rounds to zero drops its sign, so -0,004 at 2 decimals prints "0,00", not
    // "-0,00".
    if (a == 0) d.negative = false;
    return d;
}

// Rounds the decimal digits `whole`.`frac` to `decimals` places, halves away from zero: the first
// digit dropped decides, as the digits are taken to be exact.
Decimal roundDigits(bool negative, const QString& whole, QString frac, int decimals) {
    Decimal d;
    // Padding to decimals + 1 digits makes frac.at(decimals) always exist. Missing digits count as
    // zeros, so a short fraction never rounds up.
    if (frac.size() < decimals + 1) frac += QString(decimals + 1 - frac.size(), QLatin1Char('0'));
    const bool up = frac.at(decimals) >= QLatin1Char('5');
    QString digits = whole + frac.left(decimals);
    // The carry runs from the last kept digit leftwards. With "9" and "995" at 2 decimals, the
    // digits "999" become "000", gain a leading "1" and split as "10" and "00".
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) digits.prepend(QLatin1Char('1'));
    }
    d.whole = digits.left(digits.size() - decimals);
    d.frac = digits.right(decimals);
    while (d.whole.startsWith(QLatin1Char('0'))) d.whole.remove(0, 1);
    // A sign survives only if some digit is non-zero.
    d.negative = negative && (!d.whole.isEmpty() || d.frac.contains(QRegularExpression(QStringLiteral("[1-9]"))));
    return d;
}

// Doubles are rounded on their decimal text, not in binary.
Decimal decimalFromDouble(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    // Fifteen significant digits, then round the decimal text half away from zero.
    QString s =
        QString::number(std::fabs(value), 'f', std::max(0, 15 - int(std::floor(std::log10(std::max(std::fabs(value), 1e-300)))) - 1));
    // An empty text is read as zero.
    if (s.isEmpty()) s = QStringLiteral("0");
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    return roundDigits(value < 0, dot >= 0 ? s.left(dot) : s, dot >= 0 ? s.mid(dot + 1) : QString(), decimals);
}

// The decimal digits of a whole number, most significant first ("0" for zero).
QString digitsOf(unsigned __int128 n) {
    if (n == 0) return QStringLiteral("0");
    QString out;
    while (n > 0) {
        out.prepend(QChar(u'0' + int(n % 10)));
        n /= 10;
    }
    return out;
}

// The product of two whole numbers written in decimal digits, in decimal digits.
QString multiplyDigits(const QString& a, const QString& b) {
    // Schoolbook multiplication: digit i of a times digit j of b lands in position i + j + 1. A
    // product of n and m digits never needs more than n + m digits, so the front cell needs no
    // carry out.
    QVector<int> product(a.size() + b.size(), 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j) product[i + j + 1] += (a[i].unicode() - '0') * (b[j].unicode() - '0');
    // The result may keep a leading zero ("12" × "3" gives "036"). roundDigits strips it later.
    for (qsizetype k = product.size() - 1; k > 0; --k) {
        product[k - 1] += product[k] / 10;
        product[k] %= 10;
    }
    QString out;
    for (int digit : product) out += QChar(u'0' + digit);
    return out;
}

// A factor as the digits of its shortest decimal form and the power of ten they are scaled by:
// 166.386 is 166386 × 10^-3.
struct Factor {
    bool negative = false;
    QString digits = QStringLiteral("0");
    int exponent = 0;
};

// Zero and non-finite factors leave digits "0", which makes every product zero.
Factor factorOf(double value) {
    Factor f;
    if (!std::isfinite(value) || value == 0) return f;
    // "1.66386e+02": one digit, the others after the point, and the power of ten.
    const QString e = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype mark = e.indexOf(QLatin1Char('e'));
    QString mantissa = e.left(mark);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    // 166.386 gives "1.66386e+02": 5 digits after the point, the digits "166386", and exponent 2 -
    // 5 = -3.
    const int fraction = point < 0 ? 0 : int(mantissa.size() - point - 1);
    mantissa.remove(QLatin1Char('.'));
    f.negative = value < 0;
    f.digits = mantissa;
    f.exponent = e.mid(mark + 1).toInt() - fraction;
    return f;
}

// Works exactly on decimal digits. Example: count 12345 (1,2345) times 166.386 gives the digits
// "02054035170" and scale 4 - (-3) = 7, so 205,4035170, which shows as "205,40" at 2 decimals.
Decimal decimalFromConverted(const Converted& value, int decimals, bool percent) {
    const Factor f = factorOf(value.factor);
    const bool negativeAmount = value.tenThousandths < 0;
    using Magnitude = unsigned __int128;
    // Unsigned negation again, here so the 128-bit minimum has a magnitude.
    const Magnitude magnitude = negativeAmount ? Magnitude(0) - Magnitude(value.tenThousandths) : Magnitude(value.tenThousandths);
    // The product's digits with `scale` of them after the point.
    QString digits = multiplyDigits(digitsOf(magnitude), f.digits);
    // Percent moves the point two places right instead of multiplying.
    int scale = 4 - f.exponent - (percent ? 2 : 0);
    // A large factor exponent leaves a negative scale. For 1e6 the digits are "1" with exponent 6,
    // so two zeros are appended and nothing lies after the point.
    if (scale < 0) {
        digits += QString(-scale, QLatin1Char('0'));
        scale = 0;
    }
    // Leading zeros ensure at least one digit lies before the point for left() to take.
    if (digits.size() <= scale) digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
    // The result is negative when exactly one of amount and factor is.
    return roundDigits(negativeAmount != f.negative, digits.left(digits.size() - scale), digits.right(scale), decimals);
}

// A separator goes before each digit whose remaining count is a multiple of three: "1234567"
// becomes "1.234.567".
QString group(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += thousandsSeparator();
        out += digits[i];
    }
    return out;
}

// An empty whole part shows as "0". The minus sign goes before the grouped digits, and no
// separator is written when there are no decimals.
QString plainNumber(const Decimal& d, bool grouping) {
    QString w = d.whole.isEmpty() ? QStringLiteral("0") : d.whole;
    if (grouping) w = group(w);
    QString s = d.negative ? QLatin1Char('-') + w : w;
    if (!d.frac.isEmpty()) s += decimalSeparator() + d.frac;
    return s;
}

// Splits a format text at ";" outside quotes and escapes.
QStringList sections(const QString& fmt) {
    // An escape is copied with its backslash, so parseSection still sees it as a literal.
    // "#,##0;(#,##0);\"cero\"" gives three sections.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < fmt.size()) {
            cur += c;
            cur += fmt[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// The layout of a single format section: literals around one run of digit placeholders.
struct Section {
    QString prefix, suffix;
    int minWhole = 0;      // count of "0" before the point
    int requiredFrac = 0;  // count of "0" after the point
    int optionalFrac = 0;  // count of "#" after the point
    bool grouping = false;
    bool percent = false;
    bool hasDigits = false;
};

// Only the first run of placeholders counts. A "." starts it only if a placeholder follows
// (".00"), and "," or "." continue it. Once it ends, everything goes into suffix, including later
// placeholders. A "," after the point is dropped, and "%" sets percent only when written bare, not
// quoted or escaped.
Section parseSection(const QString& s) {
    Section sec;
    bool inDigits = false, afterPoint = false, done = false;
    QString* literal = &sec.prefix;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (!done &&
            (placeholder || (inDigits && (c == QLatin1Char(',') || c == QLatin1Char('.'))) ||
             (!inDigits && c == QLatin1Char('.') && i + 1 < s.size() && (s[i + 1] == QLatin1Char('0') || s[i + 1] == QLatin1Char('#'))))) {
            inDigits = true;
            sec.hasDigits = true;
            if (c == QLatin1Char('.')) afterPoint = true;
            else if (c == QLatin1Char(',')) {
                if (!afterPoint) sec.grouping = true;
            } else if (afterPoint) {
                if (c == QLatin1Char('0')) ++sec.requiredFrac;
                else ++sec.optionalFrac;
            } else if (c == QLatin1Char('0')) ++sec.minWhole;
            continue;
        }
        if (inDigits) {
            done = true;
            inDigits = false;
            literal = &sec.suffix;
        }
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            *literal += s[++i];
            continue;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            *literal += s.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? s.size() : end;
            continue;
        }
        if (c == QLatin1Char('%')) sec.percent = true;
        *literal += c;
    }
    // The minus sign and the literals of a section without placeholders.
    return sec;
}

QString renderSection(const Section& sec, const Decimal& d) {
    // A section without placeholders prints only its literals, such as the "cero" of a zero
    // section.
    if (!sec.hasDigits) return sec.prefix + sec.suffix;
    QString whole = d.whole;
    // The whole part is padded to minWhole: zero prints "0" under "#,##0" and nothing under
    // "#,###".
    if (whole.size() < sec.minWhole) whole = QString(sec.minWhole - whole.size(), QLatin1Char('0')) + whole;
    if (sec.grouping) whole = group(whole);
    QString frac = d.frac;
    while (frac.size() > sec.requiredFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    QString out = whole;
    // The separator depends on the format, not on the figure: 3 under "0.##" prints "3,".
    if (sec.requiredFrac + sec.optionalFrac > 0) out += decimalSeparator() + frac;
    return sec.prefix + out + sec.suffix;
}

template <typename ToDecimal>
QString formatWith(bool negative, bool zero, const QString& formatText, ToDecimal toDecimal) {
    // Named formats match case-insensitively after trimming, while custom sections use the
    // untouched text so their literals keep their case.
    const QString f = formatText.trimmed().toLower();
    if (f == QLatin1String("currency")) {
        Decimal d = toDecimal(currencyDecimals, false);
        return plainNumber(d, true) + QLatin1Char(' ') + currencySymbol();
    }
    if (f == QLatin1String("standard")) return plainNumber(toDecimal(2, false), true);
    if (f == QLatin1String("fixed")) return plainNumber(toDecimal(2, false), false);
    if (f == QLatin1String("percent")) return plainNumber(toDecimal(2, true), false) + QStringLiteral("%");
    // Ten decimals, then trailing zeros dropped. An all-zero fraction leaves no separator.
    if (f.isEmpty() || f == QLatin1String("general number")) {
        Decimal d = toDecimal(10, false);
        while (d.frac.endsWith(QLatin1Char('0'))) d.frac.chop(1);
        return plainNumber(d, false);
    }
    const QStringList secs = sections(formatText);
    int index = 0;
    // The second section serves negatives and the third zeros when present and non-empty. The
    // choice follows the unrounded value, so -0,001 under "0.00;(0.00)" prints "(0,00)".
    if (negative && secs.size() > 1 && !secs[1].isEmpty()) index = 1;
    else if (zero && secs.size() > 2 && !secs[2].isEmpty()) index = 2;
    const Section sec = parseSection(secs[index]);
    Decimal d = toDecimal(sec.requiredFrac + sec.optionalFrac, sec.percent);
    // Only the first section gets a minus sign. The other sections show the sign through their own
    // literals.
    const bool minus = d.negative && index == 0;
    d.negative = false;
    QString out = renderSection(sec, d);
    return minus ? QLatin1Char('-') + out : out;
}
}  // namespace

// Fixed symbol and separators, never read from QLocale, so output is the same on any machine.
QString currencySymbol() { return QString(QChar(0x20AC)); }
QString decimalSeparator() { return QStringLiteral(","); }
QString thousandsSeparator() { return QStringLiteral("."); }

// Example: raw -12345650 keeps 123457 hundreds and prints "-1.234,57 €".
QString formatCurrency(Currency value) { return format(value, QStringLiteral("Currency")); }

QString formatNumber(Currency value, int decimals, bool grouping) { return plainNumber(decimalFromCurrency(value, decimals), grouping); }

QString formatNumber(double value, int decimals, bool grouping) { return plainNumber(decimalFromDouble(value, decimals), grouping); }

QString format(Currency value, const QString& formatText) {
    return formatWith(value.isNegative(), value.isZero(), formatText, [&](int decimals, bool percent) {
        // A percent goes through a double scaled by 100. Other decimals round exactly on the
        // integer.
        if (percent) return decimalFromDouble(value.toDouble() * 100, decimals);
        return decimalFromCurrency(value, decimals);
    });
}

QString format(double value, const QString& formatText) {
    return formatWith(value < 0, value == 0, formatText,
                      [&](int decimals, bool percent) { return decimalFromDouble(percent ? value * 100 : value, decimals); });
}

QString format(const Converted& value, const QString& formatText) {
    // A non-finite factor counts as zero, matching the zero product factorOf gives it.
    const bool zero = value.tenThousandths == 0 || value.factor == 0 || !std::isfinite(value.factor);
    const bool negative = !zero && ((value.tenThousandths < 0) != (value.factor < 0));
    return formatWith(negative, zero, formatText,
                      [&](int decimals, bool percent) { return decimalFromConverted(value, decimals, percent); });
}

// Every section is checked, since formatWith may pick any of them.
bool fixedDecimals(const QString& formatText) {
    // The same choices as formatWith.
    const QString f = formatText.trimmed().toLower();
    if (f == QLatin1String("currency") || f == QLatin1String("standard") || f == QLatin1String("fixed")) return true;
    if (f == QLatin1String("percent") || f.isEmpty() || f == QLatin1String("general number")) return false;
    for (const QString& s : sections(formatText)) {
        const Section sec = parseSection(s);
        if (sec.percent || sec.optionalFrac > 0) return false;
    }
    return true;
}

std::optional<Currency> parseCurrency(const QString& text) { return Currency::parse(text); }

std::optional<double> parseNumber(const QString& text) {
    const auto d = Currency::splitSpanish(text);
    if (!d) return std::nullopt;
    bool ok = false;
    const double v = QString((d->whole.isEmpty() ? QStringLiteral("0") : d->whole) + QLatin1Char('.') +
                             (d->fraction.isEmpty() ? QStringLiteral("0") : d->fraction))
                         .toDouble(&ok);
    if (!ok) return std::nullopt;
    return d->negative ? -v : v;
}

bool isNumeric(const QString& text) { return parseNumber(text).has_value(); }

// "mm" here is the month, since no hour comes before it.
QString formatDate(const QDate& date) { return formatDate(date, QStringLiteral("dd/mm/yyyy")); }

// Midnight, so any time tokens print zeros.
QString formatDate(const QDate& date, const QString& formatText) { return formatDate(QDateTime(date, QTime(0, 0)), formatText); }

// Reads runs of one letter, case-insensitively, and chooses the token by letter and run length. An
// "m" or "mm" right after an hour, with only ":" or blanks between, means minutes: "hh:mm" gives
// minutes and "dd/mm" gives the month. An unclosed quote takes the rest of the text.
QString formatDate(const QDateTime& value, const QString& f) {
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c) ++run;
        if (c == QLatin1Char('\\') && i + 1 < f.size()) {
            out += f[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype end = f.indexOf(QLatin1Char('"'), i + 1);
            out += f.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('d')) {
            if (run == 1) out += QString::number(date.day());
            else if (run == 2) out += QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
            else if (run == 3) out += dayName(date.dayOfWeek(), true);
            else if (run == 4) out += dayName(date.dayOfWeek());
            else if (run == 5) out += formatDate(date);
            else out += longDate(date);
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : QString::number(time.minute()).rightJustified(2, QLatin1Char('0'));
            } else if (run == 1) out += QString::number(date.month());
            else if (run == 2) out += QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
            else if (run == 3) out += monthName(date.month(), true);
            else out += monthName(date.month());
            lastWasHour = false;
        } else if (c == QLatin1Char('y')) {
            // One or two "y" give the two-digit year; three or more give the year padded to four
            // digits.
            if (run <= 2) out += QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
            else out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            out += run == 1 ? QString::number(time.hour()) : QString::number(time.hour()).rightJustified(2, QLatin1Char('0'));
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            out += run == 1 ? QString::number(time.minute()) : QString::number(time.minute()).rightJustified(2, QLatin1Char('0'));
        } else if (c == QLatin1Char('s')) {
            out += run == 1 ? QString::number(time.second()) : QString::number(time.second()).rightJustified(2, QLatin1Char('0'));
        } else {
            if (c != QLatin1Char(':') && c != QLatin1Char(' ')) lastWasHour = false;
            // Other characters are copied as written, their whole run at once.
            out += QString(run, f[i]);
        }
        i += run;
    }
    return out;
}

// The hour is not padded: 9:05:03.
QString longTime(const QTime& time) {
    return QString::number(time.hour()) + QLatin1Char(':') + QString::number(time.minute()).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char(':') + QString::number(time.second()).rightJustified(2, QLatin1Char('0'));
}

QString longDate(const QDate& date) {
    return dayName(date.dayOfWeek()) + QStringLiteral(", ") + QString::number(date.day()).rightJustified(2, QLatin1Char('0')) +
           QStringLiteral(" de ") + monthName(date.month()) + QStringLiteral(" de ") + QString::number(date.year());
}

// The time is always shown, even at midnight.
QString generalDate(const QDateTime& value) { return formatDate(value.date()) + QLatin1Char(' ') + longTime(value.time()); }

// 29 gives 2029 and 30 gives 1930. It is applied only to years of one or two digits.
int expandYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

std::optional<QDate> parseDate(const QString& text) {
    // Each separator is matched on its own, so mixed ones such as "1/2-2024" are accepted. A
    // three-digit year is taken as written.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{1,4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int d = m.captured(1).toInt(), mo = m.captured(2).toInt();
    int y = m.captured(3).toInt();
    if (m.captured(3).size() <= 2) y = expandYear(y);
    const QDate date(y, mo, d);
    // Impossible dates such as 31/02/2024 are refused through QDate::isValid.
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString monthName(int month, bool abbreviated) {
    // Out-of-range values give an empty string; so does dayName's.
    if (month < 1 || month > 12) return QString();
    return abbreviated ? kMonthsShort[month - 1] : kMonths[month - 1];
}

QString dayName(int isoDayOfWeek, bool abbreviated) {
    if (isoDayOfWeek < 1 || isoDayOfWeek > 7) return QString();
    return abbreviated ? kDaysShort[isoDayOfWeek - 1] : kDays[isoDayOfWeek - 1];
}

// Fixed answers for the listed item numbers, and an empty string for any other. Item 25 follows
// currencyDecimals.
QString localeInfo(int item) {
    switch (item) {
        case 20:
            return currencySymbol();  // currency symbol
        case 27:
            return QStringLiteral("3");  // symbol after the amount, with a blank
        case 28:
            return QStringLiteral("8");  // -1,1 €
        case 22:
            return decimalSeparator();  // currency decimal separator
        case 25:
            return QString::number(currencyDecimals);
        case 23:
            return thousandsSeparator();  // currency thousands separator
        case 24:
            return QStringLiteral("3;0");  // currency grouping
        case 14:
            return decimalSeparator();
        case 17:
            return QStringLiteral("2");
        case 15:
            return thousandsSeparator();
        case 16:
            return QStringLiteral("3;0");
        case 81:
            return QStringLiteral("-");
        case 4112:
            return QStringLiteral("1");  // -1,1
        case 18:
            return QStringLiteral("1");  // leading zero
        case 12:
            return QStringLiteral(";");  // list separator
        case 13:
            return QStringLiteral("0");  // metric
        case 29:
            return QStringLiteral("/");  // date separator
        case 30:
            return QStringLiteral(":");  // time separator
        case 31:
            return QStringLiteral("dd/MM/yyyy");  // short date
        case 32:
            return QStringLiteral("dddd, dd' de 'MMMM' de 'yyyy");
        case 4099:
            return QStringLiteral("H:mm:ss");  // time format
        case 2:
            return QStringLiteral("español (España)");
        case 7:
            return QStringLiteral("España");
        default:
            return QString();
    }
}

}  // namespace Regional
