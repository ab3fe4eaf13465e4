#include "SingleInstance.h"

#include "AppInfo.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>
#include <unistd.h>

namespace SingleInstance {

namespace {
std::unique_ptr<QLockFile>& held() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
}  // namespace

QString LockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath() + QStringLiteral("/velmora-") + QString::number(getuid());
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + App::Title + QStringLiteral(".lock");
}

bool Acquire() {
    if (held()) return true;
    auto lock = std::make_unique<QLockFile>(LockPath());
    // The lock counts for as long as its program runs, however long that is: only a lock whose
    // program is gone is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    held() = std::move(lock);
    return true;
}

void Release() { held().reset(); }

}  // namespace SingleInstance
