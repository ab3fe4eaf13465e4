/*
 * Runs one zip engine pass for a cZip object and passes the engine's callbacks on to that object's
 * events. NuZip records the object and clears the password refusal before it installs the
 * callbacks and options, so every callback during ZpArchive reaches that object. With no current
 * object, the print and service callbacks answer 0 and the password callback refuses.
 */
#include "mZip.h"

#include "LibzipZipEngine.h"
#include "VbError.h"
#include "cZip.h"

namespace mZip {

namespace {
// While null, Engine() falls back to its function-local libzip engine.
ZipEngine* standIn = nullptr;
}

ZipEngine& Engine() {
    if (standIn) return *standIn;
    static LibzipZipEngine builtIn;
    return builtIn;
}

void SetEngine(ZipEngine* engine) { standIn = engine; }

QPointer<cZip>& CurrentZip() {
    static QPointer<cZip> current;
    return current;
}

bool& PasswordCancelled() {
    static bool cancelled = false;
    return cancelled;
}

QString EngineText(const QByteArray& bytes, qint64 n) {
    // An n past the end takes all bytes: "ab\0cd" with n=4 gives "ab\0c", then "ab".
    QByteArray text = n < 0 ? bytes : bytes.left(n);
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0) text.truncate(nul);
    return QString::fromUtf8(text);
}

QString FixSeparators(const QString& text) {
    if (text.size() < 2) return text;
    // "/a/b" becomes "/a\b".
    return text.left(1) + text.mid(1).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

void CopyPassword(const QString& password, QByteArray& buffer) {
    const QByteArray bytes = password.toUtf8().left(254);
    if (buffer.size() < bytes.size()) buffer.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
}

qint32 NuZip(cZip& zip, const ZPOPT& options, const QString& zipFile, const QStringList& specs) {
    CurrentZip() = &zip;
    PasswordCancelled() = false;
    ZipEngine& engine = Engine();
    ZIPUSERFUNCTIONS callbacks;
    callbacks.print = ZipPrintCallback;
    callbacks.password = ZipPasswordCallback;
    callbacks.comment = ZipCommentCallback;
    callbacks.service = ZipServiceCallback;
    engine.ZpInit(callbacks);
    engine.ZpSetOptions(options);
    // Checked after ZpInit and ZpSetOptions, so the engine is already set up when the error is
    // raised.
    if (specs.size() > MaxFileSpecs) throw VbError(ErrNum::SubscriptOutOfRange);
    // With 1022 names, slots 1022 and 1023 stay empty.
    QStringList table(1024);
    for (qsizetype i = 0; i < specs.size(); ++i) table[i] = specs.at(i);
    return engine.ZpArchive(qint32(specs.size()), zipFile, table);
}

// A handler's failure inside a callback is ignored: the engine goes on with the next step.
qint32 ZipPrintCallback(const QByteArray& text, qint32 n) {
    // Texts with n of 0, 1, or 32000 and up are dropped.
    if (n <= 1 || n >= 32000 || !CurrentZip()) return 0;
    try {
        emit CurrentZip()->Progress(1, FixSeparators(EngineText(text, n)));
    } catch (...) {
    }
    return 0;
}

qint32 ZipPasswordCallback(QByteArray& buffer, qint32, const QByteArray&, const QByteArray&) {
    if (PasswordCancelled() || !CurrentZip()) return 1;
    QString password;
    bool cancel = false;
    try {
        emit CurrentZip()->PasswordRequest(password, cancel);
    } catch (...) {
        return 1;
    }
    password = password.trimmed();
    // A blank or whitespace-only answer counts as a refusal and also blocks later requests in this
    // run.
    if (password.isEmpty() || cancel) {
        PasswordCancelled() = true;
        return 1;
    }
    CopyPassword(password, buffer);
    return 0;
}

qint32 ZipCommentCallback(QByteArray& comment) {
    // The class never asks for an archive comment.
    comment.clear();
    return 0;
}

qint32 ZipServiceCallback(const QByteArray& text, qint32 n) {
    if (n <= 1 || n >= 32000 || !CurrentZip()) return 0;
    bool cancel = false;
    try {
        emit CurrentZip()->Cancel(EngineText(text, n), cancel);
    } catch (...) {
        return 0;
    }
    // 1 tells the engine to stop.
    return cancel ? 1 : 0;
}

}  // namespace mZip
