/*
 * Keeps the ticker's items in insertion order, each owned through a unique_ptr and paired with its
 * case-folded key. Key lookups go through PositionOf and 1-based index lookups through
 * CheckPosition; a miss throws TickerError.
 */
#include "Items.h"

#include "TickerError.h"

namespace {
const QString kSource = QStringLiteral("TrevanTicker");

QString Folded(const QString& key) { return key.toCaseFolded(); }
}  // namespace

void Items::Add(const QString& Texto, const QPixmap& Image, qint32 Color, const QVariant& Data, const QString& Clave) {
    if (Texto.trimmed().isEmpty()) return;
    // Folding makes "Caja" and "CAJA" the same key, so the second Add of either throws KeyInUse.
    const QString key = Folded(Clave);
    if (!key.isEmpty() && PositionOf(Clave) >= 0)
        throw TickerError(TickerErrNum::KeyInUse, kSource, QStringLiteral("Esta clave ya está asociada a un elemento de esta colección"));
    auto item = std::make_unique<::Item>();
    item->Text = Texto;
    item->Image = Image;
    item->Color = Color;
    item->Data = Data;
    m_entries.emplace_back(std::move(item), key);
}

::Item& Items::Item(int Index) const {
    CheckPosition(Index);
    // Positions are 1-based: Index 1 is element 0.
    return *m_entries[size_t(Index - 1)].first;
}

::Item& Items::Item(const QString& Key) const {
    const qsizetype at = PositionOf(Key);
    if (at < 0) throw TickerError(TickerErrNum::InvalidCall, kSource, QStringLiteral("Llamada a procedimiento o argumento no válido"));
    return *m_entries[size_t(at)].first;
}

void Items::Remove(int Index) {
    CheckPosition(Index);
    m_entries.erase(m_entries.begin() + (Index - 1));
}

void Items::Remove(const QString& Key) {
    const qsizetype at = PositionOf(Key);
    if (at < 0) throw TickerError(TickerErrNum::InvalidCall, kSource, QStringLiteral("Llamada a procedimiento o argumento no válido"));
    m_entries.erase(m_entries.begin() + at);
}

qsizetype Items::PositionOf(const QString& Key) const {
    const QString key = Folded(Key);
    // An empty key never matches, so items added without a key cannot be found by key.
    if (key.isEmpty()) return -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].second == key) return qsizetype(i);
    return -1;
}

void Items::CheckPosition(int Index) const {
    if (Index < 1 || Index > Count())
        throw TickerError(TickerErrNum::SubscriptOutOfRange, kSource, QStringLiteral("El subíndice está fuera del intervalo"));
}
