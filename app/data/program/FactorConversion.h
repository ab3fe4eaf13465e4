#pragma once
// The conversion factor of the alternative currency as the user types it and as the settings keep
// it: digits with at most one separator, where either "." or "," is the decimal point, so that
// "166,386" and "166.386" are the same factor whatever the user's habit. Grouping ("1.215,16"),
// signs and exponents are not numbers here. The options dialog and the currency formats read it
// through this one rule.

#include <QString>
#include <optional>

namespace FactorConversion {

// The factor a text stands for; blanks around it are allowed. Nothing when it is not one.
std::optional<double> Leer(const QString& texto);

}  // namespace FactorConversion
