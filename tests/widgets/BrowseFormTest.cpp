// The browse-window frame on its own, through a small window of the shape of the master-data
// browsers (one row selected at a time, no entry keys, sort cycle of two).

#include "FindDialogDriver.h"
#include "GridDriver.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "data/program/ErrorPolicy.h"
#include "widgets/BrowseForm.h"
#include "widgets/DatePicker.h"
#include "widgets/Mod_Movi.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {
class VentanaPrueba : public BrowseForm {
public:
    static Perfil perfilPrueba(bool apuntes) {
        Perfil p;
        p.nombre = QStringLiteral("FrmPrueba");
        p.titulo = QStringLiteral("Cuentas Bancarias");
        p.altoMinimo = 4000;
        p.anchoMinimo = 7650;
        p.tituloBuscar = QStringLiteral("Buscar en Cuentas Bancarias");
        p.paneles = apuntes ? Paneles::NotasYCuenta : Paneles::Notas;
        // As the entry windows, a move made from a list leaves the list alone.
        p.listaSigueMovimientos = !apuntes;
        return p;
    }
    explicit VentanaPrueba(bool apuntes = false) : BrowseForm(perfilPrueba(apuntes)), apuntes(apuntes) {
        auto* etiqueta = new QLabel(QStringLiteral("12"));
        cbTop->AddBand(QStringLiteral("Nº de Reg.:"), etiqueta, 495, 3060, false, VbColor(0xFFFF00));
        cbTop->AddBand(QString(), TBMoveBt, 330, 3060);
        cbTop->AddBand(QStringLiteral("Cuenta:"), new QComboBox, 495, 4005);
        for (const char* key :
             {"MoveFirst", "MovePrevious", "MoveNext", "MoveLast", "Nuevo", "Editar", "Borrar", "Buscar", "BuscarMas", "Cerrar"})
            AddToolButton(QString::fromLatin1(key), QString::fromLatin1(key), QIcon());
        TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);
        FormatearGrid();
        LlenarGrid();
    }
    void FormatearGrid() override {
        grdDataGrid->SetCols(5);
        grdDataGrid->SetSelectionMode(FlexGrid::flexSelectionByRow);
        const char* headers[] = {"", "Nombre", "Número", "Tipo", "notas"};
        const int widths[] = {120, 2000, 1500, 1500, 0};
        for (int c = 0; c < 5; ++c) {
            grdDataGrid->SetTextMatrix(0, c, QString::fromUtf8(headers[c]));
            grdDataGrid->SetColWidth(c, widths[c]);
        }
    }
    void LlenarGrid() override {
        ++fills;
        const char* rows[][4] = {{"CAJA", "10", "Efectivo", "la de casa"},
                                 {"BANCO", "2", "Cuenta Corriente", "nómina"},
                                 {"TARJETA", "33", "Tarjeta de Crédito", ""},
                                 {"AHORRO", "4", "Cuenta Corriente", "caja fuerte"}};
        grdDataGrid->SetRows(5);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) grdDataGrid->SetTextMatrix(r + 1, c + 1, QString::fromUtf8(rows[r][c]));
        grdDataGrid->SetRow(1);
        grdDataGrid->SetCol(1);
        grdDataGrid->SetColSel(4);
        grdDataGrid_RowColChange();
    }
    int ColumnaNotas() const override { return 4; }
    // As an entry window, the grid takes Enter, Insert and Delete.
    bool TeclaEnGrid(int keyCode) override { return apuntes && TeclasDeApuntes(keyCode); }
    void CmdEditar() override {
        ++edits;
        fallar();
    }
    void cmdNuevo() override {
        ++news;
        fallar();
    }
    void cmdBorrar() override {
        ++deletes;
        fallar();
    }
    // The failure a command ends in, after the user has been told or has cancelled.
    std::function<void()> fallo;
    void fallar() const {
        if (fallo) fallo();
    }
    const bool apuntes;
    int fills = 0, edits = 0, news = 0, deletes = 0;
};

QStringList names(const FlexGrid* g) {
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, 1);
    return out;
}

void doubleClickHeader(FlexGrid* g, int col) {
    const QPoint p(g->horizontalHeader()->sectionViewportPosition(col) + 5, 5);
    QTest::mouseDClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, p);
}
}  // namespace

