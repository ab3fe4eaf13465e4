// The budget deviation window: its rows and colours, the type filter, the keys, find, the chart of
// its rows and closing with its state kept.

#include "ArchivoSoloLectura.h"
#include "BudgetFixture.h"
#include "Captura.h"
#include "ScriptedVisor.h"
#include "budget/FrmPresup2.h"
#include "charts/CtlGrafico.h"
#include "charts/FrmGrafico.h"
#include "charts/FrmGraficoAPU.h"
#include "charts/FrmSelect.h"
#include "data/budget/FilasPresupuesto.h"
#include "data/db/DbConnection.h"
#include "data/reports/TextMetrics.h"
#include "widgets/KeyToolBar.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <limits>

namespace {

class FrmPresup2Test : public BudgetTest {
public:
    // Today is 15 June 2024: the budget counts January to June.
    FrmPresup2Test() {
        addAccount("CAJA");
        addConcept("COMIDA", "GASTO");
        addConcept("NOMINA", "INGRESO");
        addConcept("LUZ", "GASTO");
        addConcept("OCIO", "GASTO");
        std::array<Currency, 12> a;
        a.fill(M("100"));
        FilasPresupuesto::Grabar("COMIDA", 2024, a);  // 600 to date
        FilasPresupuesto::Grabar("NOMINA", 2024, a);  // 600 to date
        FilasPresupuesto::Grabar("LUZ", 2024, a);
        addEntry(QDate(2024, 2, 1), "COMIDA", M("-450"), "CAJA");
        addEntry(QDate(2024, 3, 1), "NOMINA", M("700"), "CAJA");
        addEntry(QDate(2024, 3, 1), "OCIO", M("-50"), "CAJA");
    }

    static QStringList fila(const FlexGrid* g, int r) { return {g->TextMatrix(r, 1), g->TextMatrix(r, 2), g->TextMatrix(r, 3)}; }
};

const QColor kAzul(0, 0, 255), kRojo(255, 0, 0);

}  // namespace

TEST_F(FrmPresup2Test, ShowsEachBudgetedConceptColouredByWhetherItReachedItsBudget) {
    FrmPresup2 w;
    FlexGrid* g = w.grdDataGrid;
    EXPECT_EQ(w.windowTitle(), "Presupuestos");
    EXPECT_EQ(fila(g, 0), QStringList({"Concepto", "Real", "Presup."}));
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(fila(g, 1), QStringList({"COMIDA", QString::fromUtf8("450,00 €"), QString::fromUtf8("600,00 €")}));
    EXPECT_EQ(fila(g, 2), QStringList({"LUZ", QString::fromUtf8("0,00 €"), QString::fromUtf8("600,00 €")}));
    EXPECT_EQ(fila(g, 3), QStringList({"NOMINA", QString::fromUtf8("700,00 €"), QString::fromUtf8("600,00 €")}));
    EXPECT_EQ(w.lblNumElem->text(), "3");
    EXPECT_EQ(w.lblFiltrado->text(), "(Sin Filtrar)");
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(g->CellForeColorAt(r, 1), kAzul) << r;
    EXPECT_EQ(g->CellForeColorAt(1, 2), kAzul);
    EXPECT_EQ(g->CellForeColorAt(1, 3), kAzul);
    EXPECT_EQ(g->CellForeColorAt(3, 2), kRojo);  // income above its budget is red too
    EXPECT_EQ(g->CellForeColorAt(3, 3), kRojo);
    EXPECT_EQ(g->Row(), 1);
}

