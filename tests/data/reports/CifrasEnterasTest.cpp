// The detailed print of a browse grid and the accounts print show every figure whole: none is
// printed over another figure or heading, whatever its size, with or without the balances and the
// alternative currency, and small figures keep their designed places.

#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/reports/InformeGrid.h"
#include "data/reports/InformesMaestros.h"
#include "data/reports/Listados.h"
#include "data/reports/TextMetrics.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Where a printed text lies on the page, in twips: a right-aligned text wider than its box runs
// out to the left of it.
struct Tramo {
    // Name of the control that printed the text, kept for failure messages.
    QString control;
    // Horizontal extent of the drawn text, from its measured width rather than its box; top and
    // bottom come straight from the box.
    double desde, hasta;
    int top, bottom;
};

Tramo tramo(const PlacedText& t) {
    double ancho = 0;
    // The widest of the lines sets the width, since each line is drawn separately.
    for (const QString& l : t.Lines) ancho = std::max(ancho, TextMetrics::Width(l, t.Font));
    const double desde = t.Alignment == TextAlign::Right ? t.Left + t.Width - ancho : t.Left;
    return {t.Control, desde, desde + ancho, t.Top, t.Top + t.Height};
}

// No two printed texts of a band overlap, every figure lies inside its own box, and everything
// lies inside the printable width of the page.
void sinSolapes(const ReportModel& m) {
    for (const ReportPage& p : m.Pages)
        for (const PlacedBand& b : p.Bands) {
            QVector<Tramo> tramos;
            for (const PlacedText& t : b.Texts) {
                // Texts with no visible characters draw nothing, so empty or blank boxes may share
                // room with others; the accounts print's " " note relies on this.
                if (t.Lines.isEmpty() || t.Lines.join(QString()).trimmed().isEmpty()) continue;
                tramos << tramo(t);
                const Tramo& s = tramos.back();
                // A figure that starts left of its own box has run out of it; the 1e-6 allows for
                // the floating width.
                EXPECT_GE(s.desde, t.Left - 1e-6) << t.Control.toStdString() << ": " << t.Lines.join(' ').toStdString();
                // 700 twips are kept clear on each side of the paper.
                EXPECT_GE(s.desde, 700 - 1e-6) << t.Control.toStdString();
                EXPECT_LE(s.hasta, m.Paper.Width - 700 + 1e-6) << t.Control.toStdString();
            }
            // Each pair in the band must be apart in either direction; the strict comparisons let
            // texts touch edge to edge.
            for (int i = 0; i < tramos.size(); ++i)
                for (int j = i + 1; j < tramos.size(); ++j) {
                    const Tramo &a = tramos[i], &c = tramos[j];
                    EXPECT_FALSE(a.desde < c.hasta && c.desde < a.hasta && a.top < c.bottom && c.top < a.bottom)
                        << b.Section.toStdString() << ": " << a.control.toStdString() << " / " << c.control.toStdString();
                }
        }
}

// A fixed print time keeps the composed pages the same on every run.
const QDateTime kImpreso(QDate(2024, 6, 15), QTime(10, 30));
// The alternative amount is the euro amount times 166.386: −3 € gives −499.158, printed "−499 PTA"
// below.
const InformeGrid::Monedas kMonedas{"Currency", "#,##0 \\P\\T\\A", "Currency", "#,##0 \\P\\T\\A", 166.386};

}  // namespace

