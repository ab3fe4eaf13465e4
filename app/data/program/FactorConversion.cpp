/*
 * Turns typed text into a factor by keeping digits and mapping either separator to "." before
 * conversion.
 */
#include "FactorConversion.h"

#include <cmath>

namespace FactorConversion {

std::optional<double> Leer(const QString& texto) {
    const QString t = texto.trimmed();
    QString numero;
    numero.reserve(t.size());
    bool separador = false;
    bool cifras = false;
    for (QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            cifras = true;
            numero += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // A second separator rejects the text, so "1.215,16" gives nothing.
            if (separador) return std::nullopt;
            separador = true;
            numero += QLatin1Char('.');
        } else {
            return std::nullopt;
        }
    }
    // A lone "," or blanks alone give nothing.
    if (!cifras) return std::nullopt;
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    // A run of digits too long for a double also gives nothing.
    if (!ok || !std::isfinite(valor)) return std::nullopt;
    return valor;
}

}  // namespace FactorConversion
