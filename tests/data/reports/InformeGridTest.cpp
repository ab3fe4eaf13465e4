// A printed browse grid through the print buffer: the four report types, the currency columns
// that follow the grid, and the totals.

#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/reports/InformeGrid.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using InformeGrid::Fila;

// Builds a grid row in the order of Fila's fields: date, concept, description, amount, balance,
// account and notes. The notes default to empty, so only the first row of grid() carries one.
Fila fila(QDate fecha, const char* concepto, const char* descripcion, const char* importe, const char* saldo, const char* cuenta,
          const char* notas = "") {
    return {fecha, concepto, descripcion, M(importe), M(saldo), cuenta, notas};
}

// Rows as a journal grid shows them (sorted by concept, so the dates are not in order).
QVector<Fila> grid() {
    // The balances run down the rows in this order: -12,50, -52,50, 1.447,50 and 1.440,25. The
    // amounts sum to the last of these. Repeated dates, two accounts and a repeated concept give
    // every grouped report rows to fold together.
    return {
        fila(QDate(2024, 1, 15), "COMIDA", "pan", "-12.5", "-12.5", "CAJA", "con nota"),
        fila(QDate(2024, 2, 2), "LUZ", "recibo", "-40", "-52.5", "BANCO"),
        fila(QDate(2024, 1, 15), "NOMINA", "enero", "1500", "1447.5", "BANCO"),
        fila(QDate(2024, 2, 2), "COMIDA", "fruta", "-7.25", "1440.25", "CAJA"),
    };
}

// The four captions are the headings printed over the amount, the balance and their
// alternative-currency columns. The two flags say whether the grid shows the balance and the
// alternative columns; they are read back as saldoVisible and alternativaVisible.
InformeGrid::Columnas columnas(bool saldo, bool alternativa) {
    return {"Importe (€)", "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", saldo, alternativa};
}

// Named Currency formats alternate with a format that prints whole figures followed by PTA.
// 166.386 is the factor that turns each euro figure into the PTA figure checked below.
const InformeGrid::Monedas kMonedas{"Currency", "#,##0 \\P\\T\\A", "Currency", "#,##0 \\P\\T\\A", 166.386};

// Reads the rows back from the print buffer, so LlenarTmpPrint must run first on the same
// connection. The fixed print time keeps the composed pages the same from run to run.
ReportModel print(InformeGrid::Tipo tipo, const InformeGrid::Columnas& c, const SumaInforme& total) {
    return InformeGrid::Preparar(Conexion(), tipo, c, kMonedas, total, "Listado de Apuntes", "ANA")
        .Componer(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
}

}  // namespace

