#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Extracto.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>
#include <limits>

namespace {
// Adds an entry with a fiscal year that may differ from its date's (or be empty).
void entry(const QDate& date, const char* amount, const QString& account, const QVariant& year) {
    Conexion().Execute(
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, "
        "CuentaAPU) VALUES (?, 'LUZ', 'd', ?, ?, NULL, ?)",
        {date, QVariant::fromValue(M(amount)), year, account});
}

// Opening-balance rows as account -> amount text.
QMap<QString, QString> openings() {
    QMap<QString, QString> out;
    const Recordset rs = Conexion().Query("SELECT CuentaAPU, ImporteAPU FROM EXTRACTO WHERE EsSaldo <> 0");
    for (const auto& row : rs.Rows()) out[row[0].toString()] = Recordset::toMoney(row[1]).toInvariantString();
    return out;
}

QStringList codesOf(const Extracto::Condicion& q) {
    QStringList out;
    const Recordset rs = Conexion().Query(q.sql, q.params);
    for (const auto& row : rs.Rows()) out << row[0].toString();
    return out;
}
}  // namespace

TEST(ExtractoTest, OpeningBalances) {
    TestDatabase t;
    struct Case {
        const char* account;
        QList<std::tuple<QDate, const char*, QVariant>> entries;
        const char* opening;
    } cases[] = {
        {"CANCELADA", {{QDate(2023, 3, 1), "100.25", 2023}, {QDate(2022, 5, 1), "-100.25", 2022}}, nullptr},
        {"CENTIMOS", {{QDate(2023, 1, 1), "0.10", 2023}, {QDate(2023, 1, 2), "0.20", 2023}, {QDate(2023, 1, 3), "-0.30", 2023}}, nullptr},
        {"DEUDA", {{QDate(2023, 3, 1), "-50.10", 2023}, {QDate(2024, 2, 1), "9", 2024}}, "-50.1"},
        {"SOLO ANTES", {{QDate(2021, 3, 1), "30", 2021}}, "30"},
        {"SOLO ESTE", {{QDate(2024, 3, 1), "12", 2024}}, nullptr},
        {"FUTURO", {{QDate(2025, 3, 1), "77", 2025}}, nullptr},
        // The fiscal-year column decides, not the date.
        {"CRUZADA", {{QDate(2023, 12, 31), "5", 2024}, {QDate(2024, 3, 1), "7", 2023}}, "7"},
        {"SIN EJERCICIO", {{QDate(2023, 3, 1), "8", QVariant()}}, nullptr},
        // One account under two names: two groups.
        {"CAJA", {{QDate(2023, 3, 1), "1", 2023}}, "1"},
        {"CAJA VIEJA", {{QDate(2022, 3, 1), "2", 2022}}, "2"},
    };
    for (const Case& c : cases)
        for (const auto& [date, amount, year] : c.entries) entry(date, amount, c.account, year);
    Extracto::Reconstruir(Conexion(), 2024);

    QMap<QString, QString> expected;
    for (const Case& c : cases)
        if (c.opening) expected[c.account] = c.opening;
    EXPECT_EQ(openings(), expected);

    // The copied entries are exactly those of fiscal year 2024.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EXTRACTO WHERE EsSaldo = 0").toInt(), 3);
    EXPECT_EQ(Conexion()
                  .Scalar("SELECT count(*) FROM EXTRACTO e JOIN APUNTES a USING (CodigoAPU) WHERE e.EsSaldo = 0 "
                          "AND a.EjercicioAPU = 2024 AND a.FechaAPU = e.FechaAPU AND a.ImporteAPU = e.ImporteAPU")
                  .toInt(),
              3);
    // The opening rows themselves.
    const Recordset row = Conexion().Query("SELECT * FROM EXTRACTO WHERE CuentaAPU = 'DEUDA' AND EsSaldo <> 0");
    EXPECT_EQ(row.Date("FechaAPU"), QDate(2024, 1, 1));
    EXPECT_EQ(row.Text("ConceptoAPU"), "SALDO");
    EXPECT_EQ(row.Text("DescripcionAPU"), "Saldo Inicial");
    EXPECT_EQ(row.Int("EjercicioAPU"), 2024);
    EXPECT_EQ(row.Text("NotasAPU"), "Saldo Inicial de esta cuenta en este ejercicio");
    EXPECT_EQ(row.Int("EsSaldo"), -1);
    // Every row has a code of its own.
    EXPECT_EQ(Conexion().Scalar("SELECT count(DISTINCT CodigoAPU) FROM EXTRACTO WHERE CodigoAPU IS NOT NULL").toInt(),
              Conexion().Scalar("SELECT count(*) FROM EXTRACTO").toInt());

    // Rebuilding again gives the same rows; the first year has no opening rows; no entries, no rows.
    Extracto::Reconstruir(Conexion(), 2024);
    EXPECT_EQ(openings(), expected);
    Extracto::Reconstruir(Conexion(), 2021);
    EXPECT_TRUE(openings().isEmpty());
    Conexion().Execute("DELETE FROM APUNTES");
    Extracto::Reconstruir(Conexion(), 2024);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EXTRACTO").toInt(), 0);
}