TEST(CifrasEnterasTest, TheDetailedPrintShowsEveryFigureWhole) {
    TestDatabase t;
    // The largest amount tried, with twelve integer digits; tope is the most negative value the
    // money type holds.
    const Currency mayor = M("999999999999.99");
    const Currency tope = Currency::fromRaw(std::numeric_limits<qint64>::min());
    struct Caso {
        const char* nombre;
        QVector<InformeGrid::Fila> filas;
    } casos[] = {
        {"small", {{QDate(2024, 3, 1), "LUZ", "recibo", M("-40"), M("-40"), "BANCO", ""}}},
        {"millions", {{QDate(2024, 3, 1), "VENTA", "venta", M("12345678.9"), M("-98765432.1"), "BANCO", ""}}},
        {"the largest amount",
         {{QDate(2024, 3, 1), "LUZ", "recibo de una descripción larga que ocupa su columna", -mayor, -mayor, "BANCO", "nota"},
          {QDate(2024, 3, 2), "VENTA", "venta", mayor, M("0"), "BANCO", ""}}},
        {"a balance at the money type's limit", {{QDate(2024, 3, 1), "LUZ", "recibo", -mayor, tope, "BANCO", ""}}},
    };
    for (const Caso& c : casos) {
        // The rows are written into the print's table once per case and their sum is kept for
        // every combination of options.
        const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), c.filas);
        for (bool saldo : {false, true})
            for (bool alternativa : {false, true}) {
                SCOPED_TRACE(std::string(c.nombre) + (saldo ? ", balance" : "") + (alternativa ? ", alternative" : ""));
                // The options give the four headings and then whether to print the balance and the
                // alternative currency; TXT2 and TXT3 are checked below to be filled only when
                // these are set.
                const Informe informe = InformeGrid::Preparar(
                    Conexion(), InformeGrid::Detallado, {"Importe (€)", "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", saldo, alternativa},
                    kMonedas, total, "Listado de Apuntes", "ANA");
                const ReportModel m = informe.Componer(kImpreso);
                sinSolapes(m);
                EXPECT_FALSE(m.Column("TXT1").value(0).isEmpty());
                EXPECT_EQ(m.Column("TXT2").value(0).isEmpty(), !saldo);
                EXPECT_EQ(m.Column("TXT3").value(0).isEmpty(), !alternativa);
                // The designed places are asserted only for the small case.
                if (QLatin1String(c.nombre) == QLatin1String("small")) {
                    // As designed.
                    EXPECT_EQ(informe.Diseno.Control("TXT1").Left, 6120);
                    EXPECT_EQ(informe.Diseno.Control("TXT3").Left, 8220);
                    EXPECT_EQ(informe.Diseno.Control("Texto2").Width, 3345);
                    EXPECT_EQ(informe.Diseno.Sections("Detalle").Height, 855);
                }
            }
    }
}

// The accounts print gets its balances already formatted, so each case passes the strings to be
// printed as they stand.
TEST(CifrasEnterasTest, TheAccountsPrintShowsEveryBalanceWhole) {
    const QStringList cabeceras = {"Tipo", "Nombre", "Número", "Notas", "Saldo (€)", "Saldo (PTA)"};
    struct Caso {
        const char* nombre;
        QStringList saldo, saldoAlt;
    } casos[] = {
        {"small", {"-12,50 €"}, {"-2.080 PTA"}},
        {"the largest amount", {"-999.999.999.999,99 €"}, {"-166.385.999.999.998 PTA"}},
        {"the money type's limits", {"-922.337.203.685.477,58 €"}, {"-922.337.203.685.477 PTA"}},
    };
    for (const Caso& c : casos)
        for (bool alternativa : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (alternativa ? ", alternative" : ""));
            // The second row's notes are one blank, which the overlap check skips.
            const QVector<QStringList> filas = {{"Cuenta Corriente", "BANCO", "1234-5678-06-1234567890", "nota", c.saldo[0], c.saldoAlt[0]},
                                                {"Efectivo", "CAJA", "", " ", "0,00 €", "0 PTA"}};
            const auto informe = InformesMaestros::Cuentas(cabeceras, filas, alternativa, "Currency", "#,##0 \\P\\T\\A", "ANA");
            const ReportModel m = informe.Componer(kImpreso);
            sinSolapes(m);
            EXPECT_EQ(m.Column("TxtSaldo1").value(0), c.saldo[0]);
            if (alternativa) {
                EXPECT_EQ(m.Column("TxtSaldo2").value(0), c.saldoAlt[0]);
            }
            EXPECT_EQ(m.Column("TxtTipo").value(0), "Cuenta Corriente");
            if (QLatin1String(c.nombre) == QLatin1String("small")) {
                EXPECT_EQ(informe.Diseno.Control("TxtSaldo1").Left, 7200);
                EXPECT_EQ(informe.Diseno.Sections("Detalle").Height, 765);
            }
        }
}

namespace {

// A band's text of a control, every line of it.
QStringList lineas(const ReportModel& m, SectionKind kind, const char* control) {
    // The first control of that name in any band of that kind gives its lines; no such control
    // gives an empty list, so a size of 0 means it was not printed.
    for (const PlacedBand* b : m.Bands(kind))
        for (const PlacedText& t : b->Texts)
            if (t.Control == QLatin1String(control)) return t.Lines;
    return {};
}

// Builds n equal rows on one day, with amount and balance both set to the amount.
QVector<InformeGrid::Fila> filasIguales(int n, const QString& concepto, Currency importe, const QString& cuenta) {
    return QVector<InformeGrid::Fila>(n, InformeGrid::Fila{QDate(2024, 3, 1), concepto, "x", importe, importe, cuenta, ""});
}

}  // namespace

