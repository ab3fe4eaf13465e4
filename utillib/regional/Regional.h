#pragma once
// Spain's regional conventions, fixed and independent of the machine's locale: the one place that
// turns amounts, numbers and dates into text and back. It also renders the numeric and date format
// texts of the Visual Basic runtime ("#,##0.00", "\A\B", "dd/mm/yyyy", "mmmm", "Currency"...), which
// the program's formats are written in.

#include "Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Regional {

QString currencySymbol();      // "€"
QString decimalSeparator();    // ","
QString thousandsSeparator();  // "."
constexpr int currencyDecimals = 2;

// "1.234,56 €", "-1.234,56 €" (halves rounded away from zero).
QString formatCurrency(Currency value);
// "1.234,56" with the given decimals; grouping from four digits.
QString formatNumber(Currency value, int decimals, bool grouping = true);
QString formatNumber(double value, int decimals, bool grouping = true);

// A numeric format text of the runtime (sections separated by ";", "0", "#", ",", ".", "\x",
// "quoted" literals, and the named formats "Currency", "Standard", "Fixed", "General Number",
// "Percent").
QString format(Currency value, const QString& formatText);
QString format(double value, const QString& formatText);

// An amount in another currency: a count of ten-thousandths of the main currency (one amount, or
// a sum that may pass the money type) times a conversion factor. It is never worked out in
// floating point: its text is the exact product, rounded once, halves away from zero, to the
// decimals the format shows. The factor counts as the shortest decimal that reads back as it, so
// a factor typed "166,386" multiplies by 166.386 exactly.
// Aligned as its double, not as its 128-bit count: 24 bytes that a QVariant holds in place, so
// that a long report's column of conversions takes no allocation a value.
struct __attribute__((packed, aligned(8))) Converted {
    __int128 tenThousandths = 0;
    double factor = 1.0;
};
static_assert(sizeof(Converted) == 24 && alignof(Converted) == 8);
QString format(const Converted& value, const QString& formatText);

// Whether a numeric format prints every figure with the same number of decimals, whatever its
// value: no optional decimals ("#" after the point), no percent, not the general number. In such a
// format a figure of larger magnitude never prints fewer digits than a smaller one of the same
// sign, nor loses a minus sign the smaller one shows, so the widest figures of a column are its
// largest, its most negative and a zero.
bool fixedDecimals(const QString& formatText);

// Amount text in Spanish (see Currency::parse).
std::optional<Currency> parseCurrency(const QString& text);
// Any number in Spanish notation ("1.234,5", "-3", "166,386"); blanks around are allowed.
std::optional<double> parseNumber(const QString& text);
bool isNumeric(const QString& text);

// Dates: short form dd/MM/yyyy.
QString formatDate(const QDate& date);
// Date format text of the runtime: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss, "/" and ":",
// "\x" and quoted literals; "ddddd" short date, "dddddd" long date.
QString formatDate(const QDateTime& value, const QString& formatText);
QString formatDate(const QDate& date, const QString& formatText);
// The general date form: short date, then the long time "H:mm:ss".
QString generalDate(const QDateTime& value);
QString longTime(const QTime& time);
QString longDate(const QDate& date);  // "lunes, 14 de diciembre de 2026"
// Day-first date text: d/m/yyyy, d/m/yy (00-29 → 2000s, 30-99 → 1900s), with "/", "-" or ".".
std::optional<QDate> parseDate(const QString& text);
// Century window of two-digit years.
int expandYear(int twoDigitYear);

QString monthName(int month, bool abbreviated = false);       // 1..12: "enero"
QString dayName(int isoDayOfWeek, bool abbreviated = false);  // 1 = lunes .. 7 = domingo

// Answers a locale item number of the window system (currency symbol 20, decimals 25, ...).
QString localeInfo(int item);

}  // namespace Regional
