#pragma once
// TextoMensaje: what a message may show of what a file holds. A name read from a file (a table, a
// trigger, a stored value) is shown without its control characters, which would otherwise break
// the message into lines of the file's choosing, and cut to a length a message box can hold; a
// list of such things names the first few and counts the rest, so that a file of thirty thousand
// triggers still gives a message the screen can show.

#include <QString>
#include <QStringList>

namespace TextoMensaje {

// At most this many characters of one name or value.
constexpr int MaxNombre = 60;
// At most this many items of a list.
constexpr int MaxElementos = 10;

// `nombre` with every control, format and line-separator character shown as "?", and cut to
// MaxNombre characters (then ending in "…").
QString Nombre(const QString& nombre);

// The items joined by `separador`, at most MaxElementos of them; when there are more (`total`, or
// the size of the list when `total` is smaller), " y N más" follows.
QString Lista(const QStringList& elementos, qint64 total = 0, const QString& separador = QStringLiteral(", "));

}  // namespace TextoMensaje
