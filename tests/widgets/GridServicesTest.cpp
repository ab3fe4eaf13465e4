#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "data/base/AppInfo.h"
#include "data/program/Module1.h"
#include "widgets/FlexGrid.h"
#include "widgets/Mod_Movi.h"
#include "widgets/Module1Ventanas.h"
#include "widgets/frmBuscar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
// Header + 4 data rows; column 2 is hidden.
//        1            2 (hidden)   3
// row 1  "TRASPASO "  "secreto"    "luz"
// row 2  "Traspaso"   ""           "agua"
// row 3  "comida"     ""           "TRASPASO"
// row 4  ""           ""           "gas"
void searchGrid(FlexGrid& g) {
    g.SetCols(4);
    g.SetRows(5);
    const char* cells[4][3] = {{"TRASPASO ", "secreto", "luz"}, {"Traspaso", "", "agua"}, {"comida", "", "TRASPASO"}, {"", "", "gas"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) g.SetTextMatrix(r + 1, c + 1, QString::fromUtf8(cells[r][c]));
    for (int c = 0; c < 4; ++c) g.SetColWidth(c, c == 2 ? 0 : 1000);
}

QString at(const FlexGrid& g) { return QStringLiteral("%1,%2").arg(g.Row()).arg(g.Col()); }
}  // namespace

TEST(GridServicesTest, BuscarEnGridVisitsCellsAsTold) {
    TestEnvironment env;
    FlexGrid g;
    searchGrid(g);
    struct Case {
        const char* text;
        bool exact;
        int column;
        int row, col;
        const char* found;
    } cases[] = {
        {"traspaso", false, 0, 1, 1, "1,1"},   // any case, part of the cell
        {"traspaso", true, 0, 1, 1, "2,1"},    // exact: the trailing blank counts
        {"traspaso", false, 0, 1, 2, "2,1"},   // rest of row 1 (hidden 2, "luz"), then row 2
        {"secreto", false, 0, 1, 1, nullptr},  // only in a hidden column
        {"", false, 0, 2, 3, "2,3"},           // empty text: the first tested cell
        {"", true, 0, 1, 1, "4,1"},            // exact empty: only an empty cell
        {"gas", false, 0, 1, 9, "4,3"},        // start column past the end: next rows from column 1
        {"luz", false, 0, 5, 1, nullptr},      // start row past the last row
        {"TRASPASO", true, 3, 1, 1, "3,3"},    // one column: down that column
        {"TRASPASO", true, 3, 1, 3, "3,3"},    // one column: the start column makes no difference
        {"secreto", false, 2, 1, 1, "1,2"},    // a chosen column is searched even when hidden
    };
    for (const Case& c : cases) {
        env.prompter.clear();
        g.SetRow(4);
        g.SetCol(1);
        const bool found = Module1::BuscarEnGrid(&g, c.row, c.col, {QString::fromUtf8(c.text), c.exact, c.column});
        if (c.found) {
            EXPECT_TRUE(found) << c.text;
            EXPECT_EQ(at(g), c.found) << c.text << " from " << c.row << "," << c.col;
            EXPECT_EQ(env.prompter.messageCount(), 0);
        } else {
            EXPECT_FALSE(found) << c.text;
            EXPECT_EQ(at(g), "4,1");  // the current cell stays
            ASSERT_EQ(env.prompter.calls.size(), 1);
            EXPECT_EQ(env.prompter.calls[0].prompt, "No se ha encontrado el elemento buscado");
            EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Information);
            EXPECT_EQ(env.prompter.calls[0].title, "Buscar");
        }
    }
}

TEST(GridServicesTest, BuscarEnGridReadsTheFindDialog) {
    TestEnvironment env;
    FlexGrid g;
    searchGrid(g);
    frmBuscar& f = frmBuscar::instance();
    f.cmbTexto->setEditText("AGUA");
    f.chkExacto->setChecked(false);
    f.cmbCampo->clear();
    f.cmbCampo->addItem("Todos los Campos", 0);
    f.cmbCampo->addItem("c3", 3);
    f.cmbCampo->setCurrentIndex(1);
    EXPECT_TRUE(Module1::BuscarEnGrid(&g, 1, 1));
    EXPECT_EQ(at(g), "2,3");
}

