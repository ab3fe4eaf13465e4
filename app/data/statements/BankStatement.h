#pragma once
// BankStatement: what a statement reader found in a file, in file order, before anything is asked
// or kept: the accounts the file names (with the period each covers), the movements, the notices
// that close an account, and the fault that stopped the reading. The readers build it without
// asking the user or touching the database; cFicheroBancario then walks it, asking about each
// account as it comes, so the questions keep the order of the file.

#include "Currency.h"

#include <QDate>
#include <QString>
#include <QVector>

struct StatementStep {
    enum Kind {
        Account,        // an account number and its period: find it, and ask before reading on
        ChooseAccount,  // the file names no account: the user picks one
        Movement,       // one movement, for the account settled last
        Notice,         // an information message (the end of an account)
        Problem,        // bad data on `line`; nothing after it was read
    };
    Kind kind = Movement;
    int line = 0;     // where in the file it was read (1-based)
    QString text;     // Account: its number; Movement: the notes; Notice and Problem: the message
    QDate date;       // Account: first day of the period; Movement: its date
    QDate endDate;    // Account: last day of the period
    Currency amount;  // Movement: negative for a charge, positive for a credit
};

Q_DECLARE_TYPEINFO(StatementStep, Q_RELOCATABLE_TYPE);

class BankStatement {
public:
    QVector<StatementStep> steps;

    void account(int line, const QString& number, const QDate& from, const QDate& to);
    void chooseAccount(int line);
    void movement(int line, const QDate& date, QString notes, Currency amount);
    void notice(int line, const QString& text);
    void problem(int line, const QString& text);

    // The reading ended on bad data.
    bool stopped() const { return !steps.isEmpty() && steps.last().kind == StatementStep::Problem; }
    int count(StatementStep::Kind kind) const;
};
