/*
 * Reads a zip archive's entry table through libzip and judges entry names. List(path) checks that
 * the path is a regular file and opens it read-only with consistency checks. It fills ZipEntry
 * records through List(archive), discards the handle and turns every failure into a thrown
 * VbError. kindOf sorts entries into files, folders, links and others from their external
 * attributes, with a trailing '/' as the last resort. UnsafeName, HasPattern and NameMatches test
 * names for extraction and against shell-style patterns.
 */
#include "ZipEntries.h"

#include "LibzipArchive.h"
#include "RegularFile.h"
#include "VbError.h"

#include <sys/stat.h>
#include <zip.h>
#include <QFileInfo>
#include <QRegularExpression>

namespace ZipEntries {

namespace {

ZipEntry::Kind kindOf(zip_t* archive, zip_uint64_t index, const QString& name) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        // For entries made on Unix, the upper 16 bits of the external attributes hold the file
        // mode. A mode whose type bits are zero falls through to the name test.
        const mode_t mode = attributes >> 16;
        if (S_ISLNK(mode)) return ZipEntry::Link;
        if (S_ISDIR(mode)) return ZipEntry::Folder;
        if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) return ZipEntry::Other;
    } else if (attributes & 0x10) {  // the folder attribute of the MS-DOS file systems
        return ZipEntry::Folder;
    }
    // Without telling attributes, a name ending in '/' marks a folder.
    return name.endsWith(QLatin1Char('/')) ? ZipEntry::Folder : ZipEntry::File;
}

}  // namespace

bool List(zip* archive, QList<ZipEntry>& entries, QString& error) {
    // Entries are cleared first. On a failed stat the list keeps the entries read so far, and
    // error holds libzip's text.
    entries.clear();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) {
            error = LibzipMessage(archive);
            return false;
        }
        ZipEntry e;
        e.name = QString::fromUtf8(st.name);
        e.size = st.size;
        e.packed = st.comp_size;
        e.crc = st.crc;
        e.modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        e.method = st.comp_method;
        e.encrypted = st.encryption_method != ZIP_EM_NONE;
        e.kind = kindOf(archive, zip_uint64_t(i), e.name);
        entries.append(e);
    }
    return true;
}

QList<ZipEntry> List(const QString& path) {
    const auto fail = [&](qint32 number, const QString& message) {
        // InvalidFileFormat gets the damaged-archive wording and any other number the cannot-read
        // one, with the detail in brackets.
        const QString what = number == ErrNum::InvalidFileFormat
                                 ? QStringLiteral("El archivo '") + path + QStringLiteral("' no es un archivo zip válido o está dañado")
                                 : QStringLiteral("No se puede leer el archivo comprimido '") + path + QLatin1Char('\'');
        return VbError(number, what + QStringLiteral(" (") + message + QStringLiteral(")."));
    };
    // Nothing is opened that is not a regular file: a pipe would hold the program in open(). What
    // is there instead is said in the words of every such refusal.
    if (const QString noEs = RegularFile::notRegularReason(path); !noEs.isEmpty())
        throw VbError(ErrNum::FileNotFound,
                      QStringLiteral("No se puede leer el archivo comprimido '") + path + QStringLiteral("': ") + noEs + QLatin1Char('.'));
    if (!QFileInfo(path).isFile()) throw fail(ErrNum::FileNotFound, QStringLiteral("no existe"));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        const QString message = LibzipMessage(code);
        // Open, read and seek errors mean the file could not be reached. Any other error means it
        // is not a valid zip.
        const bool unreadable = code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_SEEK;
        throw fail(unreadable ? ErrNum::PathFileAccess : ErrNum::InvalidFileFormat, message);
    }
    QList<ZipEntry> entries;
    QString error;
    const bool ok = List(archive, entries, error);
    // The archive was opened read-only, so it is discarded and nothing is written back.
    zip_discard(archive);
    if (!ok) throw fail(ErrNum::InvalidFileFormat, error);
    return entries;
}

QString MethodName(quint16 method) {
    switch (method) {
        case ZIP_CM_STORE:
            return QStringLiteral("Stored");
        case ZIP_CM_DEFLATE:
            return QStringLiteral("Defl:N");
        case ZIP_CM_DEFLATE64:
            return QStringLiteral("Def64#");
        case ZIP_CM_BZIP2:
            return QStringLiteral("BZip2");
        case ZIP_CM_LZMA:
            return QStringLiteral("LZMA");
        case ZIP_CM_XZ:
            return QStringLiteral("XZ");
        default:
            // An unknown method shows its number in three zero-padded digits: method 7 gives
            // "Unk:007".
            return QStringLiteral("Unk:%1").arg(method, 3, 10, QLatin1Char('0'));
    }
}

bool UnsafeName(const QString& name) {
    // Empty, rooted or drive-lettered names ("C:x") are unsafe, as is any name holding a NUL.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) return true;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':')) return true;
    if (name.contains(QChar(0))) return true;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Both '/' and '\' separate parts, and only a part that is exactly ".." is unsafe: "a/../b" is
    // refused and "a..b" is not.
    const QStringList parts = name.split(separators);
    return parts.contains(QStringLiteral(".."));
}

bool HasPattern(const QString& text) {
    // A lone '[' counts as a pattern even without a closing ']'.
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('['));
}

bool NameMatches(const QString& pattern, const QString& name, Qt::CaseSensitivity cs) {
    // Without pattern characters, the whole name must equal the pattern.
    if (!HasPattern(pattern)) return QString::compare(pattern, name, cs) == 0;
    QString rx;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            rx += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 2) > i) {
            const qsizetype end = pattern.indexOf(QLatin1Char(']'), i + 2);
            QString set = pattern.mid(i + 1, end - i - 1);
            // A leading '!' negates the set, and backslashes in it are doubled so they match
            // themselves. For example "a[!0-9]*.txt" becomes "a[^0-9].*\.txt".
            if (set.startsWith(QLatin1Char('!'))) set[0] = QLatin1Char('^');
            rx += QLatin1Char('[') + set.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + QLatin1Char(']');
            i = end;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    // The expression is anchored, so the pattern must cover the whole name, and '*' also runs
    // across '/'.
    QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                          cs == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
    return re.match(name).hasMatch();
}

}  // namespace ZipEntries
