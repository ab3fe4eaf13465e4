#include "SingleInstance.h"

#include "AppInfo.h"
#include "ArchivosProtegidos.h"

#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace SingleInstance {

namespace {
std::unique_ptr<QLockFile>& held() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

struct DatabaseLock {
    QString path;  // the lock file
    std::unique_ptr<QLockFile> lock;
};
DatabaseLock& database() {
    static DatabaseLock lock;
    return lock;
}

// The lock counts for as long as its program runs, however long that is: only a lock whose
// program is gone is stale.
std::unique_ptr<QLockFile> newLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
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
    auto lock = newLock(LockPath());
    if (!lock->tryLock(0)) return false;
    held() = std::move(lock);
    return true;
}

void Release() { held().reset(); }

QString DatabaseLockPath(const QString& databasePath) {
    // The database's file as a write would reach it, so that a link or another spelling of its
    // path leads to the one lock.
    const QFileInfo file(ArchivosProtegidos::RutaReal(databasePath));
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

bool AcquireDatabase(const QString& databasePath) {
    // Only a regular database file, or one still to be made, gets a lock beside it: a device or a
    // folder given as the database gets no file in its folder, and its opening says what is wrong.
    const QFileInfo info(databasePath);
    if (info.exists() && !info.isFile()) {
        ReleaseDatabase();
        return true;
    }
    const QString path = DatabaseLockPath(databasePath);
    DatabaseLock& current = database();
    if (current.lock && current.path == path) return true;
    auto lock = newLock(path);
    if (!lock->tryLock(0)) {
        // Held by a running copy; anything else (no folder, no right to write there) is for the
        // opening of the database to tell.
        if (lock->error() == QLockFile::LockFailedError) return false;
        ReleaseDatabase();
        return true;
    }
    current.lock = std::move(lock);
    current.path = path;
    return true;
}

void ReleaseDatabase() {
    database().lock.reset();
    database().path.clear();
}

QString TextoEnUso(const QString& databasePath) {
    return QStringLiteral("La base de datos ") + QDir::toNativeSeparators(databasePath) +
           QStringLiteral(" está abierta en otra copia de Velmora, en este equipo o en otro. Ciérrela allí, o elija otra base de datos.");
}

}  // namespace SingleInstance
