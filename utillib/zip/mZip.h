#pragma once
// mZip: the module behind cZip. It runs the zip engine for one cZip object at a time and turns
// the engine's callbacks into that object's events (Progress, PasswordRequest, Cancel).
//
// The engine is the libzip one unless a test puts a stand-in in its place (SetEngine).

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

class cZip;
class ZipEngine;
struct ZPOPT;

namespace mZip {

// The engine every run goes through: the stand-in set by SetEngine, else the built-in libzip
// engine, made on first use.
ZipEngine& Engine();
// Puts a stand-in engine in place (tests); nullptr puts the libzip engine back. Not owned.
void SetEngine(ZipEngine* engine);

// The object whose run is under way; kept after the run until the next one replaces it.
QPointer<cZip>& CurrentZip();
// Set when the user refused a password in the current run: later requests are refused at once.
bool& PasswordCancelled();

// Most names one run takes: the engine's name table has 1024 slots and needs two empty ones.
constexpr int MaxFileSpecs = 1022;

// One run for `zip`: hands the callbacks and the options to the engine, then the archive path and
// the names. Raises error 9 when there are more than MaxFileSpecs names (before the archive call).
// Answers the engine's result code.
qint32 NuZip(cZip& zip, const ZPOPT& options, const QString& zipFile, const QStringList& specs);

// The engine's callbacks.
qint32 ZipPrintCallback(const QByteArray& text, qint32 n);
qint32 ZipPasswordCallback(QByteArray& buffer, qint32 size, const QByteArray& prompt, const QByteArray& entry);
qint32 ZipCommentCallback(QByteArray& comment);
qint32 ZipServiceCallback(const QByteArray& text, qint32 n);

// A text the engine handed over: at most `n` bytes (all when n < 0), ended at its first NUL.
QString EngineText(const QByteArray& bytes, qint64 n = -1);
// From the second character on, every "/" becomes "\"; the first character is never changed.
QString FixSeparators(const QString& text);
// A password as the engine takes it: its UTF-8 bytes, at most the first 254, written at the start
// of `buffer` (grown when smaller). No NUL is added.
void CopyPassword(const QString& password, QByteArray& buffer);

}  // namespace mZip
