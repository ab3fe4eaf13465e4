#include "TestDatabase.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"

#include <gtest/gtest.h>

// The lists that windows offer: account names in the database's order of names (case aside) or in
// the order they were added; concepts by code with what the entry dialog shows of them.
TEST(NameListsTest, AccountsComeByNameOrByAddition) {
    TestDatabase t;
    for (const char* nombre : {"caja", "BANCO", "Ahorro", "ZETA"}) t.addAccount(QString::fromLatin1(nombre));
    EXPECT_EQ(ModCuentas::Nombres(), (QStringList{"Ahorro", "BANCO", "caja", "ZETA"}));
    EXPECT_EQ(ModCuentas::NombresEnOrdenDeAlta(), (QStringList{"caja", "BANCO", "Ahorro", "ZETA"}));
}

TEST(NameListsTest, ConceptsComeByCode) {
    TestDatabase t;
    t.addConcept("NOMINA", "INGRESO", "Sueldo");
    t.addConcept("AGUA", "GASTO", "Recibo del agua");
    QStringList filas;
    for (const auto& c : ModConceptos::ListaPorCodigo()) filas << c.codigo + "|" + c.descripcion + "|" + c.tipo;
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0], "AGUA|Recibo del agua|GASTO");
    EXPECT_EQ(filas[1], "NOMINA|Sueldo|INGRESO");
    EXPECT_TRUE(filas[2].startsWith("TRASPASO|"));
}
