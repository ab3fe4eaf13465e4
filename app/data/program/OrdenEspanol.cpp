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
    c.setNumericMode(false);
    return c;
}
}  // namespace

int Comparar(const QString& a, const QString& b) { return espanol().compare(a, b); }

QVector<qsizetype> Orden(const QStringList& nombres) {
    const QCollator c = espanol();
    // One key per name: a long list compares keys, not strings through the collator.
    QVector<QCollatorSortKey> claves;
    claves.reserve(nombres.size());
    for (const QString& n : nombres) claves.append(c.sortKey(n));
    QVector<qsizetype> orden(nombres.size());
    std::iota(orden.begin(), orden.end(), qsizetype(0));
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype x, qsizetype y) { return claves[x].compare(claves[y]) < 0; });
    return orden;
}

void Ordenar(QStringList& nombres) {
    QStringList ordenada;
    ordenada.reserve(nombres.size());
    for (qsizetype i : Orden(nombres)) ordenada.append(nombres[i]);
    nombres = std::move(ordenada);
}

}  // namespace OrdenEspanol
