#include "DesktopLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
const bool installed = [] {
    static DesktopLauncher desktop;
    Launcher::setDefault(&desktop);
    return true;
}();
}  // namespace

bool DesktopLauncher::openUrl(const QString& url) {
    if (!isOpenableUrl(url)) return false;
    return QDesktopServices::openUrl(QUrl(url));
}
