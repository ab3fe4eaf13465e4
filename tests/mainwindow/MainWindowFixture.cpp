/*
 * Reads and writes settings in the session's SeccionUsuario section under App::Title, and answers
 * modal dialogs on a 20 ms timer so that a routine that opens one cannot block the test.
 */
#include "MainWindowFixture.h"

#include "SettingsStore.h"
#include "data/base/AppInfo.h"

#include <QDialog>

QString MainWindowTest::setting(const char* key, const QString& def) const {
    return SettingsStore::GetSetting(App::Title, Module1::session().SeccionUsuario, QLatin1String(key), def);
}

void MainWindowTest::setSetting(const char* key, const QString& value) const {
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, QLatin1String(key), value);
}

void MainWindowTest::answerDialogs() {
    m_answerer = std::make_unique<QTimer>();
    m_answerer->setInterval(20);
    QObject::connect(m_answerer.get(), &QTimer::timeout, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // A dialog with a CmdAceptar button is accepted through it; any other modal dialog is
        // rejected.
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("CmdAceptar"))) ok->click();
        else dialog->reject();
    });
    m_answerer->start();
}
