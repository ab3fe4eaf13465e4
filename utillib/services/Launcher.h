#pragma once
// Opening a web page in the browser and starting another program, replaceable by tests.

#include <QString>
#include <QStringList>

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens an http(s) or mailto address in the desktop's handler; false when it could not.
    virtual bool openUrl(const QString& url) = 0;
    // Opens a page of the program's own (an existing local .html file, see isLocalPage) in the
    // desktop's browser; false when it could not. Without a desktop nothing opens.
    virtual bool openLocalPage(const QString& path);
    // Starts a program detached; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {});

    // True for an absolute http or https address with a host: the only addresses from outside
    // (a server's answer, a file) that the program may hand to the browser.
    static bool isWebAddress(const QString& url);

    // The launcher in use: the one a test installed, else the program's default (the desktop's,
    // which the widget part of the library installs when it is loaded), else one that starts
    // programs but opens no address (a program without a desktop).
    static Launcher& instance();
    static void setInstance(Launcher* launcher);  // nullptr: the default again
    static void setDefault(Launcher* launcher);

    // Only web and mail addresses are ever opened: an address is never run as a program.
    static bool isOpenableUrl(const QString& url);
    // Likewise only existing HTML files are opened as local pages.
    static bool isLocalPage(const QString& path);
};
