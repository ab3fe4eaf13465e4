/*
 * Holds a chart's labels and cell texts in lists kept in step: m_datos has one list per row label,
 * each as long as the column labels. Setters check 1-based positions and throw InvalidCall outside
 * them. Valor and TextoValor read a cell's text back as a number, and TextoNumero writes amounts
 * in the plain form that TextoValor reads.
 */
#include "DatosGrafico.h"

#include "Regional.h"
#include "VbError.h"

void DatosGrafico::comprobar(int fila, int columna) const {
    if (fila < 1 || fila > RowCount() || columna < 1 || columna > ColumnCount()) throw VbError(ErrNum::InvalidCall);
}

void DatosGrafico::SetRowCount(int filas) {
    if (filas < 0) throw VbError(ErrNum::InvalidCall);
    while (m_filas.size() > filas) m_filas.removeLast(), m_datos.removeLast();
    while (m_filas.size() < filas) m_filas.append(QString()), m_datos.append(QStringList(QVector<QString>(ColumnCount())));
}

void DatosGrafico::SetColumnCount(int columnas) {
    if (columnas < 0) throw VbError(ErrNum::InvalidCall);
    while (m_columnas.size() > columnas) m_columnas.removeLast();
    while (m_columnas.size() < columnas) m_columnas.append(QString());
    // Every existing row is padded or cut to the new width.
    for (QStringList& fila : m_datos) {
        while (fila.size() > columnas) fila.removeLast();
        while (fila.size() < columnas) fila.append(QString());
    }
}

void DatosGrafico::SetRowLabel(int fila, const QString& texto) {
    if (fila < 1 || fila > RowCount()) throw VbError(ErrNum::InvalidCall);
    m_filas[fila - 1] = texto;
}

void DatosGrafico::SetColumnLabel(int columna, const QString& texto) {
    if (columna < 1 || columna > ColumnCount()) throw VbError(ErrNum::InvalidCall);
    m_columnas[columna - 1] = texto;
}

QString DatosGrafico::Data(int fila, int columna) const {
    comprobar(fila, columna);
    return m_datos[fila - 1][columna - 1];
}

void DatosGrafico::SetData(int fila, int columna, const QString& texto) {
    comprobar(fila, columna);
    m_datos[fila - 1][columna - 1] = texto;
}

double DatosGrafico::Valor(int fila, int columna) const {
    const QString t = Data(fila, columna).trimmed();
    if (const auto n = Regional::parseNumber(t)) return *n;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : 0.0;
}

namespace {
// The exact value of a number's plain text (as TextoNumero writes it); none when it is not one.
std::optional<SumaInforme> SumaDeTexto(const QString& texto) {
    const std::optional<Currency::SpanishDigits> d = Currency::splitSpanish(texto);
    // Far beyond the money type already: more digits would only risk the sum's own width.
    if (!d || d->fraction.size() > 4 || d->whole.size() > 30) return std::nullopt;
    __int128 v = 0;
    for (const QChar c : d->whole) v = v * 10 + (c.unicode() - '0');
    // The fraction is padded to four digits, so "12,5" gives 125000 ten-thousandths.
    for (int i = 0; i < 4; ++i) v = v * 10 + (i < d->fraction.size() ? d->fraction.at(i).unicode() - '0' : 0);
    return SumaInforme::DeDiezMilesimas(d->negative ? -v : v);
}
}  // namespace

QString DatosGrafico::TextoValor(int fila, int columna) const {
    const QString texto = Data(fila, columna);
    const std::optional<SumaInforme> suma = SumaDeTexto(texto.trimmed());
    // Text that is not a plain number, or whose value fits the money type, is returned as written;
    // only a sum beyond that type is rewritten as its prefix and bound.
    if (!suma || suma->Valor()) return texto;
    return suma->Prefijo() + TextoNumero(suma->Acotada());
}

QString TextoNumero(Currency valor) {
    QString t = valor.toInvariantString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString TextoNumero(const SumaInforme& valor) {
    if (const std::optional<Currency> c = valor.Valor()) return TextoNumero(*c);
    // Beyond the money type: its digits written out one by one.
    const bool negativo = valor.Negativa();
    // Works on the absolute value as an unsigned count of ten-thousandths, taking the digits from
    // the least significant one.
    unsigned __int128 resto = static_cast<unsigned __int128>(valor.Absoluta().DiezMilesimas());
    QString cifras;
    while (resto > 0) {
        cifras.prepend(QLatin1Char(char('0' + int(resto % 10))));
        resto /= 10;
    }
    // The last four digits are the decimals, and their trailing zeros go: 1234500 gives "123,45".
    QString decimales = cifras.right(4);
    cifras.chop(4);
    while (decimales.endsWith(QLatin1Char('0'))) decimales.chop(1);
    return (negativo ? QStringLiteral("-") : QString()) + cifras + (decimales.isEmpty() ? QString() : QLatin1Char(',') + decimales);
}
