/*
 * Implements the header's engine rules for the in-memory journal filter, reading every cell
 * through CompactRows by row and column. Clase ranks the kinds. CompararBytes orders bytes as
 * BINARY or as ASCII-only NOCASE, and it is the base for both CompararCeldas (cell against cell)
 * and CompararConTexto (cell against a bound text). HashCelda and Mezclar build grouping hashes
 * that must agree with CompararCeldas: cells that compare equal hash alike.
 */
#include "ReglasComparacion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ReglasComparacion {

using Tipo = CompactRows::Tipo;

namespace {
// Only ASCII A to Z fold; the bytes of multibyte UTF-8 sequences pass unchanged, so "Ñ" never
// equals "ñ".
char minuscula(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

// Blobs and any other kind fall to the default, 3, after texts.
int Clase(Tipo t) {
    switch (t) {
        case Tipo::Nulo:
            return 0;
        case Tipo::Entero:
        case Tipo::Real:
            return 1;
        case Tipo::Texto:
            return 2;
        default:
            return 3;
    }
}

int CompararBytes(QByteArrayView a, QByteArrayView b, bool sinMayusculas) {
    const qsizetype n = std::min(a.size(), b.size());
    if (!sinMayusculas) {
        // memcmp compares as unsigned bytes, which matches the unsigned comparison of the NOCASE
        // loop; the n > 0 test keeps empty views out of memcmp.
        if (const int r = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0; r != 0) return r;
    } else {
        for (qsizetype i = 0; i < n; ++i)
            if (const char x = minuscula(a[i]), y = minuscula(b[i]); x != y) return quint8(x) < quint8(y) ? -1 : 1;
    }
    // With equal prefixes the shorter one comes first: "CA" before "CAJA".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompararCeldas(const CompactRows& f, int a, int b, int col, bool sinMayusculas) {
    const Tipo ta = f.TipoDe(a, col), tb = f.TipoDe(b, col);
    // Different kinds are ordered by kind alone, without reading values: any number before any
    // text.
    if (Clase(ta) != Clase(tb)) return Clase(ta) < Clase(tb) ? -1 : 1;
    switch (ta) {
        case Tipo::Nulo:
            return 0;
        case Tipo::Entero:
        case Tipo::Real:
            // Two integers compare exactly; a mix of integer and real reads both through Real and
            // compares them as doubles, so 5 and 5.0 give 0.
            if (ta == Tipo::Entero && tb == Tipo::Entero) {
                const qint64 x = f.Int(a, col), y = f.Int(b, col);
                return x < y ? -1 : x > y ? 1 : 0;
            } else {
                const double x = f.Real(a, col), y = f.Real(b, col);
                return x < y ? -1 : x > y ? 1 : 0;
            }
        default:
            // Both cells share a class here; only texts fold under NOCASE, blobs always compare
            // byte for byte.
            return CompararBytes(f.Bytes(a, col), f.Bytes(b, col), sinMayusculas && ta == Tipo::Texto);
    }
}

std::optional<int> CompararConTexto(const CompactRows& f, int fila, int col, QByteArrayView texto, bool sinMayusculas) {
    switch (f.TipoDe(fila, col)) {
        case Tipo::Nulo:
            return std::nullopt;
        case Tipo::Entero:
        case Tipo::Real:
            // Rule 1 settles these without reading the value: numbers sort below any text, blobs
            // above it.
            return -1;
        case Tipo::Blob:
            return 1;
        default:
            return CompararBytes(f.Bytes(fila, col), texto, sinMayusculas);
    }
}

quint64 Mezclar(quint64 h, quint64 v) {
    // The result depends on order, so a group's columns must always be mixed in the same sequence.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

quint64 HashCelda(const CompactRows& f, int fila, int col, bool sinMayusculas) {
    switch (f.TipoDe(fila, col)) {
        case Tipo::Nulo:
            // Every NULL gets the same hash, so NULLs fall into one group.
            return 1;
        case Tipo::Entero:
            return Mezclar(2, quint64(f.Int(fila, col)));
        case Tipo::Real: {
            const double d = f.Real(fila, col);
            // A real with a whole value hashes as the integer of that value: 5.0 and 5 both give
            // Mezclar(2, 5), as CompararCeldas makes them equal. The bound keeps the conversion to
            // qint64 in range.
            if (std::floor(d) == d && std::fabs(d) < 9.2e18) return Mezclar(2, quint64(qint64(d)));
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            // Other reals hash their bit pattern under tag 3, which no integer uses.
            return Mezclar(3, bits);
        }
        default: {
            const QByteArrayView b = f.Bytes(fila, col);
            const bool texto = f.TipoDe(fila, col) == Tipo::Texto;
            // Texts and blobs start from different seeds and end with different tags, 4 and 5, so
            // a text and a blob of the same bytes hash apart.
            quint64 h = texto ? 1469598103934665603ull : 1099511628211ull;
            // Folding must match CompararBytes, so "CAJA" and "caja" hash alike under NOCASE and
            // apart under BINARY.
            for (char c : b) h = (h ^ quint8(texto && sinMayusculas ? minuscula(c) : c)) * 1099511628211ull;
            return Mezclar(texto ? 4 : 5, h);
        }
    }
}

}  // namespace ReglasComparacion