TEST(BrowseFormTest, KeyTable) {
    TestEnvironment env;
    env.session.setSeccionEstado("PRUEBA\\Estado");
    Mod_Movi::SetBeepHandler([] {});
    for (bool apuntes : {false, true}) {
        VentanaPrueba w(apuntes);
        w.show();
        w.grdDataGrid->setFocus();
        struct Case {
            int key;
            Qt::KeyboardModifiers mods;
            int startRow;
            int row;
        } cases[] = {
            {Qt::Key_Down, Qt::NoModifier, 1, 2},
            {Qt::Key_PageDown, Qt::NoModifier, 1, 2},
            {Qt::Key_Down, Qt::ControlModifier, 1, 4},
            {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 1, 2},
            {Qt::Key_Up, Qt::NoModifier, 3, 2},
            {Qt::Key_PageUp, Qt::ControlModifier, 3, 1},
            {Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, 3, 2},
            {Qt::Key_End, Qt::NoModifier, 1, 4},
            {Qt::Key_Home, Qt::ControlModifier, 4, 1},
        };
        for (const Case& c : cases) {
            w.grdDataGrid->SetRow(c.startRow);
            QTest::keyClick(w.grdDataGrid, Qt::Key(c.key), c.mods);
            // The window consumes the key: the grid does not move a second time.
            EXPECT_EQ(w.grdDataGrid->Row(), c.row) << c.key << " " << int(c.mods) << " apuntes " << apuntes;
        }
        // Enter, Insert and Delete: entry windows only, wherever the focus is.
        QTest::keyClick(w.grdDataGrid, Qt::Key_Return);
        QTest::keyClick(w.grdDataGrid, Qt::Key_Insert);
        QTest::keyClick(w.grdDataGrid, Qt::Key_Delete);
        EXPECT_EQ(w.edits + w.news + w.deletes, apuntes ? 3 : 0);
        QComboBox lista(w.cbTop);
        lista.addItems({"a", "b", "c"});
        lista.show();
        lista.setFocus();
        QTest::keyClick(&lista, Qt::Key_Delete);
        QTest::keyClick(&lista, Qt::Key_Return);
        EXPECT_EQ(w.edits + w.news + w.deletes, apuntes ? 5 : 0);
        // An arrow in a list moves the row; the list chooses its next entry too, except in the
        // entry windows.
        w.grdDataGrid->SetRow(1);
        QTest::keyClick(&lista, Qt::Key_Down);
        EXPECT_EQ(w.grdDataGrid->Row(), 2);
        EXPECT_EQ(lista.currentIndex(), apuntes ? 0 : 1);
        QTest::keyClick(&lista, Qt::Key_Up);
        EXPECT_EQ(w.grdDataGrid->Row(), 1);
        EXPECT_EQ(lista.currentIndex(), 0);
        // Alt+Down is the list's own: it opens the list and moves no row.
        QTest::keyClick(&lista, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(w.grdDataGrid->Row(), 1);
        EXPECT_TRUE(lista.view()->isVisible());
        lista.hidePopup();
        // Esc closes.
        QTest::keyClick(w.grdDataGrid, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    Mod_Movi::SetBeepHandler({});
}

// A command that ends in an error the user has been told of (a full disk) or has cancelled
// (Cancelar at another program's lock) has handled its key: it runs once, and the key goes no
// further, wherever the focus was.
TEST(BrowseFormTest, ACommandEndedByAnErrorToldOrCancelledRunsOnce) {
    TestEnvironment env;
    env.session.setSeccionEstado("PRUEBA\\Estado");
    Mod_Movi::SetBeepHandler([] {});
    VentanaPrueba w(true);
    auto* lista = new QComboBox;
    lista->addItems({"a", "b"});
    w.cbTop->AddBand(QStringLiteral("Concepto:"), lista, 495, 3000);
    w.show();
    QApplication::setActiveWindow(&w);
    const struct {
        const char* caso;
        std::function<void()> fallo;
        int avisos;  // messages the failure itself shows
    } fallos[] = {
        {"Cancelar at the lock", [] { throw VbError(ErrNum::DatabaseLocked, QStringLiteral("bloqueada")); }, 0},
        {"abandoned", [] { throw OperacionAbandonada{}; }, 0},
        {"disk full", [] { throw VbError(ErrNum::DatabaseFull, QStringLiteral("disco lleno")); }, 1},
    };
    for (const auto& f : fallos) {
        for (QWidget* foco : {static_cast<QWidget*>(w.grdDataGrid), static_cast<QWidget*>(lista)}) {
            for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Insert, Qt::Key_Delete}) {
                SCOPED_TRACE(std::string(f.caso) + (foco == lista ? " list " : " grid ") + std::to_string(int(tecla)));
                env.prompter.clear();
                w.edits = w.news = w.deletes = 0;
                w.fallo = f.fallo;
                foco->setFocus();
                QTest::keyClick(foco, tecla);
                EXPECT_EQ(w.edits + w.news + w.deletes, 1);
                EXPECT_EQ(env.prompter.messageCount(), f.avisos);
                EXPECT_TRUE(w.isVisible());
            }
        }
    }
    w.fallo = {};
    Mod_Movi::SetBeepHandler({});
}

// The moves reach the focused field when it edits with them (a date is changed with the arrows, a
// text box walked through); anywhere else, a list included, the window moves the grid, and a list
// then chooses with the key as well, as the master-data windows never consume a key.
TEST(BrowseFormTest, MoveKeysReachTheFocusedField) {
    TestEnvironment env;
    env.session.setSeccionEstado("PRUEBA\\Estado");
    Mod_Movi::SetBeepHandler([] {});
    VentanaPrueba w;
    auto* fecha = new DatePicker;
    fecha->SetRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
    fecha->SetValue(QDate(2024, 6, 15));
    w.cbTop->AddBand(QStringLiteral("Fechas:"), fecha, 495, 3000);
    auto* lista = new QComboBox;
    lista->addItems({"a", "b", "c"});
    lista->setCurrentIndex(1);
    w.cbTop->AddBand(QStringLiteral("Concepto:"), lista, 495, 3000);
    auto* texto = new QLineEdit(QStringLiteral("abc"));
    w.cbTop->AddBand(QStringLiteral("Texto:"), texto, 495, 3000);
    // A button does nothing with the moves: they stay the window's.
    auto* boton = new QPushButton(QStringLiteral("Aceptar"));
    w.cbTop->AddBand(QString(), boton, 495, 1500);
    w.show();
    QApplication::setActiveWindow(&w);
    struct Caso {
        const char* foco;
        QWidget* widget;
        bool mueveRejilla;
    } casos[] = {
        {"rejilla", w.grdDataGrid, true}, {"fecha", fecha, false}, {"lista", lista, true}, {"texto", texto, false}, {"botón", boton, true},
    };
    const Qt::Key teclas[] = {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home};
    for (const Caso& c : casos) {
        c.widget->setFocus();
        QWidget* foco = w.focusWidget();
        ASSERT_TRUE(foco == c.widget || c.widget->isAncestorOf(foco)) << c.foco;
        for (Qt::Key tecla : teclas) {
            SCOPED_TRACE(std::string(c.foco) + " " + std::to_string(int(tecla)));
            w.grdDataGrid->SetRow(2);
            fecha->SetValue(QDate(2024, 6, 15));
            lista->setCurrentIndex(1);
            texto->setCursorPosition(1);
            QTest::keyClick(foco, tecla);
            const bool fechaIgual = fecha->Value() == QDate(2024, 6, 15);
            const bool listaIgual = lista->currentIndex() == 1;
            if (c.mueveRejilla) {
                EXPECT_NE(w.grdDataGrid->Row(), 2);
                EXPECT_TRUE(fechaIgual);
                EXPECT_EQ(listaIgual, c.widget != lista);
            } else {
                EXPECT_EQ(w.grdDataGrid->Row(), 2);
            }
            if (c.widget == fecha && (tecla == Qt::Key_Up || tecla == Qt::Key_Down)) {
                EXPECT_FALSE(fechaIgual);
            }
            if (c.widget == lista) {
                EXPECT_FALSE(listaIgual);
            }
            if (c.widget == texto && tecla == Qt::Key_End) {
                EXPECT_EQ(texto->cursorPosition(), 3);
            }
        }
    }
    Mod_Movi::SetBeepHandler({});
}

TEST(BrowseFormTest, MinimumSizeAndGridArea) {
    TestEnvironment env;
    env.session.setSeccionEstado("PRUEBA\\Estado");
    VentanaPrueba w;
    w.show();
    w.resize(100, 100);
    EXPECT_EQ(w.size(), QSize(7650 / 15, 4000 / 15));
    w.resize(900, 500);
    QApplication::processEvents();
    const QRect area = w.picGrid->geometry();
    EXPECT_EQ(area.top(), w.cbTop->geometry().bottom() + 1);
    EXPECT_EQ(area.bottom() + 1, w.CBNotas->geometry().top());
    EXPECT_EQ(w.grdDataGrid->size(), area.size());
    // A narrower window wraps the bands onto more rows: the upper strip grows and the grid area
    // shrinks by as much.
    const int barHeight = w.cbTop->height(), gridHeight = w.grdDataGrid->height();
    w.resize(7650 / 15, 500);
    QApplication::processEvents();
    EXPECT_GT(w.cbTop->height(), barHeight);
    EXPECT_EQ(w.grdDataGrid->height(), gridHeight - (w.cbTop->height() - barHeight));
    // A maximised window is left alone.
    w.showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(w.isMaximized());
}

TEST(BrowseFormTest, PanelsAndSelection) {
    TestEnvironment env;
    env.session.setSeccionEstado("PRUEBA\\Estado");
    VentanaPrueba w;
    w.show();
    w.grdDataGrid->SetRow(2);
    EXPECT_EQ(w.lblNotas->text(), QString::fromUtf8("nómina"));
    EXPECT_EQ(w.lblCuenta, nullptr);  // no account panel outside the entry windows
    // A drag over several rows keeps one row selected here.
    FlexGrid* g = w.grdDataGrid;
    DragOverRows(g, 1, 3, 1);
    ReleaseOverRow(g, 3, 1);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->RowSel(), 1);
    EXPECT_TRUE(w.txtToolTip->isHidden());
    // A double-click on a data row edits.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 1)).center());
    EXPECT_EQ(w.edits, 1);
}