TEST(GridServicesTest, CentrarGridWorkedExample) {
    // Height 4800, row height 240: 17 rows of margin-free view; 101 rows: the top stops at 84.
    struct Case {
        int row, top, expected;
    } cases[] = {{50, 1, 33}, {95, 1, 84}, {10, 33, 10}, {40, 33, 33}, {84, 1, 67}};
    for (const Case& c : cases) EXPECT_EQ(Module1::FilaSuperiorCentrada(101, c.row, c.top, 4800, 240), c.expected) << c.row;
    // Fewer rows than fit: the top row never passes the row count.
    EXPECT_EQ(Module1::FilaSuperiorCentrada(5, 4, 1, 4800, 240), 1);
}

TEST(GridServicesTest, MovesSelectWholeRowsAndBeepAtTheEnds) {
    TestEnvironment env;
    int beeps = 0;
    Mod_Movi::SetBeepHandler([&] { ++beeps; });
    FlexGrid g;
    g.resize(300, 200);
    g.SetCols(6);
    g.SetRows(201);
    g.show();
    g.SetRow(3);
    g.SetCol(5);
    Mod_Movi::IrSiguiente(&g);
    EXPECT_EQ(at(g), "4,1");
    EXPECT_EQ(g.RowSel(), 4);
    EXPECT_EQ(g.ColSel(), 5);
    Mod_Movi::IrUltimo(&g);
    EXPECT_EQ(at(g), "200,1");
    EXPECT_EQ(g.ColSel(), 5);
    EXPECT_GT(g.TopRow(), 150);  // scrolled into view
    Mod_Movi::IrSiguiente(&g);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(at(g), "200,1");
    Mod_Movi::IrPrimero(&g);
    EXPECT_EQ(at(g), "1,1");
    EXPECT_EQ(g.TopRow(), 1);
    Mod_Movi::IrAnterior(&g);
    EXPECT_EQ(beeps, 2);
    Mod_Movi::IrSiguiente(&g);
    Mod_Movi::IrAnterior(&g);
    EXPECT_EQ(at(g), "1,1");
    // One data row: first and last both select it.
    g.SetRows(2);
    Mod_Movi::IrUltimo(&g);
    EXPECT_EQ(at(g), "1,1");
    Mod_Movi::SetBeepHandler({});
}

TEST(GridServicesTest, MostrarToolTipSumsTheSelectedRows) {
    TestEnvironment env;
    env.session.setFormatoMonedaPrincipal("Currency");
    QWidget host;
    FlexGrid g(&host);
    QLineEdit box(&host);
    g.SetCols(6);
    g.SetRows(9);
    const char* amounts[] = {"1,00 €", "2,00 €", "10,50 €", "-3,25 €", "100,00 €", "0,25 €", "7,00 €", "8,00 €"};
    for (int r = 1; r <= 8; ++r) g.SetTextMatrix(r, 5, amounts[r - 1]);
    for (auto [from, to] : {std::pair{3, 7}, std::pair{7, 3}}) {
        g.SetRow(from);
        g.SetCol(1);
        g.SetRowSel(to);
        g.SetColSel(5);
        Module1::MostrarToolTip(&g, &box, 5, 1500, 300);
        EXPECT_FALSE(box.isHidden());
        EXPECT_EQ(box.text(), QString::fromUtf8("114,50 €"));
        EXPECT_EQ(box.pos(), QPoint(100, 20));
    }
    g.SetRow(4);  // one row
    g.SetColSel(5);
    Module1::MostrarToolTip(&g, &box, 5, 0, 0);
    EXPECT_TRUE(box.isHidden());
}

