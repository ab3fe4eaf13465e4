/*
 * Sets up the program's currency formats and a handful of helpers that need no window.
 * FormatosMonedas reads the alternative currency's symbol, factor, decimals and placement from the
 * user's settings section. It builds the alternative format with CargarFormatoMoneda and hands
 * both format texts to the two shared DataFormat objects. Bank-file dates and amounts are parsed
 * strictly, and bad text raises a VbError. A private reader in the style of Val serves both the
 * amount parser and the comma-token reader used for window state. The last helpers query the
 * database or start a desktop calculator.
 */
#include "Module1.h"

#include "Clock.h"
#include "ErrorPolicy.h"
#include "FactorConversion.h"
#include "Launcher.h"
#include "Prompter.h"
#include "Regional.h"
#include "SettingText.h"
#include "VbError.h"
#include "cLocalinfo.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"

#include <QStandardPaths>
#include <cmath>

namespace Module1 {

// ---- Program-wide state ----------------------------------------------------------------------

DataFormat& FormatoDatosPrincipal() {
    // Created on the first call and never deleted, so the reference stays valid for the whole run,
    // even while other statics are being destroyed at exit.
    static DataFormat* f = new DataFormat();
    return *f;
}

DataFormat& FormatoDatosAlternativo() {
    static DataFormat* f = new DataFormat();
    return *f;
}

namespace {
QString ajuste(const QString& seccion, const QString& clave, const QString& porDefecto) {
    return SettingText::Read(seccion, clave, porDefecto);
}
}  // namespace

// ---- Fiscal year ---------------------------------------------------------------------------

QString TituloEjercicio(int ejercicio) {
    return App::Title + QStringLiteral(" - Versión ") + App::VersionText() + QStringLiteral(" - Ejercicio ") + QString::number(ejercicio);
}

// ---- Currency presentation -----------------------------------------------------------------

QString CargarFormatoMoneda(qint16 decimales, QString simbolo, bool despues) {
    ProcGuard guard("Module1.CargarFormatoMoneda");
    // The array is indexed by the number of decimals, from 0 to 4. Any other count, negative ones
    // included, falls to five decimals: 2 gives "#,##0.00", while 7 or -1 gives "#,##0.00000".
    static const char* const bases[] = {"#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "#,##0.0000"};
    const QString base = QString::fromLatin1(decimales >= 0 && decimales <= 4 ? bases[decimales] : "#,##0.00000");
    if (simbolo.isEmpty()) return base;
    // Points and commas of a symbol would read as separators; blanks around it are dropped.
    simbolo.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    while (simbolo.startsWith(QLatin1Char(' '))) simbolo.remove(0, 1);
    while (simbolo.endsWith(QLatin1Char(' '))) simbolo.chop(1);
    // Every character of the symbol is a literal, never a format character.
    QString literal;
    // Each character gets its own backslash, so "Pts" becomes "\P\t\s".
    for (qsizetype i = 0; i < simbolo.size(); ++i) {
        literal += QLatin1Char('\\');
        literal += simbolo[i];
        // A surrogate pair is copied whole after a single backslash, so a character outside the
        // basic plane is never split from its second half.
        if (simbolo[i].isHighSurrogate() && i + 1 < simbolo.size()) literal += simbolo[++i];
    }
    if (despues) return base + QLatin1Char(' ') + literal;
    // With the symbol in front, the format has two sections, positive and negative, and the
    // negative one is written with "- ". For example, 0 decimals and "Pts" give "\P\t\s #,##0;-
    // \P\t\s #,##0".
    return literal + QLatin1Char(' ') + base + QStringLiteral(";- ") + literal + QLatin1Char(' ') + base;
}

void FormatosMonedas() {
    ProcGuard guard("Module1.FormatosMonedas");
    // The main currency takes its symbol from the system locale and uses the named "Currency"
    // format, so it is never built here.
    session().SimboloMonedaPrincipal = cLocalinfo().GetInfo(LtSimboloMoneda);
    session().FormatoMonedaPrincipal = QStringLiteral("Currency");
    session().UsarMonedaAlternativa =
        SettingText::AsBoolean(ajuste(session().SeccionUsuario, QStringLiteral("MonedaAlternativa"), QStringLiteral("0"))).value_or(false);
    // SimboloMonedaAlt falls back to the older SimboloMoneda, and then to an empty symbol. With an
    // empty symbol CargarFormatoMoneda returns the bare number format.
    session().SimboloMonedaAlternativa = ajuste(session().SeccionUsuario, QStringLiteral("SimboloMonedaAlt"),
                                                ajuste(session().SeccionUsuario, QStringLiteral("SimboloMoneda"), QString()));
    // The factor as the options dialog accepts it: "166,386" or "166.386". One that does not
    // convert is told where it shows: alternative amounts would be the main ones under the
    // alternative symbol.
    const QString factor = ajuste(session().SeccionUsuario, QStringLiteral("FactorConversion"), QStringLiteral("1"));
    const std::optional<double> leido = FactorConversion::Leer(factor);
    session().FactorMonedaAlternativa = leido.value_or(1.0);
    // The warning is shown only while the alternative currency is in use. When it is off, the bad
    // factor changes nothing the user sees.
    if (!leido && session().UsarMonedaAlternativa)
        Prompter::instance().MsgBox(QStringLiteral("El ajuste FactorConversion vale \"") + factor +
                                        QStringLiteral("\", que no es un número: se usa el factor 1, y los importes en la moneda "
                                                       "alternativa son los de la moneda principal.") +
                                        Vb::CrLf + Vb::CrLf + QStringLiteral("Corríjalo en Opciones (Factor de Conversión)."),
                                    Vb::OKOnly | Vb::Exclamation);
    // The alternative keys fall back to the older ones, and a value that does not convert to the
    // older one's value.
    const QString decimales = ajuste(session().SeccionUsuario, QStringLiteral("Decimales"), QStringLiteral("0"));
    // For example, with Decimales "2": an absent DecimalesAlt reads "2" and gives 2; a
    // DecimalesAlt of "x" falls back to Decimales and still gives 2. If both are unreadable, the
    // result is 0.
    const qint16 decimalesAlt = SettingText::AsInt16(ajuste(session().SeccionUsuario, QStringLiteral("DecimalesAlt"), decimales))
                                    .value_or(SettingText::AsInt16(decimales).value_or(0));
    const QString colocar = ajuste(session().SeccionUsuario, QStringLiteral("Colocar"), QStringLiteral("1"));
    // Colocar defaults to "1", which is true, so the symbol goes after the number unless a setting
    // says otherwise.
    const bool colocarAlt = SettingText::AsBoolean(ajuste(session().SeccionUsuario, QStringLiteral("ColocarAlt"), colocar))
                                .value_or(SettingText::AsBoolean(colocar).value_or(true));
    session().FormatoMonedaAlternativa = CargarFormatoMoneda(decimalesAlt, session().SimboloMonedaAlternativa, colocarAlt);
    // The session fields are all set before either format is applied, so any column bound to these
    // formats repaints with the new values.
    FormatoDatosPrincipal().SetFormat(session().FormatoMonedaPrincipal);
    FormatoDatosAlternativo().SetFormat(session().FormatoMonedaAlternativa);
}

// ---- Bank-file fields ----------------------------------------------------------------------

QDate CambiarFecha(const QString& TextoFecha) {
    ProcGuard guard("Module1.CambiarFecha");
    // On text shorter than six characters, a piece comes out shorter than two characters and fails
    // the check below.
    const QString year = TextoFecha.mid(0, 2), month = TextoFecha.mid(2, 2), day = TextoFecha.mid(4, 2);
    auto number = [](const QString& piece) {
        // Both characters must be digits, so a blank-padded piece such as " 5" is rejected rather
        // than read as 5.
        bool ok = piece.size() == 2 && piece[0].isDigit() && piece[1].isDigit();
        return ok ? piece.toInt() : -1;
    };
    const int y = number(year), m = number(month), d = number(day);
    // A month or day out of range, such as "240230" (30 February), gives an invalid QDate and ends
    // in the same error 13 as non-digit text.
    const QDate date = (y < 0 || m < 0 || d < 0) ? QDate() : QDate(Regional::expandYear(y), m, d);
    if (!date.isValid())
        throw VbError(ErrNum::TypeMismatch,
                      QStringLiteral("La fecha \"") + TextoFecha.left(6) + QStringLiteral("\" del fichero bancario no es válida."));
    return date;
}

namespace {
// Reads a number the way the runtime's Val does: blanks are skipped, reading stops at the first
// character that cannot continue the number, no digits read as 0.
double val(const QString& text) {
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) s += c;
    qsizetype i = 0;
    QString num;
    // The only decimal point accepted is '.', so "12,50" reads as 12.
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) num += s[i++];
    bool digits = false;
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        num += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num += s[i++];
        while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            num += s[i++];
            digits = true;
        }
    }
    // With no digits at all, for example "-", "." or "abc", the result is 0, the same as a genuine
    // zero.
    if (!digits) return 0.0;
    // 'd' and 'D' are taken as exponent markers, just like 'e'. A marker with no digits after it
    // is dropped, so "1.5e" reads as 1.5.
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].unicode() >= '0' && s[j].unicode() <= '9') {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    return num.toDouble();
}
}  // namespace

