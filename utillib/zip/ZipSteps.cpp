/*
 * Works out what a zip run does before and while it touches the archive. ChooseItems turns the
 * run's names into Items, using StoredName for each entry name. ChooseDoomed finds the entries a
 * delete run removes. ReadPassword, MustWrite and WriteItem handle each item in turn, and
 * CompressionLevel supplies WriteItem's level. OpenFailure and CloseFailure turn libzip's error
 * codes into the engine's codes. No state is shared between calls: each step gets everything it
 * needs as arguments.
 */
#include "ZipSteps.h"

#include "LibzipArchive.h"
#include "ZipEntries.h"

#include <zip.h>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace ZipSteps {

QString StoredName(const QString& given, bool junkFolders) {
    // cleanPath folds "./" and inner ".." first, so "../a/./b" becomes "../a/b" and then "a/b"
    // after the leading "../" is stripped below.
    QString name = QDir::cleanPath(given);
    if (junkFolders) return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
    while (name.startsWith(QLatin1String("../"))) name.remove(0, 3);
    // A bare ".." or "." would name the extraction folder itself; the empty result makes
    // ChooseItems drop the name.
    if (name == QLatin1String("..") || name == QLatin1String(".")) name.clear();
    return name;
}

Result ChooseItems(const QStringList& names, const QDir& base, const ZPOPT& o, QList<Item>& items) {
    const bool junk = o.fJunkDir != 0;
    const bool folderEntries = !junk && !o.fNoDirEntries;
    const QDir::Filters hidden = o.fSystem ? QDir::Hidden : QDir::Filters();
    items.clear();
    QSet<QString> taken;
    // Adds one item unless its stored name is empty or already taken. Under fJunkDir two files
    // with the same bare name collapse to the first one found.
    const auto add = [&](const QString& path, const QString& given, bool folder) {
        QString entry = StoredName(given, junk);
        if (entry.isEmpty()) return;
        if (folder) entry += QLatin1Char('/');
        if (!taken.contains(entry)) {
            taken.insert(entry);
            items.append({path, entry, folder});
        }
    };
    for (const QString& name : names) {
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        const QString last = name.mid(slash + 1);
        const QFileInfo info(base.absoluteFilePath(name));
        // A name that exists as given is taken as it is, even with pattern characters in it.
        if (!info.exists() && ZipEntries::HasPattern(last)) {
            const QString prefix = name.left(slash + 1);
            const QDir folder(base.absoluteFilePath(prefix.isEmpty() ? QStringLiteral(".") : prefix));
            QDirIterator it(folder.path(), {last}, QDir::Files | QDir::CaseSensitive | hidden,
                            o.fRecurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
            const qsizetype before = items.size();
            while (it.hasNext()) {
                it.next();
                add(it.filePath(), prefix + folder.relativeFilePath(it.filePath()), false);
            }
            // A pattern that adds nothing stops the whole run, even when it matched only names
            // already taken.
            if (items.size() == before)
                return {ZipEngine::ZE_NAME, QStringLiteral("Ningún archivo coincide con '") + name + QStringLiteral("'.")};
        } else if (info.isDir()) {
            // The folder's own entry comes before its contents. Without fRecurse that entry is all
            // a folder name adds, and nothing at all without folder entries.
            if (folderEntries) add(info.filePath(), name, true);
            if (!o.fRecurse) continue;
            const QDir folder(info.filePath());
            QDirIterator it(folder.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                const bool isFolder = it.fileInfo().isDir();
                // Without folder entries only files are listed, and their entry names still carry
                // their folder paths.
                if (isFolder && !folderEntries) continue;
                add(it.filePath(), name + QLatin1Char('/') + folder.relativeFilePath(it.filePath()), isFolder);
            }
        } else if (info.isFile()) {
            add(info.filePath(), name, false);
        } else {
            return {ZipEngine::ZE_NAME, QStringLiteral("No existe el archivo '") + name + QStringLiteral("'.")};
        }
    }
    // ZE_NONE covers names that all reduced to nothing, such as "." or "..", or a folder given
    // without recursion or folder entries.
    if (items.isEmpty()) return {ZipEngine::ZE_NONE, QStringLiteral("No hay nada que hacer.")};
    return {};
}

// Each name is tried against every entry. With names {"*.txt", "a.txt"} and entries {"a.txt",
// "b.bin", "c.txt"}, the result is {0, 2}: the second name matches again, but its index is not
// added twice.
Result ChooseDoomed(const QStringList& names, const QStringList& entries, QList<quint64>& doomed) {
    doomed.clear();
    for (const QString& name : names) {
        bool matched = false;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!ZipEntries::NameMatches(name, entries.at(i), Qt::CaseSensitive)) continue;
            matched = true;
            if (!doomed.contains(quint64(i))) doomed.append(quint64(i));
        }
        if (!matched) return {ZipEngine::ZE_NAME, QStringLiteral("Ninguna entrada coincide con '") + name + QStringLiteral("'.")};
    }
    return {};
}

