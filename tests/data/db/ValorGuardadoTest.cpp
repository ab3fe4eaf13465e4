#include "Currency.h"
#include "VbError.h"
#include "data/db/CompactRows.h"
#include "data/db/SqliteStatement.h"
#include "data/db/ValorGuardado.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>

namespace {

struct EnMemoria {
    SqliteHandle db;
    EnMemoria() { EXPECT_EQ(OpenSqlite(":memory:", SQLITE_OPEN_READWRITE, db), SQLITE_OK); }
    SqliteStatement preparar(const char* sql) {
        SqliteStatement st;
        EXPECT_EQ(st.Prepare(db.get(), sql), SQLITE_OK);
        return st;
    }
};

}  // namespace

// Every parameter reaches the engine in its stored form, whichever way it goes there (the common
// ones straight, the others through their stored form), and reads back as the engine stored it,
// by value and as a compact row alike.
TEST(ValorGuardadoTest, EveryParameterIsStoredInItsStoredFormAndReadBackAsStored) {
    EnMemoria c;
    SqliteStatement st = c.preparar("SELECT typeof(?1), ?1");
    const QString ascii256(256, QLatin1Char('a'));
    const QString ascii257(257, QLatin1Char('b'));
    const struct {
        const char* name;
        QVariant param;
        const char* tipo;
        QVariant leido;
    } casos[] = {
        {"an amount, in ten-thousandths", QVariant::fromValue(Currency::fromRaw(-123456)), "integer", qlonglong(-123456)},
        {"a date", QDate(2024, 2, 9), "text", QStringLiteral("2024-02-09")},
        {"a date of the year 1", QDate(1, 1, 1), "text", QStringLiteral("0001-01-01")},
        {"a date and time, its date", QDateTime(QDate(2024, 12, 31), QTime(23, 59)), "text", QStringLiteral("2024-12-31")},
        {"a date that is none", QDate(), "null", QVariant()},
        {"true", true, "integer", qlonglong(-1)},
        {"false", false, "integer", qlonglong(0)},
        {"a null text, as an empty one", QString(), "text", QStringLiteral("")},
        {"no value", QVariant(), "null", QVariant()},
        {"a text of 256 ASCII characters", ascii256, "text", ascii256},
        {"a text of 257 ASCII characters", ascii257, "text", ascii257},
        {"a text with accents", QString::fromUtf8("Año de la peña"), "text", QString::fromUtf8("Año de la peña")},
        {"an int", 42, "integer", qlonglong(42)},
        {"a long long", qlonglong(-9223372036854775807LL - 1), "integer", qlonglong(-9223372036854775807LL - 1)},
        {"an unsigned int", 4000000000u, "integer", qlonglong(4000000000LL)},
        {"a real", 2.5, "real", 2.5},
        {"bytes", QByteArray("\x00\xff", 2), "blob", QByteArray("\x00\xff", 2)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.name);
        ValorGuardado::Bind(st, {caso.param}, QStringLiteral("/tmp/x.mdb"));
        ASSERT_EQ(st.Step(), SQLITE_ROW);
        EXPECT_EQ(st.String(0), QString::fromLatin1(caso.tipo));
        const QVariant leido = ValorGuardado::ColumnValue(st, 1);
        EXPECT_EQ(leido, caso.leido);
        EXPECT_EQ(leido.typeId(), caso.leido.typeId());
        CompactRows filas(2);
        ValorGuardado::AnadirFila(st, 2, filas);
        EXPECT_EQ(filas.Value(0, 1), caso.leido);
        EXPECT_EQ(filas.Value(0, 1).typeId(), caso.leido.typeId());
    }
    // Parameters left out are NULL, though an earlier run bound them.
    SqliteStatement dos = c.preparar("SELECT ?1, ?2");
    ValorGuardado::Bind(dos, {1, 2}, QString());
    ASSERT_EQ(dos.Step(), SQLITE_ROW);
    ValorGuardado::Bind(dos, {3}, QString());
    ASSERT_EQ(dos.Step(), SQLITE_ROW);
    EXPECT_EQ(ValorGuardado::ColumnValue(dos, 0), QVariant(qlonglong(3)));
    EXPECT_TRUE(ValorGuardado::ColumnValue(dos, 1).isNull());
}

// A date whose stored form would have other than four digits of year is refused before the
// engine sees it; a parameter the statement has no place for is the engine's refusal.
TEST(ValorGuardadoTest, ADateOutsideTheYears1To9999AndAParameterWithoutAPlaceAreRefused) {
    EnMemoria c;
    SqliteStatement st = c.preparar("SELECT ?1");
    for (const QVariant& fecha :
         {QVariant(QDate(10000, 1, 1)), QVariant(QDate(-5, 1, 1)), QVariant(QDateTime(QDate(10000, 1, 1), QTime(0, 0)))}) {
        SCOPED_TRACE(fecha.toString().toStdString());
        try {
            ValorGuardado::Bind(st, {fecha}, QStringLiteral("/tmp/x.mdb"));
            ADD_FAILURE() << "bound";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::DateOutOfRange);
        }
    }
    try {
        ValorGuardado::Bind(st, {1, 2}, QStringLiteral("/tmp/x.mdb"));
        ADD_FAILURE() << "bound";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::ProviderError);
    }
}
