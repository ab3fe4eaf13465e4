// The chart windows: the grid charts with their chooser, the chart window's types, switches, point
// value and print question, the concept selection and the concept totals chart, and the
// budget-versus-actual window. Every chart kind is drawn offscreen to an image.

#include "BloqueoAjeno.h"
#include "ChartsFixture.h"
#include "CraftedArchive.h"
#include "charts/CtlGrafico.h"
#include "charts/FrmGrafico.h"
#include "charts/FrmGraficoAPU.h"
#include "charts/FrmSelect.h"
#include "charts/HojasGrafico.h"
#include "charts/ModGraficosVentanas.h"
#include "charts/frmTipoGrafico.h"
#include "data/budget/FilasPresupuesto.h"
#include "data/db/EsperaBloqueo.h"
#include "data/program/ErrorPolicy.h"
#include "widgets/DatePicker.h"
#include "widgets/KeyToolBar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLegendMarker>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

class ChartsTest : public ChartsFixture {
public:
    // A journal-like grid: date in 2, concept in 3, amount in 5, account in 11.
    static void rejilla(FlexGrid& g, const QVector<QStringList>& filas) {
        g.SetCols(12);
        g.SetRows(int(filas.size()) + 1);
        for (int r = 0; r < filas.size(); ++r) {
            g.SetTextMatrix(r + 1, 2, filas[r][0]);
            g.SetTextMatrix(r + 1, 3, filas[r][1]);
            g.SetTextMatrix(r + 1, 5, filas[r][2]);
            g.SetTextMatrix(r + 1, 11, filas[r][3]);
        }
    }
    static QStringList texto(const QTableWidget* t) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList f;
            for (int c = 0; c < t->columnCount(); ++c) f << (t->item(r, c) ? t->item(r, c)->text() : QString());
            out << f.join('|');
        }
        return out;
    }
    // The texts the chart draws, each with where it lies in the view.
    static QList<QPair<QString, QRectF>> textos(CtlGrafico* c) {
        QList<QPair<QString, QRectF>> out;
        for (QGraphicsItem* item : c->scene()->items())
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && !t->toPlainText().isEmpty())
                out.append({t->toPlainText(), c->mapFromScene(t->sceneBoundingRect()).boundingRect()});
        return out;
    }
    // A grid of one movement in each month of 2024, growing amounts.
    static void doceMeses(FlexGrid& g) {
        QVector<QStringList> filas;
        for (int m = 1; m <= 12; ++m)
            filas.append({QDate(2024, m, 3).toString("dd/MM/yyyy"), "LUZ", QString::number(-250 * m) + QString::fromUtf8(",00 €"), "CAJA"});
        filas.append({"04/01/2024", "NOMINA", QString::fromUtf8("20.000,00 €"), "BANCO"});
        rejilla(g, filas);
    }
};

}  // namespace

TEST_F(ChartsTest, GridChartAsksTheKindAndOpensTheChart) {
    FlexGrid g;
    rejilla(g,
            {{"05/03/2024", "COMIDA", QString::fromUtf8("10,00 €"), "CAJA"}, {"02/03/2024", "LUZ", QString::fromUtf8("-4,00 €"), "BANCO"}});
    modals.then<frmTipoGrafico>([](frmTipoGrafico* d) {
        EXPECT_TRUE(d->Tipo[0]->isChecked());
        d->Tipo[3]->click();
        d->CmdAceptar->click();
    });
    modals.then<FrmGrafico2>([](FrmGrafico2* w) {
        const DatosGrafico& d = w->chGrafico->Datos();
        EXPECT_EQ(d.RowCount(), 2);
        EXPECT_EQ(d.RowLabel(1), "BANCO");
        EXPECT_EQ(d.Data(1, 2), "4");
        w->CmdCerrar();
    });
    ModGraficos::MostrarGraficos(&g);
    EXPECT_EQ(modals.handled, QStringList({"frmTipoGrafico", "FrmGrafico2"}));
}

