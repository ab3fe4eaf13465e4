/*
 * Holds the replaceable launcher and the checks on what may be opened. instance prefers the test's
 * launcher, then the installed default, then a local one whose openUrl always fails while
 * startProgram still starts processes.
 */
#include "Launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
Launcher*& current() {
    static Launcher* l = nullptr;
    return l;
}
Launcher*& installedDefault() {
    static Launcher* l = nullptr;
    return l;
}

class NoDesktopLauncher : public Launcher {
public:
    bool openUrl(const QString&) override { return false; }
};
}  // namespace

bool Launcher::isWebAddress(const QString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool Launcher::openLocalPage(const QString&) { return false; }

bool Launcher::isLocalPage(const QString& path) {
    const QFileInfo page(path);
    const QString suffix = page.suffix().toLower();
    return page.isFile() && (suffix == QLatin1String("html") || suffix == QLatin1String("htm"));
}

// The process runs detached, and the result is false when it cannot be started.
bool Launcher::startProgram(const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); }

bool Launcher::isOpenableUrl(const QString& url) {
    // Only the scheme is tested here, so "mailto:" followed by anything passes.
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

Launcher& Launcher::instance() {
    static NoDesktopLauncher noDesktop;
    if (current()) return *current();
    return installedDefault() ? *installedDefault() : noDesktop;
}

void Launcher::setInstance(Launcher* launcher) { current() = launcher; }
void Launcher::setDefault(Launcher* launcher) { installedDefault() = launcher; }
