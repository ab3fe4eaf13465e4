// Printing a browse grid: the chooser, the rows taken from the grid, the report shown.

#include "ModalDriver.h"
#include "ScriptedVisor.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "widgets/FlexGrid.h"
#include "widgets/FrmSelTipoInforme.h"
#include "widgets/Module1Imprimir.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// One grid row's texts, each an amount in decimal notation such as "-12.5" that `fill` turns into
// a `Currency` through `M`.
struct Movimiento {
    const char* fecha;
    const char* concepto;
    const char* descripcion;
    const char* importe;
    const char* cuenta;
    const char* notas;
};

// A grid laid out as the entries browsers lay theirs out: amounts and balances kept as keys and
// shown through a formatter, here one that rounds to whole euros, so that a print read from the
// shown text would lose the cents.
void fill(FlexGrid& g, const QList<Movimiento>& rows, bool saldo, bool alternativa) {
    // Twelve columns and a heading row, so grid row r holds movement r-1. Amounts land in columns
    // 5 and 7, balances in 6 and 8, notes in 10 and the account in 11; columns 0, 1 and 9 stay
    // blank. A zero width hides a column, so `saldo` and `alternativa` decide which amount columns
    // can be seen.
    g.SetCols(12);
    g.SetRows(int(rows.size()) + 1);
    const char* caps[] = {"",          "código",        "Fecha",       "Concepto",  "Descripción", "Importe (€)",
                          "Saldo (€)", "Importe (PTA)", "Saldo (PTA)", "EJERCICIO", "notas",       "cuenta"};
    const int widths[] = {120, 0, 1170, 1245, 2385, 1230, saldo ? 1300 : 0, alternativa ? 1300 : 0, saldo && alternativa ? 1300 : 0,
                          0,   0, 0};
    for (int c = 0; c < 12; ++c) {
        g.SetTextMatrix(0, c, QString::fromUtf8(caps[c]));
        g.SetColWidth(c, widths[c]);
    }
    // The key is divided by 10000 to give whole euros. For example, -40.4 is stored as -404000 and
    // shows as "-40 €", so only the key still holds the cents.
    auto redondo = [](qint64 key) { return QString::number(qRound64(key / 10000.0)) + " €"; };
    for (int c : {5, 6, 7, 8}) g.SetColFormatter(c, redondo);
    // Running sum of the amounts: -12.5, then -52.9, then 1447.1. The last of these is the
    // 1.447,10 € total the reports expect.
    Currency balance;
    for (int i = 0; i < rows.size(); ++i) {
        const Movimiento& m = rows[i];
        const int r = i + 1;
        const Currency amount = M(m.importe);
        balance += amount;
        g.SetTextMatrix(r, 2, m.fecha);
        g.SetTextMatrix(r, 3, m.concepto);
        g.SetTextMatrix(r, 4, m.descripcion);
        for (int c : {5, 7}) g.SetSortKey(r, c, amount.raw());
        for (int c : {6, 8}) g.SetSortKey(r, c, balance.raw());
        // The trailing space shows that the notes are trimmed when read; row 0 is expected back as
        // "desayuno".
        g.SetTextMatrix(r, 10, QString(m.notas) + " ");
        g.SetTextMatrix(r, 11, m.cuenta);
    }
}

// The first and third rows share a date, and the second and third share an account. This lets
// grouping by date or by account merge rows.
const QList<Movimiento> kMovimientos = {
    {"15/01/2024", "COMIDA", "pan", "-12.5", "CAJA", "desayuno"},
    {"02/02/2024", "LUZ", "recibo", "-40.4", "BANCO", ""},
    {"15/01/2024", "NOMINA", "enero", "1500", "BANCO", ""},
};

// Answers the chooser: clicks the options in turn, then "Aceptar".
void choose(ModalDriver& driver, QList<int> clicks) {
    // The callback runs once the chooser is up. It clicks every option index in `clicks` in order,
    // and Aceptar then closes the dialog.
    driver.then<FrmSelTipoInforme>([clicks](FrmSelTipoInforme* d) {
        for (int i : clicks) QTest::mouseClick(d->Opt[i], Qt::LeftButton);
        QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    });
}

}  // namespace