TEST_F(FrmPresup2Test, APastYearComparesTheWholeYearsBudget) {
    clock.set(QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
    FrmPresup2 w;
    EXPECT_EQ(w.grdDataGrid->TextMatrix(1, 3), QString::fromUtf8("1.200,00 €"));
}

TEST_F(FrmPresup2Test, WithoutBudgetsOneBlankRowShows) {
    Conexion().Execute("DELETE FROM PRESUPUESTO");
    FrmPresup2 w;
    EXPECT_EQ(w.grdDataGrid->Rows(), 2);
    EXPECT_EQ(fila(w.grdDataGrid, 1), QStringList({"", "", ""}));
    EXPECT_EQ(w.lblNumElem->text(), "0");
    // Nothing to chart: the user is told, no chart window opens.
    w.TBMoveBt_ButtonClick("graficos");
    EXPECT_EQ(prompter.messages(), QStringList({"No hay datos."}));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

TEST_F(FrmPresup2Test, TypeFilterKeepsTheConceptsOfTheChosenType) {
    FrmPresup2 w;
    QAction* aplicar = w.tbFltCuentas->Button("AplicarFiltro");
    QAction* anular = w.tbFltCuentas->Button("AnularFiltro");
    QStringList tipos;
    for (int i = 0; i < w.CmbTipoCON->count(); ++i) tipos << w.CmbTipoCON->itemText(i);
    EXPECT_EQ(tipos, QStringList({"INGRESO", "GASTO"}));

    w.CmbTipoCON->setCurrentIndex(0);
    w.tbFltCuentas_ButtonClick("AplicarFiltro");
    EXPECT_FALSE(aplicar->isEnabled());
    EXPECT_TRUE(anular->isEnabled());
    EXPECT_EQ(w.lblFiltrado->text(), "(Filtrado)");
    EXPECT_EQ(w.grdDataGrid->Rows(), 2);
    GuardarCaptura(&w, "presupuestos-filtrado.png");
    EXPECT_EQ(w.grdDataGrid->TextMatrix(1, 1), "NOMINA");
    // Another type while filtered: the filter follows it.
    w.CmbTipoCON->setCurrentIndex(1);
    EXPECT_EQ(w.Filtro, "GASTO");
    EXPECT_EQ(w.grdDataGrid->Rows(), 3);
    EXPECT_EQ(w.lblNumElem->text(), "2");
    EXPECT_EQ(w.lblFiltrado->text(), "(Filtrado)");
    EXPECT_FALSE(aplicar->isEnabled());
    EXPECT_TRUE(anular->isEnabled());
    GuardarCaptura(&w, "presupuestos-otro-tipo.png");

    w.tbFltCuentas_ButtonClick("AnularFiltro");
    EXPECT_TRUE(aplicar->isEnabled());
    EXPECT_FALSE(anular->isEnabled());
    EXPECT_EQ(w.lblFiltrado->text(), "(Sin Filtrar)");
    EXPECT_EQ(w.grdDataGrid->Rows(), 4);
}

// The menu command: a fresh window, modal, and the command returns once it is closed and gone.
TEST_F(FrmPresup2Test, TheMenuCommandWaitsForTheModalWindowAndLetsItGo) {
    QPointer<FrmPresup2> abierta;
    bool modal = false;
    modals.then([&](QWidget* v) {
        abierta = qobject_cast<FrmPresup2*>(v);
        modal = abierta && v->windowModality() == Qt::ApplicationModal && abierta->grdDataGrid->Rows() == 4;
        GuardarCaptura(v, "presupuestos-modal.png");
        QTest::keyClick(abierta->grdDataGrid, Qt::Key_Escape);
    });
    FrmPresup2::Abrir();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(abierta.isNull());
    EXPECT_TRUE(modals.unexpected.isEmpty());
    EXPECT_EQ(modals.handled, QStringList({"FrmPresup2"}));
}

TEST_F(FrmPresup2Test, KeysMoveOneRowAndEscapeClosesKeepingTheWindowState) {
    auto* w = new FrmPresup2;
    w->show();
    QApplication::setActiveWindow(w);
    w->grdDataGrid->setFocus();
    QTest::keyClick(w->grdDataGrid, Qt::Key_Down);
    EXPECT_EQ(w->grdDataGrid->Row(), 2);
    QTest::keyClick(w->grdDataGrid, Qt::Key_End);
    EXPECT_EQ(w->grdDataGrid->Row(), 3);
    QTest::keyClick(w->grdDataGrid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w->grdDataGrid->Row(), 1);
    w->resize(700, 400);
    QTest::keyClick(w->grdDataGrid, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    delete w;
    FrmPresup2 otra;
    EXPECT_NEAR(otra.width(), 700, 2);
}

// With the focus on the "Tipo" list the keys still move the row, and the list, which the window
// never keeps a key from, chooses with them as well; Alt+Down only opens the list.
TEST_F(FrmPresup2Test, KeysMoveTheRowFromTheFocusedTypeList) {
    FrmPresup2 w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.CmbTipoCON->setFocus();
    w.CmbTipoCON->setCurrentIndex(0);
    ASSERT_EQ(w.grdDataGrid->Row(), 1);
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int fila;
        QString tipo;
    } pasos[] = {
        {Qt::Key_Down, Qt::NoModifier, 2, "GASTO"},        {Qt::Key_Up, Qt::NoModifier, 1, "INGRESO"},
        {Qt::Key_Down, Qt::ControlModifier, 3, "INGRESO"},  // a list does nothing with Ctrl+Down
        {Qt::Key_Home, Qt::NoModifier, 1, "INGRESO"},      {Qt::Key_Down, Qt::AltModifier, 1, "INGRESO"},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(std::to_string(p.tecla) + " " + std::to_string(int(p.mods)));
        QTest::keyClick(w.CmbTipoCON, p.tecla, p.mods);
        EXPECT_EQ(w.grdDataGrid->Row(), p.fila);
        EXPECT_EQ(w.CmbTipoCON->currentText(), p.tipo);
    }
    EXPECT_TRUE(w.CmbTipoCON->view()->isVisible());
    w.CmbTipoCON->hidePopup();
}

TEST_F(FrmPresup2Test, HeaderDoubleClicksSortByTheAmountsValue) {
    FrmPresup2 w;
    w.ColOrden = 2;
    w.EstadoOrden = 1;
    w.DoColumnSort();
    EXPECT_EQ(w.grdDataGrid->TextMatrix(1, 1), "LUZ");
    EXPECT_EQ(w.grdDataGrid->TextMatrix(3, 1), "NOMINA");
    w.EstadoOrden = 2;
    w.DoColumnSort();
    EXPECT_EQ(w.grdDataGrid->TextMatrix(1, 1), "NOMINA");
}

TEST_F(FrmPresup2Test, ChartShowsActualAgainstBudgetRowByRow) {
    FrmPresup2 w;
    modals.then<FrmGrafico2>([](FrmGrafico2* g) {
        const DatosGrafico& d = g->chGrafico->Datos();
        EXPECT_EQ(d.RowCount(), 3);
        EXPECT_EQ(d.ColumnLabel(1), "Real");
        EXPECT_EQ(d.ColumnLabel(2), "Presupuesto");
        EXPECT_EQ(d.RowLabel(1), "COMIDA");
        EXPECT_EQ(d.Data(1, 1), "450");
        EXPECT_EQ(d.Data(3, 2), "600");
        // The bars are drawn as the window opens (the first series in blue).
        EXPECT_GT(pixelesDeColor(g->chGrafico->grab().toImage(), QColor(0x3b, 0x6e, 0xc8)), 100);
        GuardarCaptura(g, "presupuestos-grafico.png");
        g->CmdCerrar();
    });
    w.TBMoveBt_ButtonClick("graficos");
    EXPECT_EQ(modals.handled, QStringList({"FrmGrafico2"}));
}

TEST_F(FrmPresup2Test, PrintsTheRowsAsTheGridShowsThem) {
    ScriptedVisor visor;
    FrmPresup2 w;
    w.CmbTipoCON->setCurrentIndex(1);
    w.tbFltCuentas_ButtonClick("AplicarFiltro");
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    const ReportModel& r = visor.shown[0];
    EXPECT_EQ(r.Caption, "Listado de Presupuestos");
    EXPECT_EQ(r.Column("txtTipo"), QStringList({"COMIDA", "LUZ"}));
    EXPECT_EQ(r.Column("TxtSaldo1"), QStringList({QString::fromUtf8("450,00 €"), QString::fromUtf8("0,00 €")}));
    EXPECT_EQ(r.Column("TxtSaldo2"), QStringList({QString::fromUtf8("600,00 €"), QString::fromUtf8("600,00 €")}));
    const QString texto = r.ToText();
    EXPECT_TRUE(texto.contains("Listado de Presupuesto")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Usuario: DESCONOCIDO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Presupuestado:")) << texto.toStdString();
    EXPECT_EQ(visor.owners, QStringList({"FrmPresup2"}));

    // Without budgets: one line of empty fields.
    Conexion().Execute("DELETE FROM PRESUPUESTO");
    w.tbFltCuentas_ButtonClick("AnularFiltro");
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 2);
    EXPECT_EQ(visor.shown[1].Bands(SectionKind::Detail).size(), 1);
    EXPECT_EQ(visor.shown[1].Column("TxtSaldo1"), QStringList({""}));
}

// Sums beyond the money type: COMIDA's entries and LUZ's budget to date each add up past it. The
// cells say so and their columns widen to show it, the colours compare the exact sums, the chart
// draws them, and the print gives both figures whole, apart from each other and from the concept.
TEST_F(FrmPresup2Test, SumsBeyondTheMoneyTypeSaySoOnScreenAndInPrint) {
    const qint64 maximo = std::numeric_limits<qint64>::max();
    addEntry(QDate(2024, 4, 1), "COMIDA", Currency::fromRaw(-maximo), "CAJA");
    addEntry(QDate(2024, 5, 1), "COMIDA", Currency::fromRaw(-maximo), "CAJA");
    Conexion().Execute("UPDATE PRESUPUESTO SET ImportePRE = ? WHERE ConceptoPRE = 'LUZ' AND FDesdePRE <= '2024-02-01'", {maximo});
    const QString mas = QString::fromUtf8("más de 922.337.203.685.477,58 €");
    FrmPresup2 w;
    FlexGrid* g = w.grdDataGrid;
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(fila(g, 1), QStringList({"COMIDA", mas, QString::fromUtf8("600,00 €")}));
    EXPECT_EQ(fila(g, 2), QStringList({"LUZ", QString::fromUtf8("0,00 €"), mas}));
    EXPECT_EQ(g->CellForeColorAt(1, 2), kRojo);
    EXPECT_EQ(g->CellForeColorAt(2, 2), kAzul);
    for (int c : {2, 3}) EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(mas)) << c;
    // Sorted by value, the sum beyond the type is the largest.
    w.ColOrden = 3;
    w.EstadoOrden = 2;
    w.DoColumnSort();
    EXPECT_EQ(g->TextMatrix(1, 1), "LUZ");

    // The chart draws the sums the cells tell of, as they show them (to the cent), not their text.
    modals.then<FrmGrafico2>([](FrmGrafico2* grafico) {
        QStringList filas;
        const DatosGrafico& d = grafico->chGrafico->Datos();
        for (int r = 1; r <= d.RowCount(); ++r) filas << d.RowLabel(r) + ": " + d.Data(r, 1) + "/" + d.Data(r, 2);
        EXPECT_EQ(filas, QStringList({"LUZ: 0/1844674407371355,16", "COMIDA: 1844674407371405,16/600", "NOMINA: 700/600"}));
        grafico->CmdCerrar();
    });
    w.TBMoveBt_ButtonClick("graficos");
    EXPECT_EQ(modals.handled, QStringList({"FrmGrafico2"}));
    EXPECT_EQ(prompter.messageCount(), 0);

    ScriptedVisor visor;
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    const ReportModel& r = visor.shown[0];
    EXPECT_EQ(r.Column("TxtSaldo1"), QStringList({QString::fromUtf8("0,00 €"), mas, QString::fromUtf8("700,00 €")}));
    EXPECT_EQ(r.Column("TxtSaldo2"), QStringList({mas, QString::fromUtf8("600,00 €"), QString::fromUtf8("600,00 €")}));
    // Where each printed text lies across the page: a right-aligned one wider than its box would
    // run out to the left.
    auto tramo = [](const PlacedText& t) {
        double ancho = 0;
        for (const QString& l : t.Lines) ancho = std::max(ancho, TextMetrics::Width(l, t.Font));
        const double desde = t.Alignment == TextAlign::Right ? t.Left + t.Width - ancho : t.Left;
        return std::pair{desde, desde + ancho};
    };
    for (SectionKind kind : {SectionKind::PageHeader, SectionKind::Detail})
        for (const PlacedBand* b : r.Bands(kind))
            for (int i = 0; i < b->Texts.size(); ++i)
                for (int j = i + 1; j < b->Texts.size(); ++j) {
                    const auto a = tramo(b->Texts[i]), c = tramo(b->Texts[j]);
                    EXPECT_TRUE(a.second <= c.first || c.second <= a.first)
                        << b->Texts[i].Control.toStdString() << " / " << b->Texts[j].Control.toStdString();
                }
}

// The database could not be written when it was opened, and the user looked at the figures before
// giving the permission: whichever window worked them out, however it was closed, the next write
// goes through once the permission is given (work tables left in the connection kept every try
// refused until a new start).
TEST_F(FrmPresup2Test, AFileOpenedReadOnlyIsWrittenOnceThePermissionIsGivenWhateverWindowWasOpened) {
    const struct {
        const char* ventana;
        std::function<void()> abrirYCerrar;
    } casos[] = {
        {"the budget deviation, closed with Escape",
         [] {
             QPointer<FrmPresup2> w = new FrmPresup2;
             w->show();
             QTest::keyClick(w->grdDataGrid, Qt::Key_Escape);
             delete w;
         }},
        {"the budget against actual chart, closed by the window manager",
         [] {
             FrmGraficoAPU w;
             w.show();
             w.close();
         }},
        {"the totals by concept chart, closed by the window manager",
         [] {
             FrmSelect seleccion;
             seleccion.TipoCON = "GASTO";
             seleccion.Cargar();
             seleccion.cmdSelTodos->click();
             FrmGrafico w(&seleccion);
             w.SetTipoDeGrafico("GASTO");
             w.show();
             w.close();
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ventana);
        const int antes = count("SELECT count(*) FROM APUNTES");
        Conexion().Close();
        {
            ArchivoSoloLectura soloLectura(dbPath());
            ASSERT_TRUE(soloLectura.ok()) << "the file can still be written";
            Conexion().Open(dbPath());
            ASSERT_TRUE(Conexion().SoloLectura());
            c.abrirYCerrar();
            EXPECT_EQ(prompter.messageCount(), 0) << prompter.messages().join('|').toStdString();
            try {
                addEntry(QDate(2024, 4, 1), "OCIO", M("-1"), "CAJA");
                ADD_FAILURE() << "written into a read-only file";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::DatabaseReadOnly) << e.description().toStdString();
            }
            soloLectura.DarPermiso();
            EXPECT_NO_THROW(addEntry(QDate(2024, 4, 1), "OCIO", M("-1"), "CAJA"));
            EXPECT_FALSE(Conexion().SoloLectura());
        }
        EXPECT_EQ(count("SELECT count(*) FROM APUNTES"), antes + 1);
    }
}
