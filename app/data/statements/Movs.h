#pragma once
// Movs: the movements read from a statement, in the order they were read. No limit on their number
// and no check for repeats: a statement that lists a movement twice gives it twice.

#include "Mov.h"

#include <QVector>

class Movs {
public:
    // Appends a movement and returns it.
    Mov& Add(const QDate& Fecha, const QString& Notas, Currency Importe, const QString& CuentaDestino);
    // 1-based, as the collection counts; an index outside 1..Count() raises error 9.
    const Mov& Item(int index) const;
    int Count() const { return int(m_items.size()); }
    void Remove(int index);
    // Room for this many movements in all (a reader that knows how many are coming).
    void reserve(int count) { m_items.reserve(count); }

    QVector<Mov>::const_iterator begin() const { return m_items.cbegin(); }
    QVector<Mov>::const_iterator end() const { return m_items.cend(); }

private:
    void check(int index) const;
    QVector<Mov> m_items;
};
