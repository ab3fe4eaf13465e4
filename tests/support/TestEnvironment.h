#pragma once
// A private world for one test: its own program folder and settings folder (both temporary), a
// scripted prompter and launcher, a fixed clock, and an end-of-program handler that throws
// ProgramEnded instead of leaving the process. Everything is put back when it goes.

#include "Clock.h"
#include "ScriptedLauncher.h"
#include "ScriptedPrompter.h"

#include <QString>
#include <QTemporaryDir>

class TestEnvironment {
public:
    explicit TestEnvironment(const QDateTime& now = QDateTime(QDate(2024, 6, 15), QTime(10, 30, 0)));
    ~TestEnvironment();

    QString programFolder() const;    // ends in "/"
    QString settingsFolder() const;
    QString path(const QString& name) const { return programFolder() + name; }

    ScriptedPrompter prompter;
    ScriptedLauncher launcher;
    FixedClock clock;

private:
    QTemporaryDir m_dir;
};
