#pragma once
// What every writer of the database keeps to, in one place: names of accounts and concepts are
// stored upper-cased (so that SQLite's own case-blind NOCASE compares them, also in other tools),
// notes of entries hold at most 255 characters, typed amounts stay below a sane maximum whose
// sums the money type holds, and dates lie between the years 1 and 9999.

#include "Currency.h"

#include <QDate>
#include <QString>

namespace DataRules {

// A name of an account or a concept as it is stored and looked up: upper-cased with Unicode's
// rules ("caña" is "CAÑA").
QString NombreClave(const QString& nombre);

// Notes of entries and periodic entries: at most this many characters, as SQLite counts them.
constexpr int MaxNotas = 255;
// The first MaxNotas characters, never splitting one: a character outside the basic plane
// (an emoji) or a letter with its accents stays whole or goes whole.
QString CortarNotas(const QString& notas);
// The number of characters SQLite counts in a text.
int Caracteres(const QString& texto);
// A notes box that stops at the limit, as a one-line box with a maximum length does: `nuevo` is
// the box's text after an edit of `anterior` (which kept the limit). What was typed or pasted
// is kept as far as it fits, whole characters only; the rest of the text stays. Returns the text
// to show; `cursor` gets the position after what was kept.
QString LimitarNotas(const QString& anterior, const QString& nuevo, int* cursor);

// The largest amount a user may type, either sign: 999.999.999.999,99.
constexpr Currency ImporteMaximo = Currency::fromRaw(9'999'999'999'999'900LL);
bool ImporteAdmitido(Currency importe);
// What a box that takes an amount holds, read as every such box reads it (Spanish text, see
// Currency::parse): nothing when the text is no number. A number too large for the money type
// reads as the largest amount of its sign, so that ImporteAdmitido refuses it with the limit's
// message instead of calling it no number.
std::optional<Currency> LeerImporte(const QString& texto);
// "El importe no puede pasar de 999.999.999.999,99."
QString TextoImporteMaximo();

// The stored amount for a concept type: "GASTO" minus the magnitude, "ESPECIAL" minus it when the
// user said it is an expense, any other type plus it. Types compare trimmed and without regard to
// case (an old file may hold "gasto").
Currency ImporteConSigno(const QString& tipo, Currency importe, bool esGasto);
// Whether a concept type needs the user to say whether it is an expense ("ESPECIAL").
bool PreguntaSigno(const QString& tipo);

}  // namespace DataRules
