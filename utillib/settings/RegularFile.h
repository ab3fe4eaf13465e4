#pragma once
// RegularFile: the files the program reads or appends to on its own (settings, the help's pages,
// the day's error log) are used only when they are regular files, and read only up to a cap. A
// FIFO of such a name would block the open forever, a link to /dev/zero would be read without
// end and a huge file would keep the program busy: each is refused with a Spanish reason instead.
//
// A link to a regular file counts as one. The kind of the file is looked at before it is opened (a
// device is never opened) and again on the open descriptor, so a file swapped in between is
// refused too; the open never waits on a FIFO.

#include <QByteArray>
#include <QString>

namespace RegularFile {

enum class Status {
    Ok,
    Missing,     // nothing of that name (or a folder on its way is missing)
    NotRegular,  // a folder, FIFO, device, socket or a link to one
    TooLarge,    // more than the cap
    Failed,      // it could not be opened or read (permissions, an input/output error)
};

struct Contents {
    Status status = Status::Missing;
    QByteArray bytes;  // the whole file when Ok
    QString reason;    // why it was not read, in Spanish ("es una tubería (FIFO), no un archivo normal"); empty when Ok or Missing
};

// The whole file at `path` when it is a regular file of at most `maxBytes` bytes.
Contents read(const QString& path, qint64 maxBytes);

// Appends `bytes` to the regular file at `path`, creating it readable and writable by its owner
// only when it is missing, whole or not at all: what a write the disk refused part-way put down is
// taken back, and a file this call made is removed. Only a regular file is written; otherwise, and
// when the disk refuses, false with the reason in `reason`.
bool append(const QString& path, const QByteArray& bytes, QString& reason);

// Why a write failed, in Spanish, for the system's error code: "disco lleno", "disco de solo
// lectura", "sin permiso de escritura"...
QString writeReason(int error);

// A size as the messages give it: "512 bytes", "64 KB", "54,2 MB".
QString sizeText(qint64 bytes);

}  // namespace RegularFile
