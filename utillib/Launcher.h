#pragma once
// Opening a web page in the browser and starting another program, replaceable by tests.

#include <QString>
#include <QStringList>

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens an http(s) or mailto address in the desktop's handler; false when it could not.
    virtual bool openUrl(const QString& url);
    // Starts a program detached; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {});

    // True for an absolute http or https address with a host: the only addresses from outside
    // (a server's answer, a file) that the program may hand to the browser.
    static bool isWebAddress(const QString& url);

    static Launcher& instance();
    static void setInstance(Launcher* launcher);   // nullptr: the desktop's launcher
};
