#pragma once
// Norma43Reader: the statement format of the Spanish banks (cuaderno 43). Fixed-width records of
// 80 characters named by their first two: "11" opens an account (bank, branch, account number and
// period), "22" is a movement, "23" completes the movement right before it with the bank's text,
// "33" closes the account; other records are not needed. The account number is written as the
// program keeps it, "####-####-##-##########", with the check digits computed. A record's fields
// are read at their places whatever follows its eightieth character: blanks there are padding (of
// editors and some banks' exports), and anything else is left unread and told in one notice that
// names the lines that carry it.

#include "BankStatement.h"
#include "StatementLines.h"

namespace Norma43Reader {

// A Norma 43 file starts with an account header.
bool canRead(const QString& firstLine);

// Reads the records in order. Bad data (a record too short for its fields, a date or an amount
// that is not one, a bank or branch code that is not a number) ends the reading with a problem.
BankStatement read(const StatementLines::Result& text);

}  // namespace Norma43Reader
