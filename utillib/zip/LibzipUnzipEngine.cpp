#include "LibzipUnzipEngine.h"

#include "LibzipArchive.h"
#include "ZipEntries.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

constexpr qint32 ReplaceThisFile = 102;   // answers of the replace callback
constexpr qint32 ReplaceAllFiles = 103;
constexpr qint32 ReplaceNone = 104;

struct EntryFile {
    zip_file_t* file = nullptr;
    ~EntryFile() {
        if (file) zip_fclose(file);
    }
};

void setModified(const QString& path, const QDateTime& when) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(when.toSecsSinceEpoch()), 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

}  // namespace

qint32 LibzipUnzipEngine::Wiz_SingleEntryUnzip(qint32 ifnc, const QStringList& ifnv, qint32 xfnc,
                                               const QStringList& xfnv, const DCL& o, USERFUNCTION& uf) {
    m_messages.clear();
    qint32 result = PK_OK;
    // Messages for the user: `level` 0 for news, 1 for problems; fQuiet says which are shown.
    const auto print = [&](const QString& message, int level) {
        if (!uf.print || o.fQuiet > level || o.fQuiet < 0) return;
        const QByteArray bytes = message.toUtf8();
        uf.print(bytes, quint32(bytes.size()));
    };
    const auto problem = [&](qint32 code, const QString& message) {
        m_messages.append(message);
        result = qMax(result, code);
        print(message, 1);
        return result;
    };

    const QString path = o.lpszZipFN;
    if (path.isEmpty()) return problem(PK_PARAM, QStringLiteral("No se ha indicado el archivo comprimido."));
    if (!QFileInfo(path).isFile())
        return problem(PK_NOZIP, QStringLiteral("No existe el archivo comprimido '") + path + QStringLiteral("'."));
    int code = 0;
    LibzipArchive guard{zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code)};
    if (!guard.archive) return problem(code == ZIP_ER_OPEN || code == ZIP_ER_READ ? PK_NOZIP : PK_BADERR, LibzipMessage(code));
    zip_t* za = guard.archive;
    QList<ZipEntry> entries;
    QString error;
    if (!ZipEntries::List(za, entries, error)) return problem(PK_BADERR, error);

    const QStringList include = ifnv.mid(0, ifnc);
    const QStringList exclude = xfnv.mid(0, xfnc);
    const Qt::CaseSensitivity cs = o.C_flag ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<bool> matched(include.size(), false);
    bool anySelected = false;
    bool cancelled = false;
    bool replaceAll = o.noflag != 0;
    bool replaceNone = false;
    QByteArray password;
    const bool writing = !o.nvflag && !o.ntflag;
    const QDir target(QDir::current().absoluteFilePath(o.lpszExtractDir.isEmpty() ? QStringLiteral(".") : o.lpszExtractDir));
    if (writing && !QDir().mkpath(target.path()))
        return problem(PK_DISK, QStringLiteral("No se puede crear la carpeta '") + target.path() + QStringLiteral("'."));

    // Opens an entry for reading, asking for the password of an encrypted one (three tries).
    const auto openEntry = [&](zip_uint64_t index, const ZipEntry& e) -> zip_file_t* {
        if (!e.encrypted) {
            if (zip_file_t* file = zip_fopen_index(za, index, 0)) return file;
            problem(PK_ERR, e.name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za)));
            return nullptr;
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (password.isEmpty() || attempt > 0) {
                QByteArray buffer(256, '\0');
                if (!uf.password || uf.password(buffer, qint32(buffer.size()), "Enter password: ", e.name.toUtf8()) != 0) {
                    problem(IZ_BADPWD, QStringLiteral("No se ha dado la contraseña de '") + e.name + QStringLiteral("'."));
                    return nullptr;
                }
                password = buffer.left(buffer.indexOf('\0'));
            }
            if (zip_file_t* file = zip_fopen_index_encrypted(za, index, 0, password.constData())) return file;
            if (zip_error_code_zip(zip_get_error(za)) != ZIP_ER_WRONGPASSWD) break;
            if (attempt < 2) zip_error_clear(za);
        }
        problem(zip_error_code_zip(zip_get_error(za)) == ZIP_ER_WRONGPASSWD ? IZ_BADPWD : PK_ERR,
                e.name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za)));
        zip_error_clear(za);
        return nullptr;
    };

    print(QStringLiteral("Archive:  ") + path, 0);
    for (qsizetype i = 0; i < entries.size() && !cancelled; ++i) {
        const ZipEntry& e = entries.at(i);
        bool selected = include.isEmpty();
        for (qsizetype j = 0; j < include.size(); ++j) {
            if (!ZipEntries::NameMatches(include.at(j), e.name, cs)) continue;
            matched[j] = true;
            selected = true;
        }
        for (const QString& x : exclude)
            if (ZipEntries::NameMatches(x, e.name, cs)) selected = false;
        if (!selected) continue;
        anySelected = true;

        if (o.nvflag) {
            const QDateTime when = e.modified;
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
            if (uf.service(bytes, quint32(bytes.size())) != 0) {
                problem(IZ_CTRLC, QStringLiteral("Operación cancelada por el usuario."));
                cancelled = true;
                continue;
            }
        }
        if (ZipEntries::UnsafeName(e.name)) {
            problem(PK_WARN, QStringLiteral("Se omite la entrada '") + e.name +
                                 QStringLiteral("': su nombre saldría de la carpeta de destino."));
            continue;
        }
        QString relative = QString(e.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (e.kind == ZipEntry::Folder) {
            if (writing && o.ndflag) target.mkpath(relative);
            continue;
        }
        if (e.kind != ZipEntry::File) {
            problem(PK_WARN, QStringLiteral("Se omite la entrada '") + e.name + QStringLiteral("': no es un archivo normal."));
            continue;
        }
        if (!o.ndflag) relative = relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1);
        if (o.SpaceToUnderscore) relative.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString destination = target.filePath(relative);

        if (writing) {
            const QFileInfo existing(destination);
            if (existing.exists() || existing.isSymLink()) {
                if (existing.isDir() && !existing.isSymLink()) {
                    problem(PK_WARN, QStringLiteral("No se puede escribir '") + destination + QStringLiteral("': es una carpeta."));
                    continue;
                }
                if (o.ExtractOnlyNewer && existing.lastModified().toSecsSinceEpoch() >= e.modified.toSecsSinceEpoch()) continue;
                bool replace = replaceAll;
                if (!replace && !replaceNone && o.PromptToOverwrite && uf.replace) {
                    QByteArray buffer = relative.toUtf8();
                    buffer.append(QByteArray(qMax<qsizetype>(1, 32801 - buffer.size()), '\0'));
                    const qint32 answer = uf.replace(buffer);
                    replace = answer == ReplaceThisFile || answer == ReplaceAllFiles;
                    replaceAll = answer == ReplaceAllFiles;
                    replaceNone = answer == ReplaceNone;
                }
                if (!replace) continue;
            }
        }

        // What the archive declares is checked before a byte is written: an entry that cannot fit
        // the disk is refused whole instead of filling it.
        if (writing) {
            const QStorageInfo disco(target.path());
            if (disco.isValid() && disco.bytesAvailable() >= 0 && e.size > quint64(disco.bytesAvailable())) {
                problem(PK_DISK, QStringLiteral("No hay espacio para '") + e.name + QStringLiteral("' (") + QString::number(e.size) +
                                     QStringLiteral(" bytes) en '") + target.path() + QStringLiteral("'."));
                continue;
            }
        }
        EntryFile entry{openEntry(zip_uint64_t(i), e)};
        if (!entry.file) continue;
        QSaveFile out(destination);
        out.setDirectWriteFallback(false);
        if (writing) {
            if (o.ndflag) target.mkpath(QFileInfo(relative).path());
            if (!out.open(QIODevice::WriteOnly)) {
                problem(PK_DISK, destination + QStringLiteral(": ") + out.errorString());
                continue;
            }
        }
        QByteArray buffer(1 << 16, '\0');
        bool whole = true;
        quint64 leidos = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(entry.file, buffer.data(), zip_uint64_t(buffer.size()));
            if (n == 0) break;
            if (n < 0) {
                problem(PK_ERR, e.name + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(entry.file)));
                whole = false;
                break;
            }
            // An entry that inflates past the size it declares is damaged or a trap: nothing more
            // of it is written.
            leidos += quint64(n);
            if (leidos > e.size) {
                problem(PK_ERR, e.name + QStringLiteral(": ocupa más de los ") + QString::number(e.size) +
                                    QStringLiteral(" bytes que declara el archivo comprimido."));
                whole = false;
                break;
            }
            if (writing && out.write(buffer.constData(), n) != n) {
                problem(PK_DISK, destination + QStringLiteral(": ") + out.errorString());
                whole = false;
                break;
            }
        }
        if (!writing) {
            if (whole) print(QStringLiteral("    testing: ") + e.name + QStringLiteral("   OK"), 0);
            continue;
        }
        if (!whole) {
            out.cancelWriting();
            continue;
        }
        if (!out.commit()) {
            problem(PK_DISK, destination + QStringLiteral(": ") + out.errorString());
            continue;
        }
        setModified(destination, e.modified);
        print(QStringLiteral("  inflating: ") + relative, 0);
    }
    if (!cancelled) {
        for (qsizetype j = 0; j < include.size(); ++j)
            if (!matched.at(j))
                problem(anySelected ? PK_WARN : PK_FIND, QStringLiteral("No hay ninguna entrada '") + include.at(j) + QStringLiteral("'."));
    }
    return result;
}

void LibzipUnzipEngine::UzpVersion2(UzpVer2& version) {
    const QList<QByteArray> parts = QByteArray(zip_libzip_version()).split('.');
    UzpVer2::Version v;
    v.major = quint8(parts.value(0).toUInt());
    v.minor = quint8(parts.value(1).toUInt());
    v.patchlevel = quint8(parts.value(2).toUInt());
    version.unzip = v;
    version.windll = v;
    version.flag = 0;
    version.betalevel = QByteArray(10, '\0');   // a release
}