Currency DevolverImporte(const QString& TextoImporte) {
    ProcGuard guard("Module1.DevolverImporte");
    // Three characters is the minimum: the key plus the two hundredths digits.
    if (TextoImporte.size() < 3)
        throw VbError(ErrNum::InvalidCall,
                      QStringLiteral("El importe \"") + TextoImporte + QStringLiteral("\" del fichero bancario es demasiado corto."));
    const QChar key = TextoImporte[0];
    if (key.unicode() < '0' || key.unicode() > '9')
        throw VbError(ErrNum::TypeMismatch, QStringLiteral("El importe \"") + TextoImporte +
                                                QStringLiteral("\" del fichero bancario no empieza por la clave de debe o haber."));
    // Trace: "1001234" has key '1', mid gives "0012" and right gives "34", so the text is
    // "0012.34", which is 12.34, and the result is -12.34. "512" gives ".12", which is 0.12.
    const QString text = TextoImporte.mid(1, TextoImporte.size() - 3) + QLatin1Char('.') + TextoImporte.right(2);
    const double value = val(text);
    // Example: "01e40000" gives the text "1e400.00". val reads this as 1e400, which is infinity,
    // so error 6 is raised.
    if (!std::isfinite(value)) throw VbError(ErrNum::Overflow);
    const Currency amount = Currency::fromDouble(value);
    // Only the key '1' makes the amount negative. Every other digit, including '0', leaves it
    // positive.
    return key == QLatin1Char('1') ? -amount : amount;
}

