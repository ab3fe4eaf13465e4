#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Extracto.h"
#include "data/periodic/ApuntesPeriodicos.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>
#include <limits>
#include <type_traits>

namespace {
// Adds an entry with a fiscal year that may differ from its date's (or be empty).
void entry(const QDate& date, const char* amount, const QString& account, const QVariant& year) {
    Conexion().Execute(
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, "
        "CuentaAPU) VALUES (?, 'LUZ', 'd', ?, ?, NULL, ?)",
        {date, QVariant::fromValue(M(amount)), year, account});
}

// Opening-balance rows of the year's rows as account -> amount text.
QMap<QString, QString> openings(const Extracto::Diario& d) {
    QMap<QString, QString> out;
    for (int i = 0; i < d.SaldosIniciales(); ++i) out[d.Filas().Text(i, 7)] = d.Filas().Money(i, 4).toInvariantString();
    return out;
}

// The codes listed, in the list's order.
QList<qint64> codesOf(const Extracto::Listado& l) {
    QList<qint64> out;
    for (int i = 0; i < l.RowCount(); ++i) out << l.Filas().Int(l.Fila(i), 0);
    return out;
}

// A row as the database gives it.
QVariantList rowOf(const CompactRows& r, int i) {
    QVariantList row;
    for (int c = 0; c < r.ColumnCount(); ++c) row << r.Value(i, c);
    return row;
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
    const Extracto::Diario d = Extracto::Diario::Leer(Conexion(), 2024);

    QMap<QString, QString> expected;
    for (const Case& c : cases)
        if (c.opening) expected[c.account] = c.opening;
    EXPECT_EQ(openings(d), expected);

    // After them, exactly the entries of fiscal year 2024, as stored.
    const Recordset year = Conexion().Query(
        "SELECT CodigoAPU, FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU FROM APUNTES "
        "WHERE EjercicioAPU = 2024 ORDER BY FechaAPU, CodigoAPU");
    ASSERT_EQ(d.RowCount() - d.SaldosIniciales(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rowOf(d.Filas(), d.SaldosIniciales() + i), year.Rows()[i]) << i;
    // The opening rows themselves.
    int deuda = -1;
    for (int i = 0; i < d.SaldosIniciales(); ++i)
        if (d.Filas().Text(i, 7) == "DEUDA") deuda = i;
    ASSERT_GE(deuda, 0);
    EXPECT_EQ(d.Filas().Text(deuda, 1), "2024-01-01");
    EXPECT_EQ(d.Filas().Text(deuda, 2), "SALDO");
    EXPECT_EQ(d.Filas().Text(deuda, 3), "Saldo Inicial");
    EXPECT_EQ(d.Filas().Int(deuda, 5), 2024);
    EXPECT_EQ(d.Filas().Text(deuda, 6), "Saldo Inicial de esta cuenta en este ejercicio");
    EXPECT_TRUE(d.EsSaldoInicial(d.Filas().Int(deuda, 0)));
    // Every row has a code of its own, and no opening row's code is an entry's.
    QSet<qint64> codes;
    for (int i = 0; i < d.RowCount(); ++i) codes.insert(d.Filas().Int(i, 0));
    EXPECT_EQ(codes.size(), d.RowCount());
    EXPECT_GT(d.Filas().Int(0, 0), Conexion().Scalar("SELECT max(CodigoAPU) FROM APUNTES").toLongLong());

    // Reading again gives the same rows; the first year has no opening rows; no entries, no rows.
    EXPECT_EQ(openings(Extracto::Diario::Leer(Conexion(), 2024)), expected);
    EXPECT_TRUE(openings(Extracto::Diario::Leer(Conexion(), 2021)).isEmpty());
    Conexion().Execute("DELETE FROM APUNTES");
    EXPECT_EQ(Extracto::Diario::Leer(Conexion(), 2024).RowCount(), 0);
}

// A read the database refuses raises its error; the window keeps the rows it had.
TEST(ExtractoTest, AFailedReadRaisesTheDatabasesError) {
    TestDatabase t;
    entry(QDate(2024, 5, 1), "4", "CAJA", 2024);
    Conexion().Execute("ALTER TABLE APUNTES RENAME COLUMN NotasAPU TO NotasFuera");
    try {
        Extracto::Diario::Leer(Conexion(), 2024);
        FAIL() << "the failed read went unnoticed";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::ProviderError);
    }
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}

TEST(ExtractoTest, FilterCombinations) {
    using Extracto::Condicion;
    const Condicion A = Extracto::CondicionFechas(QDate(2024, 1, 1), QDate(2024, 3, 31));
    const Condicion B = Extracto::CondicionCuenta("CAJA");
    const Condicion C = Extracto::CondicionConcepto("LUZ");
    EXPECT_EQ(Extracto::ComoSql(A).sql, "FechaAPU >= ? AND FechaAPU <= ?");
    const QVariantList a = {QDate(2024, 1, 1), QDate(2024, 3, 31)}, b = {QString("CAJA")}, c = {QString("LUZ")};
    struct Case {
        bool a, b, c;
        const char* sql;
        QVariantList params;
    } cases[] = {
        {false, false, false, "", {}},
        {true, false, false, "FechaAPU >= ? AND FechaAPU <= ?", a},
        {false, false, true, "ConceptoAPU = ?", c},
        {true, false, true, "ConceptoAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)", c + a},
        {false, true, false, "CuentaAPU = ?", b},
        {true, true, false, "CuentaAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)", b + a},
        {false, true, true, "CuentaAPU = ? AND ConceptoAPU = ?", b + c},
        {true, true, true, "CuentaAPU = ? AND ConceptoAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)", b + c + a},
    };
    for (const Case& k : cases) {
        const Condicion total = Extracto::Combinar(k.a ? A : Condicion{}, k.b ? B : Condicion{}, k.c ? C : Condicion{});
        EXPECT_EQ(total.isEmpty(), !k.a && !k.b && !k.c);
        EXPECT_EQ(Extracto::ComoSql(total).sql, QString::fromLatin1(k.sql)) << k.a << k.b << k.c;
        EXPECT_EQ(Extracto::ComoSql(total).params, k.params) << k.a << k.b << k.c;
    }
}

// The journal's list takes the journal's own conditions only: a periodic entries' condition (SQL
// on APUPER), or the journal's own written as SQL, handed to it does not compile, and the periodic
// entries' queries do not take the journal's.
template <class C>
concept JournalListTakes = requires(const Extracto::Diario& d, const C& c) {
    Extracto::Listar(d, c, c, c, false);
};
template <class C>
concept JournalBalanceTakes = requires(const Extracto::Diario& d, const C& c) {
    Extracto::SaldoAnterior(d, c, c, c, false);
};
template <class C>
concept PeriodicQueryTakes = requires(const C& c) {
    ApuntesPeriodicos::ConsultaGrid(c);
};

TEST(ExtractoTest, APeriodicConditionDoesNotCompileWhereTheJournalsListTakesItsOwn) {
    static_assert(JournalListTakes<Extracto::Condicion> && JournalBalanceTakes<Extracto::Condicion>);
    static_assert(!JournalListTakes<ApuntesPeriodicos::Condicion> && !JournalBalanceTakes<ApuntesPeriodicos::Condicion>);
    static_assert(!JournalListTakes<CondicionSql> && !std::is_convertible_v<ApuntesPeriodicos::Condicion, Extracto::Condicion>);
    static_assert(PeriodicQueryTakes<ApuntesPeriodicos::Condicion> && !PeriodicQueryTakes<Extracto::Condicion>);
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
    Extracto::Diario diario = Extracto::Diario::Leer(Conexion(), 2024);
    ASSERT_EQ(diario.SaldosIniciales(), 2);
    const QList<qint64> openingCodes = {diario.Filas().Int(0, 0), diario.Filas().Int(1, 0)};
    using Extracto::Condicion;
    auto listed = [&diario](const Condicion& fechas, const Condicion& cuenta, const Condicion& concepto, bool duplicados) {
        return codesOf(Extracto::Listar(diario, fechas, cuenta, concepto, duplicados));
    };
    const Condicion caja = Extracto::CondicionCuenta("CAJA"), banco = Extracto::CondicionCuenta("BANCO");
    const Condicion luz = Extracto::CondicionConcepto("LUZ"), obrien = Extracto::CondicionConcepto("O'BRIEN");
    struct Case {
        const char* name;
        Condicion account, conceptCode;
        QList<qint64> expected;
    } cases[] = {
        {"no filter", {}, {}, openingCodes + QList<qint64>{a1, a2, b1, c1, c2, d1, d2}},
        {"account CAJA", caja, {}, {a1, a2, d1, d2}},
        // BANCO's lone row is not listed because CAJA has two alike that day.
        {"account BANCO", banco, {}, {c1, c2}},
        {"conceptCode LUZ", {}, luz, {a1, a2, b1}},
        {"account BANCO and conceptCode LUZ", banco, luz, {}},
        {"a name with an apostrophe", {}, obrien, {d1, d2}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed({}, c.account, c.conceptCode, true), c.expected) << c.name;
    // A date filter alone does not split the groups: the pair of day 1 is counted over the year.
    const Condicion day1 = Extracto::CondicionFechas(QDate(2024, 2, 1), QDate(2024, 2, 1));
    EXPECT_EQ(listed(day1, {}, {}, true), (QList<qint64>{a1, a2, b1}));
    // Without duplicates: opening rows first, then date and code.
    const QList<qint64> all = listed({}, {}, {}, false);
    EXPECT_EQ(all.mid(0, 2), openingCodes);
    EXPECT_EQ(all.size(), 10);
    EXPECT_EQ(listed({}, {}, obrien, false), (QList<qint64>{d1, d2}));

    // Rows without a date or an amount group together, and names match without regard to case, as
    // the database groups them; rows without a date come first.
    Conexion().Execute(
        "INSERT INTO APUNTES (CodigoAPU, FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
        "(9001, NULL, 'LUZ', 7, 2024, 'CAJA'), (9002, NULL, 'luz', 7, 2024, 'caja'), (9003, '2024-02-09', 'LUZ', NULL, 2024, 'CAJA'), "
        "(9004, '2024-02-09', 'LUZ', NULL, 2024, 'CAJA'), (9005, NULL, 'LUZ', 8, 2024, 'CAJA')");
    diario = Extracto::Diario::Leer(Conexion(), 2024);
    EXPECT_EQ(listed({}, caja, luz, true), (QList<qint64>{9001, 9002, a1, a2, 9003, 9004}));
}

// The list and its filters and duplicates mode are served from memory: for odd stored values
// every filter combination lists what the database's own query on the year's entries lists, in
// its order. The rules the memory filter keeps to do so are written in ReglasComparacion.h; the
// values meet them: no date or no amount (rule 4), names in small letters or with letters beyond
// A to Z (rule 3), amounts stored as reals (rule 2), dates at both ends of the range and one
// before the year (rules 5 and 6).
TEST(ExtractoTest, FiltersAndDuplicatesListWhatTheDatabasesQueryLists) {
    TestDatabase t;
    Conexion().Execute(
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
        "('2024-01-01', 'LUZ', 'a', -100000, 2024, 'CAJA'), ('2024-01-01', 'luz', 'b', -100000, 2024, 'caja'), "
        "('2024-03-31', 'LUZ', 'c', -100000, 2024, 'CAJA'), (NULL, 'LUZ', 'd', -100000, 2024, 'CAJA'), "
        "('2024-03-31', 'AÑO', 'e', 50000, 2024, 'ESPAÑA'), ('2024-03-31', 'año', 'f', 50000, 2024, 'españa'), "
        "('2024-04-01', 'AGUA', 'g', 5.0, 2024, 'CAJA'), ('2024-04-01', 'AGUA', 'h', 5, 2024, 'CAJA'), "
        "('2024-04-01', 'AGUA', 'i', 5.5, 2024, 'Caja'), ('2024-12-31', 'AGUA', 'j', NULL, 2024, 'CAJA'), "
        "('2023-12-31', 'AGUA', 'k', 0, 2024, 'CAJA'), ('2024-04-01', 'AGUA', 'l', 5.5, 2024, 'CAJA')");
    const Extracto::Diario diario = Extracto::Diario::Leer(Conexion(), 2024);
    ASSERT_EQ(diario.RowCount(), 12);
    using Extracto::Condicion;
    const QList<Condicion> fechas = {{}, Extracto::CondicionFechas(QDate(2024, 1, 1), QDate(2024, 3, 31))};
    const QList<Condicion> cuentas = {{}, Extracto::CondicionCuenta("caja"), Extracto::CondicionCuenta("ESPAÑA")};
    const QList<Condicion> conceptos = {{}, Extracto::CondicionConcepto("Luz"), Extracto::CondicionConcepto("AÑO")};
    for (const Condicion& f : fechas)
        for (const Condicion& cu : cuentas)
            for (const Condicion& co : conceptos)
                for (bool duplicados : {false, true}) {
                    const CondicionSql cond = Extracto::ComoSql(Extracto::Combinar(f, cu, co));
                    const QString donde = cond.isEmpty() ? QString() : " AND (" + cond.sql + ")";
                    QString sql = "SELECT CodigoAPU FROM APUNTES e WHERE EjercicioAPU = 2024" + donde + " ORDER BY FechaAPU, CodigoAPU";
                    if (duplicados) {
                        QString grupo = "g.FechaAPU IS e.FechaAPU AND g.ImporteAPU IS e.ImporteAPU";
                        if (!cond.isEmpty() && !co.isEmpty()) grupo += " AND g.ConceptoAPU IS e.ConceptoAPU";
                        if (!cond.isEmpty() && !cu.isEmpty()) grupo += " AND g.CuentaAPU IS e.CuentaAPU";
                        sql =
                            "SELECT CodigoAPU FROM APUNTES e WHERE EjercicioAPU = 2024 AND (SELECT count(*) FROM APUNTES g WHERE "
                            "g.EjercicioAPU = 2024 AND " +
                            grupo + ") > 1" + donde + " ORDER BY FechaAPU, CodigoAPU";
                    }
                    QList<qint64> esperados;
                    for (const auto& r : Conexion().Query(sql, cond.params).Rows()) esperados << r[0].toLongLong();
                    EXPECT_EQ(codesOf(Extracto::Listar(diario, f, cu, co, duplicados)), esperados)
                        << cond.sql.toStdString() << " " << cond.params.value(0).toString().toStdString() << " duplicates " << duplicados;
                }
}

// Reading the year writes nothing: the database file stays byte for byte as it was, and the
// file's EXTRACTO table keeps its place in the schema, empty, with no work table of the
// connection's own beside it.
TEST(ExtractoTest, ReadingTheYearLeavesTheFileUntouched) {
    TestDatabase t;
    entry(QDate(2023, 5, 1), "10", "CAJA", 2023);
    entry(QDate(2024, 5, 1), "4", "CAJA", 2024);
    auto bytes = [&t] {
        QFile f(t.dbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    EXPECT_EQ(Extracto::Diario::Leer(Conexion(), 2024).RowCount(), 2);
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFile::exists(t.dbPath() + "-journal"));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM sqlite_temp_master").toInt(), 0);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EXTRACTO").toInt(), 0);
    EXPECT_EQ(Conexion().Columns("EXTRACTO"), (QStringList{"CodigoAPU", "FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU",
                                                           "EjercicioAPU", "NotasAPU", "CuentaAPU", "EsSaldo"}));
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
    entry(QDate(), "55", "banco", 2024);  // no date: before no day, as the database compares
    const Extracto::Diario diario = Extracto::Diario::Leer(Conexion(), 2024);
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
        EXPECT_EQ(Extracto::SaldoAnterior(diario, c.fechas, c.cuentas, c.conceptos, c.duplicados), M(c.saldo));
    }
}

