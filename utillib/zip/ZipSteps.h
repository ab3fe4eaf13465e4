#pragma once
// The steps LibzipZipEngine::ZpArchive runs, one check each, so that each can be tried on its own:
// what an entry is stored as, which items a run adds and which entries it deletes (found before the
// archive is touched), the password of an encrypted run, whether an item already in the archive is
// written again, how an item is written, and what a failure of libzip becomes. A step that can fail
// answers a Result: ZE_OK, or the engine's code with the message the engine keeps for the user.

#include "ZipEngine.h"

#include <QDir>
#include <QList>
#include <optional>

struct zip;

namespace ZipSteps {

struct Result {
    qint32 code = ZipEngine::ZE_OK;
    QString message;
    bool ok() const { return code == ZipEngine::ZE_OK; }
};

// One thing to put into the archive: a file, or an entry for a folder.
struct Item {
    QString path;   // on disk
    QString entry;  // in the archive
    bool folder = false;
};

// The name an entry is stored under: the bare name, or the path as given without a leading "/",
// "./" or "../" (an entry never points outside the folder it is extracted into).
QString StoredName(const QString& given, bool junkFolders);

// The items to add for the names of a run (files, folders or patterns, relative ones read from
// `base`), each entry name once. ZE_NAME when a name matches no file, ZE_NONE when nothing is left.
Result ChooseItems(const QStringList& names, const QDir& base, const ZPOPT& options, QList<Item>& items);

// The indexes of the archive's entries (`entries`, their names in the archive's order) that the
// names of a delete run match, each once, in the order found. ZE_NAME when a name matches none.
Result ChooseDoomed(const QStringList& names, const QStringList& entries, QList<quint64>& doomed);

// The password of an encrypted run, asked through the password callback. ZE_ABORT when there is no
// callback, it refuses, or it gives an empty password.
Result ReadPassword(const ZIPUSERFUNCTIONS& callbacks, QByteArray& password);

// Whether the item at `path` is written: fFreshen adds nothing new; fUpdate and fFreshen write an
// entry already in the archive again only when the file is newer than `archived`, the entry's time
// (when it could be read), by more than the two seconds the format keeps times to.
bool MustWrite(const ZPOPT& options, bool inArchive, std::optional<qint64> archived, const QString& path);

// The compression level of the new entries: fLevel '0'..'9', 6 when it is anything else.
int CompressionLevel(char level);

// Writes one item into the open archive: a folder's entry (unless the archive has one), or the
// file, replacing an entry of the same name, at the run's level and encrypted with `password` under
// fEncrypt. libzip reads the file only when the archive is closed.
Result WriteItem(zip* archive, const Item& item, bool inArchive, const ZPOPT& options, const QByteArray& password);

// The code of a failure of zip_open (ZE_FORM for a damaged archive or no archive, else ZE_OPEN)
// and of zip_close (ZE_CREAT, ZE_READ or ZE_WRITE), from libzip's ZIP_ER_* code.
qint32 OpenFailure(int libzipError);
qint32 CloseFailure(int libzipError);

}  // namespace ZipSteps
