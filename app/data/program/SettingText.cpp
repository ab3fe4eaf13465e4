/*
 * Reads stored setting text as a number, a boolean or a 16-bit whole number, giving nothing when
 * the text does not fit. The boolean and whole-number readers both build on the number reader, and
 * Read fetches the raw text under the program's title.
 */
#include "SettingText.h"

#include "Regional.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"

#include <cmath>
#include <limits>

namespace SettingText {

std::optional<double> AsNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);  // "166.386", as the options write it
    if (ok && std::isfinite(v)) return v;
    if (const auto spanish = Regional::parseNumber(t)) return *spanish;  // "166,386"
    return std::nullopt;
}

std::optional<bool> AsBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
        return false;
    // So "0" reads false, while "2" or "0,5" read true.
    if (const auto n = AsNumber(t)) return *n != 0.0;
    return std::nullopt;
}

// A whole number as the runtime converts one (halves to even), within 16 bits.
std::optional<qint16> AsInt16(const QString& text) {
    const auto n = AsNumber(text);
    if (!n) return std::nullopt;
    const double r = std::nearbyint(*n);
    // The range is checked before the cast, so "40000" gives nothing rather than a wrapped value.
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max()) return std::nullopt;
    return qint16(r);
}

QString Read(const QString& seccion, const QString& clave, const QString& porDefecto) {
    return SettingsStore::GetSetting(App::Title, seccion, clave, porDefecto);
}
}  // namespace SettingText
