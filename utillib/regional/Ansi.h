#pragma once
// Text in the Windows "ANSI" code page of a Spanish system (Windows-1252), as the files that the
// utility library reads and writes keep it: language files, vCards, the published versions file.
// Qt 6 offers no such codec; these two functions are the whole table.

#include <QByteArray>
#include <QString>

namespace Ansi {
// Bytes in Windows-1252 to text. The five codes that the code page leaves unassigned come through
// as the control characters of the same value, as Windows itself reads them.
QString decode(const QByteArray& bytes);
// Text to Windows-1252; a character the code page cannot hold becomes "?".
QByteArray encode(const QString& text);
}  // namespace Ansi
