#include "Cadencia.h"

#include "Regional.h"

#include <algorithm>
#include <cmath>

namespace Cadencia {

const QStringList& Nombres() {
    static const QStringList nombres = {QStringLiteral("Diaria"),    QStringLiteral("Semanal"),   QStringLiteral("Quincenal"),
                                        QStringLiteral("Mensual"),   QStringLiteral("Bimensual"), QStringLiteral("Trimestral"),
                                        QStringLiteral("Semestral"), QStringLiteral("Anual")};
    return nombres;
}

QDate FechaDePago(const QDate& primera, int periodicidad, int i) {
    if (!primera.isValid() || i < 0) return {};
    QDate fecha;
    switch (periodicidad) {
        case Diaria:
            fecha = primera.addDays(i);
            break;
        case Semanal:
            fecha = primera.addDays(7LL * i);
            break;
        case Quincenal:
            fecha = primera.addDays(15LL * i);
            break;
        // QDate::addMonths and addYears keep the day or take the last day of a shorter month.
        case Mensual:
            fecha = primera.addMonths(i);
            break;
        case Bimensual:
            fecha = primera.addMonths(2 * i);
            break;
        case Trimestral:
            fecha = primera.addMonths(3 * i);
            break;
        case Semestral:
            fecha = primera.addMonths(6 * i);
            break;
        case Anual:
            fecha = primera.addYears(i);
            break;
        default:
            return {};
    }
    // The last day a stored date holds.
    if (!fecha.isValid() || fecha > QDate(9999, 12, 31)) return {};
    return fecha;
}

namespace {
// The step of one payment in the cadence's unit.
int Paso(int periodicidad) {
    static const int pasos[kNumPeriodicidades] = {1, 7, 15, 1, 2, 3, 6, 12};
    return periodicidad >= 0 && periodicidad < kNumPeriodicidades ? pasos[periodicidad] : 0;
}
bool EnDias(int periodicidad) { return periodicidad <= Quincenal; }

// The most payments the calendar leaves room for after `primera`.
qint64 PagosHasta9999(int periodicidad, const QDate& primera) {
    const QDate ultimo(9999, 12, 31);
    // Adding months keeps the day or takes the month's last day: every month up to December 9999 holds a payment.
    const qint64 unidades =
        EnDias(periodicidad) ? primera.daysTo(ultimo) : qint64(ultimo.year() - primera.year()) * 12 + (ultimo.month() - primera.month());
    return unidades < 0 ? 0 : unidades / Paso(periodicidad) + 1;
}

// The most payments the ordinal and the step offset leave room for.
int PagosPorOrdinal(int periodicidad) {
    const int multiplicador = periodicidad == Anual ? 1 : Paso(periodicidad);
    return std::min(kMaximoOrdinal, kMaximoOrdinal / multiplicador + 1);
}
}  // namespace

int MaximoPagos(int periodicidad, const QDate& primera) {
    if (!Paso(periodicidad) || !primera.isValid() || primera > QDate(9999, 12, 31)) return 0;
    return int(std::min<qint64>(PagosPorOrdinal(periodicidad), PagosHasta9999(periodicidad, primera)));
}

std::optional<int> NumeroDePagos(const QString& texto, int maximo) {
    const std::optional<double> n = Regional::parseNumber(texto);
    if (!n || !std::isfinite(*n) || *n != std::floor(*n) || *n < 1 || *n > maximo) return std::nullopt;
    return int(*n);
}

QString TextoPagos(int periodicidad, const QDate& primera) {
    const int maximo = MaximoPagos(periodicidad, primera);
    QString texto = QStringLiteral("El Nº de pagos tiene que ser un número entero entre 1 y ") + Regional::formatNumber(double(maximo), 0) +
                    QStringLiteral(" con la periodicidad ") + Nombres().value(periodicidad);
    if (maximo < PagosPorOrdinal(periodicidad))
        texto += QStringLiteral(" desde el ") + Regional::formatDate(primera) +
                 QStringLiteral(": ningún pago puede caer después del 31/12/9999");
    return texto + QLatin1Char('.');
}

}  // namespace Cadencia
