// The budget deviation over one household: which concepts it lists, the budget bound of the
// current and of a past fiscal year, the colours, and the rows with no entries or no amounts.

#include "TestDatabase.h"
#include "data/budget/DesviacionPresupuesto.h"
#include "data/budget/FilasPresupuesto.h"
#include "data/db/DbConnection.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>

namespace {

std::array<Currency, 12> cadaMes(const char* importe) {
    std::array<Currency, 12> a;
    a.fill(M(importe));
    return a;
}

// 2024: COMIDA (expense) budget 100 a month, entries -150 in 2024 and -999 filed under 2023;
// NOMINA (income) budget 200 a month, entries 700; LUZ budget 50 a month, no entries; OCIO entries
// but no budget; AGUA budget rows whose amounts are empty.
void hogar(TestDatabase& t) {
    t.addAccount("CAJA");
    for (const char* c : {"COMIDA", "LUZ", "OCIO", "AGUA"}) t.addConcept(c, "GASTO");
    t.addConcept("NOMINA", "INGRESO");
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("100"));
    FilasPresupuesto::Grabar("NOMINA", 2024, cadaMes("200"));
    FilasPresupuesto::Grabar("LUZ", 2024, cadaMes("50"));
    FilasPresupuesto::Grabar("AGUA", 2024, cadaMes("0"));
    Conexion().Execute("UPDATE PRESUPUESTO SET ImportePRE = NULL WHERE ConceptoPRE = 'AGUA'");
    t.addEntry(QDate(2024, 1, 10), "COMIDA", M("-100"), "CAJA");
    t.addEntry(QDate(2024, 11, 10), "comida", M("-50"), "CAJA");  // a later month counts too, any case
    t.addEntry(QDate(2023, 12, 31), "COMIDA", M("-999"), "CAJA");
    t.addEntry(QDate(2024, 2, 1), "NOMINA", M("700"), "CAJA");
    t.addEntry(QDate(2024, 2, 1), "OCIO", M("-5000"), "CAJA");
}

// Whether the connection holds the scratch table (in its temporary storage).
bool tablaDeTrabajo(const char* nombre) {
    return Conexion().Scalar("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = ?", {QString(nombre)}).toInt() > 0;
}

QByteArray huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return "<no file>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

const DesviacionPresupuesto::Fila* buscar(const QVector<DesviacionPresupuesto::Fila>& filas, const QString& concepto) {
    for (const auto& f : filas)
        if (f.concepto == concepto) return &f;
    return nullptr;
}

}  // namespace

TEST(DesviacionPresupuestoTest, BudgetBoundFollowsTheFiscalYear) {
    struct Caso {
        int ejercicio;
        QDate hoy;
        QDate limite;
    } casos[] = {
        {2024, QDate(2024, 3, 15), QDate(2024, 3, 1)},  // current year: up to today's month
        {2024, QDate(2024, 12, 31), QDate(2024, 12, 1)},
        {2023, QDate(2024, 3, 15), QDate(2023, 12, 1)},  // a past year counts whole
        {2025, QDate(2024, 3, 15), QDate(2025, 3, 1)},   // a year ahead: as the current one
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hoy.toString(Qt::ISODate).toStdString() + " / " + std::to_string(c.ejercicio));
        EXPECT_EQ(DesviacionPresupuesto::LimitePresupuesto(c.ejercicio, c.hoy), c.limite);
    }
}

TEST(DesviacionPresupuestoTest, CurrentYearListsBudgetedConceptsWithTheirActualAndBudgetToDate) {
    TestDatabase t;
    hogar(t);
    const auto filas = DesviacionPresupuesto::Calcular(2024, QDate(2024, 3, 15));
    QStringList conceptos;
    for (const auto& f : filas) conceptos << f.concepto;
    // Only budgeted concepts, however large another's entries; in the order the database groups them.
    EXPECT_EQ(conceptos, QStringList({"AGUA", "COMIDA", "LUZ", "NOMINA"}));

    const auto* comida = buscar(filas, "COMIDA");
    ASSERT_TRUE(comida);
    EXPECT_EQ(comida->real, M("-150"));        // the whole year, signed
    EXPECT_EQ(comida->presupuesto, M("300"));  // January to March
    const auto* luz = buscar(filas, "LUZ");
    ASSERT_TRUE(luz);
    EXPECT_FALSE(luz->real.has_value());
    const auto* agua = buscar(filas, "AGUA");
    ASSERT_TRUE(agua);
    EXPECT_FALSE(agua->presupuesto.has_value());
}

TEST(DesviacionPresupuestoTest, PastYearTakesTheWholeYearsBudget) {
    TestDatabase t;
    hogar(t);
    const auto filas = DesviacionPresupuesto::Calcular(2024, QDate(2025, 2, 1));
    EXPECT_EQ(buscar(filas, "COMIDA")->presupuesto, M("1200"));
    EXPECT_EQ(buscar(filas, "NOMINA")->presupuesto, M("2400"));
    // And the whole-year join of the budget chart gives the same for any day.
    const auto anual = DesviacionPresupuesto::AnoCompleto(2024);
    EXPECT_EQ(buscar(anual, "COMIDA")->presupuesto, M("1200"));
    EXPECT_EQ(buscar(anual, "COMIDA")->real, M("-150"));
}

