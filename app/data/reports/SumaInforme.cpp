#include "SumaInforme.h"

#include "ReportData.h"

#include <limits>

namespace {
// The limit a sum beyond the money type is said to pass, the same on both sides so that it reads
// alike ("más de 922.337.203.685.477,58 €", "menos de -922.337.203.685.477,58 €").
constexpr qint64 kLimite = std::numeric_limits<qint64>::max();
}  // namespace

std::optional<Currency> SumaInforme::Valor() const {
    // Every value of the money type, its lowest one included, is a figure of its own.
    if (m_suma > std::numeric_limits<qint64>::max() || m_suma < std::numeric_limits<qint64>::min()) return std::nullopt;
    return Currency::fromRaw(qint64(m_suma));
}

QString SumaInforme::Texto(const QString& formato) const {
    const auto texto = [&](Currency c) { return ReportData::Format(QVariant::fromValue(c), FieldType::Money, formato); };
    if (const auto valor = Valor()) return texto(*valor);
    if (m_suma > 0) return QStringLiteral("más de ") + texto(Currency::fromRaw(kLimite));
    return QStringLiteral("menos de ") + texto(Currency::fromRaw(-kLimite));
}
