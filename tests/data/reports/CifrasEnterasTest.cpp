// The detailed print of a browse grid and the accounts print show every figure whole: none is
// printed over another figure or heading, whatever its size, with or without the balances and the
// alternative currency, and small figures keep their designed places.

#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/reports/InformeGrid.h"
#include "data/reports/InformesMaestros.h"
#include "data/reports/TextMetrics.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Where a printed text lies on the page, in twips: a right-aligned text wider than its box runs
// out to the left of it.
struct Tramo {
    QString control;
    double desde, hasta;
    int top, bottom;
};

Tramo tramo(const PlacedText& t) {
    double ancho = 0;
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
                if (t.Lines.isEmpty() || t.Lines.join(QString()).trimmed().isEmpty()) continue;
                tramos << tramo(t);
                const Tramo& s = tramos.back();
                EXPECT_GE(s.desde, t.Left - 1e-6) << t.Control.toStdString() << ": " << t.Lines.join(' ').toStdString();
                EXPECT_GE(s.desde, 700 - 1e-6) << t.Control.toStdString();
                EXPECT_LE(s.hasta, m.Paper.Width - 700 + 1e-6) << t.Control.toStdString();
            }
            for (int i = 0; i < tramos.size(); ++i)
                for (int j = i + 1; j < tramos.size(); ++j) {
                    const Tramo &a = tramos[i], &c = tramos[j];
                    EXPECT_FALSE(a.desde < c.hasta && c.desde < a.hasta && a.top < c.bottom && c.top < a.bottom)
                        << b.Section.toStdString() << ": " << a.control.toStdString() << " / " << c.control.toStdString();
                }
        }
}

const QDateTime kImpreso(QDate(2024, 6, 15), QTime(10, 30));
const InformeGrid::Monedas kMonedas{"Currency", "#,##0 \\P\\T\\A", "Currency", "#,##0 \\P\\T\\A", 166.386};

}  // namespace

TEST(CifrasEnterasTest, TheDetailedPrintShowsEveryFigureWhole) {
    TestDatabase t;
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
        const Currency total = InformeGrid::LlenarTmpPrint(Conexion(), c.filas);
        for (bool saldo : {false, true})
            for (bool alternativa : {false, true}) {
                SCOPED_TRACE(std::string(c.nombre) + (saldo ? ", balance" : "") + (alternativa ? ", alternative" : ""));
                const Informe informe = InformeGrid::Preparar(
                    Conexion(), InformeGrid::Detallado, {"Importe (€)", "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", saldo, alternativa},
                    kMonedas, total, "Listado de Apuntes", "ANA");
                const ReportModel m = informe.Componer(kImpreso);
                sinSolapes(m);
                EXPECT_FALSE(m.Column("TXT1").value(0).isEmpty());
                EXPECT_EQ(m.Column("TXT2").value(0).isEmpty(), !saldo);
                EXPECT_EQ(m.Column("TXT3").value(0).isEmpty(), !alternativa);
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
