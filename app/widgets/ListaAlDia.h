#pragma once
// ListaAlDia: a list of the names of accounts or concepts in a dialog, which never offers a name it
// cannot vouch for. The list is read through the reading it is given (Vigilar). A reading given up
// at another program's lock (the user's Cancelar at the lock's question) leaves the list as it was,
// with its choice and whatever was typed, but out of date: a name in it may have been deleted
// meanwhile, by the very window the user has just closed. The next time the user reaches for the
// list (a click, a key that opens or moves it, the wheel) it is read again first, and it opens or
// changes only once that reading is done: a name still there stays chosen, one that has gone
// leaves nothing chosen, never another name in its place. An acceptance asks Confirmar, which
// reads such a list again in the same way and refuses a choice that has gone.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;

namespace ListaAlDia {

// The list's names, read afresh; may raise the database's errors.
using Lectura = std::function<QStringList()>;

// Reads `lista` through `leer` from now on (a later call replaces the reading).
void Vigilar(QComboBox* lista, Lectura leer);
// Reads the names through the list's reading, for its caller to fill the list with. A reading
// given up at another program's lock leaves the list out of date, and the error passes on.
QStringList Leer(QComboBox* lista);
// The same for lists that offer the same names (a transfer's two accounts), read once through the
// first one's reading: all are up to date after it, or all out of date.
QStringList Leer(const QList<QComboBox*>& listas);
// Whether the list holds what its last reading gave (a list never watched always does).
bool AlDia(const QComboBox* lista);
// Reads a list that is out of date again and fills it, keeping its choice when that name is
// still there and choosing none when it has gone (the list's change is signalled then). True
// when the list is up to date; false when the reading was given up again (the lock's question
// told the user why).
bool Actualizar(QComboBox* lista);
// For an acceptance: whether the list's choice can be stored. A list out of date is read again
// first; false when that reading is given up, or when the name chosen has gone, after telling the
// user `desaparecido(name)`.
bool Confirmar(QComboBox* lista, const std::function<QString(const QString&)>& desaparecido);

}  // namespace ListaAlDia
