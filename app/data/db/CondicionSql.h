#pragma once
// A condition of a WHERE clause: its SQL with the values bound to its "?" marks, and the join the
// entries browsers make of their three filters. Values are always bound, never written into the
// text.

#include <QString>
#include <QVariantList>

struct CondicionSql {
    QString sql;
    // In the order of the "?" marks.
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
    bool operator==(const CondicionSql&) const = default;
};

// The three filters of an entries browser joined: account, " AND " concept, " AND (" dates ")";
// a filter that is off (empty) is left out, and the date range stands without parentheses when it
// is alone.
CondicionSql CombinarFiltros(const CondicionSql& fechas, const CondicionSql& cuentas, const CondicionSql& conceptos);