// ---- Window state --------------------------------------------------------------------------

qint16 getToken(QString& texto) {
    ProcGuard guard("Module1.getToken");
    // The token is taken off the front of texto. "10,20,30" returns 10 and leaves "20,30"; the
    // last token "30" clears the text.
    const qsizetype coma = texto.indexOf(QLatin1Char(','));
    QString parte;
    if (coma < 0) {
        parte = texto;
        texto.clear();
    } else {
        parte = texto.left(coma);
        texto = texto.mid(coma + 1);
    }
    // An empty or non-numeric token reads as 0, so calling this on text that is already used up
    // returns 0 instead of failing.
    const double valor = val(parte);
    // The range is checked before rounding. 32767.4 passes and rounds to 32767, but 32767.6 is
    // above the limit and raises overflow. lround rounds halves away from zero, so 2.5 becomes 3.
    if (valor < -32768 || valor > 32767) throw VbError(ErrNum::Overflow);
    return qint16(std::lround(valor));
}

// ---- Small shared services -----------------------------------------------------------------

Currency SaldoActual(const QString& cuenta) {
    ProcGuard guard("Module1.SaldoActual");
    // The account is passed as a bound parameter, not pasted into the SQL text. The sum covers
    // every entry of the account, whatever the fiscal year.
    return Recordset::toMoney(
        Conexion().Scalar(QStringLiteral("SELECT sum(ImporteAPU) AS Saldo FROM APUNTES WHERE CuentaAPU = ?"), {cuenta}));
}

bool ExisteEjercicio(int ejercicio) {
    return Conexion().Scalar(QStringLiteral("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = ?"), {ejercicio}).toInt() > 0;
}

void ActivarCalculadora() {
    ProcGuard guard("Module1.ActivarCalculadora");
    static const char* const calculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"};
    // The calculators are tried in this order. If one is found but does not start, the loop moves
    // on to the next, so the message appears only when none could be started.
    for (const char* name : calculators) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty() && Launcher::instance().startProgram(path)) return;
    }
    Prompter::instance().MsgBox(QStringLiteral("No se ha encontrado ninguna calculadora (gnome-calculator, kcalc, galculator, "
                                               "mate-calc o xcalc). No tiene calculadora instalada en el sistema."),
                                Vb::OKOnly | Vb::Exclamation);
}

}  // namespace Module1
