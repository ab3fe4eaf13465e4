#pragma once
// A launcher that records what would be opened or started.

#include "Launcher.h"

#include <QPair>
#include <QStringList>

class ScriptedLauncher : public Launcher {
public:
    QStringList urls;
    QStringList pages;  // local pages (the help)
    QList<QPair<QString, QStringList>> programs;
    bool succeed = true;

    bool openUrl(const QString& url) override {
        urls << url;
        return succeed;
    }
    bool openLocalPage(const QString& path) override {
        pages << path;
        return succeed;
    }
    bool startProgram(const QString& program, const QStringList& arguments = {}) override {
        programs.append({program, arguments});
        return succeed;
    }
};
