/*
 * Resolves the program folder from the override, then VELMORA_HOME, then the user's data folder,
 * making it absolute and creating it.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString& overrideFolder() {
    static QString folder;
    return folder;
}
}  // namespace

namespace ProgramFolder {

QString path() {
    QString folder = overrideFolder();
    if (folder.isEmpty()) folder = qEnvironmentVariable("VELMORA_HOME");
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velmora");
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(folder);
    // cleanPath drops a trailing slash except on "/", so this check keeps the root from becoming
    // "//".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

void setOverride(const QString& folder) { overrideFolder() = folder; }

}  // namespace ProgramFolder