TEST(ExtractoTest, FailedRebuildLeavesTheTableAsItWas) {
    TestDatabase t;
    entry(QDate(2023, 5, 1), "10", "CAJA", 2023);
    entry(QDate(2024, 5, 1), "4", "CAJA", 2024);
    Extracto::Reconstruir(Conexion(), 2024);
    Conexion().Execute(
        "CREATE TRIGGER NoSaldos BEFORE INSERT ON EXTRACTO WHEN NEW.EsSaldo <> 0 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    entry(QDate(2024, 6, 1), "1", "CAJA", 2024);
    try {
        Extracto::Reconstruir(Conexion(), 2024);
        FAIL() << "the refused insert went unnoticed";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::ProviderError);
    }
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EXTRACTO").toInt(), 2);  // the old copy and opening row
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}

TEST(ExtractoTest, FilterCombinations) {
    using Extracto::Condicion;
    const Condicion A = Extracto::CondicionFechas(QDate(2024, 1, 1), QDate(2024, 3, 31));
    const Condicion B = Extracto::CondicionCuenta("CAJA");
    const Condicion C = Extracto::CondicionConcepto("LUZ");
    EXPECT_EQ(A.sql, "FechaAPU >= ? AND FechaAPU <= ?");
    struct Case {
        bool a, b, c;
        const char* sql;
        QVariantList params;
    } cases[] = {
        {false, false, false, "", {}},
        {true, false, false, "FechaAPU >= ? AND FechaAPU <= ?", A.params},
        {false, false, true, "ConceptoAPU = ?", C.params},
        {true, false, true, "ConceptoAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)", C.params + A.params},
        {false, true, false, "CuentaAPU = ?", B.params},
        {true, true, false, "CuentaAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)", B.params + A.params},
        {false, true, true, "CuentaAPU = ? AND ConceptoAPU = ?", B.params + C.params},
        {true, true, true, "CuentaAPU = ? AND ConceptoAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)", B.params + C.params + A.params},
    };
    for (const Case& c : cases) {
        const Condicion total = Extracto::Combinar(c.a ? A : Condicion{}, c.b ? B : Condicion{}, c.c ? C : Condicion{});
        EXPECT_EQ(total.sql, QString::fromLatin1(c.sql)) << c.a << c.b << c.c;
        EXPECT_EQ(total.params, c.params) << c.a << c.b << c.c;
    }
}

