/*
 * Opens addresses and starts programs through a replaceable launcher: instance() answers the one
 * given to setInstance, else a static launcher whose methods call Qt's desktop services and
 * QProcess.
 */
#include "Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {
Launcher*& current() {
    static Launcher* l = nullptr;
    return l;
}
}  // namespace

bool Launcher::openUrl(const QString& url) {
    const QUrl u(url);
    // Only web and mail addresses: an address is never run as a program.
    const QString scheme = u.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return false;
    return QDesktopServices::openUrl(u);
}

bool Launcher::isWebAddress(const QString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool Launcher::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

Launcher& Launcher::instance() {
    static Launcher desktop;
    // setInstance(nullptr) makes this fall back to the static launcher.
    return current() ? *current() : desktop;
}

void Launcher::setInstance(Launcher* launcher) { current() = launcher; }
