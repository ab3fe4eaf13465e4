/*
 * Carries out cZip's archiving requests on libzip. ZpInit and ZpSetOptions only store the
 * callbacks and the option record, and ZpArchive reads both on every run, so they must be called
 * before it. ZpArchive resolves the paths and collects the names. It then settles what to add and
 * any password before the archive is opened. Next it deletes or writes entry by entry, sets the
 * comment and commits everything in zip_close. Each failure returns its code and leaves its text
 * in m_message for LastMessage.
 */
#include "LibzipZipEngine.h"

#include "LibzipArchive.h"
#include "ZipSteps.h"

#include <zip.h>
#include <QDir>
#include <QFile>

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
    // A blank szRootDir means the current folder, and a relative szRootDir is taken below it. Both
    // the archive path and the names are resolved against this base.
    const QDir base = o.szRootDir.trimmed().isEmpty() ? QDir::current() : QDir(QDir::current().absoluteFilePath(o.szRootDir));
    if (zipFile.trimmed().isEmpty()) return fail(ZE_PARMS, QStringLiteral("No se ha indicado el archivo comprimido."));
    const QString archivePath = base.absoluteFilePath(zipFile);
    QStringList names;
    // Only the first argc texts of table are read, never past its end, and blank ones are dropped:
    // argc 3 with {"a", "", "b", ""} gives {a, b}.
    for (qint32 i = 0; i < argc && i < table.size(); ++i)
        if (!table.at(i).isEmpty()) names.append(table.at(i));
    if (names.isEmpty()) return fail(ZE_NONE, QStringLiteral("No hay nada que hacer."));

    const bool deleting = o.fDeleteEntries != 0;
    const bool onExisting = deleting || o.fGrow || o.fUpdate || o.fFreshen;

    // What to add, found before the archive is touched: a name that matches nothing fails here.
    QList<ZipSteps::Item> items;
    if (!deleting) {
        const ZipSteps::Result chosen = ZipSteps::ChooseItems(names, base, o, items);
        if (!chosen.ok()) return fail(chosen.code, chosen.message);
    }
    QByteArray password;
    if (!deleting && o.fEncrypt) {
        const ZipSteps::Result given = ZipSteps::ReadPassword(m_callbacks, password);
        if (!given.ok()) return fail(given.code, given.message);
    }

    int code = 0;
    // Deleting opens without ZIP_CREATE, so a missing archive fails to open. fGrow, fUpdate and
    // fFreshen keep what is there. Otherwise ZIP_TRUNCATE starts from an empty archive.
    const int flags = deleting ? 0 : (onExisting ? ZIP_CREATE : ZIP_CREATE | ZIP_TRUNCATE);
    LibzipArchive guard{zip_open(QFile::encodeName(archivePath).constData(), flags, &code)};
    if (!guard.archive) return fail(ZipSteps::OpenFailure(code), LibzipMessage(code));
    zip_t* za = guard.archive;
    // True means cancel, and only a set callback answering non-zero gives it.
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
        QStringList entries;
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < count; ++i) entries.append(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
        QList<quint64> doomed;
        const ZipSteps::Result chosen = ZipSteps::ChooseDoomed(names, entries, doomed);
        if (!chosen.ok()) return fail(chosen.code, chosen.message);
        for (const quint64 i : std::as_const(doomed)) {
            const QString entry = QString::fromUtf8(zip_get_name(za, i, 0));
            if (service(entry)) return fail(ZE_ABORT, cancelled);
            print(QStringLiteral("deleting: ") + entry);
            if (zip_delete(za, i) != 0) return fail(ZE_WRITE, LibzipMessage(za));
        }
    } else {
        for (const ZipSteps::Item& item : std::as_const(items)) {
            // A truncated archive holds nothing to replace, so the lookup is skipped and every
            // item counts as new.
            const zip_int64_t existing = onExisting ? zip_name_locate(za, item.entry.toUtf8().constData(), 0) : -1;
            std::optional<qint64> archived;  // the time of the entry it would replace, when that counts
            // The stored time is read only for fUpdate and fFreshen; when the stat fails, archived
            // stays empty.
            if ((o.fUpdate || o.fFreshen) && existing >= 0) {
                zip_stat_t st;
                zip_stat_init(&st);
                if (zip_stat_index(za, zip_uint64_t(existing), 0, &st) == 0) archived = qint64(st.mtime);
            }
            if (!ZipSteps::MustWrite(o, existing >= 0, archived, item.path)) continue;
            if (service(item.entry)) return fail(ZE_ABORT, cancelled);
            print((existing >= 0 ? QStringLiteral("updating: ") : QStringLiteral("  adding: ")) + item.entry);
            const ZipSteps::Result written = ZipSteps::WriteItem(za, item, existing >= 0, o, password);
            if (!written.ok()) return fail(written.code, written.message);
        }
    }

    if (o.fComment && m_callbacks.comment) {
        QByteArray comment;
        m_callbacks.comment(comment);
        // The comment is cut to 65535 bytes, the most its 16-bit length field can hold.
        if (!comment.isEmpty()) zip_set_archive_comment(za, comment.constData(), zip_uint16_t(qMin<qsizetype>(comment.size(), 65535)));
    }

    // Everything is written on closing: into a temporary file beside the archive, renamed over it.
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the handle open, so its error can still be read here.
        const qint32 result = ZipSteps::CloseFailure(zip_error_code_zip(zip_get_error(za)));
        return fail(result, LibzipMessage(za));
    }
    // A successful zip_close has freed the archive, so the handle is taken out of the guard.
    guard.archive = nullptr;
    return ZE_OK;
}
