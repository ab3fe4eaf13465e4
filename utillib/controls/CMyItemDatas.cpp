/*
 * Keeps records in a hash by key plus a key list for position order; the hash owns each record,
 * and callers get raw pointers that stay valid while the record remains stored.
 */
#include "CMyItemDatas.h"

#include "VbError.h"

CMyItemData* CMyItemDatas::Add(const QString& sKey) {
    // Checked before inserting, so a duplicate leaves both containers unchanged.
    if (m_byKey.contains(sKey)) throw VbError(ErrNum::KeyInUse);
    auto record = std::make_shared<CMyItemData>();
    m_byKey.insert(sKey, record);
    m_order.append(sKey);
    return record.get();
}

CMyItemData* CMyItemDatas::Item(const QString& vntIndexKey) const {
    const auto it = m_byKey.constFind(vntIndexKey);
    return it == m_byKey.constEnd() ? nullptr : it->get();
}

CMyItemData* CMyItemDatas::Item(int position) const {
    if (position < 1 || position > m_order.size()) return nullptr;
    // Position 1 maps to m_order[0].
    return Item(m_order[position - 1]);
}

void CMyItemDatas::Remove(const QString& vntIndexKey) {
    // The hash decides whether the key exists; only then does the order list drop it.
    if (!m_byKey.remove(vntIndexKey)) throw VbError(ErrNum::InvalidCall);
    m_order.removeOne(vntIndexKey);
}

QList<CMyItemData*> CMyItemDatas::NewEnum() const {
    QList<CMyItemData*> all;
    for (const QString& key : m_order) all << m_byKey.value(key).get();
    return all;
}
