/*
 * Runs one extraction, test or listing of an archive through libzip and answers the highest PK
 * code met. It checks the path, opens the archive read-only and lists its entries. Then, for each
 * selected entry, it either reports it for the listing, or asks the service callback, applies the
 * refusal, overwrite and room checks of UnzipSteps, opens the entry and streams it through
 * WriteEntry. Every problem is kept in m_messages for LastMessage and printed when fQuiet allows,
 * and the run goes on with the next entry after one fails.
 */
#include "LibzipUnzipEngine.h"

#include "LibzipArchive.h"
#include "RegularFile.h"
#include "UnzipSteps.h"
#include "ZipEntries.h"

#include <zip.h>
#include <QDir>
#include <QFileInfo>

namespace {

// Closes an entry's stream whenever the loop body is left, by continue or at its end.
struct EntryFile {
    zip_file_t* file = nullptr;
    ~EntryFile() {
        if (file) zip_fclose(file);
    }
};

}  // namespace

qint32 LibzipUnzipEngine::Wiz_SingleEntryUnzip(qint32 ifnc, const QStringList& ifnv, qint32 xfnc, const QStringList& xfnv, const DCL& o,
                                               USERFUNCTION& uf) {
    // Each run starts its messages afresh, so LastMessage tells only of the latest run.
    m_messages.clear();
    qint32 result = PK_OK;
    // Messages for the user: `level` 0 for news, 1 for problems; fQuiet says which are shown.
    const auto print = [&](const QString& message, int level) {
        // An fQuiet of 0 prints news and problems, 1 only problems, and 2 or more, or any negative
        // value, nothing.
        if (!uf.print || o.fQuiet > level || o.fQuiet < 0) return;
        const QByteArray bytes = message.toUtf8();
        uf.print(bytes, quint32(bytes.size()));
    };
    const auto problem = [&](qint32 code, const QString& message) {
        m_messages.append(message);
        // The result is the highest code met so far, so a later, lower code never lowers it.
        result = qMax(result, code);
        print(message, 1);
        return result;
    };
    const auto report = [&](const UnzipSteps::Problem& p) { problem(p.code, p.message); };

    const QString path = o.lpszZipFN;
    if (path.isEmpty()) return problem(PK_PARAM, QStringLiteral("No se ha indicado el archivo comprimido."));
    // A folder, a pipe or a device is never opened, and is said for what it is.
    if (const QString noEs = RegularFile::notRegularReason(path); !noEs.isEmpty()) return problem(PK_NOZIP, noEs + QLatin1Char('.'));
    if (!QFileInfo(path).isFile())
        return problem(PK_NOZIP, QStringLiteral("No existe el archivo comprimido '") + path + QStringLiteral("'."));
    int code = 0;
    LibzipArchive guard{zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code)};
    // Open and read failures say the file is not a zip (PK_NOZIP); any other failure, such as
    // ZIP_ER_INCONS from the consistency check, is PK_BADERR.
    if (!guard.archive) return problem(code == ZIP_ER_OPEN || code == ZIP_ER_READ ? PK_NOZIP : PK_BADERR, LibzipMessage(code));
    zip_t* za = guard.archive;
    QList<ZipEntry> entries;
    QString error;
    if (!ZipEntries::List(za, entries, error)) return problem(PK_BADERR, error);

    // Only the first ifnc and xfnc names of the tables are used.
    const QStringList include = ifnv.mid(0, ifnc);
    const QStringList exclude = xfnv.mid(0, xfnc);
    const Qt::CaseSensitivity cs = o.C_flag ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<bool> matched(include.size(), false);
    bool anySelected = false;
    bool cancelled = false;
    UnzipSteps::Replacing replacing;
    QByteArray password;
    // Listing (nvflag) or testing (ntflag) writes nothing and creates no folder.
    const bool writing = !o.nvflag && !o.ntflag;
    // A relative extraction folder is taken from the current folder; an empty one means the
    // current folder itself.
    const QDir target(QDir::current().absoluteFilePath(o.lpszExtractDir.isEmpty() ? QStringLiteral(".") : o.lpszExtractDir));
    if (writing && !QDir().mkpath(target.path()))
        return problem(PK_DISK, QStringLiteral("No se puede crear la carpeta '") + target.path() + QStringLiteral("'."));

    print(QStringLiteral("Archive:  ") + path, 0);
    for (qsizetype i = 0; i < entries.size() && !cancelled; ++i) {
        const ZipEntry& e = entries.at(i);
        if (!UnzipSteps::Selected(e.name, include, exclude, cs, matched)) continue;
        anySelected = true;

        if (o.nvflag) {
            const QDateTime when = e.modified;
            // Compression factor in percent: size 1000 with 250 packed gives 75; an empty entry
            // gives 0.
            const qint32 factor = e.size ? qint32(qRound64((double(e.size) - double(e.packed)) * 100.0 / double(e.size))) : 0;
            if (uf.sendApplicationMessage)
                uf.sendApplicationMessage(e.size, e.packed, factor, when.date().month(), when.date().day(), when.date().year(),
                                          when.time().hour(), when.time().minute(), ' ', e.name.toUtf8(),
                                          ZipEntries::MethodName(e.method).toUtf8(), e.crc, e.encrypted ? 'E' : ' ');
            ++uf.NumMembers;
            uf.TotalSize += e.size;
            uf.TotalSizeComp += e.packed;
            continue;
        }
        if (uf.service) {
            const QByteArray bytes = e.name.toUtf8();
            // A nonzero answer from the service callback ends the run: the loop stops and the
            // check for unmatched names is skipped.
            if (uf.service(bytes, quint32(bytes.size())) != 0) {
                problem(IZ_CTRLC, QStringLiteral("Operación cancelada por el usuario."));
                cancelled = true;
                continue;
            }
        }
        if (const UnzipSteps::Problem refused = UnzipSteps::Refusal(e)) {
            report(refused);
            continue;
        }
        if (e.kind == ZipEntry::Folder) {
            // A folder entry is created only when writing with ndflag; without it, paths are
            // flattened and no folders are made.
            if (writing && o.ndflag) target.mkpath(UnzipSteps::FolderPath(e.name));
            continue;
        }
        const QString relative = UnzipSteps::RelativePath(e.name, o);
        if (writing) {
            UnzipSteps::Problem kept;
            // MayWrite can decline without a problem when the file is simply kept, so kept is
            // reported only when it is set.
            if (!UnzipSteps::MayWrite(e, target.filePath(relative), relative, o, uf, replacing, kept)) {
                if (kept) report(kept);
                continue;
            }
            if (const UnzipSteps::Problem full = UnzipSteps::RoomFor(e, target)) {
                report(full);
                continue;
            }
        }
        UnzipSteps::Problem unopened;
        // Entry i of the list is opened as archive index i, and the same password buffer is passed
        // for every entry.
        EntryFile entry{UnzipSteps::OpenEntry(za, zip_uint64_t(i), e, uf, password, unopened)};
        if (!entry.file) {
            report(unopened);
            continue;
        }
        const UnzipSteps::Reader read = [&entry](char* buffer, quint64 size, QString& why) {
            // zip_fread gives the byte count, or a negative number on failure, which comes with
            // libzip's text for the entry.
            const zip_int64_t n = zip_fread(entry.file, buffer, zip_uint64_t(size));
            if (n < 0) why = LibzipMessage(entry.file);
            return qint64(n);
        };
        // The same read path serves extraction and testing; writing tells WriteEntry which of the
        // two is running.
        if (const UnzipSteps::Problem failed = UnzipSteps::WriteEntry(e, read, target, relative, writing, o.ndflag != 0)) {
            report(failed);
            continue;
        }
        if (writing) print(QStringLiteral("  inflating: ") + relative, 0);
        else print(QStringLiteral("    testing: ") + e.name + QStringLiteral("   OK"), 0);
    }
    if (!cancelled) {
        for (qsizetype j = 0; j < include.size(); ++j)
            if (!matched.at(j))
                problem(anySelected ? PK_WARN : PK_FIND, QStringLiteral("No hay ninguna entrada '") + include.at(j) + QStringLiteral("'."));
    }
    return result;
}

void LibzipUnzipEngine::UzpVersion2(UzpVer2& version) {
    // libzip's version text is split at the dots; a missing or non-numeric part becomes 0, and
    // each part is cut to 8 bits.
    const QList<QByteArray> parts = QByteArray(zip_libzip_version()).split('.');
    UzpVer2::Version v;
    v.major = quint8(parts.value(0).toUInt());
    v.minor = quint8(parts.value(1).toUInt());
    v.patchlevel = quint8(parts.value(2).toUInt());
    // The same version is reported in both the unzip and the windll fields.
    version.unzip = v;
    version.windll = v;
    version.flag = 0;
    version.betalevel = QByteArray(10, '\0');  // a release
}