TEST(DesviacionPresupuestoTest, RowsShowAbsoluteAmountsAndColourByWhetherTheBudgetIsReached) {
    struct Caso {
        const char* nombre;
        std::optional<SumaInforme> real, presupuesto;
        const char* textoReal;
        const char* textoPresupuesto;
        bool alcanzado;
    } casos[] = {
        {"gasto por debajo", M("-150"), M("200"), "150,00 €", "200,00 €", false},
        {"gasto por encima", M("-250"), M("200"), "250,00 €", "200,00 €", true},
        {"ingreso por encima", M("250"), M("200"), "250,00 €", "200,00 €", true},
        {"igual", M("-200"), M("200"), "200,00 €", "200,00 €", true},
        {"igual tal como se muestra", M("-199.996"), M("200"), "200,00 €", "200,00 €", true},
        {"sin apuntes", std::nullopt, M("50"), "0,00 €", "50,00 €", false},
        {"sin apuntes ni presupuesto", std::nullopt, M("0"), "0,00 €", "0,00 €", true},
        {"presupuesto vacio", M("-10"), std::nullopt, "10,00 €", "", true},
        {"presupuesto negativo", M("-10"), M("-300"), "10,00 €", "300,00 €", false},
        // Beyond the money type: said so, and compared by the exact sums.
        {"gasto sin limite", SumaInforme::DeDiezMilesimas(-(__int128(1) << 64)), M("200"), "más de 922.337.203.685.477,58 €", "200,00 €",
         true},
        {"presupuesto sin limite", M("-10"), SumaInforme::DeDiezMilesimas(__int128(1) << 64), "10,00 €", "más de 922.337.203.685.477,58 €",
         false},
        {"los dos sin limite", SumaInforme::DeDiezMilesimas(-(__int128(1) << 64)), SumaInforme::DeDiezMilesimas((__int128(1) << 64) + 100),
         "más de 922.337.203.685.477,58 €", "más de 922.337.203.685.477,58 €", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto m = DesviacionPresupuesto::Mostrar({"X", c.presupuesto, c.real});
        EXPECT_EQ(m.real, QString::fromUtf8(c.textoReal));
        EXPECT_EQ(m.presupuesto, QString::fromUtf8(c.textoPresupuesto));
        EXPECT_EQ(m.alcanzado, c.alcanzado);
    }
}

TEST(DesviacionPresupuestoTest, TypeFilterKeepsTheConceptsOfThatType) {
    TestDatabase t;
    hogar(t);
    const auto ingresos = DesviacionPresupuesto::Calcular(2024, QDate(2024, 3, 15), "INGRESO");
    ASSERT_EQ(ingresos.size(), 1);
    EXPECT_EQ(ingresos[0].concepto, "NOMINA");
    EXPECT_EQ(DesviacionPresupuesto::Calcular(2024, QDate(2024, 3, 15), "GASTO").size(), 3);
    // A type text is a value, never SQL.
    EXPECT_TRUE(DesviacionPresupuesto::Calcular(2024, QDate(2024, 3, 15), "x' OR '1'='1").isEmpty());
}

TEST(DesviacionPresupuestoTest, ScratchTablesAreRebuiltAndCanBeDropped) {
    TestDatabase t;
    hogar(t);
    // The first computation in a database that never had them; a second one replaces them.
    EXPECT_FALSE(tablaDeTrabajo("TempAPU"));
    DesviacionPresupuesto::Calcular(2024, QDate(2024, 1, 5));
    DesviacionPresupuesto::Calcular(2024, QDate(2024, 3, 5));
    EXPECT_TRUE(tablaDeTrabajo("TempAPU"));
    EXPECT_EQ(Conexion().Scalar("SELECT SumaImportePRE FROM TempPRE WHERE ConceptoPRE = 'COMIDA'").toLongLong(), M("300").raw());
    DesviacionPresupuesto::BorrarTemporales();
    DesviacionPresupuesto::BorrarTemporales();
    EXPECT_FALSE(tablaDeTrabajo("TempAPU"));
    EXPECT_FALSE(tablaDeTrabajo("TempPRE"));
}

// A report only reads: the scratch tables never reach the household file, which stays byte for
// byte as it was; those an earlier build left in the file go at the next drop.
TEST(DesviacionPresupuestoTest, TheDeviationWritesNothingIntoTheFile) {
    TestDatabase t;
    hogar(t);
    const QByteArray antes = huella(t.dbPath());
    EXPECT_EQ(DesviacionPresupuesto::Calcular(2024, QDate(2024, 3, 5)).size(), 4);
    EXPECT_EQ(DesviacionPresupuesto::AnoCompleto(2024).size(), 4);
    EXPECT_FALSE(Conexion().TableExists("TempAPU"));
    EXPECT_FALSE(Conexion().TableExists("TempPRE"));
    EXPECT_EQ(huella(t.dbPath()), antes);

    Conexion().Execute("CREATE TABLE TempAPU (ConceptoAPU TEXT, SumaImporteAPU INTEGER)");
    Conexion().Execute("INSERT INTO main.TempAPU VALUES ('COMIDA', 1)");
    const auto filas = DesviacionPresupuesto::Calcular(2024, QDate(2024, 3, 5));
    ASSERT_NE(buscar(filas, "COMIDA"), nullptr);
    EXPECT_EQ(buscar(filas, "COMIDA")->real, M("-150"));
    DesviacionPresupuesto::BorrarTemporales();
    EXPECT_FALSE(Conexion().TableExists("TempAPU"));
    EXPECT_FALSE(tablaDeTrabajo("TempAPU"));
}

TEST(DesviacionPresupuestoTest, NoBudgetRowsGiveNoRows) {
    TestDatabase t;
    t.addConcept("COMIDA", "GASTO");
    t.addAccount("CAJA");
    t.addEntry(QDate(2024, 1, 10), "COMIDA", M("-100"), "CAJA");
    EXPECT_TRUE(DesviacionPresupuesto::Calcular(2024, QDate(2024, 6, 1)).isEmpty());
}
