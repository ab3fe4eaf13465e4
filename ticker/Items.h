#pragma once
// Items: the ticker's ordered collection of Item records, 1-based, with optional keys that compare
// without regard to letter case. It never tells the control about a change: the host calls
// Ticker::Refresh when it is done. Errors go to the caller as TickerError: a key already present
// (457), a position outside 1..Count (9), a key not present (5).

#include "Item.h"

#include <QPixmap>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class Items {
public:
    Items() = default;
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;

    // Appends an item unless Texto is empty or only blanks (then nothing happens). The text is kept
    // as given, blanks included; the key is used only when it is not empty.
    void Add(const QString& Texto, const QPixmap& Image = QPixmap(), qint32 Color = 0, const QVariant& Data = QVariant(),
             const QString& Clave = QString());

    ::Item& Item(int Index) const;
    ::Item& Item(const QString& Key) const;
    qint32 Count() const { return qint32(m_entries.size()); }
    void Remove(int Index);
    void Remove(const QString& Key);

    // For each, in order.
    class const_iterator {
    public:
        using Base = std::vector<std::pair<std::unique_ptr<::Item>, QString>>::const_iterator;
        explicit const_iterator(Base it) : m_it(it) {}
        ::Item& operator*() const { return *m_it->first; }
        ::Item* operator->() const { return m_it->first.get(); }
        const_iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_it == other.m_it; }

    private:
        Base m_it;
    };
    const_iterator begin() const { return const_iterator(m_entries.begin()); }
    const_iterator end() const { return const_iterator(m_entries.end()); }

private:
    qsizetype PositionOf(const QString& Key) const;
    void CheckPosition(int Index) const;

    // Each item with its folded key ("" for none).
    std::vector<std::pair<std::unique_ptr<::Item>, QString>> m_entries;
};