// The prints grouped by concept, account and date show each sum and total whole on one line, the
// alternative currency's included, none over another nor over "TOTAL:"; small sums keep their
// designed places.
TEST(CifrasEnterasTest, TheGroupedPrintsShowEveryFigureWholeOnOneLine) {
    TestDatabase t;
    const Currency mayor = M("999999999999.99");
    struct Caso {
        const char* nombre;
        QVector<InformeGrid::Fila> filas;
        const char* total;
    } casos[] = {
        {"small", {{QDate(2024, 3, 1), "LUZ", "recibo", M("-40"), M("-40"), "BANCO", ""}}, "-40,00 €"},
        {"twelve digits",
         {{QDate(2024, 3, 1), "LUZ", "recibo", -mayor, -mayor, "BANCO", ""},
          {QDate(2024, 3, 2), "VENTA", "venta", M("1094.12"), M("0"), "CAJA", ""},
          {QDate(2024, 3, 2), "LUZ", "recibo", -mayor, -mayor, "CAJA", ""}},
         "-1.999.999.998.905,86 €"},
    };
    for (const Caso& c : casos) {
        const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), c.filas);
        for (InformeGrid::Tipo tipo : {InformeGrid::PorConceptos, InformeGrid::PorCuentas, InformeGrid::PorFechas})
            for (bool alternativa : {false, true}) {
                // The print type is shown by its number in the trace.
                SCOPED_TRACE(std::string(c.nombre) + ", type " + std::to_string(tipo) + (alternativa ? ", alternative" : ""));
                const Informe informe = InformeGrid::Preparar(
                    Conexion(), tipo, {"Importe (€)", "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", false, alternativa}, kMonedas, total,
                    "Listado de Apuntes", "ANA");
                const ReportModel m = informe.Componer(kImpreso);
                sinSolapes(m);
                // A figure wrapped onto a second line would fail here.
                for (const PlacedBand* b : m.Bands(SectionKind::Detail))
                    for (const PlacedText& x : b->Texts) EXPECT_LE(x.Lines.size(), 1) << x.Control.toStdString();
                EXPECT_EQ(lineas(m, SectionKind::ReportFooter, "TotImporteTMP"), QStringList{QString::fromUtf8(c.total)});
                EXPECT_EQ(lineas(m, SectionKind::ReportFooter, "TotImpAltTMP").size(), alternativa ? 1 : 0);
                if (QLatin1String(c.nombre) == QLatin1String("small")) {
                    EXPECT_EQ(informe.Diseno.Control("TXT1").Left, 6030);
                    EXPECT_EQ(informe.Diseno.Control("txtNumeroCUE").Width, 4245);
                    EXPECT_EQ(informe.Diseno.Control("Etiqueta6").Left, 3630);
                }
            }
    }
}

// Sums beyond the money type, of a group or of the whole print, print as what they are; the
// alternative currency's sums are conversions, never held at the money type's limit.
TEST(CifrasEnterasTest, GroupedSumsBeyondTheMoneyTypeAreTold) {
    TestDatabase t;
    const Currency mayor = M("999999999999.99");
    QVector<InformeGrid::Fila> filas = filasIguales(923, "VENTA", mayor, "BANCO");
    filas += filasIguales(2, "LUZ", M("-1.5"), "CAJA");
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), filas);
    // A total past the limit has no value at all, rather than one held at the limit.
    EXPECT_FALSE(total.Valor().has_value());
    const ReportModel m = InformeGrid::Preparar(Conexion(), InformeGrid::PorConceptos,
                                                {"Importe (€)", "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", false, true}, kMonedas, total,
                                                "Listado de Apuntes", "ANA")
                              .Componer(kImpreso);
    sinSolapes(m);
    const QString mas = QString::fromUtf8("más de 922.337.203.685.477,58 €");
    EXPECT_EQ(m.Column("txtNumeroCUE"), QStringList({"LUZ", "VENTA"}));
    // The groups come in name order; LUZ sums 2 × −1,5 = −3,00 €, while VENTA's sum is past the
    // limit.
    EXPECT_EQ(m.Column("TXT1"), QStringList({QString::fromUtf8("-3,00 €"), mas}));
    // 923 × 999.999.999.999,99 × 166,386 = 153.574.277.999.998.465 PTA, within a double's precision.
    const QStringList alternativa = m.Column("TXT3");
    ASSERT_EQ(alternativa.size(), 2);
    EXPECT_EQ(alternativa[0], "-499 PTA");
    // Only the leading digits and the length (23 characters of figures and dots plus " PTA") are
    // checked, so the last digits of the double conversion are not pinned.
    EXPECT_TRUE(alternativa[1].startsWith("153.574.277.99") && alternativa[1].endsWith(" PTA") && alternativa[1].size() == 27)
        << alternativa[1].toStdString();
    EXPECT_EQ(lineas(m, SectionKind::ReportFooter, "TotImporteTMP"), QStringList{mas});
    // Below the limit on the other side.
    const SumaInforme negativo = InformeGrid::LlenarTmpPrint(Conexion(), filasIguales(923, "LUZ", -mayor, "CAJA"));
    const ReportModel n = InformeGrid::Preparar(Conexion(), InformeGrid::PorCuentas,
                                                {"Importe (€)", "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", false, false}, kMonedas,
                                                negativo, "Listado de Apuntes", "ANA")
                              .Componer(kImpreso);
    const QString menos = QString::fromUtf8("menos de -922.337.203.685.477,58 €");
    EXPECT_EQ(n.Column("TXT1"), QStringList{menos});
    EXPECT_EQ(lineas(n, SectionKind::ReportFooter, "TotImporteTMP"), QStringList{menos});
}