TEST(InformeGridTest, FourReportTypesFromOneGrid) {
    TestDatabase t;
    // Filling the buffer returns the total of the amounts. Every report type prints this total in
    // its footer, whatever the grouping.
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), grid());
    EXPECT_EQ(total.Valor(), M("1440.25"));
    // Each selector gives the control holding the first column and the printed amounts. By
    // concept, COMIDA folds -12,50 and -7,25 into -19,75. By account, BANCO folds -40 and 1.500
    // into 1.460. By date, 15/01 folds -12,50 and 1.500 into 1.487,50. Concepts and accounts print
    // in name order.
    struct Case {
        int tipoSel;
        const char* group;  // control holding the first column
        QStringList keys;
        QStringList amounts;
    } cases[] = {
        {0, "Texto1", {"15/01/2024", "02/02/2024", "15/01/2024", "02/02/2024"}, {"-12,50 €", "-40,00 €", "1.500,00 €", "-7,25 €"}},
        {1, "txtNumeroCUE", {"COMIDA", "LUZ", "NOMINA"}, {"-19,75 €", "-40,00 €", "1.500,00 €"}},
        {2, "txtNumeroCUE", {"BANCO", "CAJA"}, {"1.460,00 €", "-19,75 €"}},
        // By date in calendar order, though "02/02" comes before "15/01" as text.
        {3, "txtNumeroCUE", {"15/01/2024", "02/02/2024"}, {"1.487,50 €", "-47,25 €"}},
        // Anything else is the detailed report.
        {7, "Texto1", {"15/01/2024", "02/02/2024", "15/01/2024", "02/02/2024"}, {"-12,50 €", "-40,00 €", "1.500,00 €", "-7,25 €"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipoSel);
        // TipoDe turns the integer selector into a report type. A selector with no report of its
        // own, such as 7, gives the detailed one.
        const ReportModel m = print(InformeGrid::TipoDe(c.tipoSel), columnas(true, false), total);
        EXPECT_EQ(m.Column(c.group), c.keys);
        EXPECT_EQ(m.Column("TXT1"), c.amounts);
        const PlacedBand& pie = *m.Bands(SectionKind::ReportFooter).at(0);
        EXPECT_EQ(pie.Text("Etiqueta6"), "TOTAL:");
        EXPECT_EQ(pie.Text("TotImporteTMP"), "1.440,25 €");
        const PlacedBand& cabecera = *m.Bands(SectionKind::ReportHeader).at(0);
        EXPECT_EQ(cabecera.Text("lblTitulo"), "Listado de Apuntes");
        EXPECT_EQ(cabecera.Text("LBLUSUARIO"), "Usuario: ANA");
        EXPECT_EQ(m.Bands(SectionKind::PageHeader).at(0)->Text("ETIQ1"), "Importe (€)");
    }
}

TEST(InformeGridTest, DetailedReportCarriesEveryColumnOfTheRow) {
    TestDatabase t;
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), grid());
    // With both optional columns on, TXT1 and TXT2 carry amount and balance, and TXT3 and TXT4
    // carry their alternative-currency figures. Each row also prints its account and notes beside
    // fixed labels.
    const ReportModel m = print(InformeGrid::Detallado, columnas(true, true), total);
    const PlacedBand& b = *m.Bands(SectionKind::Detail).at(0);
    EXPECT_EQ(b.Text("Texto1"), "15/01/2024");
    EXPECT_EQ(b.Text("txtNumeroCUE"), "COMIDA");
    EXPECT_EQ(b.Text("Texto2"), "pan");
    EXPECT_EQ(b.Text("TXT1"), "-12,50 €");
    EXPECT_EQ(b.Text("TXT2"), "-12,50 €");
    EXPECT_EQ(b.Text("TXT3"), "-2.080 PTA");  // -12,50 × 166,386 = -2.079,825
    EXPECT_EQ(b.Text("TXT4"), "-2.080 PTA");
    EXPECT_EQ(b.Text("Etiqueta4"), "Cuenta:");
    EXPECT_EQ(b.Text("txtTipoCUE"), "CAJA");
    EXPECT_EQ(b.Text("Etiqueta5"), "Notas:");
    EXPECT_EQ(b.Text("txtNotasCUE"), "con nota");
    EXPECT_EQ(m.Column("TXT4").last(), "239.637 PTA");  // the last balance, 1.440,25 × 166,386
    const PlacedBand& pie = *m.Bands(SectionKind::ReportFooter).at(0);
    // The alternative total is the euro total converted. Here it equals the last running balance,
    // because the grid's balances end at its total.
    EXPECT_EQ(pie.Text("TotImpAltTMP"), "239.637 PTA");
}

