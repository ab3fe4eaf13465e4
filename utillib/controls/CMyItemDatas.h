#pragma once
// The store of the records of every converted menu item, keyed by text (the record number that the
// item carries). Positions count from 1, in the order the records were added.

#include "CMyItemData.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class CMyItemDatas {
public:
    // A new empty record under the key; a key already in use raises error 457.
    CMyItemData* Add(const QString& sKey);
    // The record under that key, or nullptr when there is none.
    CMyItemData* Item(const QString& vntIndexKey) const;
    // The record at that position (1..Count), or nullptr.
    CMyItemData* Item(int position) const;
    bool Contains(const QString& key) const { return m_byKey.contains(key); }
    int Count() const { return int(m_order.size()); }
    // Removes a record; a key not in the store raises error 5.
    void Remove(const QString& vntIndexKey);

    // Walks the records in position order (the collection's enumerator).
    QList<CMyItemData*> NewEnum() const;

private:
    QList<QString> m_order;
    QHash<QString, std::shared_ptr<CMyItemData>> m_byKey;
};
