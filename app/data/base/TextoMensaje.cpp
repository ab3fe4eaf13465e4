/*
 * Makes file text fit a message. Nombre walks code points, turning hidden ones into "?" and
 * cutting at MaxNombre. Lista joins the first MaxElementos items and counts the rest.
 */
#include "TextoMensaje.h"

#include <algorithm>

namespace TextoMensaje {

QString Nombre(const QString& nombre) {
    QString limpio;
    int caracteres = 0;
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        // The check runs before each character, so a name of exactly MaxNombre characters gets no
        // "…"; only a longer one does.
        if (caracteres == MaxNombre) return limpio + QStringLiteral("…");
        // A valid surrogate pair counts as one character; a lone surrogate stays as is and its
        // category turns it into "?".
        const char32_t c = nombre[i].isHighSurrogate() && i + 1 < nombre.size() && nombre[i + 1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(nombre[i], nombre[i + 1])
                               : char32_t(nombre[i].unicode());
        const QChar::Category categoria = QChar::category(c);
        const bool oculto = categoria == QChar::Other_Control || categoria == QChar::Other_Format || categoria == QChar::Separator_Line ||
                            categoria == QChar::Separator_Paragraph || categoria == QChar::Other_Surrogate;
        if (oculto) limpio += QLatin1Char('?');
        else limpio += QString::fromUcs4(&c, 1);
        if (c > 0xFFFF) ++i;
        ++caracteres;
    }
    return limpio;
}

QString Lista(const QStringList& elementos, qint64 total, const QString& separador) {
    const qint64 todos = std::max<qint64>(total, elementos.size());
    QString texto = elementos.mid(0, MaxElementos).join(separador);
    if (todos > MaxElementos) texto += QStringLiteral(" y %1 más").arg(todos - MaxElementos);
    return texto;
}

}  // namespace TextoMensaje