TEST_F(ChartsTest, NothingToChartOrACancelledChooserShowsNoChart) {
    FlexGrid vacia;
    rejilla(vacia, {});
    ModGraficos::MostrarGraficos(&vacia);
    FlexGrid enBlanco;
    rejilla(enBlanco, {{"", "", "", ""}});  // the blank row of an empty browser
    ModGraficos::MostrarGraficos(&enBlanco);
    EXPECT_EQ(prompter.messages(), QStringList({"No hay datos.", "No hay datos."}));

    FlexGrid g;
    rejilla(g, {{"05/03/2024", "COMIDA", "ayer", "CAJA"}});
    modals.then<frmTipoGrafico>([](frmTipoGrafico* d) { d->CmdCancelar->click(); });
    modals.then<frmTipoGrafico>([](frmTipoGrafico* d) { d->reject(); });  // Esc or the close box
    modals.then<frmTipoGrafico>([](frmTipoGrafico* d) { d->CmdAceptar->click(); });
    for (int i = 0; i < 3; ++i) ModGraficos::MostrarGraficos(&g);
    // The accepted one cannot read its amount: a message instead of a chart.
    EXPECT_EQ(prompter.messageCount(), 3);
    EXPECT_TRUE(prompter.messages().last().startsWith("El importe de la fila 1"));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

TEST_F(ChartsTest, ChartWindowTypesSwitchesPointValueAndPrintQuestion) {
    FrmGrafico2 w;
    DatosGrafico& d = w.chGrafico->Datos();
    d.SetRowCount(2);
    d.SetColumnLabel(1, "INGRESO");
    d.SetColumnLabel(2, "GASTO");
    d.SetRowLabel(1, "a");
    d.SetRowLabel(2, "b");
    d.SetData(1, 1, "10,5");
    d.SetData(1, 2, "0");
    d.SetData(2, 1, "3");
    d.SetData(2, 2, "7");
    w.show();
    EXPECT_EQ(w.chGrafico->chartType(), 1);
    EXPECT_TRUE(w.TBMoveBt->Button("GrafBar")->isChecked());
    const struct {
        const char* key;
        int code;
    } tipos[] = {{"GrafBar3d", 0}, {"Graflinea", 3}, {"GrafLinea3d", 2}, {"Area2d", 5}, {"Area3d", 4}, {"GrafBar", 1}};
    for (const auto& t : tipos) {
        SCOPED_TRACE(t.key);
        w.TBMoveBt->Button(t.key)->trigger();
        EXPECT_EQ(w.chGrafico->chartType(), t.code);
        EXPECT_TRUE(w.TBMoveBt->Button(t.key)->isChecked());
    }
    // Two series: the legend opens shown, its button down; stacking opens off.
    for (const char* sw : {"Leyenda", "Apilar"}) {
        SCOPED_TRACE(sw);
        const bool leyenda = QString(sw) == "Leyenda";
        auto estado = [&] { return leyenda ? w.chGrafico->ShowLegend() : w.chGrafico->Stacking(); };
        EXPECT_EQ(estado(), leyenda);
        EXPECT_EQ(w.TBMoveBt->Button(sw)->isChecked(), leyenda);
        w.TBMoveBt->Button(sw)->trigger();
        EXPECT_EQ(estado(), !leyenda);
        w.TBMoveBt->Button(sw)->trigger();
        EXPECT_EQ(estado(), leyenda);
    }
    emit w.chGrafico->PointSelected(1, 1);
    EXPECT_EQ(prompter.messages().value(0), "Importe: 10,5");

    prompter.clear();
    prompter.answer(Vb::No);
    w.TBMoveBt_ButtonClick("Imprimir");
    EXPECT_TRUE(impresos.isEmpty());
    prompter.answer(Vb::Yes);
    w.TBMoveBt_ButtonClick("Imprimir");
    EXPECT_EQ(impresos, QStringList({"FrmGrafico2"}));
    ASSERT_EQ(prompter.calls.size(), 2);
    EXPECT_EQ(prompter.calls[0].prompt, QString::fromUtf8("¿Desea Imprimir el Gráfico en la impresora por defecto del Sistema?"));
    EXPECT_EQ(prompter.calls[0].style, Vb::YesNo | Vb::Question | Vb::DefaultButton2);
}

TEST_F(ChartsTest, EveryChartKindDrawsItsSeries) {
    CtlGrafico c;
    DatosGrafico& d = c.Datos();
    d.SetRowCount(3);
    d.SetColumnLabel(1, "INGRESO");
    d.SetColumnLabel(2, "GASTO");
    const char* valores[3][2] = {{"10", "4"}, {"2", "8"}, {"6", "6"}};
    for (int r = 1; r <= 3; ++r) {
        d.SetRowLabel(r, QString("fila %1").arg(r));
        d.SetData(r, 1, valores[r - 1][0]);
        d.SetData(r, 2, valores[r - 1][1]);
    }
    const QColor azul(0x3b, 0x6e, 0xc8), rojo(0xd0, 0x3c, 0x32);
    QTemporaryDir dir;
    for (int tipo = 0; tipo <= 5; ++tipo)
        for (bool apilar : {false, true}) {
            SCOPED_TRACE(std::to_string(tipo) + (apilar ? " apilado" : ""));
            c.SetChartType(tipo);
            c.SetStacking(apilar);
            c.SetShowLegend(apilar);
            const QImage img = c.Imagen(QSize(480, 320));
            const QString png = dir.filePath(QString("grafico%1%2.png").arg(tipo).arg(apilar ? "a" : ""));
            ASSERT_TRUE(img.save(png));
            EXPECT_EQ(QImage(png).size(), QSize(480, 320));
            // Bars and areas fill; lines are a few pixels wide.
            const int minimo = (tipo == 2 || tipo == 3) ? 10 : 150;
            // Areas that are not stacked are see-through over the white background.
            auto visto = [&](const QColor& c) {
                if (tipo < 4 || apilar) return c;
                const double a = 170 / 255.0;
                return QColor(int(c.red() * a + 255 * (1 - a)), int(c.green() * a + 255 * (1 - a)), int(c.blue() * a + 255 * (1 - a)));
            };
            EXPECT_GT(pixelesDeColor(img, visto(azul)), minimo);
            EXPECT_GT(pixelesDeColor(img, visto(rojo)), minimo);
        }
}

// A chart is rebuilt whole on each change, so a setting given its current value (a window
// opening on bars, a type button pressed again) keeps the chart that is drawn.
TEST_F(ChartsTest, ASettingLeftAsItWasKeepsTheDrawnChart) {
    CtlGrafico c;
    c.Datos().SetRowCount(1);
    c.Datos().SetData(1, 1, "5");
    c.Refrescar();
    QChart* dibujado = c.chart();
    c.SetChartType(c.chartType());
    c.SetShowLegend(c.ShowLegend());
    c.SetStacking(c.Stacking());
    EXPECT_EQ(c.chart(), dibujado);
    c.SetShowLegend(true);
    EXPECT_NE(c.chart(), dibujado);
    EXPECT_TRUE(c.chart()->legend()->isVisible());
}

// The axis drops empty and repeated names: every row keeps a name of its own.
TEST_F(ChartsTest, EveryRowKeepsACategoryOfItsOwn) {
    CtlGrafico c;
    const QStringList nombres = {"a", "a", "", "", "a ", "b", "a"};
    c.Datos().SetRowCount(int(nombres.size()));
    for (int r = 1; r <= nombres.size(); ++r) c.Datos().SetRowLabel(r, nombres[r - 1]);
    c.Refrescar();
    const auto ejes = c.chart()->axes(Qt::Horizontal);
    ASSERT_EQ(ejes.size(), 1);
    auto* eje = qobject_cast<QBarCategoryAxis*>(ejes[0]);
    ASSERT_NE(eje, nullptr);
    EXPECT_EQ(eje->categories(), QStringList({"a", "a ", " ", "  ", "a  ", "b", "a   "}));
}

TEST_F(ChartsTest, ConceptSelectionListsTheTypeAndItsCancelShowsNoChart) {
    addConcept("COMIDA", "GASTO");
    addConcept("NOMINA", "INGRESO");
    addConcept("LUZ", "GASTO");
    modals.then<FrmSelect>([](FrmSelect* s) {
        EXPECT_EQ(s->windowTitle(), QString::fromUtf8("Selección de Datos"));
        ASSERT_EQ(s->List1->count(), 2);
        EXPECT_EQ(s->Seleccionados(), QStringList({"COMIDA"}));
        s->cmdSelTodos->click();
        EXPECT_EQ(s->Seleccionados(), QStringList({"COMIDA", "LUZ"}));
        s->reject();  // the close box or Esc
    });
    FrmGrafico::GraficoPorConcepto("GASTO", nullptr);
    EXPECT_EQ(modals.handled, QStringList({"FrmSelect"}));
    EXPECT_TRUE(modals.unexpected.isEmpty());

    // A type without concepts: an empty list, and Continuar still goes on to the chart.
    modals.then<FrmSelect>([](FrmSelect* s) {
        EXPECT_EQ(s->List1->count(), 0);
        s->cmdSelTodos->click();
        s->cmdContinuar->click();
    });
    modals.then<FrmGrafico>([](FrmGrafico* g) { g->CmdCerrar->click(); });
    FrmGrafico::GraficoPorConcepto("OTRO", nullptr);
    EXPECT_EQ(modals.handled.size(), 3);
}

TEST_F(ChartsTest, ConceptTotalsChartAndTableFollowTheSelectionAndTheDates) {
    addAccount("CAJA");
    addConcept("COMIDA", "GASTO");
    addConcept("LUZ", "GASTO");
    addConcept("OCIO", "GASTO");
    addEntry(QDate(2024, 1, 10), "COMIDA", M("-120.5"), "CAJA");
    addEntry(QDate(2024, 5, 10), "LUZ", M("-60"), "CAJA");
    addEntry(QDate(2024, 6, 20), "OCIO", M("-5"), "CAJA");  // after today (15 June)
    FrmSelect sel;
    sel.TipoCON = "GASTO";
    sel.show();
    sel.cmdSelTodos->click();
    sel.List1->item(2)->setSelected(false);
    sel.cmdContinuar->click();
    // Drawing the chart, again for other dates, and closing it write nothing into the file.
    const QByteArray antes = ReadWholeFile(dbPath());
    FrmGrafico g(&sel);
    g.SetTipoDeGrafico("GASTO");
    g.show();
    EXPECT_EQ(g.FDesde->Value(), QDate(2024, 1, 1));
    EXPECT_EQ(g.FHasta->Value(), QDate(2024, 6, 15));
    const DatosGrafico& d = g.Grafico->Datos();
    ASSERT_EQ(d.ColumnCount(), 2);
    EXPECT_EQ(d.RowCount(), 1);
    EXPECT_EQ(d.ColumnLabel(1), "COMIDA");
    EXPECT_EQ(d.Data(1, 1), "-120,5");
    EXPECT_EQ(d.TitleText, "GASTO");
    EXPECT_EQ(texto(g.DataGrid1), QStringList({QString::fromUtf8("COMIDA|-120,50 €"), QString::fromUtf8("LUZ|-60,00 €")}));

    // Another range; nothing in it leaves the chart without series and the table without rows.
    g.FDesde->SetValue(QDate(2024, 2, 1));
    g.FHasta->SetValue(QDate(2024, 3, 1));
    g.CmdActualizar->click();
    EXPECT_EQ(d.ColumnCount(), 0);
    EXPECT_EQ(g.DataGrid1->rowCount(), 0);
    EXPECT_EQ(g.DataGrid1->horizontalHeaderItem(1)->text(), "Total Importe");

    // Pages: the chart in view first; a click on "Datos" swaps them.
    EXPECT_FALSE(g.Hojas->Frame1[1]->isHidden());
    g.Hojas->TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(g.Hojas->Frame1[1]->isHidden());
    EXPECT_FALSE(g.Hojas->Frame1[2]->isHidden());
    g.CmdCerrar->click();
    EXPECT_FALSE(Conexion().TableExists("TablaTMP"));
    EXPECT_EQ(ReadWholeFile(dbPath()), antes);
}

TEST_F(ChartsTest, PastYearEndsTheRangeOnItsLastDay) {
    session.setEjercicioActivo(2022);
    FrmSelect sel;
    FrmGrafico g(&sel);
    g.SetTipoDeGrafico("INGRESO");
    g.show();
    EXPECT_EQ(g.FHasta->Value(), QDate(2022, 12, 31));
}

TEST_F(ChartsTest, BudgetAgainstActualForTheWholeYear) {
    addAccount("CAJA");
    addConcept("COMIDA", "GASTO");
    addConcept("LUZ", "GASTO");
    addConcept("OCIO", "GASTO");
    std::array<Currency, 12> a;
    a.fill(M("100"));
    FilasPresupuesto::Grabar("COMIDA", 2024, a);
    a.fill(M("-10"));
    FilasPresupuesto::Grabar("LUZ", 2024, a);
    addEntry(QDate(2024, 12, 1), "COMIDA", M("-300"), "CAJA");
    addEntry(QDate(2024, 2, 1), "OCIO", M("-50"), "CAJA");
    FrmGraficoAPU w;
    const DatosGrafico& d = w.Grafico->Datos();
    ASSERT_EQ(d.RowCount(), 2);
    EXPECT_EQ(d.ColumnLabel(1), "REAL");
    EXPECT_EQ(d.ColumnLabel(2), "PRESUPUESTO");
    EXPECT_EQ(QStringList({d.RowLabel(1), d.Data(1, 1), d.Data(1, 2)}), QStringList({"COMIDA", "300", "1200"}));
    EXPECT_EQ(QStringList({d.RowLabel(2), d.Data(2, 1), d.Data(2, 2)}), QStringList({"LUZ", "0", "-120"}));
    EXPECT_EQ(texto(w.DataGrid1), QStringList({QString::fromUtf8("COMIDA|1.200,00 €|-300,00 €"), QString::fromUtf8("LUZ|-120,00 €|")}));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM sqlite_temp_master WHERE name IN ('TempAPU', 'TempPRE')").toInt(), 2);
    w.CmdCerrar->click();
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM sqlite_temp_master WHERE name IN ('TempAPU', 'TempPRE')").toInt(), 0);
    EXPECT_FALSE(Conexion().TableExists("TempAPU"));
    EXPECT_FALSE(Conexion().TableExists("TempPRE"));
}

// Another program holds the database when the budget chart is opened, and the user gives up at
// the lock's question: the failure reaches whoever opened it, so no chart, empty or not, is made
// or shown, and the program goes on; once the file is free the same opening shows the whole year.
TEST_F(ChartsTest, TheBudgetChartGivenUpAtALockIsNeverShown) {
    addAccount("CAJA");
    addConcept("LUZ", "GASTO");
    std::array<Currency, 12> a;
    a.fill(M("-10"));
    FilasPresupuesto::Grabar("LUZ", 2024, a);
    addEntry(QDate(2024, 2, 1), "LUZ", M("-30"), "CAJA");
    // What the caller saw of each chart it got to show: its rows.
    QList<QStringList> mostrados;
    const auto abrir = [&] {
        Guarded("ChartsTest.AbrirGrafico", [&] {
            FrmGraficoAPU w;
            w.show();
            const DatosGrafico& d = w.Grafico->Datos();
            QStringList filas;
            for (int i = 1; i <= d.RowCount(); ++i) filas << d.RowLabel(i) + "|" + d.Data(i, 1) + "|" + d.Data(i, 2);
            mostrados << filas;
            w.CmdCerrar->click();
        });
    };
    const auto graficos = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += w->inherits("FrmGraficoAPU");
        return n;
    };
    const QString pregunta = EsperaBloqueo::TextoBloqueada(dbPath());
    prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : 0); };
    {
        BloqueoAjeno otro(dbPath());
        abrir();
    }
    EXPECT_EQ(prompter.messages(), QStringList{pregunta});
    EXPECT_TRUE(mostrados.isEmpty());
    EXPECT_EQ(graficos(), 0);

    abrir();
    EXPECT_EQ(mostrados, QList<QStringList>{{"LUZ|30|-120"}});
    EXPECT_EQ(prompter.messageCount(), 1);
}

