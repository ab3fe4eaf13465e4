#pragma once
// OrdenEspanol: the one order in which every list of names the program offers is shown (accounts,
// concepts, the values of a column, the help's keywords): Spanish alphabetical order, letter case
// aside, with an accented letter beside its plain one ("ÁRBOL" among the A) and "Ñ" between "N" and
// "O". The database compares names by their bytes, which would put both after "Z"; its collations
// are left as they are (the file stays a standard SQLite database) and lists are sorted here.

#include <QString>
#include <QStringList>
#include <QVector>

namespace OrdenEspanol {

// Below 0 when `a` comes before `b`, 0 when they rank alike, above 0 when it comes after.
int Comparar(const QString& a, const QString& b);

// The places of the names in that order: the first is the index of the name that comes first.
// Names that rank alike keep their order.
QVector<qsizetype> Orden(const QStringList& nombres);

// The rank of each name in that order, 0 for the first; names that rank alike share their rank.
// A long sort compares these integers instead of the names.
QVector<qint64> Rangos(const QStringList& nombres);

// Sorts the names in place.
void Ordenar(QStringList& nombres);

// The same order for a list of records, by the name that `nombre` reads from each.
template <class T, class Nombre>
void Ordenar(QVector<T>& lista, Nombre nombre) {
    QStringList nombres;
    nombres.reserve(lista.size());
    for (const T& t : lista) nombres << nombre(t);
    QVector<T> ordenada;
    ordenada.reserve(lista.size());
    for (qsizetype i : Orden(nombres)) ordenada.append(std::move(lista[i]));
    lista = std::move(ordenada);
}

}  // namespace OrdenEspanol
