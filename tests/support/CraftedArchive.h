#pragma once
// Zip archives made byte for byte as a test needs them, with libzip directly (not through the
// program's wrappers): entries with any name, symbolic links, folders; plus the oracles a test
// checks archives against (`unzip -l` of Info-ZIP, CRC-32).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct CraftedEntry {
    enum Kind { File, Folder, Link };
    QString name;
    QByteArray data;  // a link's target for Link
    Kind kind = File;
};

// Writes a new archive (replacing the file). Fails the test on a libzip error.
void WriteCraftedArchive(const QString& path, const QList<CraftedEntry>& entries);

// The entry names that `unzip -l` lists for the archive, in its order; an empty list when unzip
// refuses the archive.
QStringList UnzipListing(const QString& path);

quint32 Crc32(const QByteArray& data);

QByteArray ReadWholeFile(const QString& path);
void WriteWholeFile(const QString& path, const QByteArray& data);
// Every file and folder below `folder`, relative, sorted.
QStringList FilesBelow(const QString& folder);
