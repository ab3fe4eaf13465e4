#include "TestEnvironment.h"

#include "core/ErrorPolicy.h"
#include "ProgramFolder.h"
#include "SettingsStore.h"

#include <QDir>

TestEnvironment::TestEnvironment(const QDateTime& now) : clock(now) {
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    ProgramFolder::setOverride(m_dir.path() + QStringLiteral("/home"));
    SettingsStore::setFolder(m_dir.path() + QStringLiteral("/config"));
    Prompter::setInstance(&prompter);
    Launcher::setInstance(&launcher);
    Clock::setInstance(&clock);
    SetEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    ControlErrores().SetStack({});
}

TestEnvironment::~TestEnvironment() {
    Prompter::setInstance(nullptr);
    Launcher::setInstance(nullptr);
    Clock::setInstance(nullptr);
    ControlErrores().SetStack({});
    ProgramFolder::setOverride(QString());
    SettingsStore::setFolder(QString());
}

QString TestEnvironment::programFolder() const { return m_dir.path() + QStringLiteral("/home/"); }
QString TestEnvironment::settingsFolder() const { return m_dir.path() + QStringLiteral("/config"); }
