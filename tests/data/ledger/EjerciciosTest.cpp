/*
 * Tests for Ejercicios: reading the fiscal years in EJERCICIOS, creating a year together with its
 * budget rows in PRESUPUESTO, and noting a year without them. filasPresupuesto counts one year's
 * budget rows.
 */
#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Ejercicios.h"

#include <gtest/gtest.h>

namespace {
int filasPresupuesto(int ejercicio) {
    return Conexion().Scalar("SELECT count(*) FROM PRESUPUESTO WHERE EjercicioPRE = ?", {ejercicio}).toInt();
}
}  // namespace

TEST(EjerciciosTest, YearsAreReadInOrderWithoutEmptyRows) {
    TestDatabase t;
    // With no years at all, Ultimo is empty and Cuantos is 0.
    Conexion().Execute("DELETE FROM EJERCICIOS");
    DbConnection& db = Conexion();
    EXPECT_FALSE(Ejercicios::Ultimo(db));
    EXPECT_EQ(Ejercicios::Cuantos(db), 0);
    EXPECT_TRUE(Ejercicios::Lista(db).isEmpty());

    t.addYear(2024);
    t.addYear(2019);
    db.Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (NULL)");  // an old file's empty row
    EXPECT_EQ(Ejercicios::Ultimo(db), 2024);
    // Cuantos counts the empty row, giving 3, while Lista leaves it out and gives the years in
    // ascending order.
    EXPECT_EQ(Ejercicios::Cuantos(db), 3);
    EXPECT_EQ(Ejercicios::Lista(db), (QList<qint64>{2019, 2024}));
    EXPECT_TRUE(Ejercicios::Existe(db, 2019));
    EXPECT_FALSE(Ejercicios::Existe(db, 2020));
}

TEST(EjerciciosTest, ANewYearComesWithItsBudgetRowsOrNotAtAll) {
    TestDatabase t;
    t.addConcept("LUZ", "GASTO");
    DbConnection& db = Conexion();
    const int conceptos = db.Scalar("SELECT count(*) FROM CONCEPTOS").toInt();
    Ejercicios::Crear(db, 2031);
    EXPECT_TRUE(Ejercicios::Existe(db, 2031));
    // A new year gets twelve budget rows for each concept.
    EXPECT_EQ(filasPresupuesto(2031), 12 * conceptos);

    // The budget rows cannot be written: the year is not left behind either.
    db.Execute("CREATE TEMP TRIGGER sin_presupuesto BEFORE INSERT ON PRESUPUESTO BEGIN SELECT RAISE(ABORT, 'no'); END");
    // The trigger aborts every budget insert, so Crear throws VbError and leaves neither the year
    // nor any of its rows behind.
    EXPECT_THROW(Ejercicios::Crear(db, 2032), VbError);
    EXPECT_FALSE(Ejercicios::Existe(db, 2032));
    EXPECT_EQ(filasPresupuesto(2032), 0);
}

TEST(EjerciciosTest, TheYearOfTodayIsNotedOnceAndWithoutBudget) {
    TestDatabase t;
    DbConnection& db = Conexion();
    const int antes = Ejercicios::Cuantos(db);
    Ejercicios::AnotarSiFalta(db, 2040);
    // The second call finds 2040 already there and adds nothing.
    Ejercicios::AnotarSiFalta(db, 2040);
    EXPECT_EQ(Ejercicios::Cuantos(db), antes + 1);
    EXPECT_EQ(filasPresupuesto(2040), 0);
}
