#pragma once
// How the journal's filters compare values, written once.
//
// The journal lists its rows from memory (Extracto::Listar, Extracto::SaldoAnterior), yet it must
// list exactly what SQLite lists when the same filters run as SQL on APUNTES. These are the
// engine's rules that decide those statements. Every comparison the memory filter makes goes
// through this unit, and ExtractoTest holds the memory filter to the database's own query for
// every combination of filters, with and without the duplicates mode.
//
//  1. Kinds. A value is NULL, a number (an integer or a real), a text or a blob, and the kinds
//     order in that sequence: every number comes before every text, every text before every blob.
//     Values of different kinds are never equal.
//  2. Numbers compare by value, so the integer 5 and the real 5.0 are equal: two integers exactly,
//     an integer and a real as doubles (the engine is exact there too; the two differ only when
//     an integer beyond 2^53 meets a real within one unit of it).
//  3. Texts compare byte by byte over their UTF-8, a text that is the start of another coming
//     first (the BINARY collation). Under NOCASE the letters A to Z are taken as a to z and no
//     other letter is folded: "CAJA" equals "caja", "ESPAÑA" does not equal "españa". Blobs
//     compare byte by byte, never folded.
//  4. NULL. A comparison with NULL (=, <, >=, ...) is never true, so a row whose value is NULL
//     meets no filter on that column. Grouping (GROUP BY, IS) takes NULLs as alike, and ORDER BY
//     puts them first.
//  5. Dates are stored as the text "yyyy-MM-dd", and the connection binds a date as that text: a
//     date compares as its text (rule 3, BINARY). A stored value that is no such text compares by
//     its kind and bytes like any other.
//  6. The filters, as the engine runs them (Extracto::ComoSql writes that SQL; joined with AND: a
//     row is listed when it meets every filter that is on):
//     - account: `CuentaAPU = ?` with the account's name, under the column's declared NOCASE;
//     - concept: `ConceptoAPU = ?` with the concept's code, NOCASE as well;
//     - dates: `FechaAPU >= ? AND FechaAPU <= ?`, both days included; the column declares no
//       collation, so BINARY.
//     The connection binds a null name as an empty text, which equals an empty value only. The
//     dates are valid days, which is all the date pickers give.
//  7. The balance before the first day listed (under the account and the dates filters) adds the
//     rows of `CuentaAPU = ?` (NOCASE) with `FechaAPU < ?` (BINARY); a row without a date is not
//     among them (rule 4).
//  8. Duplicates: the rows are grouped as GROUP BY groups them, by date and amount, and by concept
//     and account (NOCASE) while those filters are on, NULLs alike (rule 4); a group of more than
//     one row of the year is listed, by date (NULL first) and code.

#include "data/db/CompactRows.h"

#include <QByteArrayView>
#include <optional>

namespace ReglasComparacion {

// Rule 1: the place of a kind in the engine's order.
int Clase(CompactRows::Tipo t);

// Rule 3: two texts (or blobs) under BINARY, or under NOCASE when `sinMayusculas`; below 0, 0 or
// above 0.
int CompararBytes(QByteArrayView a, QByteArrayView b, bool sinMayusculas);

// Rules 1 to 4: two values of column `col` (rows `a` and `b`) in the engine's order, NULLs alike;
// `sinMayusculas` for a NOCASE column.
int CompararCeldas(const CompactRows& f, int a, int b, int col, bool sinMayusculas);

// Rules 1, 3 and 4: a value of a column against a bound text: below 0, 0 or above 0 as the engine
// orders them, and nullopt for NULL, which meets no comparison.
std::optional<int> CompararConTexto(const CompactRows& f, int fila, int col, QByteArrayView texto, bool sinMayusculas);

// Rule 8: a hash equal for values the engine groups together (an integer and a real of the same
// value, texts alike under the collation, NULLs), and the mixing of the hashes of a group's
// columns.
quint64 HashCelda(const CompactRows& f, int fila, int col, bool sinMayusculas);
quint64 Mezclar(quint64 h, quint64 v);

}  // namespace ReglasComparacion
