// The budget rows of a concept: twelve or none, amounts rounded as the boxes show them, the
// monthly share of an annual amount.

#include "TestDatabase.h"
#include "VbError.h"
#include "data/budget/FilasPresupuesto.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Ejercicios.h"
#include "data/ledger/ModConceptos.h"

#include <gtest/gtest.h>

namespace {
int filas(const char* concepto, int ejercicio) {
    return Conexion().Scalar("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = ? AND EjercicioPRE = ?", {concepto, ejercicio}).toInt();
}
}  // namespace

TEST(FilasPresupuestoTest, OnlyIncomeAndExpenseConceptsCanBeBudgeted) {
    TestDatabase t;
    t.addConcept("NOMINA", "INGRESO");
    t.addConcept("AJUSTE", "ESPECIAL");
    t.addConcept("RARO", "especial");
    t.addConcept("COMIDA", "GASTO");
    QStringList codigos;
    for (const auto& c : FilasPresupuesto::Conceptos()) codigos << c.codigo;
    EXPECT_EQ(codigos, QStringList({"NOMINA", "COMIDA"}));
}

TEST(FilasPresupuestoTest, FirstSaveAddsTwelveRowsAndLaterSavesUpdateThem) {
    TestDatabase t;
    t.addConcept("COMIDA", "GASTO");
    std::array<Currency, 12> importes;
    importes.fill(M("8.3333"));
    EXPECT_FALSE(FilasPresupuesto::Leer("COMIDA", 2024).presupuestado);
    EXPECT_EQ(FilasPresupuesto::Grabar("COMIDA", 2024, importes), FilasPresupuesto::Grabado::Anadidas);
    importes[2] = M("-40.125");
    EXPECT_EQ(FilasPresupuesto::Grabar("COMIDA", 2024, importes), FilasPresupuesto::Grabado::Reescritas);
    EXPECT_EQ(filas("COMIDA", 2024), 12);
    const auto meses = FilasPresupuesto::Leer("COMIDA", 2024);
    EXPECT_TRUE(meses.presupuestado);
    EXPECT_EQ(meses.importe[0], M("8.33"));
    EXPECT_EQ(meses.importe[2], M("-40.13"));  // stored as the box shows it, sign kept
    EXPECT_EQ(Conexion().Scalar("SELECT min(FDesdePRE) || ' ' || max(FDesdePRE) FROM PRESUPUESTO").toString(), "2024-01-01 2024-12-01");
    // Another year is another set.
    EXPECT_FALSE(FilasPresupuesto::Leer("COMIDA", 2025).presupuestado);
}

TEST(FilasPresupuestoTest, MissingMonthIsReadAsEmptyAndNeverCreated) {
    TestDatabase t;
    t.addConcept("COMIDA", "GASTO");
    std::array<Currency, 12> importes;
    importes.fill(M("10"));
    FilasPresupuesto::Grabar("COMIDA", 2024, importes);
    Conexion().Execute("DELETE FROM PRESUPUESTO WHERE FDesdePRE = '2024-05-01'");
    Conexion().Execute("UPDATE PRESUPUESTO SET ImportePRE = NULL WHERE FDesdePRE = '2024-06-01'");
    const auto meses = FilasPresupuesto::Leer("COMIDA", 2024);
    EXPECT_FALSE(meses.importe[4].has_value());
    EXPECT_FALSE(meses.importe[5].has_value());
    EXPECT_EQ(meses.importe[6], M("10"));
    importes.fill(M("20"));
    EXPECT_EQ(FilasPresupuesto::Grabar("COMIDA", 2024, importes), FilasPresupuesto::Grabado::Reescritas);
    EXPECT_EQ(filas("COMIDA", 2024), 11);
}