TEST(ExtractoTest, Duplicates) {
    TestDatabase t;
    auto add = [&](int day, const char* amount, const char* account, const char* conceptCode) {
        return t.addEntry(QDate(2024, 2, day), conceptCode, M(amount), account);
    };
    const qint64 a1 = add(1, "-10", "CAJA", "LUZ"), a2 = add(1, "-10", "CAJA", "LUZ");     // a pair in one account
    const qint64 b1 = add(1, "-10", "BANCO", "LUZ");                                       // same day and amount, other account
    const qint64 c1 = add(2, "-20", "BANCO", "AGUA"), c2 = add(2, "-20", "BANCO", "GAS");  // pair across concepts
    add(3, "-30", "CAJA", "LUZ");                                                          // alone
    const qint64 d1 = add(4, "5", "CAJA", "O'BRIEN"), d2 = add(4, "5", "CAJA", "O'BRIEN");
    // Two accounts with equal opening balances: both opening rows are duplicates of each other.
    t.addEntry(QDate(2023, 6, 1), "LUZ", M("100"), "AHORRO");
    t.addEntry(QDate(2023, 6, 1), "LUZ", M("100"), "HUCHA");
    Extracto::Reconstruir(Conexion(), 2024);
    const QStringList openingCodes = [] {
        QStringList c;
        const Recordset rs = Conexion().Query("SELECT CodigoAPU FROM EXTRACTO WHERE EsSaldo <> 0 ORDER BY CodigoAPU");
        for (const auto& r : rs.Rows()) c << r[0].toString();
        return c;
    }();
    ASSERT_EQ(openingCodes.size(), 2);
    auto codes = [](std::initializer_list<qint64> list) {
        QStringList out;
        for (qint64 c : list) out << QString::number(c);
        return out;
    };
    using Extracto::Condicion;
    const Condicion caja = Extracto::CondicionCuenta("CAJA"), banco = Extracto::CondicionCuenta("BANCO");
    const Condicion luz = Extracto::CondicionConcepto("LUZ"), obrien = Extracto::CondicionConcepto("O'BRIEN");
    struct Case {
        const char* name;
        Condicion account, conceptCode;
        QStringList expected;
    } cases[] = {
        {"no filter", {}, {}, openingCodes + codes({a1, a2, b1, c1, c2, d1, d2})},
        {"account CAJA", caja, {}, codes({a1, a2, d1, d2})},
        // BANCO's lone row is not listed because CAJA has two alike that day.
        {"account BANCO", banco, {}, codes({c1, c2})},
        {"conceptCode LUZ", {}, luz, codes({a1, a2, b1})},
        {"account BANCO and conceptCode LUZ", banco, luz, {}},
        {"a name with an apostrophe", {}, obrien, codes({d1, d2})},
    };
    for (const Case& c : cases) {
        const Condicion total = Extracto::Combinar({}, c.account, c.conceptCode);
        EXPECT_EQ(codesOf(Extracto::ConsultaGrid(total, true, !c.conceptCode.isEmpty(), !c.account.isEmpty())), c.expected) << c.name;
    }
    // A date filter alone does not split the groups: the pair of day 1 is counted over the table.
    const Condicion day1 = Extracto::CondicionFechas(QDate(2024, 2, 1), QDate(2024, 2, 1));
    EXPECT_EQ(codesOf(Extracto::ConsultaGrid(day1, true, false, false)), codes({a1, a2, b1}));
    // Without duplicates: opening rows first, then date and code.
    const QStringList all = codesOf(Extracto::ConsultaGrid({}, false, false, false));
    EXPECT_EQ(all.mid(0, 2), openingCodes);
    EXPECT_EQ(all.size(), 10);
    EXPECT_EQ(codesOf(Extracto::ConsultaGrid(Extracto::Combinar({}, {}, obrien), false, true, false)), codes({d1, d2}));

    // Rows without a date or an amount group together, and names match without regard to case, as
    // the database groups them.
    Conexion().Execute(
        "INSERT INTO EXTRACTO (CodigoAPU, FechaAPU, ConceptoAPU, ImporteAPU, CuentaAPU) VALUES "
        "(9001, NULL, 'LUZ', 7, 'CAJA'), (9002, NULL, 'luz', 7, 'caja'), (9003, '2024-02-09', 'LUZ', NULL, 'CAJA'), "
        "(9004, '2024-02-09', 'LUZ', NULL, 'CAJA'), (9005, NULL, 'LUZ', 8, 'CAJA')");
    EXPECT_EQ(codesOf(Extracto::ConsultaGrid(Extracto::Combinar({}, caja, luz), true, true, true)),
              codes({9001, 9002, a1, a2, 9003, 9004}));
}

