#include "DataRules.h"

#include <QTextBoundaryFinder>
#include <limits>

namespace DataRules {

namespace {

// The longest beginning of `texto` made of whole characters (as the user sees them: a letter
// with its accents, an emoji) that holds at most `maximo` characters as SQLite counts them.
QString primeros(const QString& texto, int maximo) {
    if (Caracteres(texto) <= maximo) return texto;
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    qsizetype corte = 0;
    int contados = 0;
    for (qsizetype p = limites.toNextBoundary(); p > 0; p = limites.toNextBoundary()) {
        contados += Caracteres(texto.mid(corte, p - corte));
        if (contados > maximo) break;
        corte = p;
    }
    return texto.left(corte);
}

}  // namespace

QString NombreClave(const QString& nombre) { return nombre.toUpper(); }

int Caracteres(const QString& texto) {
    int n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

QString CortarNotas(const QString& notas) { return primeros(notas, MaxNotas); }

QString LimitarNotas(const QString& anterior, const QString& nuevo, int* cursor) {
    if (cursor) *cursor = -1;
    if (Caracteres(nuevo) <= MaxNotas) return nuevo;
    // The edit is what lies between the part both texts begin with and the part both end with.
    qsizetype inicio = 0;
    while (inicio < anterior.size() && inicio < nuevo.size() && anterior[inicio] == nuevo[inicio]) ++inicio;
    qsizetype fin = 0;
    while (fin < anterior.size() - inicio && fin < nuevo.size() - inicio &&
           anterior[anterior.size() - 1 - fin] == nuevo[nuevo.size() - 1 - fin])
        ++fin;
    // Never between the two halves of a character.
    if (inicio > 0 && nuevo[inicio - 1].isHighSurrogate()) --inicio;
    if (fin > 0 && nuevo[nuevo.size() - fin].isLowSurrogate()) --fin;
    const QString antes = nuevo.left(inicio), despues = nuevo.right(fin);
    const int sitio = MaxNotas - Caracteres(antes) - Caracteres(despues);
    if (sitio < 0) return CortarNotas(nuevo);  // the text before the edit was too long already
    const QString cabe = primeros(nuevo.mid(inicio, nuevo.size() - inicio - fin), sitio);
    if (cursor) *cursor = int(antes.size() + cabe.size());
    return antes + cabe + despues;
}

bool ImporteAdmitido(Currency importe) { return importe <= ImporteMaximo && importe >= -ImporteMaximo; }

std::optional<Currency> LeerImporte(const QString& texto) {
    if (const auto importe = Currency::parse(texto)) return importe;
    const auto cifras = Currency::splitSpanish(texto);
    if (!cifras) return std::nullopt;
    const Currency tope = Currency::fromRaw(std::numeric_limits<qint64>::max());
    return cifras->negative ? -tope : tope;
}

Currency ImporteConSigno(const QString& tipo, Currency importe, bool esGasto) {
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("GASTO") || (t == QLatin1String("ESPECIAL") && esGasto)) return -importe.abs();
    return importe.abs();
}

bool PreguntaSigno(const QString& tipo) { return tipo.trimmed().toUpper() == QLatin1String("ESPECIAL"); }

QString TextoImporteMaximo() { return QStringLiteral("El importe no puede pasar de 999.999.999.999,99."); }

}  // namespace DataRules
