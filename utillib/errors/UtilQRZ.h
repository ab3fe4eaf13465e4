#pragma once
// The utility library's own name, the title of the messages its classes show for themselves.

#include <QString>

namespace UtilQRZ {
inline QString Title() { return QStringLiteral("utilQRZ"); }
}  // namespace UtilQRZ
