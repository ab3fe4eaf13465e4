#pragma once
// The engine that writes zip archives for cZip, behind an interface so that the class's option
// mapping can be checked against a recording stand-in as well as against the real engine.
//
// The engine keeps what it is given between calls, as a loaded archiving library does: ZpInit
// hands it the callbacks, ZpSetOptions the option record, and ZpArchive runs one operation on
// the archive with the names of its table. ZpArchive answers 0 on success; any other code is a
// failure described by LastMessage() (the archive library's own message where it has one).
//
// Texts handed to the callbacks are the engine's bytes (UTF-8 on this system) with their length
// n; a callback reads at most n bytes and stops at the first NUL.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Options of one run. Flags hold 1 or 0 unless noted.
struct ZPOPT {
    QString Date;              // not used by cZip
    QString szRootDir;         // folder that relative names are read from; blank = current folder
    QString szTempDir;         // not used by cZip
    qint32 fEncrypt = 0;       // encrypt the new entries (password from the password callback)
    qint32 fSystem = 0;        // also take hidden (dot) files found by a pattern or a folder walk
    qint32 fVolume = 0;        // volume label: nothing of the kind on this system, ignored
    qint32 fNoDirEntries = 0;  // store no entries for folders
    qint32 fVerbose = 0;
    qint32 fQuiet = 0;          // no messages through the print callback
    qint32 fCRLF_LF = 0;        // line-end conversion: ignored, entries are stored byte for byte
    qint32 fLF_CRLF = 0;        // ignored, as above
    qint32 fJunkDir = 0;        // store bare file names, without their folders
    qint32 fGrow = 0;           // 1: add to the existing archive; 0: the archive is written anew
    qint32 fDeleteEntries = 0;  // remove the named entries instead of adding files
    qint32 fUpdate = 0;         // add new files, replace entries only by newer files
    qint32 fFreshen = 0;        // replace existing entries by newer files, add nothing new
    qint32 fComment = 0;        // ask for an archive comment through the comment callback
    qint32 fRecurse = 0;        // non-zero: a named folder is taken with everything below it
    char fLevel = 0;            // compression level '0'..'9'; 0 = the engine's default
};

// The callbacks of a run; an empty function is never called.
struct ZIPUSERFUNCTIONS {
    // A message for the user. Answer ignored.
    std::function<qint32(const QByteArray& text, qint32 n)> print;
    // A password is needed: write it at the start of `buffer` (of `size` bytes) and answer 0, or
    // answer non-zero to refuse.
    std::function<qint32(QByteArray& buffer, qint32 size, const QByteArray& prompt, const QByteArray& entry)> password;
    // The archive comment is wanted (only with fComment): put it in `comment`.
    std::function<qint32(QByteArray& comment)> comment;
    // Before each file is taken: its name; answer non-zero to cancel the whole run.
    std::function<qint32(const QByteArray& text, qint32 n)> service;
};

class ZipEngine {
public:
    // Result codes of ZpArchive.
    enum : qint32 {
        ZE_OK = 0,
        ZE_FORM = 3,  // the existing archive is damaged or no archive
        ZE_MEM = 4,
        ZE_LOGIC = 5,
        ZE_ABORT = 9,   // cancelled (service callback, refused password)
        ZE_TEMP = 10,   // the temporary file cannot be written
        ZE_READ = 11,   // a file cannot be read
        ZE_NONE = 12,   // nothing to do
        ZE_NAME = 13,   // a name matches no file or entry
        ZE_WRITE = 14,  // the archive cannot be written
        ZE_CREAT = 15,  // the archive cannot be created
        ZE_PARMS = 16,  // bad options
        ZE_OPEN = 18,   // the archive cannot be opened
    };

    virtual ~ZipEngine() = default;
    virtual qint32 ZpInit(const ZIPUSERFUNCTIONS& callbacks) = 0;
    virtual qint32 ZpSetOptions(const ZPOPT& options) = 0;
    // `argc` names are in table[0] .. table[argc - 1]; the table ends with an empty text.
    virtual qint32 ZpArchive(qint32 argc, const QString& zipFile, const QStringList& table) = 0;
    // What went wrong in the last ZpArchive that did not answer 0.
    virtual QString LastMessage() const = 0;
};