TEST(FrmSelTipoInformeTest, TypeIsTheOptionClickedLast) {
    TestEnvironment env;
    // `tipo` is the index expected from `TipoSel`: the last option clicked, or 0 when nothing is
    // clicked. Clicking the selected option again leaves it selected.
    struct Case {
        const char* name;
        QList<int> clicks;
        int tipo;
    } cases[] = {
        {"untouched", {}, 0},
        {"dates then accounts", {3, 2}, 2},
        {"the selected one again", {1, 1}, 1},
        {"back to the first", {3, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        choose(driver, c.clicks);
        FrmSelTipoInforme d;
        EXPECT_EQ(d.windowTitle(), "Seleccione el tipo de Informe");
        EXPECT_TRUE(d.Opt[0]->isChecked());
        d.exec();
        EXPECT_EQ(d.TipoSel(), c.tipo);
        EXPECT_TRUE(d.Opt[c.tipo]->isChecked());
    }
}

TEST(FrmSelTipoInformeTest, NeitherEscapeNorCloseEndTheDialog) {
    TestEnvironment env;
    ModalDriver driver;
    bool stillOpen = false;
    // Escape and `close()` are sent first and visibility is read at once. Only then do option 3
    // and Aceptar end the dialog, so `TipoSel` must give 3.
    driver.then<FrmSelTipoInforme>([&](FrmSelTipoInforme* d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d, &esc);
        d->close();
        stillOpen = d->isVisible();
        QTest::mouseClick(d->Opt[3], Qt::LeftButton);
        QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    });
    FrmSelTipoInforme d;
    d.exec();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(d.TipoSel(), 3);
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

TEST(ImprimirGridTest, EachTypeReportsTheGridsStoredAmounts) {
    TestDatabase t;
    // The user name is set for the header's "Usuario:" line. The currency format is set in both
    // the session and `Module1`, so amounts print with cents and the euro sign.
    t.session.setUsuarioActual("ANA").setFormatoMonedaPrincipal("Currency");
    Module1::FormatoDatosPrincipal().SetFormat("Currency");
    struct Case {
        QList<int> clicks;
        const char* first;  // control with the row's key
        QStringList keys;
        QStringList amounts;
    } cases[] = {
        {{}, "Texto1", {"15/01/2024", "02/02/2024", "15/01/2024"}, {"-12,50 €", "-40,40 €", "1.500,00 €"}},
        {{1}, "txtNumeroCUE", {"COMIDA", "LUZ", "NOMINA"}, {"-12,50 €", "-40,40 €", "1.500,00 €"}},
        {{2}, "txtNumeroCUE", {"BANCO", "CAJA"}, {"1.459,60 €", "-12,50 €"}},
        {{3}, "txtNumeroCUE", {"15/01/2024", "02/02/2024"}, {"1.487,50 €", "-40,40 €"}},
    };
    FlexGrid grid;
    grid.setObjectName("grdDataGrid");
    fill(grid, kMovimientos, false, false);
    for (const Case& c : cases) {
        // Each case is traced by its last click, which is also the chosen type.
        SCOPED_TRACE(c.clicks.isEmpty() ? 0 : c.clicks.last());
        ScriptedVisor visor;
        ModalDriver driver;
        choose(driver, c.clicks);
        Module1::ImprimirGrid(&grid, "Listado de Apuntes");
        ASSERT_EQ(visor.shown.size(), 1);
        const ReportModel& m = visor.shown[0];
        EXPECT_EQ(m.Column(c.first), c.keys);
        EXPECT_EQ(m.Column("TXT1"), c.amounts);
        EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), "1.447,10 €");
        EXPECT_EQ(m.Bands(SectionKind::ReportHeader).at(0)->Text("lblTitulo"), "Listado de Apuntes");
        EXPECT_EQ(m.Bands(SectionKind::ReportHeader).at(0)->Text("LBLUSUARIO"), "Usuario: ANA");
        // The buffer holds all three grid rows whatever the grouping, even when the report shows
        // only two lines.
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM TMPPRINT").toInt(), 3);
    }
}