TEST(InformeGridTest, CurrencyColumnsFollowWhatTheGridShows) {
    TestDatabase t;
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), grid());
    const QStringList controls = {"ETIQ2", "TXT2", "ETIQ3", "TXT3", "ETIQ4", "TXT4", "TotImpAltTMP"};
    // Grouped reports print no balance column even when the grid shows one, yet they keep the
    // alternative amount and its footer total.
    struct Case {
        InformeGrid::Tipo tipo;
        bool saldo, alternativa;
        QStringList printed;
    } cases[] = {
        {InformeGrid::Detallado, false, false, {}},
        {InformeGrid::Detallado, true, false, {"ETIQ2", "TXT2"}},
        {InformeGrid::Detallado, false, true, {"ETIQ3", "TXT3", "TotImpAltTMP"}},
        {InformeGrid::Detallado, true, true, controls},
        {InformeGrid::PorConceptos, true, false, {}},
        {InformeGrid::PorCuentas, false, true, {"ETIQ3", "TXT3", "TotImpAltTMP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("tipo %1 saldo %2 alternativa %3").arg(c.tipo).arg(c.saldo).arg(c.alternativa).toStdString());
        const ReportModel m = print(c.tipo, columnas(c.saldo, c.alternativa), total);
        QStringList printed;
        // A control counts as printed if any band on any page holds it, so a hidden control is one
        // that no band carries.
        for (const QString& name : controls) {
            bool any = false;
            for (const ReportPage& p : m.Pages)
                for (const PlacedBand& b : p.Bands) any = any || b.Has(name);
            if (any) printed << name;
        }
        EXPECT_EQ(printed, c.printed);
        // Headings are the grid's captions.
        if (c.alternativa) {
            // A heading wider than its column wraps onto a second line, so the newline is turned
            // back into a space before comparing with the caption.
            EXPECT_EQ(m.Bands(SectionKind::PageHeader).at(0)->Text("ETIQ3").replace("\n", " "), "Importe (PTA)");
        }
        if (c.saldo && c.alternativa) {
            EXPECT_EQ(m.Bands(SectionKind::PageHeader).at(0)->Text("ETIQ4").replace("\n", " "), "Saldo (PTA)");
        }
    }
}

TEST(InformeGridTest, GroupedAlternativeSumsUseTheBoundFactor) {
    TestDatabase t;
    const SumaInforme total = InformeGrid::LlenarTmpPrint(
        Conexion(), {fila(QDate(2024, 1, 1), "A", "x", "10", "10", "C"), fila(QDate(2024, 1, 2), "A", "y", "0.01", "10.01", "C")});
    const ReportModel m = print(InformeGrid::PorConceptos, columnas(false, true), total);
    // 10,01 × 166,386 = 1.665,52
    EXPECT_EQ(m.Column("TXT3"), QStringList{"1.666 PTA"});
    // The group and the footer print the same converted figure: 1.665,52, rounded by the format to
    // a whole 1.666 PTA.
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("TotImpAltTMP"), "1.666 PTA");
}

TEST(InformeGridTest, EachPrintStartsFromAnEmptyBuffer) {
    TestDatabase t;
    // The first fill leaves four rows in the buffer. The second must replace them, so the count is
    // one and only its description prints.
    InformeGrid::LlenarTmpPrint(Conexion(), grid());
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), {fila(QDate(2024, 3, 1), "LUZ", "otra", "-1", "-1", "CAJA")});
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM TMPPRINT").toInt(), 1);
    EXPECT_EQ(print(InformeGrid::Detallado, columnas(false, false), total).Column("Texto2"), QStringList{"otra"});
}

TEST(InformeGridTest, AnEmptyGridPrintsAnEmptyReport) {
    TestDatabase t;
    InformeGrid::LlenarTmpPrint(Conexion(), grid());
    // For an empty fill after a full one, each of the four types prints no detail band, while its
    // footer still shows zero in both currencies.
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), {});
    for (int tipo = 0; tipo < 4; ++tipo) {
        SCOPED_TRACE(tipo);
        const ReportModel m = print(InformeGrid::TipoDe(tipo), columnas(true, true), total);
        EXPECT_TRUE(m.Bands(SectionKind::Detail).isEmpty());
        EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), "0,00 €");
        EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("TotImpAltTMP"), "0 PTA");
    }
}

