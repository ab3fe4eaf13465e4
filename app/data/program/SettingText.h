#pragma once
// Settings are text. These read a stored value as what its reader expects; a value that does not
// read as that gives nothing, and the caller takes its default: a damaged or hand-edited settings
// file must not stop the program at every start.

#include <QString>

#include <optional>

namespace SettingText {
// "166.386" as the options write it, or "166,386".
std::optional<double> AsNumber(const QString& text);
// "True"/"Verdadero", "False"/"Falso", or a number (non-zero is true).
std::optional<bool> AsBoolean(const QString& text);
// A whole number as the runtime converts one (halves to even), within 16 bits.
std::optional<qint16> AsInt16(const QString& text);
// A key of the program's settings, or its default.
QString Read(const QString& seccion, const QString& clave, const QString& porDefecto);
}  // namespace SettingText