// At the size the window opens with, every category name is drawn whole (never cut to "en…"),
// no two of them overlap, amounts on the value axis are written as the grid writes them and the
// two series are named by the legend. Twelve months, and long concept names.
TEST_F(ChartsTest, EveryLabelIsReadWholeAtTheOpeningSize) {
    const struct {
        int kind;
        QStringList nombres;
    } casos[] = {
        {1,
         {"ene-2024", "feb-2024", "mar-2024", "abr-2024", "may-2024", "jun-2024", "jul-2024", "ago-2024", "sep-2024", "oct-2024",
          "nov-2024", "dic-2024"}},
        {2, {"COMPRAS SUPERMERCADO", "COMUNIDAD DE VECINOS", "SEGURO DEL HOGAR"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.kind);
        FlexGrid g;
        if (caso.kind == 1) {
            doceMeses(g);
        } else {
            rejilla(g, {{"03/01/2024", caso.nombres[0], QString::fromUtf8("-1.500,00 €"), "CAJA"},
                        {"03/02/2024", caso.nombres[1], QString::fromUtf8("-60,00 €"), "CAJA"},
                        {"03/03/2024", caso.nombres[2], QString::fromUtf8("-2.000,00 €"), "CAJA"}});
        }
        FrmGrafico2 w;
        ASSERT_TRUE(ModGraficos::LlenarClase(w.chGrafico->Datos(), ModGraficos::CeldasDe(&g), caso.kind).isEmpty());
        w.chGrafico->Refrescar();
        w.show();
        QApplication::processEvents();
        const auto dibujados = textos(w.chGrafico);
        QList<QRectF> sitios;
        for (const QString& nombre : caso.nombres) {
            SCOPED_TRACE(nombre.toStdString());
            const auto it = std::find_if(dibujados.begin(), dibujados.end(), [&](const auto& t) { return t.first.simplified() == nombre; });
            ASSERT_NE(it, dibujados.end());
            EXPECT_TRUE(w.chGrafico->rect().contains(it->second.toRect()));
            for (const QRectF& otro : sitios) EXPECT_FALSE(otro.intersects(it->second));
            sitios << it->second;
        }
        for (const auto& t : dibujados) EXPECT_FALSE(t.first.contains(QChar(0x2026)) || t.first.contains("...")) << t.first.toStdString();
        auto dibujado = [&](const char* texto) {
            return std::any_of(dibujados.begin(), dibujados.end(), [&](const auto& t) { return t.first == QString::fromUtf8(texto); });
        };
        EXPECT_TRUE(dibujado(caso.kind == 1 ? "20.000,00" : "2.000,00"));
        EXPECT_FALSE(dibujado("2000.0"));
        // Income and expense: the legend names them from the start.
        EXPECT_TRUE(w.chGrafico->chart()->legend()->isVisible());
        QStringList series;
        for (QLegendMarker* m : w.chGrafico->chart()->legend()->markers()) series << m->label();
        EXPECT_EQ(series, QStringList({"INGRESO", "GASTO"}));
    }
}

// A chart of one series (a single concept's totals) has no legend to open with.
TEST_F(ChartsTest, OneSeriesOpensWithoutLegend) {
    FrmGrafico2 w;
    w.chGrafico->Datos().SetColumnCount(1);
    w.chGrafico->Datos().SetRowCount(1);
    w.chGrafico->Datos().SetData(1, 1, "5");
    w.chGrafico->Refrescar();
    w.show();
    EXPECT_FALSE(w.chGrafico->ShowLegend());
    EXPECT_FALSE(w.TBMoveBt->Button("Leyenda")->isChecked());
}

// On a system with no printer, "Imprimir" offers a PDF file of the chart instead of doing nothing.
TEST_F(ChartsTest, PrintingWithNoPrinterOffersAPdfFile) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this system has a printer";
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    FrmGrafico2::ImprimirFormulario() = impresionDelPrograma();
    FlexGrid g;
    doceMeses(g);
    FrmGrafico2 w;
    ASSERT_TRUE(ModGraficos::LlenarClase(w.chGrafico->Datos(), ModGraficos::CeldasDe(&g), 1).isEmpty());
    w.chGrafico->Refrescar();
    w.show();
    QApplication::processEvents();
    QTemporaryDir dir;
    prompter.answer(Vb::Yes);
    prompter.answerText(dir.filePath("grafico"));
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(prompter.calls.size(), 2);
    EXPECT_EQ(prompter.calls[1].kind, PromptCall::SaveFile);
    EXPECT_EQ(prompter.calls[1].prompt, "Documentos PDF (*.pdf)|*.pdf");
    EXPECT_EQ(prompter.calls[1].defaultText, QDir::homePath()) << "not the program folder, where the database is";
    const QString pdf = dir.filePath("grafico.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The page shows the chart: both series' colours, read back from the file.
    QProcess p;
    p.start("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, dir.filePath("pagina")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage pagina(dir.filePath("pagina.png"));
    ASSERT_FALSE(pagina.isNull());
    EXPECT_GT(pixelesDeColor(pagina, QColor(0x3b, 0x6e, 0xc8)), 50);
    EXPECT_GT(pixelesDeColor(pagina, QColor(0xd0, 0x3c, 0x32)), 50);

    // A file that cannot be written is told, not passed over.
    prompter.clear();
    prompter.answer(Vb::Yes);
    prompter.answerText(dir.filePath("no/existe/grafico.pdf"));
    w.TBMoveBt_ButtonClick("Imprimir");
    EXPECT_EQ(prompter.messages().value(1),
              "No se ha podido escribir el archivo " + dir.filePath("no/existe/grafico.pdf") + ": la carpeta no existe.");
}

// The chart is never written over the database, whoever names the file.
TEST_F(ChartsTest, TheChartIsNeverSavedOverTheDatabase) {
    addAccount("CAJA");
    const QByteArray antes = ReadWholeFile(dbPath());
    FrmGrafico2 w;
    w.show();
    for (const QString& destino : {dbPath(), QStringLiteral("./VMDB2.mdb")}) {
        SCOPED_TRACE(destino.toStdString());
        prompter.clear();
        const QString antesCarpeta = QDir::currentPath();
        QDir::setCurrent(programFolder());
        EXPECT_FALSE(FrmGrafico2::GuardarPdf(&w, destino));
        QDir::setCurrent(antesCarpeta);
        EXPECT_EQ(prompter.messages(),
                  QStringList{"No se puede guardar el documento PDF en '" + destino + "': es la propia base de datos."});
    }
    EXPECT_EQ(ReadWholeFile(dbPath()), antes);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUENTAS WHERE NombreCUE = 'CAJA'"), 1);
}

// The "Datos" page shows every concept and amount whole, the largest amounts included.
TEST_F(ChartsTest, DataPageColumnsHoldTheirTexts) {
    addAccount("CAJA");
    addConcept("COMUNIDAD DE VECINOS Y GARAJE", "GASTO");
    addEntry(QDate(2024, 1, 10), "COMUNIDAD DE VECINOS Y GARAJE", M("-9999999999.99"), "CAJA");
    FrmSelect sel;
    sel.TipoCON = "GASTO";
    sel.show();
    sel.cmdSelTodos->click();
    sel.cmdContinuar->click();
    FrmGrafico w(&sel);
    w.SetTipoDeGrafico("GASTO");
    w.show();
    QTableWidget* t = w.DataGrid1;
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->item(0, 1)->text(), QString::fromUtf8("-9.999.999.999,99 €"));
    const QFontMetrics fm(t->font());
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(t->columnWidth(c), fm.horizontalAdvance(t->item(0, c)->text()) + 6);
    }
    EXPECT_EQ(t->columnWidth(0), 3500 / FlexGrid::TwipsPerPixel);  // wide enough already
}