TEST(InformeGridTest, RowsWithoutAmountAreCopiedAndCountNothing) {
    TestDatabase t;
    QVector<Fila> filas = grid();
    // The LUZ row loses its amount and balance. The total skips it (1.440,25 + 40 = 1.480,25),
    // while the row still prints with an empty amount and its description.
    filas[1].importe.reset();
    filas[1].saldo.reset();
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), filas);
    EXPECT_EQ(total.Valor(), M("1480.25"));
    const ReportModel m = print(InformeGrid::Detallado, columnas(true, false), total);
    EXPECT_EQ(m.Column("TXT1").at(1), "");
    EXPECT_EQ(m.Column("Texto2").at(1), "recibo");
}

TEST(InformeGridTest, AHeadingWiderThanItsColumnTakesASecondLine) {
    TestDatabase t;
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), grid());
    // With both optional columns on, the PTA heading no longer fits its column and breaks at the
    // space; the euro heading stays on one line.
    const ReportModel m = print(InformeGrid::Detallado, columnas(true, true), total);
    const PlacedBand& encabezado = *m.Bands(SectionKind::PageHeader).at(0);
    EXPECT_EQ(encabezado.Text("ETIQ1"), "Importe (€)");
    EXPECT_EQ(encabezado.Text("ETIQ3"), "Importe\n(PTA)");
    // The header band grows to hold the second line, and the first detail band starts right at its
    // bottom edge.
    EXPECT_GT(encabezado.Height, 390);
    // The rows start below the taller heading.
    EXPECT_EQ(m.Bands(SectionKind::Detail).at(0)->Top, encabezado.Top + encabezado.Height);
}

// Amounts at the money type's limits (a file written by another program can hold them): the print
// gives the total the journal's totals show, income and expense each held at the limit, instead of
// failing over the sum.
TEST(InformeGridTest, TheTotalOfAGridAtTheMoneyTypesLimitsIsTheExactSumOrToldBeyondIt) {
    TestDatabase t;
    const Currency top = Currency::fromRaw(std::numeric_limits<qint64>::max());
    // Each row carries only the given amount; its balance stays at zero.
    auto con = [](Currency importe) {
        Fila f = fila(QDate(2024, 3, 1), "LUZ", "x", "0", "0", "CAJA");
        f.importe = importe;
        return f;
    };
    // A sum that leaves the range has no value. Sums that come back within it, such as top + 1 - 1
    // or -top - top + top, end at their exact value.
    struct Caso {
        const char* nombre;
        QVector<Currency> importes;
        std::optional<Currency> total;  // none: beyond the money type, told as such
    } casos[] = {
        {"two of the largest", {top, top}, std::nullopt},
        {"two of the largest expenses, then the largest income", {-top, -top, top}, -top},
        {"income at the limit, then an income and an expense", {top, M("1"), M("-1")}, top},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QVector<Fila> filas;
        for (const Currency& i : c.importes) filas << con(i);
        SumaInforme total;
        // Filling must not throw whatever the sum does. A total beyond the type prints as text
        // starting with "más de ".
        EXPECT_NO_THROW(total = InformeGrid::LlenarTmpPrint(Conexion(), filas));
        EXPECT_EQ(total.Valor(), c.total);
        if (!c.total) {
            EXPECT_TRUE(total.Texto(QStringLiteral("Currency")).startsWith(QStringLiteral("más de ")))
                << total.Texto(QStringLiteral("Currency")).toStdString();
        }
        // Every row is copied into the buffer, including those whose sum overflows.
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM TMPPRINT").toInt(), c.importes.size());
    }
}

