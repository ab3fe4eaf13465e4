/*
 * Backs cUnzip's directory and extraction. Each listing or extraction copies m_options, sets the
 * archive, folder and list flag on the copy, and hands it to mUnzip::NuUnzip with this object. The
 * engine's list callback appends entries through AddDirectoryEntry. Failure codes become program
 * errors with the engine's last message. Per-entry accessors take one-based indexes checked
 * against m_entries.
 */
#include "cUnzip.h"

#include "VbError.h"
#include "mUnzip.h"

#include <limits>

namespace {

// The program's error number for a failure code of the unzip engine.
qint32 errorNumber(qint32 code) {
    switch (code) {
        case UnzipEngine::PK_NOZIP:
        case UnzipEngine::PK_FIND:
            // A missing archive and an entry that cannot be found both report as file not found.
            return ErrNum::FileNotFound;
        case UnzipEngine::PK_ERR:
        case UnzipEngine::PK_BADERR:
            return ErrNum::InvalidFileFormat;
        case UnzipEngine::PK_MEM:
            return ErrNum::OutOfMemory;
        case UnzipEngine::PK_PARAM:
            return ErrNum::InvalidCall;
        case UnzipEngine::PK_DISK:
            return ErrNum::DiskFull;
        case UnzipEngine::IZ_CTRLC:
            return ErrNum::UserInterrupt;
        default:
            return ErrNum::PathFileAccess;
    }
}

qint32 to32(quint64 value) {
    // An entry of 3 GB exceeds 2147483647 and raises Overflow rather than wrapping to a negative
    // size.
    if (value > quint64(std::numeric_limits<qint32>::max())) throw VbError(ErrNum::Overflow);
    return qint32(value);
}

}  // namespace

const EntryRecord& cUnzip::entry(qint32 lIndex) const {
    // Valid indexes run from 1 to FileCount; 0 and FileCount + 1 raise error 9.
    if (lIndex < 1 || lIndex > m_entries.size()) throw VbError(ErrNum::SubscriptOutOfRange);
    return m_entries.at(lIndex - 1);
}

EntryRecord& cUnzip::mutableEntry(qint32 lIndex) {
    if (lIndex < 1 || lIndex > m_entries.size()) throw VbError(ErrNum::SubscriptOutOfRange);
    return m_entries[lIndex - 1];
}

qint32 cUnzip::FileSize(qint32 lIndex) const { return to32(entry(lIndex).Size); }

qint32 cUnzip::FilePackedSize(qint32 lIndex) const { return to32(entry(lIndex).PackedSize); }

void cUnzip::ZipFile(const QString& value) {
    m_zipFile = value;
    // A listing belongs to one archive; keeping it would let Unzip select names from the old
    // archive.
    m_entries.clear();
}

void cUnzip::raiseFailure(qint32 result) const {
    // A disk that refuses what was read is no fault of the archive.
    if (result == UnzipEngine::PK_DISK)
        throw VbError(errorNumber(result), QStringLiteral("No se ha podido escribir lo extraído del archivo comprimido '") + m_zipFile +
                                               QStringLiteral("': ") + mUnzip::Engine().LastMessage());
    throw VbError(errorNumber(result), QStringLiteral("Error al leer el archivo comprimido '") + m_zipFile + QStringLiteral("': ") +
                                           mUnzip::Engine().LastMessage());
}

qint32 cUnzip::Directory() {
    // A new listing replaces the last one: an entry is never listed twice.
    m_entries.clear();
    DCL options = m_options;
    options.lpszZipFN = m_zipFile;
    options.lpszExtractDir.clear();
    // nvflag 1 makes the run list the archive instead of extracting. The extract folder is cleared
    // because nothing is written.
    options.nvflag = 1;
    const qint32 result = mUnzip::NuUnzip(*this, options, {}, {});
    if (result != UnzipEngine::PK_OK) raiseFailure(result);
    return 0;
}

bool cUnzip::Unzip() {
    if (m_zipFile.isEmpty()) return false;
    QStringList include;
    bool all = true;
    for (const EntryRecord& e : std::as_const(m_entries)) {
        if (e.Selected) include.append(mUnzip::FullEntryName(e.Folder, e.FileName));
        else all = false;
    }
    // When every listed entry is selected, the names are dropped and the whole archive is
    // extracted, which keeps the run within the engine's limit on names.
    if (!m_entries.isEmpty() && all) include.clear();
    DCL options = m_options;
    options.lpszZipFN = m_zipFile;
    options.lpszExtractDir = m_unzipFolder;
    // nvflag 0 selects extraction, so the same engine entry point writes files instead of listing.
    options.nvflag = 0;
    const qint32 result = mUnzip::NuUnzip(*this, options, include, {});
    if (result != UnzipEngine::PK_OK) raiseFailure(result);
    return true;
}

void cUnzip::GetVersion(qint32& lMajor, qint32& lMinor, qint32& lRevision, QDateTime&, QString& sExtraInfo) {
    UzpVer2 version;
    // The version text fields are filled with spaces and a closing NUL, so each has room for the
    // engine to write into before being read back.
    version.structlen = 64;
    version.betalevel = QByteArray(9, ' ') + '\0';
    version.date = QByteArray(19, ' ') + '\0';
    version.zlib_version = QByteArray(9, ' ') + '\0';
    mUnzip::Engine().UzpVersion2(version);
    lMajor = version.windll.major;
    lMinor = version.windll.minor;
    lRevision = version.windll.patchlevel;
    QByteArray beta = version.betalevel;
    const qsizetype nul = beta.indexOf('\0');
    if (nul >= 0) beta.truncate(nul);
    // Only the text before the first NUL is kept, then padded with spaces to 10 characters.
    sExtraInfo = QString::fromUtf8(beta).leftJustified(10, QLatin1Char(' '));
}