TEST(GridServicesTest, WindowStateSavedAndRestored) {
    TestEnvironment env;
    env.session.setSeccionEstado("PEPE\\Estado").setSimboloMonedaAlternativa("Pts");
    QWidget w;
    w.setWindowTitle("Usuarios de Velmora");
    FlexGrid g(&w);
    g.SetCols(12);
    g.SetRows(2);
    const int widths[] = {120, 0, 1170, 1245, 2385, 1230, 0, 1300, 0, 0, 0, 0};
    for (int c = 0; c < 12; ++c) g.SetColWidth(c, widths[c]);
    w.move(30, 40);
    w.resize(600, 500);
    Module1::GuardarEstado(&w, &g);
    auto get = [](const char* key) { return SettingsStore::GetSetting(App::Title, "PEPE\\Estado", key, "?"); };
    EXPECT_EQ(get("UsuariosdeVelmoraGridColWidth"), "120,0,1170,1245,2385,1230,0,1300,0,0,0,0");
    EXPECT_EQ(get("UsuariosdeVelmoraWidth"), "9000");
    EXPECT_EQ(get("UsuariosdeVelmoraHeight"), "7500");

    // A minimised window saves nothing.
    w.showMinimized();
    w.resize(700, 520);
    Module1::GuardarEstado(&w, &g);
    EXPECT_EQ(get("UsuariosdeVelmoraWidth"), "9000");
    w.showNormal();

    QWidget w2;
    w2.setWindowTitle("Usuarios de Velmora");
    FlexGrid g2(&w2);
    g2.SetCols(12);
    g2.SetRows(2);
    g2.SetTextMatrix(0, 7, "Importe (Pts)");
    g2.SetTextMatrix(0, 8, "Saldo (Pts)");
    // Each restore follows the grid's layout, as a window's opening does.
    const auto disenar = [&] {
        for (int c = 0; c < 12; ++c) g2.SetColWidth(c, 500);
        for (int c : {1, 6, 8, 9, 10, 11}) g2.SetColWidth(c, 0);
    };
    // Only the first column captioned in the alternative currency follows the option: shown as
    // saved, hidden, or shown again at 1300 twips; the second one (a balance) keeps its width.
    env.session.setUsarMonedaAlternativa(true);
    disenar();
    Module1::RecuperarEstado(&w2, &g2);
    EXPECT_EQ(w2.size(), QSize(600, 500));
    EXPECT_EQ(g2.ColWidth(2), 1170);
    EXPECT_EQ(g2.ColWidth(7), 1300);
    EXPECT_EQ(g2.ColWidth(8), 0);

    SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", "UsuariosdeVelmoraGridColWidth", "120,0,1170,1245,2385,1230,0,1300,1300,0,0,0");
    env.session.setUsarMonedaAlternativa(false);
    disenar();
    Module1::RecuperarEstado(&w2, &g2);
    EXPECT_EQ(g2.ColWidth(7), 0);
    EXPECT_EQ(g2.ColWidth(8), 1300);
    SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", "UsuariosdeVelmoraGridColWidth", "120,0,1170,1245,2385,1230,0,0,0,0,0,0");
    env.session.setUsarMonedaAlternativa(true);
    disenar();
    Module1::RecuperarEstado(&w2, &g2);
    EXPECT_EQ(g2.ColWidth(7), 1300);
    EXPECT_EQ(g2.ColWidth(8), 0);
    // A window never seen before keeps its rectangle and widths.
    QWidget w3;
    w3.setWindowTitle("Presupuestos");
    w3.resize(321, 234);
    FlexGrid g3(&w3);
    g3.SetColWidth(1, 777);
    Module1::RecuperarEstado(&w3, &g3);
    EXPECT_EQ(w3.size(), QSize(321, 234));
    EXPECT_EQ(g3.ColWidth(1), 777);
}

