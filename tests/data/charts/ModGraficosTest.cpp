// Charts of a browse grid, worked out from the texts the grid shows: the four kinds, the budget
// chart, and the grids that cannot be charted. Also the concept totals of the concept chart.

#include "TestDatabase.h"
#include "data/charts/ModGraficos.h"
#include "data/db/DbConnection.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <limits>

namespace {

// TablaTMP in the connection's temporary storage.
bool tablaDeTrabajo() {
    return Conexion().Scalar("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = 'TablaTMP'").toInt() > 0;
}

QByteArray huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return "<no file>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A grid with the journal's columns: date in 2, concept in 3, amount in 5, account in 11.
struct Apunte {
    const char* fecha;
    const char* concepto;
    const char* importe;
    const char* cuenta;
};

struct Rejilla {
    QVector<QStringList> filas;                       // row 0 is the header
    QMap<std::pair<int, int>, SumaInforme> importes;  // the exact amounts the grid keeps, by row and column
    ModGraficos::Celdas celdas() const {
        ModGraficos::Celdas c{int(filas.size()), int(filas.value(0).size()), [this](int f, int col) { return filas[f].value(col); }, {}};
        if (!importes.isEmpty())
            c.Importe = [this](int f, int col) {
                const auto i = importes.constFind({f, col});
                return i == importes.constEnd() ? std::nullopt : std::optional(*i);
            };
        return c;
    }
};

Rejilla rejilla(std::initializer_list<Apunte> apuntes) {
    Rejilla r;
    r.filas.append(QStringList(12, QStringLiteral("cabecera")));
    for (const Apunte& a : apuntes) {
        QStringList fila(12);
        fila[2] = QString::fromUtf8(a.fecha);
        fila[3] = QString::fromUtf8(a.concepto);
        fila[5] = QString::fromUtf8(a.importe);
        fila[11] = QString::fromUtf8(a.cuenta);
        r.filas.append(fila);
    }
    return r;
}

// The chart as "label: INGRESO/GASTO" lines.
QStringList filasDe(const DatosGrafico& g) {
    QStringList out;
    for (int k = 1; k <= g.RowCount(); ++k) out << g.RowLabel(k) + ": " + g.Data(k, 1) + "/" + g.Data(k, 2);
    return out;
}

}  // namespace

