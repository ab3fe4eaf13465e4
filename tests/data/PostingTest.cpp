/*
 * Tests BDreg::AnadirApunte, which writes one entry to APUNTES; lastEntry reads back the row with
 * the highest CodigoAPU. The concept type picks the stored sign regardless of the typed one: GASTO
 * stores negative, INGRESO positive, TRASPASO keeps the typed sign, and ESPECIAL asks through the
 * prompter, where Yes means an expense. Type matching ignores case, and an unknown type throws
 * InvalidCall and stores nothing.
 */
#include "TestDatabase.h"
#include "VbError.h"
#include "data/BDreg.h"
#include "data/DbConnection.h"

#include <gtest/gtest.h>

namespace {
// The newest insert has the highest CodigoAPU, so each check reads the row the call just added.
Recordset lastEntry() { return Conexion().Query("SELECT * FROM APUNTES ORDER BY CodigoAPU DESC LIMIT 1"); }
}  // namespace

TEST(PostingTest, SignFollowsTheConceptType) {
    TestDatabase t;
    // Each case gives the type, the typed amount, the queued answer (0 when no question is
    // expected) and the stored amount; for example, ESPECIAL with 40 answered Yes is stored as
    // -40.
    struct Case { const char* type; const char* amount; int answer; const char* stored; } cases[] = {
        {"GASTO", "25.5", 0, "-25.5"},     {"GASTO", "-25.5", 0, "-25.5"},
        {"INGRESO", "25.5", 0, "25.5"},    {"INGRESO", "-25.5", 0, "25.5"},
        {"TRASPASO", "-100", 0, "-100"},   {"TRASPASO", "100", 0, "100"},
        {"ESPECIAL", "40", Vb::Yes, "-40"}, {"ESPECIAL", "-40", Vb::No, "40"},
        {"gasto", "7", 0, "-7"},           // an old file's lower-case type
        {"Ingreso", "-7", 0, "7"},
    };
    BDreg reg;
    for (const Case& c : cases) {
        // Cleared per case, so messageCount counts only this call's question.
        t.prompter.clear();
        if (c.answer) t.prompter.answer(c.answer);
        reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", c.type, M(c.amount), "", "A");
        EXPECT_EQ(lastEntry().Money("ImporteAPU"), M(c.stored)) << c.type << " " << c.amount;
        EXPECT_EQ(t.prompter.messageCount(), c.answer ? 1 : 0) << c.type;
    }
}

TEST(PostingTest, SpecialTypeAsksOnEveryCall) {
    TestDatabase t;
    // Two answers are queued because the second call asks again instead of reusing the first
    // answer.
    t.prompter.answer(Vb::Yes);
    t.prompter.answer(Vb::Yes);
    BDreg reg;
    reg.AnadirApunte(QDate(2024, 2, 1), "E", "", "ESPECIAL", M("1"), "", "A");
    reg.AnadirApunte(QDate(2024, 2, 1), "E", "", "ESPECIAL", M("1"), "", "A");
    ASSERT_EQ(t.prompter.calls.size(), 2);
    EXPECT_EQ(t.prompter.calls[0].prompt,
              QString::fromUtf8("El Concepto Contable es Especial, así que se necesita indicar si es un Ingreso o un Gasto,\r\n"
                                "para ser contabilizado con signo positivo o negativo.\r\n¿Es un Gasto?"));
    EXPECT_EQ(t.prompter.calls[0].style, Vb::YesNo | Vb::Question);
    EXPECT_EQ(t.prompter.calls[0].title, QStringLiteral("Velmora"));
}

TEST(PostingTest, StoredFields) {
    // The clock is set to 2024 while the entry is dated 2023-12-31, so EjercicioAPU must come from
    // the entry date, not from today.
    TestDatabase t(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
    BDreg reg;
    // A concept and an account that do not exist are stored as given; the 300-character notes are
    // cut to 255.
    reg.AnadirApunte(QDate(2023, 12, 31), "NO EXISTE", "", "GASTO", M("3"), QString(300, 'n'), "NINGUNA");
    Recordset rs = lastEntry();
    // An empty description is stored as one space, while the all-space description at 188 is kept
    // as typed.
    EXPECT_EQ(rs.Text("DescripcionAPU"), QStringLiteral(" "));
    EXPECT_EQ(rs.Text("NotasAPU").size(), 255);
    EXPECT_EQ(rs.Int("EjercicioAPU"), 2023);   // the entry's own year
    EXPECT_EQ(rs.Date("FechaAPU"), QDate(2023, 12, 31));
    EXPECT_EQ(rs.Text("ConceptoAPU"), QStringLiteral("NO EXISTE"));
    EXPECT_EQ(rs.Text("CuentaAPU"), QStringLiteral("NINGUNA"));

    reg.AnadirApunte(QDate(2024, 3, 1), "C", "   ", "INGRESO", M("3"), QString(255, 'm'), "A");
    rs = lastEntry();
    EXPECT_EQ(rs.Text("DescripcionAPU"), QStringLiteral("   "));
    EXPECT_EQ(rs.Text("NotasAPU").size(), 255);
    EXPECT_GT(rs.Int("CodigoAPU"), 0);
}

TEST(PostingTest, UnknownTypeStoresNothing) {
    TestDatabase t;
    BDreg reg;
    // "GASTOS" differs from a valid type by one letter and is still refused, so only whole type
    // names match.
    for (const char* type : {"", "GASTOS", "OTRO"}) {
        try {
            reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", type, M("1"), "", "A");
            ADD_FAILURE() << type;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::InvalidCall);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // None of the three refused calls left a row behind.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 0);
}
