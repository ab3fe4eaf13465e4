// The printed lists of concepts, accounts and users.

#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/reports/InformesMaestros.h"

#include <gtest/gtest.h>

namespace {
// A fixed print time, so composed pages do not vary between runs.
const QDateTime kPrinted(QDate(2024, 6, 15), QTime(10, 30));
}

TEST(InformesMaestrosTest, ConceptsPrintGroupedByTypeThenByName) {
    TestDatabase t;
    t.addConcept("SUELDO", "INGRESO", "Nómina");
    t.addConcept("LUZ", "GASTO", "Electricidad");
    t.addConcept("AGUA", "GASTO", "Agua");
    t.addConcept("ALQUILER COBRADO", "INGRESO", "Piso");
    // The listing also holds TRASPASO, of type ESPECIAL, which the test does not add. Rows sort by
    // type and then by code.
    const ReportModel m = InformesMaestros::Conceptos(Conexion(), "ANA").Componer(kPrinted);
    EXPECT_EQ(m.Column("txtTipoCON"), QStringList({"ESPECIAL", "GASTO", "GASTO", "INGRESO", "INGRESO"}));
    EXPECT_EQ(m.Column("txtCodigoCON"), QStringList({"TRASPASO", "AGUA", "LUZ", "ALQUILER COBRADO", "SUELDO"}));
    // The third row is LUZ, so its description follows it through the sort.
    EXPECT_EQ(m.Column("txtDescripcionCON").at(2), "Electricidad");
    const PlacedBand& cabecera = *m.Bands(SectionKind::ReportHeader).at(0);
    EXPECT_EQ(cabecera.Text("lbltitulo"), "Listado de Conceptos");
    EXPECT_EQ(cabecera.Text("Lblusuario"), "Usuario: ANA");
    // This report's caption is Informe, and its header controls use their own spellings, lbltitulo
    // and Lblusuario.
    EXPECT_EQ(m.Caption, "Informe");
}

TEST(InformesMaestrosTest, AccountsPrintAsTheGridShowsThem) {
    // Cuentas prints the grid's captions and cell texts as given, trailing and lone spaces
    // included, without formatting any figure again.
    const QStringList cabeceras = {"Tipo", "Nombre", "Número", "Notas", "Saldo (€)", "Saldo (PTA)"};
    const QVector<QStringList> filas = {
        {"Efectivo", "CAJA", "", "monedero ", "-12,50 €", "-2.080 PTA"},
        {"Cuenta Corriente", "BANCO", "1234-5678-06-1234567890", " ", "1.000,00 €", "166.386 PTA"},
    };
    // In the same-symbol case, two identical headings still print the fifth and sixth cells, so
    // the columns are taken by position.
    struct Case {
        const char* name;
        bool alternativa;
        QStringList cabeceras;
        QStringList segundoSaldo;
    } cases[] = {
        {"alternative currency off", false, cabeceras, {}},
        {"alternative currency on", true, cabeceras, {"-2.080 PTA", "166.386 PTA"}},
        // One symbol for both currencies: two columns of the same heading keep their own figures.
        {"same symbol", true, {"Tipo", "Nombre", "Número", "Notas", "Saldo (€)", "Saldo (€)"}, {"-2.080 PTA", "166.386 PTA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportModel m =
            InformesMaestros::Cuentas(c.cabeceras, filas, c.alternativa, "Currency", "#,##0 \\P\\T\\A", "ANA").Componer(kPrinted);
        EXPECT_EQ(m.Column("TxtNombre"), QStringList({"CAJA", "BANCO"}));
        EXPECT_EQ(m.Column("TxtNumero"), QStringList({"", "1234-5678-06-1234567890"}));
        EXPECT_EQ(m.Column("TxtTipo"), QStringList({"Efectivo", "Cuenta Corriente"}));
        EXPECT_EQ(m.Column("TxtSaldo1"), QStringList({"-12,50 €", "1.000,00 €"}));
        EXPECT_EQ(m.Column("TxtNotas"), QStringList({"monedero ", " "}));
        const PlacedBand& encabezado = *m.Bands(SectionKind::PageHeader).at(0);
        EXPECT_EQ(encabezado.Text("Saldo1"), "Saldo (€)");
        if (c.alternativa) {
            EXPECT_EQ(m.Column("TxtSaldo2"), c.segundoSaldo);
            EXPECT_EQ(encabezado.Text("Saldo2"), c.cabeceras[5]);
        } else {
            // With the alternative currency off, neither the first page header nor the first
            // detail band holds the second balance.
            EXPECT_FALSE(encabezado.Has("Saldo2"));
            EXPECT_FALSE(m.Bands(SectionKind::Detail).at(0)->Has("TxtSaldo2"));
        }
        EXPECT_EQ(m.Bands(SectionKind::ReportHeader).at(0)->Text("lbltitulo"), "Listado de Cuentas");
    }
}

TEST(InformesMaestrosTest, AnEmptyAccountsGridPrintsOneEmptyLine) {
    // One row of six empty cells still prints as one detail line with an empty name.
    const ReportModel m = InformesMaestros::Cuentas({"Tipo", "Nombre", "Número", "Notas", "Saldo (€)", "Saldo (€)"},
                                                    {QStringList(6, QString())}, false, "Currency", "Currency", "ANA")
                              .Componer(kPrinted);
    ASSERT_EQ(m.Bands(SectionKind::Detail).size(), 1);
    EXPECT_EQ(m.Column("TxtNombre"), QStringList{""});
}

TEST(InformesMaestrosTest, UsersPrintByNameInTheOrderGiven) {
    // Names print in the order given, not sorted, and the user name passed is shown as it is.
    const ReportModel m = InformesMaestros::Usuarios({"PEDRO", "ANA"}, "DESCONOCIDO").Componer(kPrinted);
    EXPECT_EQ(m.Column("txtNombreUSU"), QStringList({"PEDRO", "ANA"}));
    EXPECT_EQ(m.Bands(SectionKind::PageHeader).at(0)->Text("Etiqueta1"), "Nombres de Usuarios del Sistema:");
    EXPECT_EQ(m.Bands(SectionKind::ReportHeader).at(0)->Text("lbltitulo"), "Listado de Usuarios");
    EXPECT_EQ(m.Bands(SectionKind::ReportHeader).at(0)->Text("Lblusuario"), "Usuario: DESCONOCIDO");
}