TEST(FilasPresupuestoTest, AnAmountBeyondTheLimitWritesNothing) {
    TestDatabase t;
    t.addConcept("COMIDA", "GASTO");
    t.addConcept("LUZ", "GASTO");
    std::array<Currency, 12> importes;
    importes.fill(M("10"));
    FilasPresupuesto::Grabar("COMIDA", 2024, importes);
    importes.fill(M("20"));
    importes[11] = DataRules::ImporteMaximo;               // the limit itself is admitted...
    importes[10] = -DataRules::ImporteMaximo - M("0.01");  // ...one cent beyond it is not
    for (const char* concepto : {"COMIDA", "LUZ"}) {       // rows to rewrite, rows to add
        SCOPED_TRACE(concepto);
        try {
            FilasPresupuesto::Grabar(concepto, 2024, importes);
            ADD_FAILURE() << "written";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::Overflow);
            EXPECT_EQ(e.description(), DataRules::TextoImporteMaximo());
        }
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
    }
    for (const auto& mes : FilasPresupuesto::Leer("COMIDA", 2024).importe) EXPECT_EQ(mes, M("10"));
    EXPECT_EQ(filas("LUZ", 2024), 0);
    importes[10] = M("20");
    EXPECT_EQ(FilasPresupuesto::Grabar("LUZ", 2024, importes), FilasPresupuesto::Grabado::Anadidas);
}

// A budget for a code that is no income or expense concept (deleted since the window read it, or
// special) writes nothing; a concept created again under that name later gets its twelve rows
// once, and a year created later adds none where rows exist.
TEST(FilasPresupuestoTest, AConceptThatHasGoneGetsNoBudgetAndNeverTwoSets) {
    TestDatabase t;
    t.addConcept("AJUSTE", "ESPECIAL");
    std::array<Currency, 12> importes;
    importes.fill(M("50"));
    for (const char* codigo : {"COMIDA", "AJUSTE"}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(FilasPresupuesto::Grabar(codigo, 2024, importes), FilasPresupuesto::Grabado::SinConcepto);
        EXPECT_EQ(filas(codigo, 2024), 0);
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
    }
    EXPECT_EQ(FilasPresupuesto::TextoSinConcepto("COMIDA"),
              QString::fromUtf8("El Concepto Contable COMIDA ya no existe: no se ha guardado su presupuesto."));

    // Rows left under the name by an earlier build: creating the concept keeps them, twelve.
    Conexion().Execute("INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON) VALUES ('COMIDA', '', 'GASTO')");
    ASSERT_EQ(FilasPresupuesto::Grabar("COMIDA", 2024, importes), FilasPresupuesto::Grabado::Anadidas);
    Conexion().Execute("DELETE FROM CONCEPTOS WHERE CodigoCON = 'COMIDA'");
    ASSERT_TRUE(ModConceptos::Alta({"COMIDA", "Comida", "GASTO", ""}, 2024));
    EXPECT_EQ(filas("COMIDA", 2024), 12);
    for (const auto& mes : FilasPresupuesto::Leer("COMIDA", 2024).importe) EXPECT_EQ(mes, M("50"));
    // A new year: every concept without rows in it gets twelve of 0, the others keep theirs.
    t.addConcept("LUZ", "GASTO");
    Conexion().Execute(
        "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES ('LUZ', 70000, '2025-01-01', 2025)");
    Ejercicios::Crear(Conexion(), 2025);
    EXPECT_EQ(filas("COMIDA", 2025), 12);
    EXPECT_EQ(filas("LUZ", 2025), 1);
    EXPECT_EQ(filas("AJUSTE", 2025), 12);
}

TEST(FilasPresupuestoTest, MonthlyShareOfAnAnnualAmount) {
    struct Caso {
        const char* anual;
        const char* mes;
        const char* guardado;
    } casos[] = {
        {"100", "8.3333", "8.33"}, {"1200", "100", "100"}, {"-100", "-8.3333", "-8.33"}, {"0.1", "0.0083", "0.01"}, {"0", "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.anual);
        EXPECT_EQ(FilasPresupuesto::ParteMensual(M(c.anual)), M(c.mes));
        EXPECT_EQ(FilasPresupuesto::ImporteGuardado(FilasPresupuesto::ParteMensual(M(c.anual))), M(c.guardado));
    }
}
