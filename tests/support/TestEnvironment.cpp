#include "TestEnvironment.h"

#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "SqliteTool.h"
#include "cErrores.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/SingleInstance.h"
#include "modMXQuery.h"

#include <QDir>
#include <QFileInfo>

TestEnvironment::TestEnvironment(const QDateTime& now) : clock(now), session(programFolder()) {
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    ProgramFolder::setOverride(m_dir.path() + QStringLiteral("/home"));
    SettingsStore::setFolder(m_dir.path() + QStringLiteral("/config"));
    Prompter::setInstance(&prompter);
    Launcher::setInstance(&launcher);
    Clock::setInstance(&clock);
    SetEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    ControlErrores().SetStack({});
    // No report is mailed unless a test asks for it, and a mail that a test lets out by accident
    // finds no name server instead of the machine's own.
    cErrores::setMailer({});
    modMXQuery::SetResolverConfiguration(m_dir.path() + QStringLiteral("/resolv.conf"));
}

void TestEnvironment::expectDamaged(const QString& file) { m_damaged << QFileInfo(file).absoluteFilePath(); }

TestEnvironment::~TestEnvironment() {
    SqliteTool::ExpectSoundDatabasesIn(m_dir.path(), m_damaged);
    Prompter::setInstance(nullptr);
    Launcher::setInstance(nullptr);
    Clock::setInstance(nullptr);
    ControlErrores().SetStack({});
    cErrores::setMailer({});
    modMXQuery::Reset();
    SingleInstance::ReleaseDatabase();  // the lock beside a database of this environment's folder
    ProgramFolder::setOverride(QString());
    SettingsStore::setFolder(QString());
}

QString TestEnvironment::programFolder() const { return m_dir.path() + QStringLiteral("/home/"); }
QString TestEnvironment::settingsFolder() const { return m_dir.path() + QStringLiteral("/config"); }
