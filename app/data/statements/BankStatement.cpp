/*
 * Each recorder appends one step of its kind to steps, filling only the fields that kind uses and
 * leaving the rest at their defaults, so the order of calls is the order of the file. count then
 * tallies the steps by kind.
 */
#include "BankStatement.h"

void BankStatement::account(int line, const QString& number, const QDate& from, const QDate& to) {
    StatementStep s;
    s.kind = StatementStep::Account;
    s.line = line;
    s.text = number;
    s.date = from;
    s.endDate = to;
    steps.append(std::move(s));
}

void BankStatement::chooseAccount(int line) {
    StatementStep s;
    s.kind = StatementStep::ChooseAccount;
    s.line = line;
    steps.append(std::move(s));
}

void BankStatement::movement(int line, const QDate& date, QString notes, Currency amount) {
    StatementStep s;
    s.kind = StatementStep::Movement;
    s.line = line;
    s.text = std::move(notes);
    s.date = date;
    s.amount = amount;
    steps.append(std::move(s));
}

void BankStatement::notice(int line, const QString& text) {
    StatementStep s;
    s.kind = StatementStep::Notice;
    s.line = line;
    s.text = text;
    steps.append(std::move(s));
}

void BankStatement::problem(int line, const QString& text) {
    StatementStep s;
    s.kind = StatementStep::Problem;
    s.line = line;
    s.text = text;
    steps.append(std::move(s));
}

// A linear scan over every step: a statement of one choose-account step and two movements gives
// count(Movement) 2.
int BankStatement::count(StatementStep::Kind kind) const {
    int n = 0;
    for (const StatementStep& s : steps)
        if (s.kind == kind) ++n;
    return n;
}
