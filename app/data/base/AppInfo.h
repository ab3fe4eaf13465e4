#pragma once
// The program's name and version, as every report, caption and setting uses them.

#include <QString>

namespace App {
inline const QString Title = QStringLiteral("Velmora");  // also the settings' application name
constexpr int Major = 2;
constexpr int Minor = 1;
constexpr int Revision = 13;
// major.minor.revision without leading zeros: "2.1.13".
inline QString VersionText() {
    return QString::number(Major) + QLatin1Char('.') + QString::number(Minor) + QLatin1Char('.') + QString::number(Revision);
}
}  // namespace App