TEST(ModGraficosTest, KindsGroupTheRowsTheGridShows) {
    const Rejilla hogar = rejilla({
        {"05/03/2024", "COMIDA", "10,00 €", "CAJA"},
        {"02/03/2024", "comida", "-4,00 €", "BANCO"},
        {"05/03/2024", "COMIDA", "-6,00 €", "CAJA"},
        {"31/01/2024", "NOMINA", "1.500,50 €", "BANCO"},
        {"01/02/2023", "LUZ", "0,00 €", "CAJA"},  // last row, earliest date; 0 counts as income
    });
    struct Caso {
        int indice;
        QStringList esperado;
    } casos[] = {
        {0, {"01/02/2023: 0/0", "31/01/2024: 1500,5/0", "02/03/2024: 0/4", "05/03/2024: 10/6"}},
        {1, {"feb-2023: 0/0", "ene-2024: 1500,5/0", "mar-2024: 10/10"}},
        // Text labels compare by character codes, so letter case keeps rows apart.
        {2, {"COMIDA: 10/6", "LUZ: 0/0", "NOMINA: 1500,5/0", "comida: 0/4"}},
        {3, {"BANCO: 1500,5/4", "CAJA: 10/6"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(ModGraficos::ClaseGrafico(c.indice).titulo);
        DatosGrafico g;
        EXPECT_EQ(ModGraficos::LlenarClase(g, hogar.celdas(), c.indice), QString());
        EXPECT_EQ(g.ColumnLabel(1), "INGRESO");
        EXPECT_EQ(g.ColumnLabel(2), "GASTO");
        EXPECT_EQ(filasDe(g), c.esperado);
    }
}

TEST(ModGraficosTest, MonthsOfDifferentYearsStayApartAndSumExactly) {
    const Rejilla r = rejilla({
        {"15/03/2023", "A", "-0,10 €", "C"},
        {"15/03/2024", "A", "-0,10 €", "C"},
        {"16/03/2024", "A", "-0,20 €", "C"},
        {"17/03/2024", "A", "0,30 €", "C"},
    });
    DatosGrafico g;
    EXPECT_EQ(ModGraficos::LlenarClase(g, r.celdas(), 1), QString());
    EXPECT_EQ(filasDe(g), QStringList({"mar-2023: 0/0,1", "mar-2024: 0,3/0,3"}));
}

TEST(ModGraficosTest, EmptyLabelsAreARowOfTheirOwn) {
    // Entries without account: their empty label sorts first and they share one row.
    const Rejilla r =
        rejilla({{"01/01/2024", "A", "5,00 €", "CAJA"}, {"02/01/2024", "A", "-3,00 €", ""}, {"03/01/2024", "A", "-1,00 €", ""}});
    DatosGrafico g;
    EXPECT_EQ(ModGraficos::LlenarClase(g, r.celdas(), 3), QString());
    EXPECT_EQ(filasDe(g), QStringList({": 0/4", "CAJA: 5/0"}));
}

TEST(ModGraficosTest, GridsThatCannotBeChartedGiveAMessageAndNoChart) {
    struct Caso {
        const char* nombre;
        Rejilla grid;
        int indice;
        QString mensaje;
    } casos[] = {
        {"solo la cabecera", rejilla({}), 0, "No hay datos."},
        {"una fila en blanco", rejilla({{"", "", "", ""}}), 1, "No hay datos."},
        {"fecha ilegible", rejilla({{"ayer", "A", "1,00 €", "C"}}), 0,
         QString::fromUtf8("La fecha de la fila 1 (\"ayer\") no es una fecha válida; no se puede mostrar el gráfico.")},
        {"importe ilegible", rejilla({{"01/01/2024", "A", "1,00 €", "C"}, {"01/01/2024", "A", "mucho", "C"}}), 2,
         QString::fromUtf8("El importe de la fila 2 (\"mucho\") no es un número; no se puede mostrar el gráfico.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DatosGrafico g;
        EXPECT_EQ(ModGraficos::LlenarClase(g, c.grid.celdas(), c.indice), c.mensaje);
        EXPECT_EQ(g.RowCount(), 0);
    }
}

TEST(ModGraficosTest, OneRowIsCharted) {
    DatosGrafico g;
    EXPECT_EQ(ModGraficos::LlenarClase(g, rejilla({{"01/01/2024", "A", "-2,50 €", "C"}}).celdas(), 0), QString());
    EXPECT_EQ(filasDe(g), QStringList({"01/01/2024: 0/2,5"}));
}

// One account's income and expense each pass the money type: the chart adds them exactly, from the
// amounts the grid keeps where it keeps them, and tells a figure past the type as "más de ...".
TEST(ModGraficosTest, SumsBeyondTheMoneyTypeAreChartedExactly) {
    const qint64 maximo = std::numeric_limits<qint64>::max(), minimo = std::numeric_limits<qint64>::min();
    Rejilla r = rejilla({
        {"02/01/2024", "NOMINA", "922.337.203.685.477,58 €", "BANCO"},
        {"03/01/2024", "NOMINA", "922.337.203.685.477,58 €", "BANCO"},
        {"04/01/2024", "LUZ", "-922.337.203.685.477,58 €", "BANCO"},
        {"05/01/2024", "LUZ", "-922.337.203.685.477,58 €", "BANCO"},
        {"06/01/2024", "NOMINA", "10,00 €", "BANCO"},
    });
    const qint64 exactos[] = {maximo, maximo, minimo, minimo, 100000};
    struct Caso {
        const char* nombre;
        bool conImportes;
        int indice;
        QString esperado;
    } casos[] = {
        // Only the texts, each rounded as shown.
        {"cuentas, textos", false, 3, "BANCO: 1844674407370965,16/1844674407370955,16"},
        {"meses, textos", false, 1, "ene-2024: 1844674407370965,16/1844674407370955,16"},
        {"cuentas, importes", true, 3, "BANCO: 1844674407370965,1614/1844674407370955,1616"},
        {"meses, importes", true, 1, "ene-2024: 1844674407370965,1614/1844674407370955,1616"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        r.importes.clear();
        if (c.conImportes)
            for (int i = 0; i < 5; ++i) r.importes.insert({i + 1, ModGraficos::ColImporte}, SumaInforme(Currency::fromRaw(exactos[i])));
        DatosGrafico g;
        EXPECT_EQ(ModGraficos::LlenarClase(g, r.celdas(), c.indice), QString());
        EXPECT_EQ(filasDe(g), QStringList({c.esperado}));
        EXPECT_EQ(g.TextoValor(1, 1), QString::fromUtf8("más de 922337203685477,5807"));
        EXPECT_EQ(g.TextoValor(1, 2), QString::fromUtf8("más de 922337203685477,5807"));
    }

    // A point's value as the chart window tells it: "menos de ..." below the type, the figure
    // itself within it, its lowest value included.
    DatosGrafico g;
    g.SetColumnCount(1);
    g.SetRowCount(1);
    const struct {
        const char* dato;
        const char* dicho;
    } puntos[] = {{"-1844674407370955,1616", "menos de -922337203685477,5807"},
                  {"922337203685477,5807", "922337203685477,5807"},
                  {"-922337203685477,5808", "-922337203685477,5808"},
                  {"10,5", "10,5"},
                  {"", ""}};
    for (const auto& p : puntos) {
        g.SetData(1, 1, QString::fromUtf8(p.dato));
        EXPECT_EQ(g.TextoValor(1, 1), QString::fromUtf8(p.dicho)) << p.dato;
    }

    // The deviation grid's cells say only "más de ...": the chart reads the sums the grid keeps.
    Rejilla d;
    const QString mas = QString::fromUtf8("más de 922.337.203.685.477,58 €");
    d.filas = {{"", "Concepto", "Real", "Presup."}, {"", "COMIDA", mas, QString::fromUtf8("600,00 €")}};
    EXPECT_EQ(
        ModGraficos::LlenarGraficoPpto(g, d.celdas(), 1),
        QString::fromUtf8("El importe de la fila 1 (\"") + mas + QString::fromUtf8("\") no es un número; no se puede mostrar el gráfico."));
    d.importes.insert({1, 2}, SumaInforme::DeDiezMilesimas(__int128(maximo) * 2));
    EXPECT_EQ(ModGraficos::LlenarGraficoPpto(g, d.celdas(), 1), QString());
    EXPECT_EQ(filasDe(g), QStringList({"COMIDA: 1844674407370955,1614/600"}));
}

TEST(ModGraficosTest, BudgetChartIsTheDeviationGridRowByRow) {
    Rejilla r;
    r.filas = {{"", "Concepto", "Real", "Presup."},
               {"", "NOMINA", "2.400,00 €", "2.000,00 €"},
               {"", "COMIDA", "150,00 €", "200,00 €"},
               {"", "AGUA", "0,00 €", ""}};
    DatosGrafico g;
    EXPECT_EQ(ModGraficos::LlenarGraficoPpto(g, {4, 4, [&](int f, int c) { return r.filas[f].value(c); }, {}}, 1), QString());
    EXPECT_EQ(g.ColumnLabel(1), "Real");
    EXPECT_EQ(g.ColumnLabel(2), "Presupuesto");
    EXPECT_EQ(filasDe(g), QStringList({"NOMINA: 2400/2000", "COMIDA: 150/200", "AGUA: 0/0"}));
    // The deviation grid's blank row: nothing to chart.
    Rejilla vacia;
    vacia.filas = {{"", "Concepto", "Real", "Presup."}, {"", "", "", ""}};
    EXPECT_EQ(ModGraficos::LlenarGraficoPpto(g, {2, 4, [&](int f, int c) { return vacia.filas[f].value(c); }, {}}, 1), "No hay datos.");
}

TEST(ModGraficosTest, ConceptTotalsOfATypeInADateRange) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addConcept("COMIDA", "GASTO");
    t.addConcept("LUZ", "GASTO");
    t.addConcept("O'HARA", "GASTO");
    t.addConcept("NOMINA", "INGRESO");
    t.addEntry(QDate(2024, 1, 1), "COMIDA", M("-100"), "CAJA");
    t.addEntry(QDate(2024, 3, 31), "COMIDA", M("-20.5"), "CAJA");
    t.addEntry(QDate(2024, 4, 1), "COMIDA", M("-999"), "CAJA");  // after the range
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-60"), "CAJA");
    t.addEntry(QDate(2024, 2, 1), "O'HARA", M("-7"), "CAJA");
    t.addEntry(QDate(2024, 2, 1), "NOMINA", M("1500"), "CAJA");  // another type
    auto texto = [](const QVector<ModGraficos::TotalConcepto>& tt) {
        QStringList s;
        for (const auto& x : tt) s << x.concepto + "=" + x.suma.Valor().value_or(Currency()).toInvariantString();
        return s;
    };
    const QDate desde(2024, 1, 1), hasta(2024, 3, 31);
    EXPECT_EQ(texto(ModGraficos::TotalesPorConcepto("GASTO", 2024, desde, hasta, {})),
              QStringList({"COMIDA=-120.5", "LUZ=-60", "O'HARA=-7"}));
    // A code with a quote is matched like any other.
    EXPECT_EQ(texto(ModGraficos::TotalesPorConcepto("GASTO", 2024, desde, hasta, {"O'HARA", "comida"})),
              QStringList({"COMIDA=-120.5", "O'HARA=-7"}));
    EXPECT_TRUE(ModGraficos::TotalesPorConcepto("GASTO", 2024, hasta, desde, {}).isEmpty());
    EXPECT_TRUE(tablaDeTrabajo());
    ModGraficos::BorrarTablaTMP();
    ModGraficos::BorrarTablaTMP();
    EXPECT_FALSE(tablaDeTrabajo());
    EXPECT_EQ(ModGraficos::CodigosDeTipo("GASTO"), QStringList({"COMIDA", "LUZ", "O'HARA"}));
}

// A chart only reads: its scratch table never reaches the household file, which stays byte for
// byte as it was. The copy an earlier build left in the file changes no total and goes, once,
// when the chart is closed.
TEST(ModGraficosTest, TheConceptChartWritesNothingIntoTheFile) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addConcept("COMIDA", "GASTO");
    t.addEntry(QDate(2024, 1, 1), "COMIDA", M("-100"), "CAJA");
    const QByteArray antes = huella(t.dbPath());
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_EQ(ModGraficos::TotalesPorConcepto("GASTO", 2024, QDate(2024, 1, 1), QDate(2024, 12, 31), {}).size(), 1);
        EXPECT_FALSE(Conexion().TableExists("TablaTMP"));
    }
    ModGraficos::BorrarTablaTMP();
    EXPECT_EQ(huella(t.dbPath()), antes);

    Conexion().Execute("CREATE TABLE TablaTMP (TipoCON TEXT, ConceptoAPU TEXT, ImporteAPU INT, FechaAPU TEXT, EjercicioAPU INT)");
    Conexion().Execute("INSERT INTO TablaTMP VALUES ('GASTO', 'COMIDA', 1, '2024-01-01', 2024)");
    const auto totales = ModGraficos::TotalesPorConcepto("GASTO", 2024, QDate(2024, 1, 1), QDate(2024, 12, 31), {});
    ASSERT_EQ(totales.size(), 1);
    EXPECT_EQ(totales[0].suma, M("-100"));
    ModGraficos::BorrarTablaTMP();
    EXPECT_FALSE(Conexion().TableExists("TablaTMP"));
    EXPECT_FALSE(tablaDeTrabajo());
}
