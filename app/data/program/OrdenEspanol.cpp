/*
 * Puts lists of names in Spanish order, ignoring case. A collator is built on each call, and every
 * name is turned into a sort key once. The sort then works on a vector of indices. Orden, Rangos
 * and Ordenar all go through ordenDe, so they always agree on the order.
 */
#include "OrdenEspanol.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace OrdenEspanol {

namespace {
QCollator espanol() {
    QCollator c{QLocale(QLocale::Spanish, QLocale::Spain)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // With numeric mode off, digits compare as characters, so "10" sorts before "9".
    c.setNumericMode(false);
    return c;
}

// One key per name: a long list compares keys, not strings through the collator.
QVector<QCollatorSortKey> clavesDe(const QStringList& nombres) {
    const QCollator c = espanol();
    QVector<QCollatorSortKey> claves;
    claves.reserve(nombres.size());
    for (const QString& n : nombres) claves.append(c.sortKey(n));
    return claves;
}

QVector<qsizetype> ordenDe(const QVector<QCollatorSortKey>& claves) {
    QVector<qsizetype> orden(claves.size());
    std::iota(orden.begin(), orden.end(), qsizetype(0));
    // The stable sort keeps names with equal keys in their input order.
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype x, qsizetype y) { return claves[x].compare(claves[y]) < 0; });
    return orden;
}
}  // namespace

int Comparar(const QString& a, const QString& b) { return espanol().compare(a, b); }

QVector<qsizetype> Orden(const QStringList& nombres) { return ordenDe(clavesDe(nombres)); }

QVector<qint64> Rangos(const QStringList& nombres) {
    const QVector<QCollatorSortKey> claves = clavesDe(nombres);
    const QVector<qsizetype> orden = ordenDe(claves);
    QVector<qint64> rangos(nombres.size());
    qint64 rango = 0;
    for (qsizetype i = 0; i < orden.size(); ++i) {
        // The rank goes up only when neighbouring keys differ. For example, ["b","A","a"] sorts to
        // A, a, b, and the ranks come out as [1,0,0].
        if (i > 0 && claves[orden[i - 1]].compare(claves[orden[i]]) != 0) ++rango;
        rangos[orden[i]] = rango;
    }
    return rangos;
}

void Ordenar(QStringList& nombres) {
    QStringList ordenada;
    ordenada.reserve(nombres.size());
    for (qsizetype i : Orden(nombres)) ordenada.append(nombres[i]);
    nombres = std::move(ordenada);
}

}  // namespace OrdenEspanol
