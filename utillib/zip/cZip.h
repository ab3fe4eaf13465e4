#pragma once
// cZip writes zip archives: set the archive path and the options, add file patterns (file
// names, folders or wildcards such as "*.txt") and call Zip, or Delete to remove the named entries
// from the archive. The work is done by the zip engine of mZip (libzip).
//
// A new object stores files under their bare names, without folders and without folder entries,
// and writes the archive anew (AllowAppend False): an existing archive of that name is replaced
// whole, and only once the new one is complete. Relative names are read from BasePath when it is
// set; the process's current folder is never changed.
//
// Zip and Delete raise an error carrying the engine's message whenever the engine reports a
// failure (53 a name matches nothing, 18 cancelled by the user, 321 the existing archive is
// damaged, 75 the archive cannot be read or written, 7, 5); a failed run leaves the archive as it
// was. More than 1022 patterns raise error 9 before the archive is touched.
//
// Options without meaning on this system are kept and handed to the engine, which ignores them:
// StoreVolumeLabel, ConvertCRLFToLF and ConvertLFToCRLF (entries are stored byte for byte).
// IncludeSystemAndHiddenFiles takes dot files found by a pattern or a folder walk.

#include "ZipEngine.h"

#include <QObject>
#include <QString>
#include <QStringList>

enum EZPMsgLevel : qint32 {
    ezpAllMessages = 0,
    ezpPartialMessages = 1,
    ezpNoMessages = 2,
};

class cZip : public QObject {
    Q_OBJECT
public:
    explicit cZip(QObject* parent = nullptr);

    QString ZipFile() const { return m_zipFile; }
    void ZipFile(const QString& value) { m_zipFile = value; }
    QString BasePath() const { return m_options.szRootDir; }
    void BasePath(const QString& value) { m_options.szRootDir = value; }
    bool Encrypt() const { return m_options.fEncrypt != 0; }
    void Encrypt(bool value) { m_options.fEncrypt = value ? 1 : 0; }
    bool IncludeSystemAndHiddenFiles() const { return m_options.fSystem != 0; }
    void IncludeSystemAndHiddenFiles(bool value) { m_options.fSystem = value ? 1 : 0; }
    bool StoreVolumeLabel() const { return m_options.fVolume != 0; }
    void StoreVolumeLabel(bool value) { m_options.fVolume = value ? 1 : 0; }
    bool StoreDirectories() const { return m_options.fNoDirEntries == 0; }
    void StoreDirectories(bool value) { m_options.fNoDirEntries = value ? 0 : 1; }
    bool StoreFolderNames() const { return m_options.fJunkDir == 0; }
    void StoreFolderNames(bool value) { m_options.fJunkDir = value ? 0 : 1; }
    bool RecurseSubDirs() const { return m_options.fRecurse != 0; }
    void RecurseSubDirs(bool value) { m_options.fRecurse = value ? 2 : 0; }
    bool UpdateOnlyIfNewer() const { return m_options.fUpdate != 0; }
    void UpdateOnlyIfNewer(bool value) { m_options.fUpdate = value ? 1 : 0; }
    bool FreshenFiles() const { return m_options.fFreshen != 0; }
    void FreshenFiles(bool value) { m_options.fFreshen = value ? 1 : 0; }
    // Any value but the three levels is ignored.
    EZPMsgLevel MessageLevel() const;
    void MessageLevel(qint32 value);
    bool ConvertCRLFToLF() const { return m_options.fCRLF_LF != 0; }
    void ConvertCRLFToLF(bool value) { m_options.fCRLF_LF = value ? 1 : 0; }
    bool ConvertLFToCRLF() const { return m_options.fLF_CRLF != 0; }
    void ConvertLFToCRLF(bool value) { m_options.fLF_CRLF = value ? 1 : 0; }

    void ClearFileSpecs() { m_specs.clear(); }
    // Appends a file pattern to archive; always 0.
    qint32 AddFileSpec(const QString& sSpec);
    qint32 FileSpecCount() const { return qint32(m_specs.size()); }
    // One-based; outside the list raises error 9.
    QString FileSpec(qint32 nIndex) const;

    bool AllowAppend() const { return m_options.fGrow == 1; }
    void AllowAppend(bool value) { m_options.fGrow = value ? 1 : 0; }

    void Zip();
    void Delete();

    // The option record as the next run hands it to the engine.
    const ZPOPT& Options() const { return m_options; }

signals:
    // An engine notice (the name of the file about to be taken); set bCancel to stop the run.
    void Cancel(const QString& sMsg, bool& bCancel);
    // A password for the encrypted entries; leave it empty or set bCancel to refuse.
    void PasswordRequest(QString& sPassword, bool& bCancel);
    // A message of the engine; lCount is always 1.
    void Progress(qint32 lCount, const QString& sMsg);

private:
    void run(bool deleting);

    ZPOPT m_options;
    QString m_zipFile;
    QStringList m_specs;
};