// The plain list is the year's rows as read, shared and not copied; a filter lists the places of
// the rows that meet it, in the same order.
TEST(ExtractoTest, ThePlainListIsTheYearsRowsAndAFilterListsTheirPlaces) {
    TestDatabase t;
    entry(QDate(2023, 5, 1), "10.25", "CAJA", 2023);
    entry(QDate(2022, 5, 1), "-3", "BANCO", 2022);
    entry(QDate(2024, 3, 2), "4", "CAJA", 2024);
    entry(QDate(2024, 3, 1), "-1.5", "BANCO", 2024);
    entry(QDate(2024, 3, 1), "-1.5", "BANCO", 2024);
    entry(QDate(2025, 1, 1), "9", "CAJA", 2025);
    const Extracto::Diario diario = Extracto::Diario::Leer(Conexion(), 2024);
    ASSERT_EQ(diario.RowCount(), 5);  // two opening balances and the year's three entries
    EXPECT_EQ(diario.Filas().ColumnCount(), 8);
    EXPECT_EQ(diario.Filas().Text(0, 7), "BANCO");
    EXPECT_EQ(diario.Filas().Text(1, 7), "CAJA");

    const Extracto::Listado todo = Extracto::Listar(diario, {}, {}, {}, false);
    ASSERT_EQ(todo.RowCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(todo.Fila(i), i);
    EXPECT_EQ(todo.Filas().Bytes(0, 7).data(), diario.Filas().Bytes(0, 7).data());  // the same rows, not a copy

    const Extracto::Listado banco = Extracto::Listar(diario, {}, Extracto::CondicionCuenta("BANCO"), {}, false);
    ASSERT_EQ(banco.RowCount(), 3);
    EXPECT_EQ((QList<int>{banco.Fila(0), banco.Fila(1), banco.Fila(2)}), (QList<int>{0, 2, 3}));
    EXPECT_EQ(rowOf(banco.Filas(), banco.Fila(1)), rowOf(diario.Filas(), 2));
}

// ---- The list with its running balances and totals -------------------------------------------

namespace {
// The journal's list of `year` under the filters, as the journal window is handed it.
Extracto::Listado listar(int year, const Extracto::Condicion& fechas, const Extracto::Condicion& cuentas,
                         const Extracto::Condicion& conceptos, bool duplicados) {
    return Extracto::Listar(Extracto::Diario::Leer(Conexion(), year), fechas, cuentas, conceptos, duplicados);
}

// Each listed row as "amount -> balance" in invariant text.
QStringList saldos(const Extracto::Listado& l) {
    QStringList out;
    for (int i = 0; i < l.RowCount(); ++i)
        out << l.Importe(i).Valor().value_or(Currency()).toInvariantString() + " -> " +
                   l.Saldo(i).Valor().value_or(Currency()).toInvariantString();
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

// Amounts at the money type's limits: the balance and the totals are added as the prints add them,
// beyond the limit, never wrapping round, failing or stopping there, so a balance that comes back
// from beyond it is exact again and the total of income and expense is exact.
TEST(ExtractoTest, BalancesAndTotalsAddBeyondTheMoneyTypesLimits) {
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
    const __int128 c = casi;
    const QList<__int128> esperados = {c, 2 * c, c, 0, -c, -c + 10};
    for (int i = 0; i < l.RowCount(); ++i) EXPECT_TRUE(l.Saldo(i).DiezMilesimas() == esperados[i]) << "row " << i;
    EXPECT_TRUE(l.Ingresos().DiezMilesimas() == 2 * c + 10);
    EXPECT_TRUE(l.Gastos().DiezMilesimas() == -3 * c);
    EXPECT_TRUE(l.Total().DiezMilesimas() == -c + 10);
    EXPECT_EQ(l.Saldo(1).Texto("Currency"), QString::fromUtf8("más de 922.337.203.685.477,58 €"));
    EXPECT_EQ(l.Gastos().Texto("Currency"), QString::fromUtf8("menos de -922.337.203.685.477,58 €"));
    EXPECT_EQ(l.Saldo(3).Texto("Currency"), QString::fromUtf8("0,00 €"));
}

// Earlier years that add up beyond the money type: the opening balance is their exact sum, not the
// limit the database's sum stops at, so the account's later balance and the totals of its rows
// come out as the accounts window gives them, and a balance that comes back within the type is
// shown as the figure it is.
TEST(ExtractoTest, AnOpeningBalanceBeyondTheMoneyTypeIsExact) {
    TestDatabase t;
    const qint64 maximo = std::numeric_limits<qint64>::max();
    const auto apunte = [](int year, int day, qint64 raw, const char* account) {
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) "
            "VALUES (?, 'LUZ', 'd', ?, ?, ?)",
            {QDate(year, 1, day), raw, year, account});
    };
    apunte(2022, 1, maximo, "BANCO");
    apunte(2023, 1, maximo, "BANCO");
    apunte(2023, 2, -7, "BANCO");
    apunte(2022, 1, -maximo, "DEUDA");
    apunte(2023, 1, -maximo, "DEUDA");
    apunte(2023, 1, 5, "CAJA");
    apunte(2024, 3, -maximo, "BANCO");
    apunte(2024, 4, 1, "BANCO");

    const Extracto::Diario diario = Extracto::Diario::Leer(Conexion(), 2024);
    ASSERT_EQ(diario.SaldosIniciales(), 3);
    const __int128 m = maximo;
    const QList<__int128> aperturas = {2 * m - 7, 5, -2 * m};  // BANCO, CAJA, DEUDA
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(diario.Importe(i).DiezMilesimas() == aperturas[i]) << "row " << i;
    EXPECT_EQ(diario.Importe(1).Valor(), Currency::fromRaw(5));

    const Extracto::Condicion banco = Extracto::CondicionCuenta("BANCO");
    const Extracto::Listado l = Extracto::Listar(diario, {}, banco, {}, false);
    ASSERT_EQ(l.RowCount(), 3);
    EXPECT_TRUE(l.Importe(0).DiezMilesimas() == 2 * m - 7);
    EXPECT_EQ(l.Importe(0).Texto("Currency"), QString::fromUtf8("más de 922.337.203.685.477,58 €"));
    EXPECT_EQ(l.Saldo(1).Valor(), Currency::fromRaw(maximo - 7));
    EXPECT_EQ(l.Saldo(2).Valor(), Currency::fromRaw(maximo - 6));
    EXPECT_TRUE(l.Ingresos().DiezMilesimas() == 2 * m - 6);
    EXPECT_EQ(l.Total().Valor(), Currency::fromRaw(maximo - 6));
    // Listed from a later day, the balance starts from the opening one and the year's first entry.
    const Extracto::Listado desde =
        Extracto::Listar(diario, Extracto::CondicionFechas(QDate(2024, 1, 4), QDate(2024, 12, 31)), banco, {}, false);
    ASSERT_EQ(desde.RowCount(), 1);
    EXPECT_EQ(desde.Saldo(0).Valor(), Currency::fromRaw(maximo - 6));
    // The whole year's list adds the debt's opening balance below the limit too.
    const Extracto::Listado todo = Extracto::Listar(diario, {}, {}, {}, false);
    EXPECT_TRUE(todo.Gastos().DiezMilesimas() == -3 * m);
    EXPECT_EQ(todo.Importe(2).Texto("Currency"), QString::fromUtf8("menos de -922.337.203.685.477,58 €"));
}
