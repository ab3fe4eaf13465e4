#pragma once
// The disk fills up at one chosen entry: while an ApunteQueFalla lives, storing an entry of the
// given account on the program's connection fails as SQLite fails on a full disk (SQLITE_FULL),
// while entries of other accounts are stored. A transfer whose destination is that account then
// has its first leg written and its second refused, the case its transaction exists for.

#include "data/db/DbConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

class ApunteQueFalla {
public:
    explicit ApunteQueFalla(const QString& cuenta) {
        sqlite3_create_function(
            Conexion().Handle(), "disco_lleno", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_error_code(ctx, SQLITE_FULL); }, nullptr, nullptr);
        QString literal = cuenta;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        Conexion().Execute(QStringLiteral("CREATE TEMP TRIGGER disco_lleno BEFORE INSERT ON main.APUNTES WHEN NEW.CuentaAPU = '") +
                           literal + QStringLiteral("' BEGIN SELECT disco_lleno(); END"));
    }
    ~ApunteQueFalla() { Reparar(); }
    ApunteQueFalla(const ApunteQueFalla&) = delete;
    ApunteQueFalla& operator=(const ApunteQueFalla&) = delete;

    // The user made room.
    void Reparar() {
        if (m_reparado) return;
        m_reparado = true;
        Conexion().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.disco_lleno"));
    }

private:
    bool m_reparado = false;
};
