#pragma once
// The error service: a stack of the names of the running procedures and the report of an error
// that a procedure could not answer (daily error log, stop message, optional mail to the maker).

#include "VbError.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class cErrores {
public:
    // Sends one mail with an optional attachment (a file path, "" for none). The mail sender of
    // the library installs itself here; without one the report is not mailed.
    using Mailer = std::function<void(const QString& to, const QString& subject, const QString& body, const QString& attachmentPath)>;

    // Reports an error: log (when CrearLog), stop message, and the offer to mail the report.
    // Never ends the program: the caller does.
    void Tratar(const VbError& ObjetoErr, const QString& Aplicacion, qint32 EntryPoint = 0, bool CrearLog = true,
                const QString& ToMail = defaultReportAddress(), const QString& Version = QStringLiteral("No Definida"));
    void Stack_Add(const QString& sProcedure);
    // Removes the last entry; on an empty stack raises error 9.
    void Stack_DelLast();

    // The stack, oldest first. The program reads it when an error is raised and puts it back
    // before reporting, so the report lists the procedures that were running at the failure.
    const QStringList& Stack() const { return m_stack; }
    void SetStack(const QStringList& stack) { m_stack = stack; }
    // Drops the entries above the first `depth` ones.
    void TruncateStack(qsizetype depth) {
        if (m_stack.size() > depth) m_stack.resize(depth);
    }

    static QString defaultReportAddress();
    static QString libraryVersion();                // "1.0.79"
    static QString logFileName(const QDate& date);  // "ErrLog_" + yyyymmdd + ".txt"
    static QString logFilePath(const QDate& date);  // in the program folder
    static void setMailer(Mailer mailer);

private:
    QString buildReport(const QString& application, const QString& number, const QString& description, qint32 entryPoint) const;

    QStringList m_stack;
};
