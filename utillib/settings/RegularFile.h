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
    QString reason;  // why it was not read, in Spanish ("es una tubería con nombre (FIFO), no un archivo normal"); empty when Ok or Missing
};

// What is at `path` when it is there but is not a regular file (a link to one counts), in the
// words of a refusal: "es una carpeta, no un archivo", "es una tubería con nombre (FIFO), no un
// archivo normal", "es un dispositivo, no un archivo normal", "es un socket, no un archivo
// normal"; "" for a regular file or for nothing there. Nothing is opened to find out. Every
// refusal of the program for the kind of a file uses these words.
QString notRegularReason(const QString& path);

// The whole file at `path` when it is a regular file of at most `maxBytes` bytes.
Contents read(const QString& path, qint64 maxBytes);

// The first `bytes` bytes of the file at `path` (all of it when it is shorter) when it is a regular
// file, however large; refused as read() refuses, but for its size.
Contents readStart(const QString& path, qint64 bytes);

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