// The listings of the "Informes" menu print their total clear of "Total:" however large, and a
// total beyond the money type as what it is.
TEST(CifrasEnterasTest, ListingTotalsStayClearOfTheirLabel) {
    TestDatabase t;
    t.addConcept("VENTA", "INGRESO");
    t.addAccount("CAJA");
    // Each batch in one transaction: the rows, not a commit of each, are what the listings need.
    const auto anotar = [](int n, Currency importe) {
        DbTransaction tx(Conexion());
        for (const char* tabla : {"APUNTES", "APUPER"}) {
            // The column names end in APU for APUNTES and APP for APUPER.
            const QString s = QLatin1String(tabla) == QLatin1String("APUNTES") ? "APU" : "APP";
            for (int i = 0; i < n; ++i)
                Conexion().Execute(QString("INSERT INTO %1 (Fecha%2, Concepto%2, Descripcion%2, Importe%2, Ejercicio%2, Cuenta%2) "
                                           "VALUES ('2024-03-01', 'VENTA', 'venta', ?, 2024, 'CAJA')")
                                       .arg(tabla, s),
                                   {QVariant::fromValue(importe)});
        }
        // Without the commit the rows would not be kept for the listings.
        tx.Commit();
    };
    const Currency mayor = M("999999999999.99");
    struct Caso {
        const char* nombre;
        int filas;
        const char* total;
    } casos[] = {
        {"a million", 1, "1.000.000,00 €"},
        {"past a million millions", 1, "1.000.000.999.999,99 €"},
        {"beyond the money type", 922, "más de 922.337.203.685.477,58 €"},
    };
    // The first batch is one row of a million; every later batch uses the twelve-digit amount.
    Currency importe = M("1000000");
    for (const Caso& c : casos) {
        anotar(c.filas, importe);
        importe = mayor;
        // Both menus are checked against the same rows and the same expected total.
        for (const char* menu : {"mnuOrdenadoPorFechas", "MnuApuPerFechas"}) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + menu);
            const Listados::Definicion* d = Listados::Buscar(QLatin1String(menu));
            // Buscar gives null for an unknown menu, so the test stops before dereferencing it.
            ASSERT_NE(d, nullptr);
            const ReportModel m =
                Listados::Preparar(Conexion(), *d, 2024, QDate(2024, 1, 1), QDate(2024, 12, 31), "ANA", "Currency").Componer(kImpreso);
            EXPECT_EQ(lineas(m, SectionKind::ReportFooter, "SumaImpAPU"), QStringList{QString::fromUtf8(c.total)});
            EXPECT_EQ(lineas(m, SectionKind::ReportFooter, "Etiqueta6"), QStringList{"Total:"});
            // Each report footer band is copied alone onto a one-page model, so the overlap and
            // margin checks cover only the footer's total and its "Total:" label.
            for (const PlacedBand* b : m.Bands(SectionKind::ReportFooter)) {
                PlacedBand pie = *b;
                ReportModel solo;
                solo.Paper = m.Paper;
                solo.Pages.push_back(ReportPage{});
                solo.Pages.back().Bands.push_back(pie);
                sinSolapes(solo);
            }
        }
    }
}
