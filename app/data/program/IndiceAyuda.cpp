/*
 * Builds the help keyword index from the HTML pages of a folder and narrows it by a typed
 * beginning. Leer reads each page as a regular file and takes its title and its keywords meta tags
 * with regular expressions. It merges keywords that case-fold alike into one entry that lists each
 * page naming them, then sorts pages and entries in Spanish order. Filtrar compares through
 * Plegado, which drops accents but keeps ñ, and shares nothing with Leer but the index passed to
 * it.
 */
#include "IndiceAyuda.h"

#include "OrdenEspanol.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace IndiceAyuda {

namespace {

// The few character references a keyword or a title may carry.
QString sinReferencias(QString texto) {
    // "&amp;" comes last so that "&amp;lt;" becomes "&lt;", not "<".
    static const struct {
        const char* ref;
        const char* car;
    } refs[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& r : refs) texto.replace(QLatin1String(r.ref), QString::fromUtf8(r.car));
    // Runs of blanks, line breaks included, become one space, and the ends are trimmed.
    return texto.simplified();
}

// The value of an attribute inside one tag, quoted with " or '.
QString atributo(const QString& etiqueta, const QString& nombre) {
    // The \b keeps "name" from matching inside a longer word such as "myname".
    const QRegularExpression re(QStringLiteral("\\b") + nombre + QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(etiqueta);
    if (!m.hasMatch()) return QString();
    // Group 2 is the double-quoted value and group 3 the single-quoted one. An empty "" value is
    // empty rather than null, so it is returned as "".
    return m.captured(2).isNull() ? m.captured(3) : m.captured(2);
}

struct Pagina {
    QString titulo;
    QStringList palabras;
};

Pagina leerPagina(const QString& html) {
    Pagina p;
    // The non-greedy match takes the first title only, and it may span lines.
    static const QRegularExpression titulo(QStringLiteral("<title>(.*?)</title>"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = titulo.match(html); m.hasMatch()) {
        p.titulo = sinReferencias(m.captured(1));
        const QString pie = QStringLiteral(" - Ayuda de Velmora");
        if (p.titulo.endsWith(pie)) p.titulo.chop(pie.size());
    }
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = meta.globalMatch(html); it.hasNext();) {
        const QString etiqueta = it.next().captured(0);
        // Only meta tags whose name is "keywords", in any case, give keywords.
        if (atributo(etiqueta, QStringLiteral("name")).compare(QLatin1String("keywords"), Qt::CaseInsensitive) != 0) continue;
        // A piece left empty after cleaning, as between ",,", adds nothing.
        for (const QString& palabra : atributo(etiqueta, QStringLiteral("content")).split(QLatin1Char(','))) {
            const QString limpia = sinReferencias(palabra);
            if (!limpia.isEmpty()) p.palabras << limpia;
        }
    }
    return p;
}

}  // namespace

QString Plegado(const QString& texto) {
    // Decomposition splits "é" into "e" plus a combining accent, which the loop drops.
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (qsizetype i = 0; i < d.size(); ++i) {
        const QChar c = d[i];
        if (c.category() == QChar::Mark_NonSpacing) {
            // Ñ is a letter of its own, not an N with an accent.
            const bool enie = c.unicode() == 0x0303 && i > 0 && (d[i - 1] == QLatin1Char('n') || d[i - 1] == QLatin1Char('N'));
            if (!enie) continue;
        }
        out += c;
    }
    return out.normalized(QString::NormalizationForm_C).toCaseFolded();
}

QVector<Entrada> Leer(const QString& carpeta, QStringList* avisos) {
    const QDir dir(carpeta);
    // Every name, whatever it is: what each one is is asked of the file itself.
    QStringList ficheros = dir.entryList({QStringLiteral("*.html")}, QDir::Files | QDir::System, QDir::Name);
    QVector<Entrada> indice;
    QHash<QString, qsizetype> donde;  // folded keyword -> its entry
    for (const QString& fichero : ficheros) {
        const RegularFile::Contents f = RegularFile::read(dir.filePath(fichero), MaxPaginaBytes);
        if (f.status != RegularFile::Status::Ok) {
            // A failure without a reason is skipped silently.
            if (avisos && !f.reason.isEmpty()) avisos->append(fichero + QStringLiteral(": ") + f.reason);
            continue;
        }
        const Pagina pagina = leerPagina(QString::fromUtf8(f.bytes));
        // A page without a title is listed under its file name.
        const Tema tema{fichero, pagina.titulo.isEmpty() ? fichero : pagina.titulo};
        for (const QString& palabra : pagina.palabras) {
            // Case folding alone: "Crédito" and "credito" stay two entries. The first spelling met
            // is kept.
            const QString clave = palabra.toCaseFolded();
            auto it = donde.find(clave);
            if (it == donde.end()) {
                it = donde.insert(clave, indice.size());
                indice.append({palabra, {}});
            }
            QVector<Tema>& temas = indice[*it].temas;
            // A page naming the same keyword twice is listed once under it.
            if (!temas.contains(tema)) temas.append(tema);
        }
    }
    for (Entrada& e : indice) OrdenEspanol::Ordenar(e.temas, [](const Tema& t) { return t.titulo; });
    OrdenEspanol::Ordenar(indice, [](const Entrada& e) { return e.palabra; });
    return indice;
}

QVector<Entrada> Filtrar(const QVector<Entrada>& indice, const QString& principio) {
    // Blanks before the first letter count for nothing; one after a word narrows to the keywords
    // of several words that begin with it.
    qsizetype inicio = 0;
    while (inicio < principio.size() && principio[inicio].isSpace()) ++inicio;
    const QString buscado = Plegado(principio.mid(inicio));
    // A beginning of blanks alone keeps the whole index.
    if (buscado.isEmpty()) return indice;
    QVector<Entrada> out;
    for (const Entrada& e : indice)
        if (Plegado(e.palabra).startsWith(buscado)) out.append(e);
    return out;
}

}  // namespace IndiceAyuda