// Saved widths are taken only when they fit the grid as its window laid it out: one width in
// range for each column, no column the layout shows hidden, and none narrower than its heading.
// Any other list (the two widths a journal left when its opening was given up at another
// program's lock, a list of another layout, one edited by hand, one that left Fecha and Concepto
// a pixel wide) leaves the layout as it was, so no saved state hides a column for good.
TEST(GridServicesTest, SavedWidthsThatDoNotFitTheGridAreIgnoredWhole) {
    TestEnvironment env;
    env.session.setSeccionEstado("PEPE\\Estado").setSimboloMonedaAlternativa("Pts").setUsarMonedaAlternativa(false);
    QWidget w;
    w.setWindowTitle("Apuntes Contables");
    FlexGrid g(&w);
    g.SetCols(12);
    g.SetRows(2);
    g.SetTextMatrix(0, 2, "Fecha");
    g.SetTextMatrix(0, 3, "Concepto");
    g.SetTextMatrix(0, 4, QString::fromUtf8("Descripción del apunte"));
    g.SetTextMatrix(0, 7, "Importe (Pts)");
    const QList<int> diseno = {120, 0, 1170, 1245, 2385, 1230, 0, 0, 0, 0, 0, 0};
    // What shows each heading: its widest word, "Descripción" for the one of two lines.
    const int fecha = g.HeadingWidth(2), concepto = g.HeadingWidth(3);
    ASSERT_GT(fecha, 2 * 15);
    ASSERT_LT(concepto, 1245);
    FlexGrid palabra;
    palabra.SetTextMatrix(0, 1, QString::fromUtf8("Descripción"));
    EXPECT_EQ(g.HeadingWidth(4), palabra.HeadingWidth(1));
    EXPECT_EQ(g.HeadingWidth(0), 0);
    const QString justos = QString("120,0,%1,%2,2385,1230,0,0,0,0,0,0").arg(fecha).arg(concepto);
    const auto anchos = [&] {
        QList<int> a;
        for (int c = 0; c < g.Cols(); ++c) a << g.ColWidth(c);
        return a;
    };
    const struct {
        const char* nombre;
        QString guardados;
        QList<int> esperados;  // empty: the layout's own
    } casos[] = {
        {"the two widths of a grid never laid out", "960,960", {}},
        {"fewer columns", "120,0,1500,1245,2385", {}},
        {"more columns", "120,0,1500,1245,2385,1230,0,0,0,0,0,0,500", {}},
        {"a shown column hidden", "120,0,0,1245,2385,1230,0,0,0,0,0,0", {}},
        {"a shown column under half a pixel", "120,0,7,1245,2385,1230,0,0,0,0,0,0", {}},
        {"a width past the range", "120,0,1170,1245,32768,1230,0,0,0,0,0,0", {}},
        {"a negative width", "120,0,1170,-1245,2385,1230,0,0,0,0,0,0", {}},
        {"a width that is no number", "120,0,1170,ancho,2385,1230,0,0,0,0,0,0", {}},
        {"nothing", "", {}},
        {"Fecha and Concepto a pixel or two wide", "120,0,15,30,2385,1230,0,0,0,0,0,0", {}},
        {"Concepto a pixel short of its heading", QString("120,0,%1,%2,2385,1230,0,0,0,0,0,0").arg(fecha).arg(concepto - 15), {}},
        // The user's own widths, down to what shows each heading (a column without one, down to
        // a pixel); a column the layout hides may come back shown (a balance saved under the
        // account filter), and the alternative currency's column follows the option, whatever
        // was saved.
        {"a fitting list", "15,0,1170,1500,32767,1230,1300,1300,0,0,0,0", {15, 0, 1170, 1500, 32767, 1230, 1300, 0, 0, 0, 0, 0}},
        {"each column just wide enough for its heading", justos, {120, 0, fecha, concepto, 2385, 1230, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (int i = 0; i < g.Cols(); ++i) g.SetColWidth(i, diseno[i]);
        SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", "ApuntesContablesGridColWidth", c.guardados);
        Module1::RecuperarEstado(&w, &g);
        EXPECT_EQ(anchos(), c.esperados.isEmpty() ? diseno : c.esperados);
    }
}

// A window saved off the screen (huge, above the top, on a monitor since unplugged, or edited by
// hand) comes back whole on the available screen; one saved on it comes back where it was.
TEST(GridServicesTest, RestoredWindowsComeBackOnTheScreen) {
    TestEnvironment env;
    env.session.setSeccionEstado("PEPE\\Estado");
    QScreen* pantalla = QGuiApplication::primaryScreen();
    ASSERT_NE(pantalla, nullptr);
    const QRect area = pantalla->availableGeometry();
    struct Caso {
        const char* nombre;
        const char *top, *left, *height, *width;
    } casos[] = {
        {"32,767 pixels wide", "1500", "1500", "6000", "491505"},
        {"title bar above the top", "-4500", "1500", "6000", "6000"},
        {"monitor to the right, unplugged", "1500", "600000", "6000", "6000"},
        {"monitor to the left, unplugged", "1500", "-600000", "6000", "6000"},
        {"far below and too high", "900000", "0", "900000", "6000"},
        {"beyond any number", "1e30", "-1e30", "1e30", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (auto [clave, valor] : {std::pair{"PresupuestosTop", c.top}, std::pair{"PresupuestosLeft", c.left},
                                    std::pair{"PresupuestosHeight", c.height}, std::pair{"PresupuestosWidth", c.width}})
            SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", clave, valor);
        QWidget w;
        w.setWindowTitle("Presupuestos");
        w.setMinimumSize(100, 80);
        w.resize(300, 200);
        Module1::RecuperarEstado(&w);
        EXPECT_TRUE(area.contains(w.geometry())) << w.geometry().x() << "," << w.geometry().y() << " " << w.width() << "x" << w.height();
        EXPECT_GE(w.width(), 100);
        EXPECT_GE(w.height(), 80);
    }
    // On the screen: exactly as saved.
    for (auto [clave, valor] : {std::pair{"PresupuestosTop", "1500"}, std::pair{"PresupuestosLeft", "1200"},
                                std::pair{"PresupuestosHeight", "3000"}, std::pair{"PresupuestosWidth", "4500"}})
        SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", clave, valor);
    QWidget w;
    w.setWindowTitle("Presupuestos");
    Module1::RecuperarEstado(&w);
    EXPECT_EQ(w.pos(), QPoint(80, 100));
    EXPECT_EQ(w.size(), QSize(300, 200));
}

// A window saved against the bottom right corner comes back with its title bar and borders on
// the screen too: counted before it is shown when another window shows the frame the window
// manager draws, and put right once it has its own frame otherwise.
TEST(GridServicesTest, ARestoredWindowComesBackWithItsFrameOnTheScreen) {
    TestEnvironment env;
    env.session.setSeccionEstado("PEPE\\Estado");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (auto [clave, valor] : {std::pair{"ApuntesContablesTop", "900000"}, std::pair{"ApuntesContablesLeft", "900000"},
                                std::pair{"ApuntesContablesHeight", "6000"}, std::pair{"ApuntesContablesWidth", "9000"}})
        SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", clave, valor);
    for (bool otraVisible : {true, false}) {
        SCOPED_TRACE(otraVisible ? "another window framed" : "no window framed yet");
        QWidget otra;
        otra.setWindowTitle("Velmora");
        if (otraVisible) {
            otra.show();
            QApplication::processEvents();
        }
        const QSize marco = otra.frameGeometry().size() - otra.geometry().size();
        ASSERT_EQ(marco.isEmpty(), !otraVisible);  // the platform frames the windows it shows
        QWidget w;
        w.setWindowTitle("Apuntes Contables");
        Module1::RecuperarEstado(&w);
        if (otraVisible) {
            EXPECT_TRUE(area.contains(QRect(w.pos(), w.size() + marco))) << w.x() << "," << w.y();
        }
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().bottom() << " > " << area.bottom();
        EXPECT_EQ(w.size(), QSize(600, 400));
        // Moved by the user afterwards, it stays where it was put.
        w.move(area.right() - 100, area.top() + 10);
        QApplication::processEvents();
        EXPECT_EQ(w.pos(), QPoint(area.right() - 100, area.top() + 10));
    }
}

TEST(GridServicesTest, GetTokenTakesTheListApart) {
    QString list = "120,0,1170";
    EXPECT_EQ(Module1::getToken(list), 120);
    EXPECT_EQ(list, "0,1170");
    EXPECT_EQ(Module1::getToken(list), 0);
    EXPECT_EQ(Module1::getToken(list), 1170);
    EXPECT_EQ(list, "");
    EXPECT_EQ(Module1::getToken(list), 0);
}

TEST(GridServicesTest, FindDialogKeepsItsHistoryAndFlag) {
    TestEnvironment env;
    frmBuscar& f = frmBuscar::instance();
    EXPECT_EQ(f.HelpContextID, 27);
    const int before = f.cmbTexto->count();
    auto answer = [&](QPushButton* button, const QString& text) {
        QTimer::singleShot(0, [&, button, text] {
            f.cmbTexto->setEditText(text);
            button->click();
        });
        f.exec();
    };
    answer(f.CmdAceptar, "luz");
    EXPECT_TRUE(f.Ok());
    EXPECT_TRUE(f.isHidden());
    answer(f.CmdAceptar, "luz");  // repeated texts are kept too
    answer(f.CmdCancelar, "agua");
    EXPECT_FALSE(f.Ok());
    ASSERT_EQ(f.cmbTexto->count(), before + 2);
    EXPECT_EQ(f.cmbTexto->itemText(before + 1), "luz");
    EXPECT_EQ(f.cmbTexto->currentText(), "agua");  // the last typed text stays
}
