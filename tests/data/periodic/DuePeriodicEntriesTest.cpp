// Due periodic entries: which are offered, the question, and what Yes and No write.

#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/periodic/Module1Periodicos.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>

namespace {

class DueTest : public TestDatabase {
public:
    // The accounts the payments name.
    DueTest() {
        addAccount("BANCO");
        addAccount("CAJA");
    }

    // Writes one APUPER row directly through SQL, with the year of its own date in EjercicioAPP,
    // and returns its code. The defaults give a TRASPASO payment of −500 from BANCO.
    qint64 addPeriodic(const QDate& date, const QString& description = QStringLiteral("Alquiler"), Currency amount = M("-500"),
                       const QString& notes = QStringLiteral("piso"), const QString& conceptCode = QStringLiteral("TRASPASO"),
                       const QString& account = QStringLiteral("BANCO")) {
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {date, conceptCode, description, QVariant::fromValue(amount), date.year(), notes, account});
        return Conexion().LastInsertId();
    }
    int periodic() { return Conexion().Scalar("SELECT count(*) FROM APUPER").toInt(); }
    int entries() { return Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(); }
};

}  // namespace

TEST(DuePeriodicEntriesTest, OnlyEntriesFromTheFirstOfTheActiveYearToTodayAreOffered) {
    struct Case {
        int activeYear;
        QList<QDate> dates;
        int offered;
    } cases[] = {
        {2024, {}, 0},
        {2024, {QDate(2024, 6, 15)}, 1},   // today
        {2024, {QDate(2024, 6, 16)}, 0},   // tomorrow
        {2024, {QDate(2023, 12, 31)}, 0},  // the day before the year starts
        {2024, {QDate(2024, 1, 1), QDate(2024, 3, 3)}, 2},
        {2022, {QDate(2022, 1, 1), QDate(2023, 7, 1), QDate(2024, 6, 15), QDate(2021, 12, 31)}, 3},  // an earlier year
        {2025, {QDate(2024, 6, 1), QDate(2025, 1, 1)}, 0},                                           // a later year: nothing is due yet
    };
    for (const Case& c : cases) {
        // Each case gets a new database, so rows from one case never show up in the next.
        DueTest t;
        t.session.setEjercicioActivo(c.activeYear);
        for (const QDate& d : c.dates) t.addPeriodic(d);
        // Answers are queued before the call, one No for each question the case expects.
        for (int i = 0; i < c.offered; ++i) t.prompter.answer(Vb::No);
        Module1::IntroducirApuntesPeriodicos();
        // The offered window runs from 1 January of the active year up to 15 June 2024, the
        // 'today' of these cases. With 2022 active, the 2022, 2023 and 2024 dates are offered but
        // 31 December 2021 is not. With 2025 active, nothing is offered.
        EXPECT_EQ(t.prompter.messageCount(), c.offered) << c.activeYear << " " << c.dates.size();
        EXPECT_EQ(t.periodic(), int(c.dates.size()));
        // Every offered entry was answered No, so APUPER keeps all its rows and APUNTES stays
        // empty.
        EXPECT_EQ(t.entries(), 0);
    }
}

TEST(DuePeriodicEntriesTest, TheQuestionShowsTheEntry) {
    DueTest t;
    t.session.setEjercicioActivo(2024);
    t.addPeriodic(QDate(2024, 2, 5), "Seguro del coche", M("-1234.5"));
    t.prompter.answer(Vb::No);
    Module1::IntroducirApuntesPeriodicos();
    ASSERT_EQ(t.prompter.calls.size(), 1);
    const PromptCall& q = t.prompter.calls.first();
    // The entry appears as the date in dd/MM/yyyy, concept, description and amount with a decimal
    // comma, separated by tabs.
    EXPECT_EQ(q.prompt, QStringLiteral("¿Desea importar a la Base de datos el siguiente apunte?:\r\n\r\n\r\n"
                                       "05/02/2024\tTRASPASO\tSeguro del coche\t-1234,5\r\n\r\n"));
    EXPECT_EQ(q.style, Vb::YesNo);  // no icon, Yes by default
    EXPECT_EQ(q.title, QStringLiteral("Importación de Apuntes Periódicos"));
}