// The detailed report made from the rows just copied into the buffer is the one read back from
// the buffer: every value of every row, with its kind, and the same layout, whatever columns the
// grid shows; rows without a date or an amount, empty and accented texts, and amounts too wide
// for their designed columns included. The grouped reports are read from the buffer either way.
TEST(InformeGridTest, TheDetailedReportFromTheRowsIsTheOneReadBack) {
    TestDatabase t;
    QVector<Fila> filas = grid();
    // Two rows are added. One has no date, concept, amount or balance, and an accented
    // description. The other has an amount and balance too wide for the designed columns and a
    // non-ASCII account name.
    filas << Fila{QDate(), QString(), QString::fromUtf8("sin fecha ni importe, año"), std::nullopt, std::nullopt, "", ""}
          << fila(QDate(2024, 3, 1), "REGALO", "", "-98765432109.99", "-98765431000",
                  "CAJA \xc3\x91"
                  "AND\xc3\x9a",
                  "");
    // A running balance beyond the money type: the buffer keeps it as its own text, the rows as the sum.
    Fila ancha = fila(QDate(2024, 3, 2), "HERENCIA", "", "1000", "0", "CAJA", "");
    // The value passed is three times the largest qint64 plus 12345, so no qint64 can hold it.
    ancha.saldo = SumaInforme::DeDiezMilesimas(__int128(std::numeric_limits<qint64>::max()) * 3 + 12345);
    filas << ancha;
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), filas);
    for (const auto& c : {columnas(false, false), columnas(true, false), columnas(false, true), columnas(true, true)}) {
        SCOPED_TRACE(testing::Message() << "balance " << c.saldoVisible << ", alternative " << c.alternativaVisible);
        for (InformeGrid::Tipo tipo : {InformeGrid::Detallado, InformeGrid::PorCuentas}) {
            // leido reads the buffer, while hecho builds the same report straight from the rows.
            // Both get the same columns, formats, total, title and user.
            const Informe leido = InformeGrid::Preparar(Conexion(), tipo, c, kMonedas, total, "Listado de Apuntes", "ANA");
            const Informe hecho = InformeGrid::Preparar(Conexion(), tipo, filas, c, kMonedas, total, "Listado de Apuntes", "ANA");
            // Fields and row count must match before cells are compared; otherwise the indices
            // below could run past the end of one of the two.
            ASSERT_EQ(hecho.Datos.Fields(), leido.Datos.Fields());
            ASSERT_EQ(hecho.Datos.RowCount(), leido.Datos.RowCount());
            for (int r = 0; r < leido.Datos.RowCount(); ++r)
                for (int f = 0; f < leido.Datos.FieldCount(); ++f) {
                    SCOPED_TRACE(testing::Message() << "row " << r << ", " << leido.Datos.Fields()[f].toStdString());
                    const QVariant a = hecho.Datos.Value(r, f), b = leido.Datos.Value(r, f);
                    // Cells must match both in kind and in the text they print under the Currency
                    // format.
                    EXPECT_EQ(a.typeId(), b.typeId());
                    EXPECT_EQ(ReportData::Format(a, hecho.Datos.Type(f), "Currency"),
                              ReportData::Format(b, leido.Datos.Type(f), "Currency"));
                }
            for (const char* nombre : {"TXT1", "TXT2", "TXT3", "TXT4", "ETIQ1", "ETIQ2", "ETIQ3", "ETIQ4", "Texto2", "Etiqueta6",
                                       "TotImporteTMP", "TotImpAltTMP"}) {
                // Only the detailed report's layout is compared control by control; a grouped
                // report leaves this loop at once.
                if (tipo != InformeGrid::Detallado) break;
                SCOPED_TRACE(nombre);
                const ReportControl &x = hecho.Diseno.Control(nombre), &y = leido.Diseno.Control(nombre);
                EXPECT_EQ(x.Left, y.Left);
                EXPECT_EQ(x.Top, y.Top);
                EXPECT_EQ(x.Width, y.Width);
                EXPECT_EQ(x.Visible, y.Visible);
            }
            const QDateTime cuando(QDate(2024, 6, 15), QTime(10, 30));
            EXPECT_EQ(hecho.Componer(cuando).ToText(), leido.Componer(cuando).ToText());
        }
    }
}