TEST(ImprimirGridTest, RowsReachTheBufferWithDatesAmountsAndNotes) {
    TestDatabase t;
    FlexGrid grid;
    // With `saldo` and `alternativa` set, every amount and balance column is visible, and the
    // values are still read from the keys.
    fill(grid, kMovimientos, true, true);
    const QVector<InformeGrid::Fila> filas = Module1::FilasDeGrid(&grid);
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0].fecha, QDate(2024, 1, 15));
    EXPECT_EQ(filas[0].importe, M("-12.5"));
    // The third row's balance is the running sum -12.5 - 40.4 + 1500.
    EXPECT_EQ(filas[2].saldo, M("1447.1"));
    EXPECT_EQ(filas[0].notas, "desayuno");
    EXPECT_EQ(filas[1].cuenta, "BANCO");
    // A grid without keys is read from its texts.
    FlexGrid plain;
    plain.SetCols(12);
    plain.SetRows(2);
    // This row has only a date and an amount as text, with no keys at all. The amount is parsed
    // from the Spanish format "-1.234,56 €".
    plain.SetTextMatrix(1, 2, "01/03/2024");
    plain.SetTextMatrix(1, 5, "-1.234,56 €");
    const auto leidas = Module1::FilasDeGrid(&plain);
    ASSERT_EQ(leidas.size(), 1);
    EXPECT_EQ(leidas[0].importe, M("-1234.56"));
    // Column 6 has neither a key nor a text, so no balance is read.
    EXPECT_FALSE(leidas[0].saldo.has_value());
}

TEST(ImprimirGridTest, AnEmptyBrowserPrintsAnEmptyReport) {
    TestDatabase t;
    t.session.setFormatoMonedaPrincipal("Currency");
    FlexGrid grid;
    fill(grid, {}, false, false);
    grid.SetRows(2);  // the blank row of an empty browser
    // The only data row is blank apart from a single space in the notes column. The report must
    // treat it as empty: no detail band, a zero total and nothing in the buffer.
    grid.SetTextMatrix(1, 10, " ");
    ScriptedVisor visor;
    ModalDriver driver;
    choose(driver, {});
    Module1::ImprimirGrid(&grid, "Listado de Apuntes");
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_TRUE(visor.shown[0].Bands(SectionKind::Detail).isEmpty());
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), "0,00 €");
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM TMPPRINT").toInt(), 0);
}

// The chooser asks at once, before the grid's rows are copied: while it shows, the buffer still
// holds what the last print left there, and the rows reach it once the type is chosen.
TEST(ImprimirGridTest, TheChooserAsksBeforeTheGridIsCopied) {
    TestDatabase t;
    // Leftover row from an earlier print, which must still be there while the chooser is showing.
    Conexion().Execute("INSERT INTO TMPPRINT (FechaTMP, ConceptoTMP, ImporteTMP) VALUES ('2023-12-31', 'ANTERIOR', 1)");
    FlexGrid grid;
    fill(grid, kMovimientos, false, false);
    ScriptedVisor visor;
    ModalDriver driver;
    int enElBuffer = -1;
    driver.then<FrmSelTipoInforme>([&enElBuffer](FrmSelTipoInforme* d) {
        enElBuffer = Conexion().Scalar("SELECT count(*) FROM TMPPRINT WHERE ConceptoTMP = 'ANTERIOR'").toInt();
        QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    });
    Module1::ImprimirGrid(&grid, "Listado de Apuntes");
    EXPECT_EQ(enElBuffer, 1);
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM TMPPRINT").toInt(), 3);
    // After the print, the leftover row is gone and only the grid's three rows remain.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM TMPPRINT WHERE ConceptoTMP = 'ANTERIOR'").toInt(), 0);
}
