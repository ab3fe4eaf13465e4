#pragma once
// OfcReader: the statement format of Microsoft Money (".ofc"), one tag per line in the SGML manner
// ("<TRNAMT>-12.50"). The bank, branch and account ids make the account number as the program
// keeps it, "####-####-##-##########"; "<DTEND>" settles the account; each "<MEMO>" completes a
// movement with the date, amount and name read before it. The notes are the movement's own name
// and memo (the memo alone without a name). Nothing carries from one transaction to the next: a
// transaction without its own "<DTPOSTED>" or "<TRNAMT>" stops the reading at its "<MEMO>" line.
//
// Tags may be indented and a value may be followed by its closing tag ("<BANKID>0049</BANKID>").
// Dates are YYMMDD or YYYYMMDD, told apart by their length, and may be followed by a time.
// Amounts take "." or "," as the decimal separator when only one of them is present; with both,
// "." groups thousands and "," marks the decimals, as Spain writes them.

#include "BankStatement.h"
#include "Currency.h"
#include "StatementLines.h"

#include <optional>

namespace OfcReader {

// An OFC file's first line is exactly "<OFC>".
bool canRead(const QString& firstLine);

// Reads every line after the first. A date or an amount that is not one, or a movement without a
// date or an amount of its own, ends the reading with a problem.
BankStatement read(const StatementLines::Result& text);

// The field rules, shared with the tests.
std::optional<QDate> dateOf(const QString& value);
std::optional<Currency> amountOf(const QString& value);

}  // namespace OfcReader