TEST(BrowseFormTest, HeaderDoubleClicksCycleTheSort) {
    TestEnvironment env;
    env.session.setSeccionEstado("PRUEBA\\Estado");
    VentanaPrueba w;
    w.show();
    EXPECT_EQ(w.EstadoOrden, 0);
    w.grdDataGrid->SetRow(2);
    EXPECT_EQ(w.lblNotas->text(), QString::fromUtf8("nómina"));
    doubleClickHeader(w.grdDataGrid, 1);
    EXPECT_EQ(w.EstadoOrden, 1);
    EXPECT_EQ(names(w.grdDataGrid), (QStringList{"AHORRO", "BANCO", "CAJA", "TARJETA"}));
    EXPECT_EQ(w.grdDataGrid->RowSel(), 4);  // the rows stay selected
    // The panel shows the row that is current after the sort, the first.
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_EQ(w.lblNotas->text(), "caja fuerte");
    doubleClickHeader(w.grdDataGrid, 1);
    EXPECT_EQ(w.EstadoOrden, 2);
    EXPECT_EQ(names(w.grdDataGrid), (QStringList{"TARJETA", "CAJA", "BANCO", "AHORRO"}));
    EXPECT_EQ(w.lblNotas->text(), "");
    doubleClickHeader(w.grdDataGrid, 1);
    EXPECT_EQ(w.EstadoOrden, 1);
    // Another column starts again at 1; the generic order of numbers is their text's order.
    doubleClickHeader(w.grdDataGrid, 2);
    EXPECT_EQ(w.ColOrden, 2);
    EXPECT_EQ(w.EstadoOrden, 1);
    EXPECT_EQ(names(w.grdDataGrid), (QStringList{"CAJA", "BANCO", "TARJETA", "AHORRO"}));
}

