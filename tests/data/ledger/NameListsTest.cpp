#include "TestDatabase.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/OrdenEspanol.h"

#include <gtest/gtest.h>

// The lists that windows offer: account names in Spanish alphabetical order or in the order they
// were added; concepts by code, in the same order, with what the entry dialog shows of them.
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

// Spanish order, letter case aside: an accented letter ranks with its plain one, Ñ comes between N
// and O, and nothing accented falls after Z as the bytes would have it.
TEST(NameListsTest, NamesComeInSpanishOrder) {
    const struct {
        const char* caso;
        QStringList entrada;
        QStringList esperada;
    } casos[] = {
        {"accents with their letter", {"ZETA", "ARCO", "ÁRBOL", "BANCO", "ARCA"}, {"ÁRBOL", "ARCA", "ARCO", "BANCO", "ZETA"}},
        {"Ñ between N and O", {"OCA", "ÑANDÚ", "NUBE", "ZETA"}, {"NUBE", "ÑANDÚ", "OCA", "ZETA"}},
        {"case aside", {"caja", "BANCO", "Ahorro", "éxito", "ESTE"}, {"Ahorro", "BANCO", "caja", "ESTE", "éxito"}},
        {"Ü and Í", {"PINGÜINO", "PINGUINO", "ÍNDICE", "HUCHA"}, {"HUCHA", "ÍNDICE", "PINGUINO", "PINGÜINO"}},
        {"empty", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QStringList lista = c.entrada;
        OrdenEspanol::Ordenar(lista);
        EXPECT_EQ(lista, c.esperada);
    }
    EXPECT_LT(OrdenEspanol::Comparar("ÑANDÚ", "OCA"), 0);
    EXPECT_GT(OrdenEspanol::Comparar("ÑANDÚ", "NUBE"), 0);
    EXPECT_EQ(OrdenEspanol::Comparar("banco", "BANCO"), 0);
}

TEST(NameListsTest, AccountsAndConceptsWithAccentsComeInSpanishOrder) {
    TestDatabase t;
    for (const char* nombre : {"ZETA", "ÑANDÚ", "ÁRBOL", "NUBE", "BANCO", "OCA"}) t.addAccount(QString::fromUtf8(nombre));
    EXPECT_EQ(ModCuentas::Nombres(), (QStringList{"ÁRBOL", "BANCO", "NUBE", "ÑANDÚ", "OCA", "ZETA"}));
    for (const char* codigo : {"ÓPTICA", "ÑOQUIS", "AGUA", "ZAPATOS", "NÓMINA"}) t.addConcept(QString::fromUtf8(codigo), "GASTO");
    QStringList codigos;
    for (const auto& c : ModConceptos::ListaPorCodigo()) codigos << c.codigo;
    EXPECT_EQ(codigos, (QStringList{"AGUA", "NÓMINA", "ÑOQUIS", "ÓPTICA", "TRASPASO", "ZAPATOS"}));
}
