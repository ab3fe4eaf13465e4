#pragma once
// BankTextReader: one bank's statement as semicolon-separated text (".ftx"). A header line, then
// one movement per line: field 1 the date (day first), field 3 the bank's text, field 4 the
// amount in Spanish notation with its sign (negative for a charge); other fields are not needed.
// The file names no account: the user picks the one its movements go to before anything is read.

#include "BankStatement.h"
#include "StatementLines.h"

namespace BankTextReader {

// Reads every line after the header. A line with fewer than five fields, or a date or an amount
// that is not one, ends the reading with a problem.
BankStatement read(const StatementLines::Result& text);

}  // namespace BankTextReader
