#include "Cadencia.h"

#include "Regional.h"

#include <cmath>

namespace Cadencia {

const QStringList& Nombres() {
    static const QStringList nombres = {QStringLiteral("Diaria"),     QStringLiteral("Semanal"),    QStringLiteral("Quincenal"),
                                        QStringLiteral("Mensual"),    QStringLiteral("Bimensual"),  QStringLiteral("Trimestral"),
                                        QStringLiteral("Semestral"),  QStringLiteral("Anual")};
    return nombres;
}

QDate FechaDePago(const QDate& primera, int periodicidad, int i) {
    if (!primera.isValid() || i < 0) return {};
    QDate fecha;
    switch (periodicidad) {
    case Diaria: fecha = primera.addDays(i); break;
    case Semanal: fecha = primera.addDays(7LL * i); break;
    case Quincenal: fecha = primera.addDays(15LL * i); break;
    // QDate::addMonths and addYears keep the day or take the last day of a shorter month.
    case Mensual: fecha = primera.addMonths(i); break;
    case Bimensual: fecha = primera.addMonths(2 * i); break;
    case Trimestral: fecha = primera.addMonths(3 * i); break;
    case Semestral: fecha = primera.addMonths(6 * i); break;
    case Anual: fecha = primera.addYears(i); break;
    default: return {};
    }
    // The last day a stored date holds.
    if (!fecha.isValid() || fecha > QDate(9999, 12, 31)) return {};
    return fecha;
}

std::optional<int> NumeroDePagos(const QString& texto) {
    const std::optional<double> n = Regional::parseNumber(texto);
    if (!n || !std::isfinite(*n) || *n != std::floor(*n) || *n < 1 || *n > kMaximoPagos) return std::nullopt;
    return int(*n);
}

QString TextoPagos() {
    return QStringLiteral("El Nº de pagos tiene que ser un número entero entre 1 y ") + QString::number(kMaximoPagos);
}

}  // namespace Cadencia
