// The eighteen listings over one household: which rows each prints, in which order, and its total.

#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/reports/Listados.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// One entry: its date, concept, amount as decimal text, description, and the year it is filed
// under.
struct Movimiento {
    QDate fecha;
    const char* concepto;
    const char* importe;
    const char* descripcion;
    int ejercicio;
};

// The same movements go into the journal and into the periodic entries, in this order, so their
// codes rise down the list. The listings run over 2024 from 1 January to 30 June.
const Movimiento kHogar[] = {
    {QDate(2024, 1, 1), "NOMINA", "1500", "enero", 2024},       // first day of the range
    {QDate(2024, 6, 30), "COMIDA", "-80", "ultimo dia", 2024},  // last day of the range
    {QDate(2024, 3, 10), "AJUSTE", "0", "cero", 2024},          // neither income nor expense
    {QDate(2024, 2, 14), "COMIDA", "-80", "empate", 2024},      // same date, concept or amount as others
    {QDate(2024, 2, 14), "ALQUILER", "-700", "alquiler", 2024},
    {QDate(2024, 4, 1), "TRASPASO", "200", "traspaso entra", 2024},  // transfers count by their sign
    {QDate(2024, 4, 1), "TRASPASO", "-200", "traspaso sale", 2024},
    {QDate(2024, 7, 1), "NOMINA", "1500", "despues del rango", 2024},
    {QDate(2023, 12, 31), "NOMINA", "999", "fecha de 2023", 2024},  // its date is outside the year
    {QDate(2024, 5, 5), "COMIDA", "-999", "ejercicio 2023", 2023},  // filed under another year
    {QDate(2024, 3, 10), "BONUS", "50", "extra", 2024},
};

void household(TestDatabase& t) {
    // Every concept is added as GASTO, so the listings can only tell income from expense by the
    // amount's sign. TRASPASO is not added here.
    for (const char* c : {"NOMINA", "COMIDA", "AJUSTE", "ALQUILER", "BONUS"}) t.addConcept(c, "GASTO");
    t.addAccount("CAJA");
    for (const char* table : {"APUNTES", "APUPER"}) {
        // Each table's columns carry their own suffix, APU for the journal and APP for the
        // periodic entries, and both tables get the same rows in the same order.
        const QString s = QLatin1String(table) == QLatin1String("APUNTES") ? "APU" : "APP";
        for (const Movimiento& m : kHogar)
            Conexion().Execute(QString("INSERT INTO %1 (Fecha%2, Concepto%2, Descripcion%2, Importe%2, Ejercicio%2, Cuenta%2) "
                                       "VALUES (?, ?, ?, ?, ?, 'CAJA')")
                                   .arg(table, s),
                               {m.fecha, m.concepto, m.descripcion, QVariant::fromValue(M(m.importe)), m.ejercicio});
    }
}

}  // namespace

