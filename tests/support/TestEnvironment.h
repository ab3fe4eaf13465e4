#pragma once
// A private world for one test: its own program folder and settings folder (both temporary), a
// scripted prompter and launcher, a fixed clock, an end-of-program handler that throws
// ProgramEnded instead of leaving the process, and the session's value with the anonymous user
// named in that program folder (`session`, through which the test sets the rest of it).
// Everything is put back when it goes. Before its folder goes, every SQLite file the test left in
// it must pass the sqlite3 tool's integrity check: the program's files stay standard SQLite
// databases.

#include "Clock.h"
#include "ScriptedLauncher.h"
#include "ScriptedPrompter.h"
#include "TestSession.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestEnvironment {
    QTemporaryDir m_dir;  // made first: the session names the program folder inside it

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
    TestSession session;

private:
    QStringList m_damaged;
};
