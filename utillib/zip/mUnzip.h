#pragma once
// mUnzip: the module behind cUnzip. It runs the unzip engine for one cUnzip object at a time,
// fills that object's directory from the engine's listing and turns the engine's callbacks into
// the object's events (Cancel, OverwritePrompt, PasswordRequest, Progress).
//
// The engine is the libzip one unless a test puts a stand-in in its place (SetEngine).

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

class cUnzip;
class UnzipEngine;
struct DCL;
struct UzpVer2;

namespace mUnzip {

// The engine every run goes through: the stand-in set by SetEngine, else the built-in libzip
// engine, made on first use.
UnzipEngine& Engine();
// Puts a stand-in engine in place (tests); nullptr puts the libzip engine back. Not owned.
void SetEngine(UnzipEngine* engine);

// The object whose run is under way: set at the start of each run, kept afterwards, released
// when a run fails.
QPointer<cUnzip>& CurrentUnzip();
bool& PasswordCancelled();

// Most names one list takes: the engine's name tables have 1024 slots and end with an empty one.
constexpr int MaxNames = 1023;
// Where the errors of an engine run come from.
inline const QString RunSource = QStringLiteral("utilQRZ.NuUnzip");

// One engine run for `unzip` with its options and name lists. A failure before the engine answers
// (more than MaxNames names: error 9) releases CurrentUnzip and is raised again with RunSource.
// Answers the engine's result code.
qint32 NuUnzip(cUnzip& unzip, const DCL& options, const QStringList& include, const QStringList& exclude);

// The engine's callbacks.
qint32 UnzipPrintCallback(const QByteArray& text, quint32 n);
qint32 UnzipReplaceCallback(QByteArray& buffer);
qint32 UnzipPasswordCallback(QByteArray& buffer, qint32 size, const QByteArray& prompt, const QByteArray& entry);
qint32 UnzipServiceCallback(const QByteArray& text, quint32 n);
void UnzipListCallback(quint64 size, quint64 packed, qint32 factor, qint32 month, qint32 day, qint32 year, qint32 hour, qint32 minute,
                       char flag, const QByteArray& name, const QByteArray& method, quint32 crc, char encrypted);

// folder + "/" + name ("\" turned into "/"), or the name alone when the folder is empty.
QString FullEntryName(const QString& folder, const QString& name);
// Splits a listed name (separators fixed) at its last "\" from the second character on.
void SplitEntryName(const QString& text, QString& folder, QString& name);

}  // namespace mUnzip
