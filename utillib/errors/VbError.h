#pragma once
// The error value every layer of the program raises: a Visual-Basic-style error number with its
// description. Platform layers (database, files, dialogs) map their own failures onto the numbers
// the handlers expect, so that each procedure can answer "its" numbers and pass on the rest.

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <string>

namespace ErrNum {
constexpr qint32 InvalidCall = 5;  // invalid procedure call or argument
constexpr qint32 Overflow = 6;
constexpr qint32 OutOfMemory = 7;
constexpr qint32 SubscriptOutOfRange = 9;
constexpr qint32 UserInterrupt = 18;  // the user cancelled a running operation
constexpr qint32 TypeMismatch = 13;
constexpr qint32 FileNotFound = 53;
constexpr qint32 FileAlreadyOpen = 55;
constexpr qint32 FileExists = 58;
constexpr qint32 DiskFull = 61;
constexpr qint32 PermissionDenied = 70;
constexpr qint32 PathFileAccess = 75;
constexpr qint32 PathNotFound = 76;
constexpr qint32 InvalidFileFormat = 321;
constexpr qint32 ObjectNotSet = 91;
constexpr qint32 InvalidPropertyValue = 380;
constexpr qint32 ComponentMissing = 430;
constexpr qint32 KeyInUse = 457;
constexpr qint32 NoCurrentRecord = 3021;
constexpr qint32 RelatedRecordRequired = 3201;  // a row would name another (an account, a concept) that no longer exists
constexpr qint32 DatabaseLocked = 3218;         // another program holds the database: the operation was abandoned
// The disk refused a write of the database: no room left, the file is read-only, the disk failed.
constexpr qint32 DatabaseFull = 3026;
constexpr qint32 DatabaseReadOnly = 3027;
constexpr qint32 DatabaseDiskError = 3043;
constexpr qint32 ItemNotFound = 3265;
constexpr qint32 ObjectClosed = 3704;
constexpr qint32 ProviderMissing = 3706;
constexpr qint32 DateOutOfRange = 35773;  // date picker: outside MinDate/MaxDate
// Database provider errors, as 32-bit signed values of the HRESULTs.
constexpr qint32 ProviderError = static_cast<qint32>(0x80004005u);  // cannot open, duplicate key, unspecified
constexpr qint32 TableNotFound = static_cast<qint32>(0x80040E37u);
constexpr qint32 ColumnExists = static_cast<qint32>(0x80040E3Eu);
constexpr qint32 TableExists = static_cast<qint32>(0x80040E3Fu);
}  // namespace ErrNum

class VbError : public std::exception {
public:
    VbError(qint32 number, const QString& description = QString());

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    // The procedure stack as it stood when the error was raised (see setStackProvider).
    const QStringList& stack() const { return m_stack; }
    // Where a library error came from ("utilQRZ.NuUnzip"); empty for the program's own errors.
    const QString& source() const { return m_source; }
    VbError& setSource(const QString& source) {
        m_source = source;
        return *this;
    }

    const char* what() const noexcept override { return m_what.c_str(); }

    // Spanish run-time text of the standard error numbers ("" when unknown).
    static QString standardDescription(qint32 number);

    // The program tells the error type where its procedure stack lives, so that an error carries
    // the chain of procedures that was running when it was raised, even after the stack unwinds.
    static void setStackProvider(std::function<QStringList()> provider);

private:
    qint32 m_number;
    QString m_description;
    QStringList m_stack;
    QString m_source;
    std::string m_what;
};