// The work table is the connection's own: a rebuild, or one stopped part-way, leaves the database
// file exactly as it was, and the file's EXTRACTO table keeps its place in the schema.
TEST(ExtractoTest, RebuildLeavesTheFileUntouched) {
    TestDatabase t;
    entry(QDate(2023, 5, 1), "10", "CAJA", 2023);
    entry(QDate(2024, 5, 1), "4", "CAJA", 2024);
    auto bytes = [&t] {
        QFile f(t.dbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    Extracto::Reconstruir(Conexion(), 2024);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EXTRACTO").toInt(), 2);
    // A rebuild that fails half-way (its opening row refused) leaves nothing behind either.
    Conexion().Execute(
        "CREATE TEMP TRIGGER NoSaldos BEFORE INSERT ON EXTRACTO WHEN NEW.EsSaldo <> 0 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(Extracto::Reconstruir(Conexion(), 2024), VbError);
    Conexion().Execute("DROP TRIGGER NoSaldos");
    Extracto::Reconstruir(Conexion(), 2024);

    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFile::exists(t.dbPath() + "-journal"));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM main.EXTRACTO").toInt(), 0);
    EXPECT_EQ(Conexion().Columns("EXTRACTO"), (QStringList{"CodigoAPU", "FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU",
                                                           "EjercicioAPU", "NotasAPU", "CuentaAPU", "EsSaldo"}));

    // A connection opened afresh (the next start of the program) has its own table to rebuild.
    Conexion().Close();
    Conexion().Open(t.dbPath());
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EXTRACTO").toInt(), 0);
    Extracto::Reconstruir(Conexion(), 2024);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EXTRACTO").toInt(), 2);
}

// The journal's running balance under the account filter is the account's own balance: with a
// date filter it starts from the opening balance and the entries dated before the first day.
TEST(ExtractoTest, TheBalanceBeforeTheFirstDayListed) {
    TestDatabase t;
    entry(QDate(2023, 5, 1), "1000", "BANCO", 2023);
    entry(QDate(2024, 1, 20), "-100", "BANCO", 2024);
    entry(QDate(2024, 2, 29), "500.25", "BANCO", 2024);
    entry(QDate(2024, 3, 1), "-30", "BANCO", 2024);
    entry(QDate(2024, 2, 1), "-7", "CAJA", 2024);
    Extracto::Reconstruir(Conexion(), 2024);
    using Extracto::Condicion;
    const Condicion marzo = Extracto::CondicionFechas(QDate(2024, 3, 1), QDate(2024, 12, 31));
    const Condicion banco = Extracto::CondicionCuenta("banco"), luz = Extracto::CondicionConcepto("LUZ");
    struct Case {
        const char* name;
        Condicion fechas, cuentas, conceptos;
        bool duplicados;
        const char* saldo;
    } cases[] = {
        {"account from March", marzo, banco, {}, false, "1400.25"},
        {"account from 1 January, its opening balance listed",
         Extracto::CondicionFechas(QDate(2024, 1, 1), QDate(2024, 12, 31)),
         banco,
         {},
         false,
         "0"},
        {"account from February", Extracto::CondicionFechas(QDate(2024, 2, 1), QDate(2024, 12, 31)), banco, {}, false, "900"},
        {"account without dates", {}, banco, {}, false, "0"},
        {"dates without account", marzo, {}, {}, false, "0"},
        {"with the concept filter", marzo, banco, luz, false, "0"},
        {"duplicates", marzo, banco, {}, true, "0"},
        {"an account without earlier rows", marzo, Extracto::CondicionCuenta("NADIE"), {}, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Extracto::SaldoAnterior(Conexion(), c.fechas, c.cuentas, c.conceptos, c.duplicados), M(c.saldo));
    }
}

// The rebuild hands back the plain list as it wrote it: the rows and values the grid's query on
// the table gives, in its order, opening balances first. The grid takes them for the plain list
// and queries the table under a filter or the duplicates mode, and before any rebuild.
TEST(ExtractoTest, TheRebuildGivesThePlainListAndTheGridQueriesTheTableOtherwise) {
    TestDatabase t;
    entry(QDate(2023, 5, 1), "10.25", "CAJA", 2023);
    entry(QDate(2022, 5, 1), "-3", "BANCO", 2022);
    entry(QDate(2024, 3, 2), "4", "CAJA", 2024);
    entry(QDate(2024, 3, 1), "-1.5", "BANCO", 2024);
    entry(QDate(2024, 3, 1), "-1.5", "BANCO", 2024);
    entry(QDate(2025, 1, 1), "9", "CAJA", 2025);
    auto rows = [](const CompactRows& r) {
        QList<QVariantList> out;
        for (int i = 0; i < r.RowCount(); ++i) {
            QVariantList row;
            for (int c = 0; c < r.ColumnCount(); ++c) row << r.Value(i, c);
            out << row;
        }
        return out;
    };
    const Extracto::Condicion plain = Extracto::ConsultaGrid({}, false, false, false);
    // Before any rebuild the grid reads whatever the table holds.
    EXPECT_EQ(rows(Extracto::FilasGrid(Conexion(), CompactRows(), {}, false, false, false)).size(), 0);

    const CompactRows list = Extracto::Reconstruir(Conexion(), 2024);
    const QList<QVariantList> expected = Conexion().Query(plain.sql, plain.params).Rows();
    ASSERT_EQ(expected.size(), 5);  // two opening balances and the year's three entries
    EXPECT_EQ(rows(list), expected);
    EXPECT_EQ(list.ColumnCount(), 8);
    EXPECT_EQ(list.Text(0, 2), "SALDO");
    EXPECT_EQ(list.Text(1, 2), "SALDO");

    // The plain list comes from the rebuild's rows, whatever the table holds since.
    Conexion().Execute("DELETE FROM EXTRACTO WHERE EsSaldo <> 0");
    EXPECT_EQ(rows(Extracto::FilasGrid(Conexion(), list, {}, false, false, false)), expected);
    // A filter and the duplicates mode read the table.
    const Extracto::Condicion banco = Extracto::CondicionCuenta("BANCO");
    EXPECT_EQ(Extracto::FilasGrid(Conexion(), list, banco, false, false, true).RowCount(), 2);
    EXPECT_EQ(Extracto::FilasGrid(Conexion(), list, {}, true, false, false).RowCount(), 2);
}

// ---- The list with its running balances and totals -------------------------------------------

namespace {
// The journal's list of `year` under the filters, as the journal window is handed it.
Extracto::Listado listar(int year, const Extracto::Condicion& fechas, const Extracto::Condicion& cuentas,
                         const Extracto::Condicion& conceptos, bool duplicados) {
    const CompactRows reconstruidas = Extracto::Reconstruir(Conexion(), year);
    return Extracto::Listar(Conexion(), reconstruidas, fechas, cuentas, conceptos, duplicados);
}

// Each listed row as "amount -> balance" in invariant text.
QStringList saldos(const Extracto::Listado& l) {
    QStringList out;
    for (int i = 0; i < l.RowCount(); ++i) out << l.Importe(i).toInvariantString() + " -> " + l.Saldo(i).toInvariantString();
    return out;
}
}  // namespace

// Every filter combination the window offers: the rows listed, each one's running balance, and the
// totals of the rows listed (an amount of 0 is income). Under the account filter the balance is the
// account's own; everywhere else it adds the listed rows from 0.
TEST(ExtractoTest, TheListCarriesEachRowsRunningBalanceAndTheTotalsOfTheRowsListed) {
    TestDatabase t;
    t.addEntry(QDate(2023, 6, 1), "NOMINA", M("1000"), "BANCO");
    t.addEntry(QDate(2023, 6, 2), "COMIDA", M("-50.10"), "CAJA");
    t.addEntry(QDate(2024, 1, 10), "NOMINA", M("2000"), "BANCO");
    t.addEntry(QDate(2024, 1, 10), "COMIDA", M("-20"), "CAJA");
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-60.55"), "BANCO");
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-60.55"), "CAJA");
    t.addEntry(QDate(2024, 3, 5), "COMIDA", M("-15.25"), "BANCO");
    t.addEntry(QDate(2024, 3, 5), "COMIDA", M("-15.25"), "BANCO");
    t.addEntry(QDate(2024, 4, 1), "NOMINA", M("0"), "CAJA");

    using Extracto::Condicion;
    const Condicion banco = Extracto::CondicionCuenta("BANCO"), comida = Extracto::CondicionConcepto("COMIDA");
    const Condicion febMar = Extracto::CondicionFechas(QDate(2024, 2, 1), QDate(2024, 3, 31));
    struct Case {
        const char* name;
        Condicion fechas, cuentas, conceptos;
        bool duplicados;
        QStringList filas;
        const char *ingresos, *gastos, *total;
    } cases[] = {
        {"no filter",
         {},
         {},
         {},
         false,
         {"1000 -> 1000", "-50.1 -> 949.9", "2000 -> 2949.9", "-20 -> 2929.9", "-60.55 -> 2869.35", "-60.55 -> 2808.8", "-15.25 -> 2793.55",
          "-15.25 -> 2778.3", "0 -> 2778.3"},
         "3000",
         "-221.7",
         "2778.3"},
        {"account",
         {},
         banco,
         {},
         false,
         {"1000 -> 1000", "2000 -> 3000", "-60.55 -> 2939.45", "-15.25 -> 2924.2", "-15.25 -> 2908.95"},
         "3000",
         "-91.05",
         "2908.95"},
        {"concept", {}, {}, comida, false, {"-20 -> -20", "-15.25 -> -35.25", "-15.25 -> -50.5"}, "0", "-50.5", "-50.5"},
        {"dates",
         febMar,
         {},
         {},
         false,
         {"-60.55 -> -60.55", "-60.55 -> -121.1", "-15.25 -> -136.35", "-15.25 -> -151.6"},
         "0",
         "-151.6",
         "-151.6"},
        // The balance goes on from the account's opening balance and its January entry; the totals
        // are still those of the rows listed.
        {"account and dates",
         febMar,
         banco,
         {},
         false,
         {"-60.55 -> 2939.45", "-15.25 -> 2924.2", "-15.25 -> 2908.95"},
         "0",
         "-91.05",
         "-91.05"},
        {"duplicates",
         {},
         {},
         {},
         true,
         {"-60.55 -> -60.55", "-60.55 -> -121.1", "-15.25 -> -136.35", "-15.25 -> -151.6"},
         "0",
         "-151.6",
         "-151.6"},
        {"duplicates of one account over dates", febMar, banco, {}, true, {"-15.25 -> -15.25", "-15.25 -> -30.5"}, "0", "-30.5", "-30.5"},
        {"nothing listed", febMar, banco, Extracto::CondicionConcepto("NOMINA"), false, {}, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Extracto::Listado l = listar(2024, c.fechas, c.cuentas, c.conceptos, c.duplicados);
        EXPECT_EQ(saldos(l), c.filas);
        EXPECT_EQ(l.Ingresos(), M(c.ingresos));
        EXPECT_EQ(l.Gastos(), M(c.gastos));
        EXPECT_EQ(l.Total(), M(c.total));
    }
}

// Amounts at the money type's limits: the balance and the totals stop at the limit instead of
// wrapping round or failing, and come back from it as the amounts of the other sign arrive.
TEST(ExtractoTest, BalancesAndTotalsAreHeldAtTheMoneyTypesLimits) {
    TestDatabase t;
    const qint64 maximo = std::numeric_limits<qint64>::max();
    const qint64 casi = maximo - 5;
    for (const auto& [day, raw] : QList<std::pair<int, qint64>>{{1, casi}, {2, casi}, {3, -casi}, {4, -casi}, {5, -casi}, {6, 10}})
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) "
            "VALUES (?, 'LUZ', 'd', ?, 2024, 'CAJA')",
            {QDate(2024, 1, day), raw});
    const Extracto::Listado l = listar(2024, {}, {}, {}, false);
    ASSERT_EQ(l.RowCount(), 6);
    const QList<qint64> esperados = {casi, maximo, maximo - casi, -casi + 5, -maximo, -maximo + 10};
    for (int i = 0; i < l.RowCount(); ++i) EXPECT_EQ(l.Saldo(i).raw(), esperados[i]) << "row " << i;
    EXPECT_EQ(l.Ingresos().raw(), maximo);
    EXPECT_EQ(l.Gastos().raw(), -maximo);
    EXPECT_EQ(l.Total().raw(), 0);
}
