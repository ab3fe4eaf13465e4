/*
 * Implements the per-entry checks and the copying behind the unzip engine. Selected and Refusal
 * filter an entry, and RelativePath or FolderPath place it. MayWrite and RoomFor then decide
 * whether it is written, and OpenEntry gives the libzip handle that feeds a Reader. WriteEntry
 * streams the entry through Copy into a temporary file. The caller keeps one Replacing record and
 * one password across entries, so an "all" or "none" answer and a given password carry over to
 * later entries.
 */
#include "UnzipSteps.h"

#include "LibzipArchive.h"
#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>
#include <QFileInfo>
#include <QStorageInfo>

namespace UnzipSteps {

namespace {

void setModified(const QString& path, const QDateTime& when) {
    // UTIME_OMIT leaves the access time as it is. The modification time is set in whole seconds,
    // and a failure is ignored.
    struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(when.toSecsSinceEpoch()), 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

}  // namespace

bool Selected(const QString& name, const QStringList& include, const QStringList& exclude, Qt::CaseSensitivity cs, QList<bool>& matched) {
    // With no include names every entry starts selected. Every matching include name is flagged
    // even when an exclude name then drops the entry: include {"*.txt"}, exclude {"a*"} and name
    // "a.txt" set matched[0] but answer false. `matched` must hold at least include.size() flags.
    bool selected = include.isEmpty();
    for (qsizetype j = 0; j < include.size(); ++j) {
        if (!ZipEntries::NameMatches(include.at(j), name, cs)) continue;
        matched[j] = true;
        selected = true;
    }
    for (const QString& x : exclude)
        if (ZipEntries::NameMatches(x, name, cs)) selected = false;
    return selected;
}

Problem Refusal(const ZipEntry& e) {
    // The name is checked first, so a link with an unsafe name is reported for its name.
    if (ZipEntries::UnsafeName(e.name))
        return {UnzipEngine::PK_WARN,
                QStringLiteral("Se omite la entrada '") + e.name + QStringLiteral("': su nombre saldría de la carpeta de destino.")};
    if (e.kind != ZipEntry::File && e.kind != ZipEntry::Folder)
        return {UnzipEngine::PK_WARN, QStringLiteral("Se omite la entrada '") + e.name + QStringLiteral("': no es un archivo normal.")};
    return {};
}

QString FolderPath(const QString& name) { return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString RelativePath(const QString& name, const DCL& o) {
    QString relative = FolderPath(name);
    // Without ndflag only what follows the last '/' is kept, and a name with none is kept whole.
    // For example "docs\my file.txt" becomes "my file.txt", and "my_file.txt" with
    // SpaceToUnderscore.
    if (!o.ndflag) relative = relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1);
    if (o.SpaceToUnderscore) relative.replace(QLatin1Char(' '), QLatin1Char('_'));
    return relative;
}

bool MayWrite(const ZipEntry& e, const QString& destination, const QString& relative, const DCL& o, USERFUNCTION& uf, Replacing& replacing,
              Problem& problem) {
    const QFileInfo existing(destination);
    // A dangling symbolic link does not exist but still counts as something in the way. A link to
    // a folder is not taken for a folder.
    if (!existing.exists() && !existing.isSymLink()) return true;
    if (existing.isDir() && !existing.isSymLink()) {
        problem = {UnzipEngine::PK_WARN, QStringLiteral("No se puede escribir '") + destination + QStringLiteral("': es una carpeta.")};
        return false;
    }
    // Equal times keep the file too, so only a strictly newer entry replaces it.
    if (o.ExtractOnlyNewer && existing.lastModified().toSecsSinceEpoch() >= e.modified.toSecsSinceEpoch()) return false;
    bool replace = o.noflag || replacing.all;
    if (!replace && !replacing.none && o.PromptToOverwrite && uf.replace) {
        QByteArray buffer = relative.toUtf8();
        // The callback gets the relative name followed by NUL padding, always at least one NUL
        // byte.
        buffer.append(QByteArray(qMax<qsizetype>(1, 32801 - buffer.size()), '\0'));
        const qint32 answer = uf.replace(buffer);
        // Any answer other than these three codes keeps the file and clears both remembered
        // choices. A "none" stops every later prompt.
        replace = answer == ReplaceThisFile || answer == ReplaceAllFiles;
        replacing.all = answer == ReplaceAllFiles;
        replacing.none = answer == ReplaceNone;
    }
    return replace;
}

Problem RoomFor(const ZipEntry& e, const QDir& target) {
    // What the archive declares is checked before a byte is written: an entry that cannot fit the
    // disk is refused whole instead of filling it.
    const QStorageInfo disco(target.path());
    // The check is skipped when the disk cannot be queried. Only this entry's declared size is
    // compared, not the total of the run.
    if (disco.isValid() && disco.bytesAvailable() >= 0 && e.size > quint64(disco.bytesAvailable()))
        return {UnzipEngine::PK_DISK, QStringLiteral("No hay espacio para '") + e.name + QStringLiteral("' (") + QString::number(e.size) +
                                          QStringLiteral(" bytes) en '") + target.path() + QStringLiteral("'.")};
    return {};
}

Problem Copy(const ZipEntry& e, const Reader& read, QIODevice* out, const QString& destination) {
    // The entry is read in 64 KiB pieces until the reader answers 0.
    QByteArray buffer(1 << 16, '\0');
    quint64 leidos = 0;
    for (;;) {
        QString error;
        const qint64 n = read(buffer.data(), quint64(buffer.size()), error);
        if (n == 0) return {};
        if (n < 0) return {UnzipEngine::PK_ERR, e.name + QStringLiteral(": ") + error};
        // An entry that inflates past the size it declares is damaged or a trap: nothing more of
        // it is written.
        leidos += quint64(n);
        // The count is checked before writing: an entry declaring 100 bytes whose first read gives
        // 65536 fails with none of it written.
        if (leidos > e.size)
            return {UnzipEngine::PK_ERR, e.name + QStringLiteral(": ocupa más de los ") + QString::number(e.size) +
                                             QStringLiteral(" bytes que declara el archivo comprimido.")};
        if (out && out->write(buffer.constData(), n) != n)
            return {UnzipEngine::PK_DISK, destination + QStringLiteral(": ") + out->errorString()};
    }
}

Problem WriteEntry(const ZipEntry& e, const Reader& read, const QDir& target, const QString& relative, bool writing, bool keepFolders) {
    const QString destination = target.filePath(relative);
    // When the entry is only read through, `destination` serves just to name it in messages.
    if (!writing) return Copy(e, read, nullptr, destination);
    // Whole or not at all: written, flushed and synced under a temporary name, then renamed.
    WholeFile out(destination);
    const auto disco = [&] {
        return Problem{UnzipEngine::PK_DISK, destination + QStringLiteral(": ") + LibzipSystemText(out.systemError())};
    };
    // A failed mkpath is not checked here; it shows up as a failed open.
    if (keepFolders) target.mkpath(QFileInfo(relative).path());
    if (!out.open(QIODevice::WriteOnly)) return disco();
    if (Problem copied = Copy(e, read, &out, destination)) {
        // A copy that fails with a system error on the file is reported as PK_DISK, while a read
        // or size problem keeps its own code. The temporary file is discarded either way.
        const bool escritura = out.systemError() != 0;
        out.cancel();
        return escritura ? disco() : copied;
    }
    if (!out.commit()) return disco();
    // The time is set after commit, on the final name.
    setModified(destination, e.modified);
    return {};
}

zip_file* OpenEntry(zip* za, quint64 index, const ZipEntry& e, USERFUNCTION& uf, QByteArray& password, Problem& problem) {
    if (!e.encrypted) {
        if (zip_file_t* file = zip_fopen_index(za, index, 0)) return file;
        problem = {UnzipEngine::PK_ERR, e.name + QStringLiteral(": ") + LibzipMessage(za)};
        return nullptr;
    }
    // A kept password is tried first. Each later attempt, or the first when none is kept, asks the
    // callback. The last password given stays in `password` for the following entries.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (password.isEmpty() || attempt > 0) {
            QByteArray buffer(256, '\0');
            if (!uf.password || uf.password(buffer, qint32(buffer.size()), "Enter password: ", e.name.toUtf8()) != 0) {
                problem = {UnzipEngine::IZ_BADPWD, QStringLiteral("No se ha dado la contraseña de '") + e.name + QStringLiteral("'.")};
                return nullptr;
            }
            // What the callback wrote up to its first NUL becomes the password.
            password = buffer.left(buffer.indexOf('\0'));
        }
        if (zip_file_t* file = zip_fopen_index_encrypted(za, index, 0, password.constData())) return file;
        // Any error other than a wrong password ends the tries at once. The error is cleared
        // between tries but not after the last one, so the code below can still read it.
        if (zip_error_code_zip(zip_get_error(za)) != ZIP_ER_WRONGPASSWD) break;
        if (attempt < 2) zip_error_clear(za);
    }
    problem = {zip_error_code_zip(zip_get_error(za)) == ZIP_ER_WRONGPASSWD ? UnzipEngine::IZ_BADPWD : UnzipEngine::PK_ERR,
               e.name + QStringLiteral(": ") + LibzipMessage(za)};
    zip_error_clear(za);
    return nullptr;
}

}  // namespace UnzipSteps
