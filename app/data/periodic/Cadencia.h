#pragma once
// Cadencia: the dates of a series of periodic payments. Eight periodicities, from daily to yearly,
// in the order the dialogs list them; every payment is counted from the first date, never from
// the payment before it, so a series that starts on the 31st takes each month's last day where
// the month is shorter and comes back to the 31st where it is not. Also the number of payments a
// series may hold, read from the text the user typed.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace Cadencia {

// Positions in the cadence list.
enum Periodicidad : int { Diaria = 0, Semanal, Quincenal, Mensual, Bimensual, Trimestral, Semestral, Anual };
constexpr int kNumPeriodicidades = 8;
// The list's entry chosen when a dialog opens.
constexpr int kPorDefecto = Mensual;

// The entries of the cadence list, position by position: "Diaria" ... "Anual".
const QStringList& Nombres();

// The date of payment `i` (0 for the first) of a series starting on `primera`. Days are calendar
// days ("Quincenal" is fifteen days, not half a month); months and years keep the first date's
// day of the month, or the target month's last day where it has fewer. An invalid date when the
// payment would fall after 31 December 9999, or for an unknown periodicity.
QDate FechaDePago(const QDate& primera, int periodicidad, int i);

// The most payments a series starting on `primera` may hold at `periodicidad`: the ordinal of its
// last payment and that payment's step from the first (7 × i weekly, 3 × i quarterly...) stay
// within kMaximoOrdinal, and its date no later than 31 December 9999. So 32.767 daily or monthly
// payments, 4.682 weekly, 2.185 fortnightly, 16.384 every two months, 10.923 quarterly, 5.462
// half-yearly, and a yearly series up to the year 9999. 0 for an unknown periodicity or no date.
constexpr int kMaximoOrdinal = 32767;
int MaximoPagos(int periodicidad, const QDate& primera);
// The number of payments typed in a dialog's count box (Spanish notation): a whole number from 1
// to `maximo`; anything else gives no value.
std::optional<int> NumeroDePagos(const QString& texto, int maximo);
// What refuses any other count: "El Nº de pagos tiene que ser un número entero entre 1 y 4.682
// con la periodicidad Semanal.", with the first date where that date is what bounds the series.
QString TextoPagos(int periodicidad, const QDate& primera);

}  // namespace Cadencia
