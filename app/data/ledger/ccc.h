#pragma once
// ccc: the two control digits of a Spanish customer account code (bank, branch, control digits,
// account number: "####-####-##-##########").

#include <QString>

namespace ccc {

// Normalises the three parts in place (bank and branch to four digits, account number to ten,
// zeros in front) and returns the two control digits. Text that is not a plain digit code (letters,
// a sign, too many digits) raises error 13, 6 or 9 with a message that says which part is wrong.
QString CalculaCCC(QString& Entidad, QString& Oficina, QString& NumeroCuenta);

// The control digit of a group of at most eleven digits, weighted from the right.
QString chkpesos(const QString& Digitos);

}  // namespace ccc