Result ReadPassword(const ZIPUSERFUNCTIONS& callbacks, QByteArray& password) {
    const Result refused{ZipEngine::ZE_ABORT, QStringLiteral("No se ha dado ninguna contraseña.")};
    QByteArray buffer(256, '\0');
    // A nonzero answer from the callback is a refusal. The buffer is pre-zeroed so that the text
    // is ended by the first NUL.
    if (!callbacks.password || callbacks.password(buffer, qint32(buffer.size()), "Enter password: ", QByteArray()) != 0) return refused;
    password = buffer.left(buffer.indexOf('\0'));
    if (password.isEmpty()) return refused;
    return {};
}

bool MustWrite(const ZPOPT& o, bool inArchive, std::optional<qint64> archived, const QString& path) {
    if (o.fFreshen && !inArchive) return false;
    // The format keeps times to two seconds: a file no more than that newer is the same.
    if ((o.fUpdate || o.fFreshen) && inArchive && archived && QFileInfo(path).lastModified().toSecsSinceEpoch() <= *archived + 1)
        return false;
    // Items outside the archive, and entries whose time could not be read, are always written.
    return true;
}

int CompressionLevel(char level) {
    // Without a level, deflate at 6 as zip programs do (libzip's own default is 9: slower, for a
    // few percent).
    return level >= '0' && level <= '9' ? level - '0' : 6;
}

Result WriteItem(zip* za, const Item& item, bool inArchive, const ZPOPT& o, const QByteArray& password) {
    const QByteArray entryBytes = item.entry.toUtf8();
    if (item.folder) {
        // A folder already in the archive is left untouched rather than added again.
        if (!inArchive && zip_dir_add(za, entryBytes.constData(), ZIP_FL_ENC_UTF_8) < 0) return {ZipEngine::ZE_WRITE, LibzipMessage(za)};
        return {};
    }
    // Start 0 and length -1 take the whole file.
    zip_source_t* source = zip_source_file(za, QFile::encodeName(item.path).constData(), 0, -1);
    if (!source) return {ZipEngine::ZE_READ, item.path + QStringLiteral(": ") + LibzipMessage(za)};
    const zip_int64_t index = zip_file_add(za, entryBytes.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes ownership of a source only when zip_file_add succeeds, so on failure it is
        // freed here.
        zip_source_free(source);
        return {ZipEngine::ZE_WRITE, LibzipMessage(za)};
    }
    const int level = CompressionLevel(o.fLevel);
    // Level 0 stores the file; any other level deflates at that level.
    if (zip_set_file_compression(za, zip_uint64_t(index), level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
        return {ZipEngine::ZE_PARMS, LibzipMessage(za)};
    if (o.fEncrypt && zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) != 0)
        return {ZipEngine::ZE_PARMS, LibzipMessage(za)};
    return {};
}

qint32 OpenFailure(int error) {
    // These three codes mean the file's contents are not a readable archive, so they are reported
    // as a damaged or non-zip file rather than as an open failure.
    const bool damaged = error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS || error == ZIP_ER_CRC;
    return damaged ? ZipEngine::ZE_FORM : ZipEngine::ZE_OPEN;
}

qint32 CloseFailure(int error) {
    // Failing to make or rename the temporary file means the new archive could not be created. A
    // read or open failure at close means a source file could not be read. Everything else counts
    // as a write failure.
    return error == ZIP_ER_TMPOPEN || error == ZIP_ER_RENAME ? ZipEngine::ZE_CREAT
           : error == ZIP_ER_READ || error == ZIP_ER_OPEN    ? ZipEngine::ZE_READ
                                                             : ZipEngine::ZE_WRITE;
}

}  // namespace ZipSteps
