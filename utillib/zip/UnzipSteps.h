#pragma once
// The steps LibzipUnzipEngine::Wiz_SingleEntryUnzip runs for each entry, one check each, so that
// each can be tried on its own: whether the tables select the entry; whether it may be written at
// all (its name, its kind), where and whether it replaces what is there, whether it fits the disk;
// opening it (with the password prompt) and copying it out. A step that finds something wrong
// answers a Problem: the engine's code (PK_WARN, PK_ERR, PK_DISK, IZ_BADPWD) with the message the
// engine reports to the user; the entry is then left alone and the run goes on with the next.

#include "UnzipEngine.h"
#include "ZipEntries.h"

#include <QDir>
#include <QList>
#include <functional>

class QIODevice;
struct zip;
struct zip_file;

namespace UnzipSteps {

struct Problem {
    qint32 code = UnzipEngine::PK_OK;
    QString message;
    explicit operator bool() const { return code != UnzipEngine::PK_OK; }
};

// Answers of the replace callback (the codes of cUnzip's EUZOverWriteResponse).
constexpr qint32 ReplaceThisFile = 102;
constexpr qint32 ReplaceAllFiles = 103;
constexpr qint32 ReplaceNone = 104;

// Whether the entry `name` is taken: every entry when `include` is empty, else one that a name of
// it matches; never one that a name of `exclude` matches. Sets matched[j] for each include name
// that matches, excluded or not (`matched` has one flag per include name).
bool Selected(const QString& name, const QStringList& include, const QStringList& exclude, Qt::CaseSensitivity cs, QList<bool>& matched);

// Why an entry is never written (PK_WARN): a name that could land outside the extraction folder,
// or a kind other than a file or a folder (a symbolic link, a device...). None for the others.
Problem Refusal(const ZipEntry& entry);

// A folder entry's path below the extraction folder ("\" read as "/").
QString FolderPath(const QString& name);
// Where a file entry is written below the extraction folder: its path with ndflag, else its bare
// name; blanks become "_" with SpaceToUnderscore.
QString RelativePath(const QString& name, const DCL& options);

// What the replace callback's answers leave for the rest of the run.
struct Replacing {
    bool all = false;   // "all files": replace without asking again
    bool none = false;  // "none": keep every existing file without asking again
};

// Whether the entry may be written at `destination` (`relative` below the extraction folder) when
// something is there already: never over a folder (PK_WARN in `problem`), not over a file that is
// not older with ExtractOnlyNewer, over a file with noflag or a remembered "all", else only when
// PromptToOverwrite is set and the replace callback, given `relative`, answers "this file" or "all".
bool MayWrite(const ZipEntry& entry, const QString& destination, const QString& relative, const DCL& options, USERFUNCTION& callbacks,
              Replacing& replacing, Problem& problem);

// PK_DISK when the size the entry declares is larger than the room left on the disk of `target`.
Problem RoomFor(const ZipEntry& entry, const QDir& target);

// Reads the next bytes of an entry into `buffer` (at most `size`): how many, 0 at the end, or a
// negative number with `error` set when the entry cannot be read.
using Reader = std::function<qint64(char* buffer, quint64 size, QString& error)>;

// Copies the entry from `read` to `out` (nothing is written when `out` is null: the entry is only
// read through). PK_ERR on a read error or as soon as the entry holds more than the size it
// declares, before those bytes are written; PK_DISK when `out` cannot take them.
Problem Copy(const ZipEntry& entry, const Reader& read, QIODevice* out, const QString& destination);

// Writes the entry to `relative` below `target` through a temporary file that replaces the
// destination only when the copy is whole, then gives it the entry's time; with `writing` false
// the entry is only read through. `keepFolders` (ndflag) creates the folders of `relative`.
Problem WriteEntry(const ZipEntry& entry, const Reader& read, const QDir& target, const QString& relative, bool writing, bool keepFolders);

// Opens entry `index` for reading. An encrypted one is opened with `password` when it is set (it is
// kept for the next entries), else with one asked through the password callback; a wrong password
// is asked again, three tries in all. Null with `problem` set (IZ_BADPWD or PK_ERR) on failure.
zip_file* OpenEntry(zip* archive, quint64 index, const ZipEntry& entry, USERFUNCTION& callbacks, QByteArray& password, Problem& problem);

}  // namespace UnzipSteps
