#include "LibzipZipEngine.h"

#include "LibzipArchive.h"
#include "ZipEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <zip.h>

namespace {

// One thing to put into the archive: a file, or an entry for a folder.
struct Item {
    QString path;    // on disk
    QString entry;   // in the archive
    bool folder = false;
};

// The name an entry is stored under: the bare name, or the path as given without a leading "/",
// "./" or "../" (an entry never points outside the folder it is extracted into).
QString storedName(const QString& given, bool junkFolders) {
    QString name = QDir::cleanPath(given);
    if (junkFolders) return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
    while (name.startsWith(QLatin1String("../"))) name.remove(0, 3);
    if (name == QLatin1String("..") || name == QLatin1String(".")) name.clear();
    return name;
}

}  // namespace

qint32 LibzipZipEngine::ZpInit(const ZIPUSERFUNCTIONS& callbacks) {
    m_callbacks = callbacks;
    return 1;
}

qint32 LibzipZipEngine::ZpSetOptions(const ZPOPT& options) {
    m_options = options;
    return 1;
}

qint32 LibzipZipEngine::ZpArchive(qint32 argc, const QString& zipFile, const QStringList& table) {
    const ZPOPT& o = m_options;
    m_message.clear();
    const auto fail = [this](qint32 code, const QString& message) {
        m_message = message;
        return code;
    };
    const QDir base = o.szRootDir.trimmed().isEmpty() ? QDir::current() : QDir(QDir::current().absoluteFilePath(o.szRootDir));
    if (zipFile.trimmed().isEmpty()) return fail(ZE_PARMS, QStringLiteral("No se ha indicado el archivo comprimido."));
    const QString archivePath = base.absoluteFilePath(zipFile);
    QStringList names;
    for (qint32 i = 0; i < argc && i < table.size(); ++i)
        if (!table.at(i).isEmpty()) names.append(table.at(i));
    if (names.isEmpty()) return fail(ZE_NONE, QStringLiteral("No hay nada que hacer."));

    const bool deleting = o.fDeleteEntries != 0;
    const bool onExisting = deleting || o.fGrow || o.fUpdate || o.fFreshen;
    const bool junk = o.fJunkDir != 0;
    const bool folderEntries = !junk && !o.fNoDirEntries;
    const QDir::Filters hidden = o.fSystem ? QDir::Hidden : QDir::Filters();

    // What to add, found before the archive is touched: a name that matches nothing fails here.
    QList<Item> items;
    QSet<QString> taken;
    const auto add = [&](const QString& path, const QString& given, bool folder) {
        QString entry = storedName(given, junk);
        if (entry.isEmpty()) return;
        if (folder) entry += QLatin1Char('/');
        if (!taken.contains(entry)) {
            taken.insert(entry);
            items.append({path, entry, folder});
        }
    };
    if (!deleting) {
        for (const QString& name : std::as_const(names)) {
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
                if (items.size() == before)
                    return fail(ZE_NAME, QStringLiteral("Ningún archivo coincide con '") + name + QStringLiteral("'."));
            } else if (info.isDir()) {
                if (folderEntries) add(info.filePath(), name, true);
                if (!o.fRecurse) continue;
                const QDir folder(info.filePath());
                QDirIterator it(folder.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | hidden,
                                QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    it.next();
                    const bool isFolder = it.fileInfo().isDir();
                    if (isFolder && !folderEntries) continue;
                    add(it.filePath(), name + QLatin1Char('/') + folder.relativeFilePath(it.filePath()), isFolder);
                }
            } else if (info.isFile()) {
                add(info.filePath(), name, false);
            } else {
                return fail(ZE_NAME, QStringLiteral("No existe el archivo '") + name + QStringLiteral("'."));
            }
        }
        if (items.isEmpty()) return fail(ZE_NONE, QStringLiteral("No hay nada que hacer."));
    }

    QByteArray password;
    if (!deleting && o.fEncrypt) {
        QByteArray buffer(256, '\0');
        if (!m_callbacks.password || m_callbacks.password(buffer, qint32(buffer.size()), "Enter password: ", QByteArray()) != 0)
            return fail(ZE_ABORT, QStringLiteral("No se ha dado ninguna contraseña."));
        password = buffer.left(buffer.indexOf('\0'));
        if (password.isEmpty()) return fail(ZE_ABORT, QStringLiteral("No se ha dado ninguna contraseña."));
    }

    int code = 0;
    const int flags = deleting ? 0 : (onExisting ? ZIP_CREATE : ZIP_CREATE | ZIP_TRUNCATE);
    LibzipArchive guard{zip_open(QFile::encodeName(archivePath).constData(), flags, &code)};
    if (!guard.archive) {
        const bool damaged = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS || code == ZIP_ER_CRC;
        return fail(damaged ? ZE_FORM : ZE_OPEN, LibzipMessage(code));
    }
    zip_t* za = guard.archive;
    const auto service = [this](const QString& name) {
        const QByteArray bytes = name.toUtf8();
        return m_callbacks.service && m_callbacks.service(bytes, qint32(bytes.size())) != 0;
    };
    const auto print = [this, &o](const QString& message) {
        if (o.fQuiet || !m_callbacks.print) return;
        const QByteArray bytes = message.toUtf8();
        m_callbacks.print(bytes, qint32(bytes.size()));
    };
    const QString cancelled = QStringLiteral("Operación cancelada por el usuario.");

    if (deleting) {
        QList<zip_uint64_t> doomed;
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (const QString& name : std::as_const(names)) {
            bool matched = false;
            for (zip_int64_t i = 0; i < count; ++i) {
                if (!ZipEntries::NameMatches(name, QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)), Qt::CaseSensitive))
                    continue;
                matched = true;
                if (!doomed.contains(zip_uint64_t(i))) doomed.append(zip_uint64_t(i));
            }
            if (!matched) return fail(ZE_NAME, QStringLiteral("Ninguna entrada coincide con '") + name + QStringLiteral("'."));
        }
        for (const zip_uint64_t i : std::as_const(doomed)) {
            const QString entry = QString::fromUtf8(zip_get_name(za, i, 0));
            if (service(entry)) return fail(ZE_ABORT, cancelled);
            print(QStringLiteral("deleting: ") + entry);
            if (zip_delete(za, i) != 0) return fail(ZE_WRITE, QString::fromUtf8(zip_strerror(za)));
        }
    } else {
        for (const Item& item : std::as_const(items)) {
            const QByteArray entryBytes = item.entry.toUtf8();
            const zip_int64_t existing = onExisting ? zip_name_locate(za, entryBytes.constData(), 0) : -1;
            if (o.fFreshen && existing < 0) continue;
            if ((o.fUpdate || o.fFreshen) && existing >= 0) {
                zip_stat_t st;
                zip_stat_init(&st);
                // The format keeps times to two seconds: a file no more than that newer is the same.
                if (zip_stat_index(za, zip_uint64_t(existing), 0, &st) == 0 &&
                    QFileInfo(item.path).lastModified().toSecsSinceEpoch() <= qint64(st.mtime) + 1)
                    continue;
            }
            if (service(item.entry)) return fail(ZE_ABORT, cancelled);
            print((existing >= 0 ? QStringLiteral("updating: ") : QStringLiteral("  adding: ")) + item.entry);
            if (item.folder) {
                if (existing < 0 && zip_dir_add(za, entryBytes.constData(), ZIP_FL_ENC_UTF_8) < 0)
                    return fail(ZE_WRITE, QString::fromUtf8(zip_strerror(za)));
                continue;
            }
            zip_source_t* source = zip_source_file(za, QFile::encodeName(item.path).constData(), 0, -1);
            if (!source) return fail(ZE_READ, item.path + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za)));
            const zip_int64_t index = zip_file_add(za, entryBytes.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                return fail(ZE_WRITE, QString::fromUtf8(zip_strerror(za)));
            }
            // Without a level, deflate at 6 as zip programs do (libzip's own default is 9: slower,
            // for a few percent).
            const int level = o.fLevel >= '0' && o.fLevel <= '9' ? o.fLevel - '0' : 6;
            if (zip_set_file_compression(za, zip_uint64_t(index), level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
                return fail(ZE_PARMS, QString::fromUtf8(zip_strerror(za)));
            if (o.fEncrypt && zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()) != 0)
                return fail(ZE_PARMS, QString::fromUtf8(zip_strerror(za)));
        }
    }

    if (o.fComment && m_callbacks.comment) {
        QByteArray comment;
        m_callbacks.comment(comment);
        if (!comment.isEmpty()) zip_set_archive_comment(za, comment.constData(), zip_uint16_t(qMin<qsizetype>(comment.size(), 65535)));
    }

    // Everything is written on closing: into a temporary file beside the archive, renamed over it.
    if (zip_close(za) != 0) {
        const int error = zip_error_code_zip(zip_get_error(za));
        const QString message = QString::fromUtf8(zip_strerror(za));
        const qint32 result = error == ZIP_ER_TMPOPEN || error == ZIP_ER_RENAME ? ZE_CREAT
                            : error == ZIP_ER_READ || error == ZIP_ER_OPEN    ? ZE_READ
                                                                               : ZE_WRITE;
        return fail(result, message);
    }
    guard.archive = nullptr;
    return ZE_OK;
}
