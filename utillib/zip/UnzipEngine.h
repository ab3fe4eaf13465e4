#pragma once
// The engine that lists and extracts zip archives for cUnzip, behind an interface so that the
// class's option mapping can be checked against a recording stand-in as well as against the real
// engine.
//
// Wiz_SingleEntryUnzip runs one operation: list the archive (nvflag 1) or extract it (nvflag 0),
// limited to the entries named in the include table (all of them when it is empty) and not named
// in the exclude table. It answers 0 when everything went right; any other code is a warning or
// an error described by LastMessage() (the archive library's own message where it has one).
//
// Texts handed to the callbacks are the engine's bytes (UTF-8 on this system); a callback stops
// at the first NUL and, where it is given a length n, reads at most n bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Options of one run. Flags hold 1 or 0 unless noted.
struct DCL {
    qint32 ExtractOnlyNewer = 0;   // an existing file is replaced only by a newer entry
    qint32 SpaceToUnderscore = 0;  // blanks in the written names become "_"
    qint32 PromptToOverwrite = 0;  // ask through the replace callback before replacing a file
    qint32 fQuiet = 0;             // 0 all messages, 1 only problems, 2 none
    qint32 ntflag = 0;             // test the entries (read them whole, check their CRC), write nothing
    qint32 nvflag = 0;             // 1: list the entries through the list callback, write nothing
    qint32 ndflag = 0;             // keep the entries' folders below the extraction folder
    qint32 noflag = 0;             // replace existing files without asking
    qint32 naflag = 0;             // line-end conversion: ignored, entries are written byte for byte
    qint32 C_flag = 0;             // names of the tables match the entries' names case-sensitively
    QString lpszZipFN;             // the archive
    QString lpszExtractDir;        // where entries are written; empty = the current folder
};

// The callbacks of a run; an empty function is never called.
struct USERFUNCTION {
    // A message for the user. Answer ignored.
    std::function<qint32(const QByteArray& text, quint32 n)> print;
    // Asked before an existing file is replaced (PromptToOverwrite): the name is in `buffer`;
    // the answer is one of the codes of cUnzip's EUZOverWriteResponse.
    std::function<qint32(QByteArray& buffer)> replace;
    // A password is needed: write it at the start of `buffer` (of `size` bytes) and answer 0, or
    // answer non-zero to refuse.
    std::function<qint32(QByteArray& buffer, qint32 size, const QByteArray& prompt, const QByteArray& entry)> password;
    // One listed entry: uncompressed and compressed size, compression factor (percent saved),
    // month, day, year (four digits), hour, minute, a flag character, the entry's name, the
    // compression method's name, CRC-32, and 'E' for an encrypted entry (' ' otherwise).
    std::function<void(quint64 size, quint64 packed, qint32 factor, qint32 month, qint32 day, qint32 year, qint32 hour, qint32 minute,
                       char flag, const QByteArray& name, const QByteArray& method, quint32 crc, char encrypted)>
        sendApplicationMessage;
    // Before each entry is written or tested: its name; answer non-zero to cancel the run.
    std::function<qint32(const QByteArray& text, quint32 n)> service;
    // Figures of the run; the engine sets them, cUnzip never reads them.
    quint64 TotalSizeComp = 0;
    quint64 TotalSize = 0;
    qint32 CompFactor = 0;
    quint32 NumMembers = 0;
    quint32 cchComment = 0;
};

// The engine's version, as it reports it. Texts are NUL-ended byte fields.
struct UzpVer2 {
    struct Version {
        quint8 major = 0, minor = 0, patchlevel = 0, not_used = 0;
    };
    quint32 structlen = 0;
    quint32 flag = 0;
    QByteArray betalevel;     // 10 bytes
    QByteArray date;          // 20 bytes
    QByteArray zlib_version;  // 10 bytes
    Version unzip;
    Version zipinfo;
    Version os2dll;
    Version windll;  // the version of the engine's programming interface
};

class UnzipEngine {
public:
    // Result codes of Wiz_SingleEntryUnzip.
    enum : qint32 {
        PK_OK = 0,
        PK_WARN = 1,    // something was skipped (unsafe name, link, existing file kept...)
        PK_ERR = 2,     // an entry is damaged
        PK_BADERR = 3,  // the archive is damaged or no archive
        PK_MEM = 4,
        PK_NOZIP = 9,    // the archive is not there
        PK_PARAM = 10,   // bad options
        PK_FIND = 11,    // a name of the include table matches no entry
        PK_DISK = 50,    // a file cannot be written
        IZ_CTRLC = 80,   // cancelled through the service callback
        IZ_BADPWD = 82,  // no usable password
    };

    virtual ~UnzipEngine() = default;
    virtual qint32 Wiz_SingleEntryUnzip(qint32 ifnc, const QStringList& ifnv, qint32 xfnc, const QStringList& xfnv, const DCL& options,
                                        USERFUNCTION& callbacks) = 0;
    virtual void UzpVersion2(UzpVer2& version) = 0;
    // What went wrong in the last run that did not answer 0.
    virtual QString LastMessage() const = 0;
};
