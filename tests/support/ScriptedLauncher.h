#pragma once
// A launcher that records what would be opened or started.

#include "Launcher.h"

#include <QPair>
#include <QStringList>

class ScriptedLauncher : public Launcher {
public:
    QStringList urls;
    QList<QPair<QString, QStringList>> programs;
    bool succeed = true;

    bool openUrl(const QString& url) override { urls << url; return succeed; }
    bool startProgram(const QString& program, const QStringList& arguments = {}) override {
        programs.append({program, arguments});
        return succeed;
    }
};
