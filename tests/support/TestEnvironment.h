#pragma once
// A private world for one test: its own program folder and settings folder (both temporary), a
// scripted prompter and launcher, a fixed clock, and an end-of-program handler that throws
// ProgramEnded instead of leaving the process. Everything is put back when it goes. Before its
// folder goes, every SQLite file the test left in it must pass the sqlite3 tool's integrity
// check: the program's files stay standard SQLite databases.

#include "Clock.h"
#include "ScriptedLauncher.h"
#include "ScriptedPrompter.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestEnvironment {
public:
    explicit TestEnvironment(const QDateTime& now = QDateTime(QDate(2024, 6, 15), QTime(10, 30, 0)));
    ~TestEnvironment();

    QString programFolder() const;  // ends in "/"
    QString settingsFolder() const;
    QString path(const QString& name) const { return programFolder() + name; }

    // A file the test damages on purpose: left out of the closing integrity check.
    void expectDamaged(const QString& file);

    ScriptedPrompter prompter;
    ScriptedLauncher launcher;
    FixedClock clock;

private:
    QTemporaryDir m_dir;
    QStringList m_damaged;
};
