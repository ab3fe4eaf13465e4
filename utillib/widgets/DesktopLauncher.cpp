/*
 * Opens addresses and local pages with QDesktopServices once Launcher's checks pass, and becomes
 * the default launcher at static initialisation.
 */
#include "DesktopLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
const bool installed = [] {
    static DesktopLauncher desktop;
    Launcher::setDefault(&desktop);
    return true;
}();
}  // namespace

bool DesktopLauncher::openLocalPage(const QString& path) {
    if (!isLocalPage(path)) return false;
    // A relative path is made absolute before it becomes a file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopLauncher::openUrl(const QString& url) {
    if (!isOpenableUrl(url)) return false;
    return QDesktopServices::openUrl(QUrl(url));
}