TEST(BrowseFormTest, FindAndFindNext) {
    TestEnvironment env;
    env.session.setSeccionEstado("PRUEBA\\Estado");
    VentanaPrueba w;
    w.show();
    FindSeen seen;
    // Hidden columns are not offered; the caption is the window's.
    AnswerFindDialog({"caja"}, &seen);
    w.TBMoveBt_ButtonClick("Buscar");
    EXPECT_EQ(seen.caption, "Buscar en Cuentas Bancarias");
    EXPECT_EQ(seen.fields, (QStringList{"Todos los Campos", "Nombre", "Número", "Tipo"}));
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_TRUE(w.TBMoveBt->Button("BuscarMas")->isEnabled());
    // "cuenta" in every visible column: row 2 column 3, then row 4 column 3, then nothing more.
    AnswerFindDialog({"cuenta"});
    w.SubBuscar();
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    EXPECT_EQ(w.grdDataGrid->Col(), 3);
    w.SubBuscarMas();
    EXPECT_EQ(w.grdDataGrid->Row(), 4);
    EXPECT_EQ(w.grdDataGrid->Col(), 3);
    env.prompter.clear();
    w.SubBuscarMas();
    EXPECT_EQ(env.prompter.messages(), QStringList{"No se ha encontrado el elemento buscado"});
    EXPECT_EQ(w.grdDataGrid->Row(), 4);
    // Not from the first row: the search starts at the current cell itself.
    w.grdDataGrid->SetRow(3);
    w.grdDataGrid->SetCol(1);
    AnswerFindDialog({"tarjeta", "Todos los Campos", false});
    w.SubBuscar();
    EXPECT_EQ(w.grdDataGrid->Row(), 3);
    EXPECT_EQ(w.grdDataGrid->Col(), 1);
    // One column: find-next goes on to the next row, never the same one.
    AnswerFindDialog({"cuenta corriente", "Tipo", true, true});
    w.SubBuscar();
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    w.SubBuscarMas();
    EXPECT_EQ(w.grdDataGrid->Row(), 4);
    // The find-next repeats this window's own search even after another window used the dialog.
    VentanaPrueba other;
    AnswerFindDialog({"efectivo"});
    other.SubBuscar();
    EXPECT_EQ(other.grdDataGrid->Row(), 1);
    w.grdDataGrid->SetRow(1);
    w.SubBuscarMas();
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    // Cancelling finds nothing and moves nothing.
    AnswerFindDialog({"ahorro", "Todos los Campos", true, false, false});
    w.SubBuscar();
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
}
