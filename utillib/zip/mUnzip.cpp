/*
 * Connects cUnzip to the unzip engine. Engine returns the engine set through SetEngine, or else a
 * LibzipUnzipEngine built on first use. NuUnzip records the calling cUnzip in CurrentUnzip, builds
 * the callback set and the fixed name tables, and runs the engine. Each callback turns engine text
 * into a signal on that object. The callbacks do nothing when CurrentUnzip is null, which the
 * QPointer ensures once the object is destroyed.
 */
#include "mUnzip.h"

#include "LibzipUnzipEngine.h"
#include "VbError.h"
#include "cUnzip.h"
#include "mZip.h"

namespace mUnzip {

namespace {
UnzipEngine* standIn = nullptr;
}

UnzipEngine& Engine() {
    if (standIn) return *standIn;
    // Built only when first needed while no other engine is set.
    static LibzipUnzipEngine builtIn;
    return builtIn;
}

void SetEngine(UnzipEngine* engine) { standIn = engine; }

QPointer<cUnzip>& CurrentUnzip() {
    static QPointer<cUnzip> current;
    return current;
}

bool& PasswordCancelled() {
    static bool cancelled = false;
    return cancelled;
}

QString FullEntryName(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    // The separator is replaced in the whole result, so ("a\b", "c.txt") gives "a/b/c.txt".
    return QString(folder + QLatin1Char('/') + name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void SplitEntryName(const QString& text, QString& folder, QString& name) {
    const qsizetype last = text.lastIndexOf(QLatin1Char('\\'));
    // A separator at index 0 does not split: "\x" stays a name with an empty folder. "a\b\c.txt"
    // splits into "a\b" and "c.txt", and "dir\" gives an empty name.
    if (last >= 1) {
        folder = text.left(last);
        name = text.mid(last + 1);
    } else {
        folder.clear();
        name = text;
    }
}

qint32 NuUnzip(cUnzip& unzip, const DCL& options, const QStringList& include, const QStringList& exclude) {
    try {
        CurrentUnzip() = &unzip;
        USERFUNCTION callbacks;
        callbacks.print = UnzipPrintCallback;
        callbacks.replace = UnzipReplaceCallback;
        callbacks.password = UnzipPasswordCallback;
        callbacks.sendApplicationMessage = UnzipListCallback;
        callbacks.service = UnzipServiceCallback;
        const auto table = [](const QStringList& names) {
            if (names.size() > MaxNames) throw VbError(ErrNum::SubscriptOutOfRange);
            // The engine takes 1024 slots whatever the count; the real count is passed alongside
            // each table.
            QStringList filled(1024);
            for (qsizetype i = 0; i < names.size(); ++i) filled[i] = names.at(i);
            return filled;
        };
        const QStringList includeTable = table(include);
        const QStringList excludeTable = table(exclude);
        // Reset each run, so a password refused in the last run is asked for again.
        PasswordCancelled() = false;
        return Engine().Wiz_SingleEntryUnzip(qint32(include.size()), includeTable, qint32(exclude.size()), excludeTable, options,
                                             callbacks);
    } catch (VbError& error) {
        CurrentUnzip() = nullptr;
        // Rethrown with RunSource as its source, keeping the number and description.
        throw VbError(error.number(), error.description()).setSource(RunSource);
    }
}

// A handler's failure inside a callback is ignored: the engine goes on with the next step.
qint32 UnzipPrintCallback(const QByteArray& text, quint32 n) {
    // Texts whose length is 1 or less, or 32000 or more, are not passed on.
    if (n <= 1 || n >= 32000 || !CurrentUnzip()) return 0;
    try {
        emit CurrentUnzip()->Progress(1, mZip::FixSeparators(mZip::EngineText(text, n)));
    } catch (...) {
    }
    return 0;
}

qint32 UnzipReplaceCallback(QByteArray& buffer) {
    EUZOverWriteResponse response = euzDoNotOverwrite;
    // With no object to ask, the existing file is kept.
    if (!CurrentUnzip()) return response;
    try {
        emit CurrentUnzip()->OverwritePrompt(mZip::FixSeparators(mZip::EngineText(buffer)), response);
    } catch (...) {
    }
    return response;
}

qint32 UnzipPasswordCallback(QByteArray& buffer, qint32, const QByteArray&, const QByteArray&) {
    if (PasswordCancelled() || !CurrentUnzip()) return 1;
    QString password;
    bool cancel = false;
    try {
        emit CurrentUnzip()->PasswordRequest(password, cancel);
    } catch (...) {
        return 1;
    }
    password = password.trimmed();
    if (password.isEmpty() || cancel) {
        // Once a password is refused, later requests in the same run answer 1 without asking the
        // host again.
        PasswordCancelled() = true;
        return 1;
    }
    mZip::CopyPassword(password, buffer);
    return 0;
}

qint32 UnzipServiceCallback(const QByteArray& text, quint32 n) {
    if (n <= 1 || n >= 32000 || !CurrentUnzip()) return 0;
    bool cancel = false;
    try {
        emit CurrentUnzip()->Cancel(mZip::FixSeparators(mZip::EngineText(text, n)), cancel);
    } catch (...) {
        return 0;
    }
    // 1 tells the engine to stop the run.
    return cancel ? 1 : 0;
}

void UnzipListCallback(quint64 size, quint64 packed, qint32 factor, qint32 month, qint32 day, qint32 year, qint32 hour, qint32 minute, char,
                       const QByteArray& name, const QByteArray& method, quint32 crc, char encrypted) {
    if (!CurrentUnzip()) return;
    EntryRecord record;
    SplitEntryName(mZip::FixSeparators(mZip::EngineText(name)), record.Folder, record.FileName);
    // A folder's own entry ends in a separator: it has no file name and is not listed.
    if (record.FileName.isEmpty()) return;
    // Two-digit years pivot at 80: 79 becomes 2079 and 80 becomes 1980.
    if (year < 100) year += year < 80 ? 2000 : 1900;
    record.Date = QDateTime(QDate(year, month, day), QTime(hour, minute, 0));
    record.Method = mZip::EngineText(method);
    // Only bit 0x40 of the engine's flag byte is tested.
    record.Encrypted = (static_cast<unsigned char>(encrypted) & 0x40) != 0;
    record.Size = size;
    record.PackedSize = packed;
    record.Factor = factor;
    record.CRC = crc;
    record.Selected = true;
    CurrentUnzip()->AddDirectoryEntry(record);
}

}  // namespace mUnzip
