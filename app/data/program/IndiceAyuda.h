#pragma once
// IndiceAyuda: the help's keyword index, taken from the help's own pages. Each page names its
// keywords in its head, as HTML does:
//
//   <meta name="keywords" content="presupuesto, distribución anual, total anual">
//
// and its topic in <title> (" - Ayuda de Velmora" left out). A keyword may lead to several pages.
// The index reads files only; showing it and opening a page is the help window's part.

#include <QString>
#include <QStringList>
#include <QVector>

namespace IndiceAyuda {

// A page a keyword leads to: its file name inside the help folder, and its topic.
struct Tema {
    QString pagina;
    QString titulo;
    bool operator==(const Tema&) const = default;
};

// One keyword, as the first page that names it writes it, with its pages in order of their topic.
struct Entrada {
    QString palabra;
    QVector<Tema> temas;
};

// A help page is a few kilobytes; a larger file is not one of them.
constexpr qint64 MaxPaginaBytes = 1024 * 1024;

// Every keyword of the "*.html" pages of `carpeta`, in Spanish alphabetical order; keywords that
// differ only in letter case are one. A page without keywords adds none; an unreadable folder or
// page gives nothing of it. Only regular files of at most MaxPaginaBytes are read: each other one
// (a FIFO, a link to a device, a huge file) or a page that cannot be read adds a line to `avisos`
// ("tema3.html: es un dispositivo, no un archivo normal").
QVector<Entrada> Leer(const QString& carpeta, QStringList* avisos = nullptr);

// The keywords that begin with `principio`, letter case and accents aside ("credito" finds
// "crédito"; "n" does not find "ñandú"), in the index's order. An empty beginning keeps them all.
QVector<Entrada> Filtrar(const QVector<Entrada>& indice, const QString& principio);

// The text as Filtrar compares it: case-folded, accents dropped except the tilde of "ñ".
QString Plegado(const QString& texto);

}  // namespace IndiceAyuda
