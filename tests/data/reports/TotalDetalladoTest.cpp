// The detailed journal print writes its totals beside "TOTAL:", never over it nor over each
// other, whatever their size.

#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/reports/InformeGrid.h"
#include "data/reports/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

// Where the printed text lies across the page, in twips: a right-aligned text that is wider than
// its box runs out to the left.
struct Tramo {
    double desde, hasta;
    int top, bottom;
};

Tramo tramo(const PlacedText& t) {
    double ancho = 0;
    for (const QString& l : t.Lines) ancho = std::max(ancho, TextMetrics::Width(l, t.Font));
    const double desde = t.Alignment == TextAlign::Right ? t.Left + t.Width - ancho : t.Left;
    return {desde, desde + ancho, t.Top, t.Top + t.Height};
}

bool solapan(const Tramo& a, const Tramo& b) { return a.desde < b.hasta && b.desde < a.hasta && a.top < b.bottom && b.top < a.bottom; }

}  // namespace

TEST(TotalDetalladoTest, TotalsNeverOverlapTheirLabelOrEachOther) {
    TestDatabase t;
    const QVector<InformeGrid::Fila> filas = {
        {QDate(2024, 3, 1), "VENTA", "venta", M("999999999999.99"), M("999999999999.99"), "BANCO", ""},
        {QDate(2024, 3, 2), "LUZ", "recibo", M("-1999999999999.98"), M("-999999999999.99"), "BANCO", ""},
    };
    const SumaInforme total = InformeGrid::LlenarTmpPrint(Conexion(), filas);
    const InformeGrid::Monedas monedas{"Currency", "#,##0 \\P\\T\\A", "Currency", "#,##0 \\P\\T\\A", 166.386};
    const ReportModel m =
        InformeGrid::Preparar(Conexion(), InformeGrid::Detallado, {"Importe (€)", "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", true, true},
                              monedas, total, "Listado de Apuntes", "ANA")
            .Componer(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
    const PlacedBand& pie = *m.Bands(SectionKind::ReportFooter).at(0);
    EXPECT_EQ(pie.Text("TotImporteTMP"), QString::fromUtf8("-999.999.999.999,99 €"));
    EXPECT_EQ(pie.Text("TotImpAltTMP"), "-166.385.999.999.998 PTA");
    QHash<QString, Tramo> sitio;
    for (const PlacedText& x : pie.Texts) sitio.insert(x.Control, tramo(x));
    ASSERT_TRUE(sitio.contains("Etiqueta6"));
    EXPECT_FALSE(solapan(sitio["Etiqueta6"], sitio["TotImporteTMP"]));
    EXPECT_FALSE(solapan(sitio["Etiqueta6"], sitio["TotImpAltTMP"]));
    EXPECT_FALSE(solapan(sitio["TotImporteTMP"], sitio["TotImpAltTMP"]));
    // Everything inside the page and the band.
    for (const Tramo& s : sitio) {
        EXPECT_GE(s.desde, 0);
        EXPECT_LE(s.hasta, m.Paper.Width);
        EXPECT_LE(s.bottom, pie.Top + pie.Height);
    }
}
