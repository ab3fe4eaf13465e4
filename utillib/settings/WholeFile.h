#pragma once
// WholeFile: a file the program writes in one go (its settings, a PDF, a file taken out of an
// archive, a vCard) is written to a temporary file beside it, and put in its place only once it is
// whole: every byte written, flushed to the disk (fsync) and closed without an error. A write that
// fails at any step (a full disk, a read-only one, a failing one) removes the temporary file and
// leaves the older file exactly as it was; the caller learns the system's error and the reason in
// Spanish ("disco lleno", "disco de solo lectura").
//
// Qt's QSaveFile (6.4) will not do: its commit() renames the temporary file over the target even
// when the last flush of its buffer failed for lack of space, and ignores what fsync says.
//
// A file that may not be written (its owner made it read-only) is not replaced: the write is
// refused, as writing into the file would be, and the file keeps its content and its mode.
//
// A target that is a symbolic link keeps its link: the file the link leads to is replaced. A new
// file gets the permissions the caller sets, else those of the file it replaces, else the usual
// ones (0666 less the umask). The device is sequential and write-only.

#include <QFileDevice>
#include <QIODevice>
#include <QString>

class WholeFile : public QIODevice {
public:
    explicit WholeFile(const QString& path, QObject* parent = nullptr);
    // A file neither committed nor cancelled is cancelled: its temporary file goes.
    ~WholeFile() override;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // The permissions the file gets, whatever the file it replaces had. Before open().
    void setPermissions(QFileDevice::Permissions permissions);

    // Makes the temporary file beside the target (WriteOnly is the only mode). False with the
    // reason when it cannot be made (no folder, no right to write there, a read-only disk) or when
    // the target may not be written.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Puts the file in its target's place once it is whole. False, with the reason, when any step
    // failed: the target is then as it was and the temporary file is gone.
    bool commit();
    // Gives the file up: the temporary file goes, the target stays as it was.
    void cancel();
    // The same as cancel(): only commit() puts a file in place.
    void close() override { cancel(); }

    // The target, as given.
    const QString& path() const { return m_path; }
    // The system's error code of the first step that failed; 0 while none has.
    int systemError() const { return m_error; }
    // Why the write failed, in Spanish ("disco lleno"); empty while nothing has.
    QString reason() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);
    bool flushBuffer();
    void dropTemporary();

    QString m_path;
    QByteArray m_final;      // the file replaced, links followed
    QByteArray m_temporary;  // the temporary file beside it, while there is one
    QByteArray m_buffer;
    int m_fd = -1;
    int m_error = 0;
    bool m_permissionsSet = false;
    bool m_soloLectura = false;  // the file replaced may not be written
    unsigned m_mode = 0;
};
