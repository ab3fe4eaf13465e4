// The rules every writer keeps: the notes box that stops at 255 characters, and sums of amounts
// that cannot overflow however many entries they add.

#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Extracto.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
const QString kEmoji = QString::fromUtf8("😀");
}

// What a notes box keeps of an edit that would pass the limit: as much of what was typed or
// pasted as fits, in whole characters, at the place it was typed.
TEST(DataRulesTest, TheNotesBoxKeepsWhatFitsOfAnEdit) {
    struct Case {
        const char* name;
        QString before, after, kept;
        int cursor;
    };
    const QString full = QString(255, 'a');
    const QList<Case> cases = {
        {"within the limit", "abc", "abXc", "abXc", -1},
        {"a key pressed at the end of a full box", full, full + "b", full, 255},
        {"a key pressed in the middle of a full box", full, QString(100, 'a') + "b" + QString(155, 'a'), full, 100},
        {"a paste that fits in part", QString(250, 'a'), QString(250, 'a') + "0123456789", QString(250, 'a') + "01234", 255},
        {"a paste of emojis into the last place", QString(254, 'a'), QString(254, 'a') + kEmoji + kEmoji, QString(254, 'a') + kEmoji, 256},
        {"an emoji with no place left", full, QString(10, 'a') + kEmoji + QString(245, 'a'), full, 10},
        {"a selection replaced by a longer paste", QString(250, 'a') + "xyz" + "bb", QString(250, 'a') + "123456789" + "bb",
         QString(250, 'a') + "123" + "bb", 253},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int cursor = 0;
        const QString kept = DataRules::LimitarNotas(c.before, c.after, &cursor);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_LE(DataRules::Caracteres(kept), DataRules::MaxNotas);
    }
}

// sum() of the program's connection: exact with whole numbers, held at the 64-bit limits where
// SQLite's own fails with "integer overflow", and otherwise as SQLite's own.
TEST(DataRulesTest, SumsOfAmountsNeverOverflow) {
    TestDatabase t;
    const qint64 max = std::numeric_limits<qint64>::max();
    Conexion().ExecuteScript("CREATE TABLE N (g INTEGER, v)");
    auto put = [](int g, const QVariant& v) { Conexion().Execute("INSERT INTO N (g, v) VALUES (?, ?)", {g, v}); };
    put(1, qlonglong(3)), put(1, qlonglong(-10)), put(1, QVariant());         // exact: -7
    put(2, qlonglong(max)), put(2, qlonglong(max));                           // held at the top
    put(3, qlonglong(-max)), put(3, qlonglong(-max)), put(3, qlonglong(-5));  // held at the bottom
    put(4, qlonglong(max)), put(4, qlonglong(max)), put(4, qlonglong(-max));  // back in range: exact
    put(5, QVariant());                                                       // only nulls: null
    put(6, 1.5), put(6, qlonglong(2));                                        // a real makes it real
    const Recordset rs = Conexion().Query("SELECT g, sum(v), typeof(sum(v)) FROM N GROUP BY g ORDER BY g");
    QStringList got;
    for (const auto& r : rs.Rows()) got << r[0].toString() + "=" + r[1].toString() + ":" + r[2].toString();
    EXPECT_EQ(got, QStringList({"1=-7:integer", "2=" + QString::number(max) + ":integer", "3=" + QString::number(-max) + ":integer",
                                "4=" + QString::number(max) + ":integer", "5=:null", "6=3.5:real"}));
    EXPECT_TRUE(Conexion().Scalar("SELECT sum(v) FROM N WHERE g = 99").isNull());
    // As a running sum over a window too.
    const Recordset running = Conexion().Query(
        "SELECT sum(v) OVER (ORDER BY rowid ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM N "
        "WHERE g = 4 ORDER BY rowid");
    QStringList windows;
    for (const auto& r : running.Rows()) windows << r[0].toString();
    EXPECT_EQ(windows, QStringList({QString::number(max), QString::number(max), "0"}));
}

// Two entries of the money type's maximum on one account: balances and opening balances still
// come out, held at the limit; the accounts list adds them as the prints add, beyond it.
TEST(DataRulesTest, BalancesOfHugeEntriesDoNotEndTheProgram) {
    TestDatabase t;
    t.addAccount("CAJA");
    const Currency top = Currency::fromRaw(std::numeric_limits<qint64>::max());
    t.addEntry(QDate(2023, 5, 1), "X", top, "CAJA");
    t.addEntry(QDate(2023, 6, 1), "X", top, "CAJA");
    t.addEntry(QDate(2024, 1, 2), "X", M("1"), "CAJA");
    EXPECT_EQ(Module1::SaldoActual("CAJA"), top);
    const auto cuentas = ModCuentas::Lista();
    ASSERT_EQ(cuentas.size(), 1);
    EXPECT_TRUE(cuentas[0].saldo.DiezMilesimas() == 2 * __int128(top.raw()) + 10000);
    const Extracto::Diario diario = Extracto::Diario::Leer(Conexion(), 2024);
    ASSERT_EQ(diario.SaldosIniciales(), 1);
    EXPECT_TRUE(diario.Importe(0).DiezMilesimas() == 2 * __int128(top.raw()));
    EXPECT_EQ(top.plusSaturated(M("1")), top);
    EXPECT_EQ((-top).plusSaturated(M("-1")), -top);
    EXPECT_EQ(top.plusSaturated(-top), Currency());
}

// How every amount box reads its text: no number stays no number; a number beyond what the money
// type holds reads as the largest of its sign, which the limit then refuses with its own message.
TEST(DataRulesTest, AnAmountBoxTellsNoNumberFromTooLarge) {
    const Currency top = Currency::fromRaw(std::numeric_limits<qint64>::max());
    struct Caso {
        const char* texto;
        std::optional<Currency> leido;
        bool admitido;
    } casos[] = {
        {"12,50", M("12.5"), true},
        {"999.999.999.999,99", M("999999999999.99"), true},
        {"900000000000000", M("900000000000000"), false},
        {"999999999999999", top, false},
        {"-999999999999999,5", -top, false},
        {"99.999.999.999.999.999.999", top, false},
        {"abc", std::nullopt, false},
        {"", std::nullopt, false},
        {"12,3,4", std::nullopt, false},
        {"1.00", std::nullopt, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto leido = DataRules::LeerImporte(QString::fromUtf8(c.texto));
        EXPECT_EQ(leido, c.leido);
        if (leido) {
            EXPECT_EQ(DataRules::ImporteAdmitido(*leido), c.admitido);
        }
    }
}
