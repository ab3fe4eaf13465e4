#pragma once
// cUnzip reads zip archives: Directory lists the archive's entries (file name, folder, sizes,
// date, CRC, method, encryption and a selection flag the host may change), and Unzip extracts the
// selected entries, or the whole archive when nothing was listed or everything is selected, into
// UnzipFolder. The work is done by the unzip engine of mUnzip (libzip).
//
// Extraction never writes outside UnzipFolder: entries with an absolute name or a ".." part, and
// symbolic links, are skipped and reported. Each file is written whole to a temporary file and
// then renamed over its name, so a failed run leaves no half-written file. An existing file is
// replaced only with OverwriteExisting, or when the OverwritePrompt handler says so with
// PromptToOverwrite; otherwise it is kept.
//
// Unzip answers True when the engine reports success, False only for an empty ZipFile; any
// problem of the engine (the archive missing or damaged, an entry skipped, a file that cannot be
// written, a cancelled run) raises an error carrying the engine's message, as does a failed
// Directory. More than 1023 names to extract raise error 9 before the archive is read.
//
// ConvertCRToCRLF has no meaning on this system: it is kept and ignored (files are written byte
// for byte). CaseSensitiveFileNames makes the selected names match the entries' names exactly;
// without it case is ignored.

#include "UnzipEngine.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

enum EUZMsgLevel : qint32 {
    euzAllMessages = 0,
    euzPartialMessages = 1,
    euzNoMessages = 2,
};

enum EUZOverWriteResponse : qint32 {
    euzDoNotOverwrite = 100,
    euzOverwriteThisFile = 102,
    euzOverwriteAllFiles = 103,
    euzOverwriteNone = 104,
};

// One listed archive entry.
struct EntryRecord {
    QString FileName;        // after the last separator
    QString Folder;          // before it, "\" between parts
    quint64 Size = 0;        // uncompressed
    quint64 PackedSize = 0;  // compressed
    qint32 Factor = 0;       // percent saved by the compression
    QString Method;
    QDateTime Date;  // to the minute
    quint32 CRC = 0;
    bool Encrypted = false;
    bool Selected = true;
};

class cUnzip : public QObject {
    Q_OBJECT
public:
    explicit cUnzip(QObject* parent = nullptr) : QObject(parent) {}

    bool ExtractOnlyNewer() const { return m_options.ExtractOnlyNewer != 0; }
    void ExtractOnlyNewer(bool value) { m_options.ExtractOnlyNewer = value ? 1 : 0; }
    bool SpaceToUnderScore() const { return m_options.SpaceToUnderscore != 0; }
    void SpaceToUnderScore(bool value) { m_options.SpaceToUnderscore = value ? 1 : 0; }
    bool PromptToOverwrite() const { return m_options.PromptToOverwrite != 0; }
    void PromptToOverwrite(bool value) { m_options.PromptToOverwrite = value ? 1 : 0; }
    // Stored and handed on as given.
    qint32 MessageLevel() const { return m_options.fQuiet; }
    void MessageLevel(qint32 value) { m_options.fQuiet = value; }
    bool TestZip() const { return m_options.ntflag != 0; }
    void TestZip(bool value) { m_options.ntflag = value ? 1 : 0; }
    bool UseFolderNames() const { return m_options.ndflag != 0; }
    void UseFolderNames(bool value) { m_options.ndflag = value ? 1 : 0; }
    bool OverwriteExisting() const { return m_options.noflag != 0; }
    void OverwriteExisting(bool value) { m_options.noflag = value ? 1 : 0; }
    bool ConvertCRToCRLF() const { return m_options.naflag != 0; }
    void ConvertCRToCRLF(bool value) { m_options.naflag = value ? 1 : 0; }
    bool CaseSensitiveFileNames() const { return m_options.C_flag != 0; }
    void CaseSensitiveFileNames(bool value) { m_options.C_flag = value ? 1 : 0; }

    // The directory; every per-entry member takes a one-based index and raises error 9 outside it.
    qint32 FileCount() const { return qint32(m_entries.size()); }
    QString Filename(qint32 lIndex) const { return entry(lIndex).FileName; }
    QString FileDirectory(qint32 lIndex) const { return entry(lIndex).Folder; }
    // Sizes in bytes; error 6 when one does not fit in 32 bits.
    qint32 FileSize(qint32 lIndex) const;
    qint32 FilePackedSize(qint32 lIndex) const;
    qint32 FileCompressionRatio(qint32 lIndex) const { return entry(lIndex).Factor; }
    QDateTime FileDate(qint32 lIndex) const { return entry(lIndex).Date; }
    quint32 FileCRC(qint32 lIndex) const { return entry(lIndex).CRC; }
    QString FileCompressionMethod(qint32 lIndex) const { return entry(lIndex).Method; }
    bool FileEncrypted(qint32 lIndex) const { return entry(lIndex).Encrypted; }
    bool FileSelected(qint32 lIndex) const { return entry(lIndex).Selected; }
    void FileSelected(qint32 lIndex, bool value) { mutableEntry(lIndex).Selected = value; }

    // Lists the archive into the directory, in place of an earlier listing; always 0.
    qint32 Directory();
    bool Unzip();

    QString UnzipFolder() const { return m_unzipFolder; }
    void UnzipFolder(const QString& value) { m_unzipFolder = value; }
    QString ZipFile() const { return m_zipFile; }
    // Sets the archive and empties the directory.
    void ZipFile(const QString& value);

    // The engine's version; dDate is left as given, sExtraInfo is its beta level padded to 10.
    void GetVersion(qint32& lMajor, qint32& lMinor, qint32& lRevision, QDateTime& dDate, QString& sExtraInfo);

    // The option record as the next run hands it to the engine.
    const DCL& Options() const { return m_options; }
    // Appends one record to the directory (the engine's list callback).
    void AddDirectoryEntry(const EntryRecord& record) { m_entries.append(record); }

signals:
    // An engine notice (the name of the entry about to be written); set bCancel to stop the run.
    void Cancel(const QString& sMsg, bool& bCancel);
    // An existing file is about to be replaced; eResponse starts as euzDoNotOverwrite.
    void OverwritePrompt(const QString& sFIle, EUZOverWriteResponse& eResponse);
    // A password for an encrypted entry; leave it empty or set bCancel to refuse.
    void PasswordRequest(QString& sPassword, bool& bCancel);
    // A message of the engine; lCount is always 1.
    void Progress(qint32 lCount, const QString& sMsg);

private:
    const EntryRecord& entry(qint32 lIndex) const;
    EntryRecord& mutableEntry(qint32 lIndex);
    void raiseFailure(qint32 result) const;

    DCL m_options;
    QString m_zipFile;
    QString m_unzipFolder;
    QList<EntryRecord> m_entries;
};
