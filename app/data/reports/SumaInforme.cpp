#include "SumaInforme.h"

#include "ReportData.h"
#include "data/db/Recordset.h"

#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The limit a sum beyond the money type is said to pass, the same on both sides so that it reads
// alike ("más de 922.337.203.685.477,58 €", "menos de -922.337.203.685.477,58 €").
constexpr qint64 kLimite = std::numeric_limits<qint64>::max();
// The divisor of the two parts of a sum: each part of one amount is below ten thousand million, so
// that even hundreds of millions of rows cannot add either part up to the 64-bit limit.
constexpr qint64 kParte = 10000000000;
}  // namespace

QString SumaInforme::PartesSql(const QString& columna, const QString& alta, const QString& baja) {
    const QString entera = QStringLiteral("CAST(") + columna + QStringLiteral(" AS INTEGER)"), parte = QString::number(kParte);
    return QStringLiteral("sum(") + entera + QStringLiteral(" / ") + parte + QStringLiteral(") AS ") + alta + QStringLiteral(", sum(") +
           entera + QStringLiteral(" % ") + parte + QStringLiteral(") AS ") + baja;
}

SumaInforme SumaInforme::DePartes(qint64 alta, qint64 baja) { return DeDiezMilesimas(__int128(alta) * kParte + baja); }

std::optional<SumaInforme> SumaInforme::DeLaBase(const QVariant& suma, const QVariant& alta, const QVariant& baja) {
    if (suma.isNull() || !suma.isValid()) return std::nullopt;
    if (suma.typeId() == QMetaType::Double) {
        // Amounts another program stored as reals: a sum beyond the money type is kept as the
        // real says, never held at the limit.
        const double d = std::nearbyint(suma.toDouble());
        if (std::isfinite(d) && std::fabs(d) >= 9.2e18 && std::fabs(d) < 1e37) return DeDiezMilesimas(static_cast<__int128>(d));
        return SumaInforme(Recordset::toMoney(suma));
    }
    const qint64 entera = suma.toLongLong();
    // Only a sum held at the limit may have passed it: the parts tell by how much.
    if (entera == kLimite || entera == -kLimite) return DePartes(alta.toLongLong(), baja.toLongLong());
    return SumaInforme(Currency::fromRaw(entera));
}

SumaInforme SumaInforme::Redondeada(int decimales) const {
    __int128 paso = 1;
    for (int d = std::clamp(decimales, 0, 4); d < 4; ++d) paso *= 10;
    const __int128 resto = m_suma % paso;
    __int128 redondo = m_suma - resto;
    if (2 * (resto < 0 ? -resto : resto) >= paso) redondo += resto < 0 ? -paso : paso;
    return DeDiezMilesimas(redondo);
}

std::optional<Currency> SumaInforme::Valor() const {
    // Every value of the money type, its lowest one included, is a figure of its own.
    if (m_suma > std::numeric_limits<qint64>::max() || m_suma < std::numeric_limits<qint64>::min()) return std::nullopt;
    return Currency::fromRaw(qint64(m_suma));
}

Currency SumaInforme::Acotada() const {
    if (const auto valor = Valor()) return *valor;
    return Currency::fromRaw(m_suma > 0 ? kLimite : -kLimite);
}

QString SumaInforme::Prefijo() const {
    if (Valor()) return QString();
    return m_suma > 0 ? QStringLiteral("más de ") : QStringLiteral("menos de ");
}

QString SumaInforme::Texto(const QString& formato) const {
    return Prefijo() + ReportData::Format(QVariant::fromValue(Acotada()), FieldType::Money, formato);
}
