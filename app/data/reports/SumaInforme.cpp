#include "SumaInforme.h"

#include "ReportData.h"

#include <limits>

namespace {
// Held symmetrically, so that the limit itself can be negated and shown.
constexpr qint64 kLimite = std::numeric_limits<qint64>::max();
}  // namespace

std::optional<Currency> SumaInforme::Valor() const {
    if (m_suma > kLimite || m_suma < -kLimite) return std::nullopt;
    return Currency::fromRaw(qint64(m_suma));
}

QString SumaInforme::Texto(const QString& formato) const {
    const auto texto = [&](Currency c) { return ReportData::Format(QVariant::fromValue(c), FieldType::Money, formato); };
    if (const auto valor = Valor()) return texto(*valor);
    if (m_suma > 0) return QStringLiteral("más de ") + texto(Currency::fromRaw(kLimite));
    return QStringLiteral("menos de ") + texto(Currency::fromRaw(-kLimite));
}
