/*
 * Joins the account, concept and date filters into one WHERE condition, adding each part's bound
 * values in the order its SQL is added, so they stay aligned with the "?" marks.
 */
#include "CondicionSql.h"

CondicionSql CombinarFiltros(const CondicionSql& fechas, const CondicionSql& cuentas, const CondicionSql& conceptos) {
    CondicionSql total;
    auto unir = [&](const CondicionSql& parte) {
        if (parte.isEmpty()) return;
        if (!total.isEmpty()) total.sql += QStringLiteral(" AND ");
        total.sql += parte.sql;
        total.params += parte.params;
    };
    unir(cuentas);
    unir(conceptos);
    // Only when joined are the dates wrapped in parentheses, so that an OR inside them cannot take
    // in the conditions before them.
    if (!fechas.isEmpty()) {
        if (total.isEmpty()) {
            total = fechas;
        } else {
            total.sql += QStringLiteral(" AND (") + fechas.sql + QLatin1Char(')');
            total.params += fechas.params;
        }
    }
    return total;
}
