/*
 * Test helpers that build zip archives entry by entry with libzip and check results against
 * outside references. WriteCraftedArchive turns each CraftedEntry into a folder, a file from a
 * copied buffer, or a link marked by its Unix mode. UnzipListing asks the unzip tool for the
 * names, Crc32 computes the checksum bit by bit, and the rest read, write or list files on disk.
 * The ASSERT macros return from the void function that fails, so no later entry is written.
 */
#include "CraftedArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

void WriteCraftedArchive(const QString& path, const QList<CraftedEntry>& entries) {
    int code = 0;
    // ZIP_TRUNCATE empties an existing file; on failure `code` holds libzip's error number.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr) << "zip_open " << code;
    for (const CraftedEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index = -1;
        if (e.kind == CraftedEntry::Folder) {
            index = zip_dir_add(za, name.constData(), 0);
        } else {
            // libzip keeps the buffer until the archive is closed: hand it a copy it frees.
            void* copy = malloc(size_t(qMax<qsizetype>(1, e.data.size())));
            memcpy(copy, e.data.constData(), size_t(e.data.size()));
            zip_source_t* source = zip_source_buffer(za, copy, zip_uint64_t(e.data.size()), 1);
            ASSERT_NE(source, nullptr);
            // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry.
            index = zip_file_add(za, name.constData(), source, ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << zip_strerror(za);
        if (e.kind == CraftedEntry::Link)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // Nothing reaches the disk until zip_close writes the archive.
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

QStringList UnzipListing(const QString& path) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    // -Z1 prints one name per line; a run over 30 s or a nonzero exit gives an empty list.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return names;
}

quint32 Crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        // Reflected polynomial; the mask is all ones when the low bit is set, zero otherwise. For
        // empty data the result is ~0xFFFFFFFF, that is 0.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteWholeFile(const QString& path, const QByteArray& data) {
    // The parent folders are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

QStringList FilesBelow(const QString& folder) {
    QStringList found;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) found.append(base.relativeFilePath(it.next()));
    found.sort();
    return found;
}