TEST(ListadosTest, EighteenListingsSelectSortAndSum) {
    TestDatabase t;
    household(t);
    // Eight entries are both in range and filed under 2024. They sum to 1.500 - 80 + 0 - 80 - 700
    // + 200 - 200 + 50 = 690; the income comes to 1.750 and the expenses to -1.060, with the zero
    // in neither. On equal dates, code order keeps empate before alquiler and cero before extra.
    const QStringList porFecha = {"enero", "empate", "alquiler", "cero", "extra", "traspaso entra", "traspaso sale", "ultimo dia"};
    // The order by concept name is AJUSTE, ALQUILER, BONUS, COMIDA, NOMINA, TRASPASO. Within
    // COMIDA, ultimo dia, inserted earlier, comes before empate.
    const QStringList porConcepto = {"cero", "alquiler", "extra", "ultimo dia", "empate", "enero", "traspaso entra", "traspaso sale"};
    const QStringList ingresosFecha = {"enero", "extra", "traspaso entra"};
    const QStringList ingresosConcepto = {"extra", "enero", "traspaso entra"};
    const QStringList gastosFecha = {"empate", "alquiler", "traspaso sale", "ultimo dia"};
    const QStringList gastosConcepto = {"alquiler", "ultimo dia", "empate", "traspaso sale"};
    // Amounts: equal amounts keep the order of their codes whichever way the listing sorts.
    const QStringList gastosImporte = {"alquiler", "traspaso sale", "ultimo dia", "empate"};
    // The journal lists all entries and income by amount from largest to smallest, and the
    // periodic entries from smallest to largest. Both list expenses from -700 up.
    struct Case {
        const char* menu;
        QStringList rows;
        const char* total;
    } cases[] = {
        {"mnuOrdenadoPorFechas", porFecha, "690,00 €"},
        {"mnuOrdenadoPorConceptos", porConcepto, "690,00 €"},
        {"mnuOrdenadoPorImportes",
         {"enero", "traspaso entra", "extra", "cero", "ultimo dia", "empate", "traspaso sale", "alquiler"},
         "690,00 €"},
        {"mnuIngOrdFech", ingresosFecha, "1.750,00 €"},
        {"mnuIngOrdCon", ingresosConcepto, "1.750,00 €"},
        {"mnuIngOrdImp", {"enero", "traspaso entra", "extra"}, "1.750,00 €"},
        {"mnuGasOrdFech", gastosFecha, "-1.060,00 €"},
        {"mnuGasOrdCon", gastosConcepto, "-1.060,00 €"},
        {"mnuGasOrdImp", gastosImporte, "-1.060,00 €"},
        {"MnuApuPerFechas", porFecha, "690,00 €"},
        {"mnuApuPerConceptos", porConcepto, "690,00 €"},
        {"mnuApuPerImportes",
         {"alquiler", "traspaso sale", "ultimo dia", "empate", "cero", "extra", "traspaso entra", "enero"},
         "690,00 €"},
        {"mnuApuPerIngFechas", ingresosFecha, "1.750,00 €"},
        {"mnuApuPerIngConceptos", ingresosConcepto, "1.750,00 €"},
        {"mnuApuPerIngImportes", {"extra", "traspaso entra", "enero"}, "1.750,00 €"},
        {"mnuApuPerGasFech", gastosFecha, "-1.060,00 €"},
        {"mnuApuPerGasCon", gastosConcepto, "-1.060,00 €"},
        {"mnuApuPerGasImp", gastosImporte, "-1.060,00 €"},
    };
    // There is one case for each definition, so a new listing needs its own case here.
    ASSERT_EQ(std::size(cases), size_t(Listados::Definiciones().size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        const Listados::Definicion* d = Listados::Buscar(c.menu);
        ASSERT_NE(d, nullptr);
        // Runs for year 2024 over its first half, with the main-currency format given by its name.
        const ReportModel m = Listados::Preparar(Conexion(), *d, 2024, QDate(2024, 1, 1), QDate(2024, 6, 30), "ANA", "Currency")
                                  .Componer(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
        EXPECT_EQ(m.Column("txtDescripcionAPU"), c.rows);
        EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("SumaImpAPU"), QString::fromUtf8(c.total));
        const PlacedBand& cabecera = *m.Bands(SectionKind::ReportHeader).at(0);
        // Each listing's title comes from its definition, and the caption is the same for all of
        // them.
        EXPECT_EQ(cabecera.Text("lblTitulo"), d->titulo);
        EXPECT_EQ(cabecera.Text("LBLUSUARIO"), "Usuario: ANA");
        EXPECT_EQ(m.Caption, "Listado de Apuntes");
    }
}

TEST(ListadosTest, RowsPrintDateConceptAndAmountInTheMainCurrency) {
    TestDatabase t;
    household(t);
    for (const char* menu : {"mnuIngOrdFech", "mnuApuPerIngFechas"}) {
        SCOPED_TRACE(menu);
        // A format with a literal EUR suffix shows that the amount column and the footer both
        // follow the format passed in.
        const ReportModel m = Listados::Preparar(Conexion(), *Listados::Buscar(menu), 2024, QDate(2024, 1, 1), QDate(2024, 6, 30), "ANA",
                                                 "#,##0.00 \\E\\U\\R")
                                  .Componer(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
        // Both families give the same three income rows, with dates printed as day, month and
        // year.
        EXPECT_EQ(m.Column("txtFechaAPU"), QStringList({"01/01/2024", "10/03/2024", "01/04/2024"}));
        EXPECT_EQ(m.Column("txtConceptoAPU"), QStringList({"NOMINA", "BONUS", "TRASPASO"}));
        EXPECT_EQ(m.Column("txtImporteAPU"), QStringList({"1.500,00 EUR", "50,00 EUR", "200,00 EUR"}));
        EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("SumaImpAPU"), "1.750,00 EUR");
    }
}

TEST(ListadosTest, RangeLimitsAreIncludedAndAnEmptyRangeListsNothing) {
    TestDatabase t;
    household(t);
    const Listados::Definicion& d = *Listados::Buscar("mnuOrdenadoPorFechas");
    auto rows = [&](QDate desde, QDate hasta) {
        return Listados::Preparar(Conexion(), d, 2024, desde, hasta, "ANA", "Currency").Datos.RowCount();
    };
    // Both ends of the range are included: each end day alone holds one entry. The stretch between
    // them holds no entries.
    EXPECT_EQ(rows(QDate(2024, 6, 30), QDate(2024, 6, 30)), 1);
    EXPECT_EQ(rows(QDate(2024, 1, 1), QDate(2024, 1, 1)), 1);
    EXPECT_EQ(rows(QDate(2024, 1, 2), QDate(2024, 2, 13)), 0);
    // The whole year adds the July entry to the eight. The entry dated in 2023 stays out by its
    // date, and the one filed under 2023 stays out by its year.
    EXPECT_EQ(rows(QDate(2024, 1, 1), QDate(2024, 12, 31)), 9);
    // The entry filed under 2023 belongs to that year's listings only.
    EXPECT_EQ(Listados::Preparar(Conexion(), d, 2023, QDate(2023, 1, 1), QDate(2024, 12, 31), "ANA", "Currency").Datos.RowCount(), 1);
}

TEST(ListadosTest, DefinitionsAreOneTableWithBoundValues) {
    QSet<QString> menus, titles;
    for (const Listados::Definicion& d : Listados::Definiciones()) {
        SCOPED_TRACE(d.menu.toStdString());
        menus << d.menu;
        titles << d.titulo;
        // Each definition's query binds year, start and end in that order. Its text ends with the
        // code column, so ties fall back to the codes, which rise down kHogar.
        const Listados::Consulta q = Listados::ConsultaListado(d, 2024, QDate(2024, 1, 1), QDate(2024, 3, 15));
        // Year and dates travel as values; the text holds no literal of them.
        EXPECT_FALSE(q.sql.contains("2024"));
        EXPECT_EQ(q.params, (QVariantList{2024, QDate(2024, 1, 1), QDate(2024, 3, 15)}));
        EXPECT_TRUE(q.sql.endsWith(d.familia == Listados::Familia::Apuntes ? ", CodigoAPU" : ", CodigoAPP"));
    }
    // The menus and the titles are each eighteen distinct values, and an unknown menu finds
    // nothing.
    EXPECT_EQ(menus.size(), 18);
    EXPECT_EQ(titles.size(), 18);
    EXPECT_EQ(Listados::Buscar("mnuNada"), nullptr);
}