TEST(DuePeriodicEntriesTest, YesMovesTheEntryIntoTheActiveYearAndNoLeavesIt) {
    DueTest t;
    t.addConcept("LUZ", "GASTO");
    t.addYear(2023);                     // the household keeps 2023 only
    t.session.setEjercicioActivo(2023);  // an earlier year is active
    const qint64 first = t.addPeriodic(QDate(2023, 11, 30), "Luz noviembre", M("-61.27"), "factura 7", "LUZ", "CAJA");
    t.addPeriodic(QDate(2024, 1, 31), "Luz enero", M("-58"), "", "LUZ", "CAJA");
    const qint64 third = t.addPeriodic(QDate(2024, 2, 29), "Luz febrero", M("-40"), QString(), "LUZ", "CAJA");
    // Answers are used in the order the entries are offered, by date: Yes for November, No for
    // January and Yes for February.
    t.prompter.answer(Vb::Yes);
    t.prompter.answer(Vb::No);
    t.prompter.answer(Vb::Yes);
    Module1::IntroducirApuntesPeriodicos();

    EXPECT_EQ(t.prompter.messageCount(), 3);
    Recordset left = Conexion().Query("SELECT CodigoAPP, DescripcionAPP FROM APUPER");
    ASSERT_EQ(left.RecordCount(), 1);
    EXPECT_EQ(left.Text("DescripcionAPP"), QStringLiteral("Luz enero"));

    Recordset posted = Conexion().Query("SELECT * FROM APUNTES ORDER BY CodigoAPU");
    ASSERT_EQ(posted.RecordCount(), 2);
    EXPECT_EQ(posted.Date("FechaAPU"), QDate(2023, 11, 30));
    EXPECT_EQ(posted.Text("ConceptoAPU"), QStringLiteral("LUZ"));
    EXPECT_EQ(posted.Text("DescripcionAPU"), QStringLiteral("Luz noviembre"));
    EXPECT_EQ(posted.Money("ImporteAPU"), M("-61.27"));
    EXPECT_EQ(posted.Text("NotasAPU"), QStringLiteral("factura 7"));
    EXPECT_EQ(posted.Text("CuentaAPU"), QStringLiteral("CAJA"));
    EXPECT_EQ(posted.Int("EjercicioAPU"), 2023);
    posted.MoveNext();
    EXPECT_EQ(posted.Date("FechaAPU"), QDate(2024, 2, 29));
    // The active year, not that of its own date: 2024 is no year of the household, and an entry
    // there would show in no journal.
    EXPECT_EQ(posted.Int("EjercicioAPU"), 2023);
    EXPECT_EQ(posted.Money("ImporteAPU"), M("-40"));
    // A Yes removes the APUPER row it posted, so the two posted codes are gone from that table.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUPER WHERE CodigoAPP IN (?, ?)", {first, third}).toInt(), 0);
    // Every posted row is filed in a year that exists in EJERCICIOS.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE EjercicioAPU NOT IN (SELECT EjercicioEJE FROM EJERCICIOS)").toInt(), 0);

    // The row answered No comes up again at the next start.
    t.prompter.clear();
    t.prompter.answer(Vb::No);
    Module1::IntroducirApuntesPeriodicos();
    EXPECT_EQ(t.prompter.messageCount(), 1);
    EXPECT_TRUE(t.prompter.messages().first().contains(QStringLiteral("Luz enero")));
}

TEST(DuePeriodicEntriesTest, AnEntryIsNeverBothPostedAndLeftInThePeriodicTable) {
    DueTest t;
    t.session.setEjercicioActivo(2024);
    t.addPeriodic(QDate(2024, 5, 1));
    // The trigger makes the delete from APUPER fail after a Yes. The APUNTES row must not remain
    // either, so posting and removing succeed or fail together.
    Conexion().ExecuteScript("CREATE TRIGGER sin_borrar BEFORE DELETE ON APUPER BEGIN SELECT RAISE(ABORT, 'no'); END");
    t.prompter.answer(Vb::Yes);
    EXPECT_THROW(Module1::IntroducirApuntesPeriodicos(), VbError);
    EXPECT_EQ(t.entries(), 0);
    EXPECT_EQ(t.periodic(), 1);
}
