#pragma once
// The desktop's launcher: web and mail addresses, and the program's own HTML pages, open in the
// desktop's handler. Loading the widget part of the library makes it the default launcher.

#include "Launcher.h"

class DesktopLauncher : public Launcher {
public:
    bool openUrl(const QString& url) override;
    bool openLocalPage(const QString& path) override;
};
