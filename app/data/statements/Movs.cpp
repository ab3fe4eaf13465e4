/*
 * Keeps the movements in a QVector in reading order, indexed from 1. check guards Item and Remove,
 * throwing a VbError for any index outside 1..Count().
 */
#include "Movs.h"

#include "VbError.h"

Mov& Movs::Add(const QDate& Fecha, const QString& Notas, Currency Importe, const QString& CuentaDestino) {
    // Built in place: a statement brings hundreds of thousands of them.
    Mov& mov = m_items.emplaceBack();
    mov.setFecha(Fecha);
    mov.setNotas(Notas);
    mov.setImporte(Importe);
    mov.setCuentaDestino(CuentaDestino);
    return mov;
}

void Movs::check(int index) const {
    if (index < 1 || index > m_items.size())
        throw VbError(ErrNum::SubscriptOutOfRange,
                      QStringLiteral("No hay ningún movimiento número ") + QString::number(index) + QStringLiteral("."));
}

const Mov& Movs::Item(int index) const {
    check(index);
    return m_items[index - 1];
}

void Movs::Remove(int index) {
    check(index);
    // Later movements shift down: after Remove(2), the former third movement is Item(2).
    m_items.removeAt(index - 1);
}
