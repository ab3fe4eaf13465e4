/*
 * Computes the two control digits of a Spanish bank account code. CalculaCCC checks and pads the
 * bank, branch and account parts, then asks chkpesos for one digit over bank plus branch and one
 * over the account number. chkpesos weights each digit by its place from the right and reduces the
 * sum modulo 11. An error raised while checking leaves the caller's parts as they were, except
 * that an empty part has already become "0".
 */
#include "ccc.h"

#include "VbError.h"
#include "data/program/ErrorPolicy.h"

namespace ccc {

namespace {
// Weights by place, read from index 10 downwards: a ten-digit group gets 6, 3, 7, 9, 10, 5, 8, 4,
// 2, 1 from the right; an eight-digit bank-and-branch group uses the first eight; an eleventh
// digit gets weight 0.
const int kPesos[] = {0, 1, 2, 4, 8, 5, 10, 9, 7, 3, 6};

bool onlyDigits(const QString& s) {
    // Empty is refused; CalculaCCC turns an empty part into "0" first, but a part of only blanks
    // trims to empty and is refused here.
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// The value of a code part: blanks around it are ignored; anything but digits is refused.
qint64 valueOf(const QString& part, const QString& what, qint64 max) {
    const QString t = part.trimmed();
    if (!onlyDigits(t))
        throw VbError(ErrNum::TypeMismatch,
                      QStringLiteral("El código de ") + what + QStringLiteral(" \"") + part + QStringLiteral("\" no es un número."));
    QString digits = t;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    bool ok = false;
    const qint64 v = digits.size() > 18 ? -1 : digits.toLongLong(&ok);
    if (!ok || v > max)
        throw VbError(ErrNum::Overflow, QStringLiteral("El código de ") + what + QStringLiteral(" \"") + part +
                                            QStringLiteral("\" tiene demasiados dígitos."));
    return v;
}
}  // namespace

QString chkpesos(const QString& Digitos) {
    ProcGuard guard("ccc.chkpesos");
    // Beyond eleven digits there is no weight left in kPesos.
    if (Digitos.size() > 11)
        throw VbError(ErrNum::SubscriptOutOfRange,
                      QStringLiteral("El grupo de dígitos \"") + Digitos + QStringLiteral("\" tiene más de once cifras."));
    qint64 suma = 0;
    int posicion = 10;
    for (qsizetype i = Digitos.size() - 1; i >= 0; --i, --posicion) {
        const QChar c = Digitos[i];
        if (c.unicode() < '0' || c.unicode() > '9')
            throw VbError(ErrNum::TypeMismatch,
                          QStringLiteral("El grupo \"") + Digitos + QStringLiteral("\" contiene caracteres que no son dígitos."));
        suma += (c.unicode() - '0') * kPesos[posicion];
    }
    // One digit "1" weighs 6 at place 10: the sum is 6 and d = 11 - 6 = 5. A remainder of 1 gives
    // 10, written as 1, and a remainder of 0 gives 11, written as 0, so the result is always a
    // single digit.
    int d = 11 - int(suma % 11);
    if (d == 10) d = 1;
    else if (d == 11) d = 0;
    return QString::number(d);
}

QString CalculaCCC(QString& Entidad, QString& Oficina, QString& NumeroCuenta) {
    ProcGuard guard("ccc.CalculaCCC");
    if (Entidad.isEmpty()) Entidad = QStringLiteral("0");
    if (Oficina.isEmpty()) Oficina = QStringLiteral("0");
    if (NumeroCuenta.isEmpty()) NumeroCuenta = QStringLiteral("0");
    // Bank and branch are 16-bit numbers; the account number keeps at most eleven digits.
    const qint64 entidad = valueOf(Entidad, QStringLiteral("entidad"), 32767);
    const qint64 oficina = valueOf(Oficina, QStringLiteral("oficina"), 32767);
    const qint64 cuenta = valueOf(NumeroCuenta, QStringLiteral("cuenta"), 99999999999LL);
    // Zeros in front: bank 49 becomes "0049", branch 7 becomes "0007".
    const QString e = QString::number(entidad).rightJustified(4, QLatin1Char('0'));
    const QString o = QString::number(oficina).rightJustified(4, QLatin1Char('0'));
    const QString n = QString::number(cuenta).rightJustified(10, QLatin1Char('0'));
    const QString primero = chkpesos(e + o);
    const QString segundo = chkpesos(n);
    // The caller's parts are rewritten only after both control digits have been computed.
    Entidad = e;
    Oficina = o;
    NumeroCuenta = n;
    return primero + segundo;
}

}  // namespace ccc
