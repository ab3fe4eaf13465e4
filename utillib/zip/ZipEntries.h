#pragma once
// The central directory of a zip archive as libzip reads it: for each entry its name, sizes,
// CRC, time, compression method, whether it is encrypted and what it holds (a file, a folder, a
// symbolic link or some other kind of file). Opening checks the archive's consistency, so a
// truncated or damaged archive is refused here, before anything is extracted.

#include <QDateTime>
#include <QList>
#include <QString>

struct zip;

struct ZipEntry {
    enum Kind { File, Folder, Link, Other };

    QString name;        // as stored, "/" between folders
    quint64 size = 0;    // uncompressed
    quint64 packed = 0;  // compressed
    quint32 crc = 0;
    QDateTime modified;  // local time, to the two seconds the format keeps
    quint16 method = 0;  // libzip's ZIP_CM_* number
    bool encrypted = false;
    Kind kind = File;
};

namespace ZipEntries {

// The entries of an open archive, in the archive's order. False with `error` set when libzip
// cannot read one of them.
bool List(zip* archive, QList<ZipEntry>& entries, QString& error);

// Opens the archive read-only and lists it. Raises 53 when the file is not there or is not a
// regular file (a folder, a pipe, a device: said for what it is), 321 when it is no zip archive or
// a damaged one, 75 when it cannot be read; the description carries libzip's message.
QList<ZipEntry> List(const QString& path);

// The compression method as zip listings name it ("Stored", "Defl:N", "BZip2"...).
QString MethodName(quint16 method);

// True when the name could step out of the folder it is extracted into: empty, absolute ("/x",
// "\x", "C:x"), or with a ".." part between "/" or "\" separators.
bool UnsafeName(const QString& name);

// Whether an entry name matches a name or pattern of a run: "*" any text ("/" included), "?" one
// character, "[...]" one of a set; everything else stands for itself.
bool NameMatches(const QString& pattern, const QString& name, Qt::CaseSensitivity cs);
bool HasPattern(const QString& text);

}  // namespace ZipEntries