// Sums beyond the money type: the data pages say "más de ..." / "menos de ..." and the charts
// draw the exact figures, where the database's sum alone would stop at the limit.
TEST_F(ChartsTest, DataPagesTellSumsBeyondTheMoneyType) {
    const qint64 maximo = std::numeric_limits<qint64>::max();
    addAccount("CAJA");
    addConcept("COMIDA", "GASTO");
    addConcept("LUZ", "GASTO");
    std::array<Currency, 12> a;
    a.fill(M("10"));
    FilasPresupuesto::Grabar("COMIDA", 2024, a);
    FilasPresupuesto::Grabar("LUZ", 2024, a);
    // Another program stored each month of COMIDA's budget at a quarter of the limit.
    Conexion().Execute("UPDATE PRESUPUESTO SET ImportePRE = ? WHERE ConceptoPRE = 'COMIDA'", {maximo / 4});
    addEntry(QDate(2024, 1, 10), "COMIDA", Currency::fromRaw(-maximo), "CAJA");
    addEntry(QDate(2024, 2, 10), "COMIDA", Currency::fromRaw(-maximo), "CAJA");
    addEntry(QDate(2024, 2, 10), "LUZ", M("-7"), "CAJA");
    const QString mas = QString::fromUtf8("más de 922.337.203.685.477,58 €"),
                  menos = QString::fromUtf8("menos de -922.337.203.685.477,58 €");
    // 2^64 - 2 ten-thousandths, written out.
    const QString doble = QStringLiteral("1844674407370955,1614");

    FrmGraficoAPU w;
    EXPECT_EQ(texto(w.DataGrid1), QStringList({"COMIDA|" + mas + "|" + menos, QString::fromUtf8("LUZ|120,00 €|-7,00 €")}));
    const DatosGrafico& d = w.Grafico->Datos();
    EXPECT_EQ(d.Data(1, 1), doble);
    EXPECT_EQ(d.Data(1, 2), QStringLiteral("2767011611056432,7412"));  // twelve quarters of the limit
    EXPECT_DOUBLE_EQ(d.Valor(1, 1), 1844674407370955.1614);
    w.CmdCerrar->click();

    FrmSelect sel;
    sel.TipoCON = "GASTO";
    sel.show();
    sel.cmdSelTodos->click();
    sel.cmdContinuar->click();
    FrmGrafico g(&sel);
    g.SetTipoDeGrafico("GASTO");
    g.show();
    EXPECT_EQ(texto(g.DataGrid1), QStringList({"COMIDA|" + menos, QString::fromUtf8("LUZ|-7,00 €")}));
    EXPECT_EQ(g.Grafico->Datos().Data(1, 1), "-" + doble);
    g.CmdCerrar->click();
}
