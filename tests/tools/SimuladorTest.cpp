// The loan simulator window driven as a user drives it: typing into its boxes, leaving them,
// pressing its toolbar buttons, clicking and dragging in its grid, copying and closing.

#include "Captura.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "tools/frmSimulador.h"
#include "widgets/FlexGrid.h"
#include "widgets/KeyToolBar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

// Texts in failure messages as text.

namespace {

// Fixture for every test: SetUp builds the single window and shows it, and TearDown closes it and
// runs pending deferred deletes. The next test's instance() then starts from a fresh window with
// the defaults, as OneWindowThatStartsAfreshAfterClosing checks.
class SimuladorTest : public ::testing::Test {
protected:
    // instance() comes before Mostrar() so that w is known before showing. The ASSERT stops the
    // test when the window does not become active in time, because the typing and Tab focus moves
    // used below go to the focused box of the active window.
    void SetUp() override {
        w = &frmSimulador::instance();
        frmSimulador::Mostrar();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The window is closed only if still loaded, since a test may already have closed it (cerrar,
    // mnuCerrar). Sending DeferredDelete events at once destroys it before the next test instead
    // of at some later event loop pass.
    void TearDown() override {
        if (frmSimulador::isLoaded()) frmSimulador::instance().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FlexGrid* grid() const { return w->Cuadricula; }
    // Looks up a toolbar action by its key; the keys these tests use are copiar, pagos,
    // amortizacion, informacion and cerrar.
    QAction* boton(const char* key) const { return w->tbTop->Button(QLatin1String(key)); }
    void pulsar(const char* key) const { boton(key)->trigger(); }
    // Row 0 and column 0 hold the headers in every table the tests check, so data starts at (1,
    // 1).
    QString celda(int r, int c) const { return grid()->TextMatrix(r, c); }

    // Types into a box (replacing its text) and leaves it with Tab, as a user does.
    void escribir(int caja, const QString& texto) const {
        // Boxes are indexed by the Prestamo::Caja constants; the tests show index 0 as the credit,
        // 1 the maximum months, 3 the maximum rate and 4 the minimum rate.
        QLineEdit* box = w->Caja[size_t(caja)];
        box->setFocus(Qt::OtherFocusReason);
        // Selecting all and pressing Backspace empties the box through the keyboard, so the new
        // text arrives keystroke by keystroke and passes the same key filtering a user's typing
        // does (see KeysTheBoxesTake).
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, texto);
        salir(box);
    }
    // Leaves a box with Tab; its validation runs once the focus has moved.
    static void salir(QLineEdit* box) {
        QTest::keyClick(box, Qt::Key_Tab);
        // Handles whatever the focus change queued, so the validation's message and any reset of
        // the box are done before the caller checks.
        QCoreApplication::processEvents();
    }

    // Selects a block as a mouse drag does, from (r1, c1) to (r2, c2).
    void seleccionar(int r1, int c1, int r2, int c2) const {
        // Row/Col set the anchor and RowSel/ColSel the other corner; the second corner may lie
        // above or left of the first, as the upward selection in ClipboardTextWithHeaders uses.
        grid()->SetRow(r1);
        grid()->SetCol(c1);
        grid()->SetRowSel(r2);
        grid()->SetColSel(c2);
        // Setting the properties alone is not a click; Click is emitted by hand so the window's
        // click handling, which the tests show updating the copiar and amortizacion buttons, runs
        // as after a real click.
        emit grid()->Click();
    }

    void captura(const char* nombre) const { GuardarCaptura(w, nombre); }

    // Its prompter records each message the window asks for (title, style, text) instead of
    // showing a box, so tests read env.prompter.calls; RefusedValueWithARealMessageBox unsets it
    // and puts it back.
    TestEnvironment env;
    frmSimulador* w = nullptr;
};

}  // namespace

TEST_F(SimuladorTest, OpensEmptyWithItsDefaults) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Simulador de Préstamos"));
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("Meses del préstamo"));
    EXPECT_EQ(w->Frame2->title(), QStringLiteral("Tipos de interés"));
    // Defaults in box order: credit, maximum months, minimum months, maximum rate, minimum rate.
    const char* textos[] = {"1000000", "120", "120", "7,00", "3,00"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w->Caja[size_t(i)]->text(), QString::fromUtf8(textos[i])) << i;
    // The step list has four entries, with 0,50 chosen; rates 3,00 to 7,00 by 0,50 give (7 - 3) /
    // 0,5 + 1 = 9 data rows in the default table.
    ASSERT_EQ(w->Inc->count(), 4);
    EXPECT_EQ(w->Inc->itemText(0), QStringLiteral("0,10"));
    EXPECT_EQ(w->Inc->currentText(), QStringLiteral("0,50"));
    // One header row plus 16 data rows and one header column plus 3 data columns; this fits the
    // grid, so neither scrollbar is shown.
    EXPECT_EQ(grid()->Rows(), 17);
    EXPECT_EQ(grid()->Cols(), 4);
    EXPECT_EQ(grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(celda(r, c).isEmpty()) << r << "," << c;
    grid()->SetRow(0);
    grid()->SetCol(0);
    // The corner cell carries a picture while the grid is empty or shows payments; in a schedule
    // it has none.
    EXPECT_FALSE(grid()->CellPicture().isNull());
    // Nothing is selected and no payment exists yet, so copying and showing a schedule are both
    // off.
    EXPECT_FALSE(boton("copiar")->isEnabled());
    EXPECT_FALSE(boton("amortizacion")->isEnabled());
    // The menu and the toolbar as designed.
    EXPECT_EQ(w->MenuOpciones->title(), QStringLiteral("&Opciones"));
    QStringList items;
    // Separators are written as "-" so their places in the menu are compared along with the texts.
    for (QAction* a : w->MenuOpciones->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"&Copiar", "&Instrucciones...", "-", "C&errar"}));
    QStringList tips;
    for (QAction* a : w->tbTop->actions()) tips << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
    EXPECT_EQ(tips, (QStringList{"Copiar al portapapeles", "|", "Mostrar Pagos Posibles", "Mostrar la amortización del Préstamo", "|",
                                 "Muestra Información para el uso de esta pantalla", "|", "Cierra el simulador de préstamos"}));
    captura("simulador_vacio.png");
}

// Whatever the table, the grid shows 16 data rows and 3 data columns at equal sizes; more scroll.
TEST_F(SimuladorTest, GridSizing) {
    // altoFila and anchoColumna are in twips. Row height is (4095 - 465) / 16 = 3630 / 16 = 226 by
    // integer division, column width (5595 - 735) / 3 = 1620. When the other axis needs a
    // scrollbar, 255 twips come off first, e.g. (4095 - 465 - 255) / 16 = 210.
    struct Case {
        int filas, columnas;
        int rows, cols;
        Qt::ScrollBarPolicy horizontal, vertical;
        int altoFila, anchoColumna;  // twips
    } cases[] = {
        {16, 3, 17, 4, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff, (4095 - 465) / 16, (5595 - 735) / 3},
        {9, 1, 17, 4, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff, (4095 - 465) / 16, (5595 - 735) / 3},
        {12, 4, 17, 5, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff, (4095 - 465 - 255) / 16, (5595 - 735) / 3},
        {41, 2, 42, 4, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded, (4095 - 465) / 16, (5595 - 735 - 255) / 3},
        {41, 5, 42, 6, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded, (4095 - 465 - 255) / 16, (5595 - 735 - 255) / 3},
    };
    // The expected sizes above are derived from these exact outer dimensions in twips.
    ASSERT_EQ(grid()->Height(), 4095);
    ASSERT_EQ(grid()->Width(), 5595);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.filas) + " x " + std::to_string(c.columnas));
        w->TamanoCeldas(grid(), c.filas, c.columnas);
        EXPECT_EQ(grid()->Rows(), c.rows);
        EXPECT_EQ(grid()->Cols(), c.cols);
        EXPECT_EQ(grid()->horizontalScrollBarPolicy(), c.horizontal);
        EXPECT_EQ(grid()->verticalScrollBarPolicy(), c.vertical);
        // The header row and header column keep their fixed sizes whatever the table.
        EXPECT_EQ(grid()->RowHeight(0), 465);
        EXPECT_EQ(grid()->ColWidth(0), 735);
        // Heights are whole pixels on the screen: within one pixel of the design's twips.
        for (int r = 1; r < c.rows; r += c.rows - 2) EXPECT_NEAR(grid()->RowHeight(r), c.altoFila, 15) << r;
        for (int col = 1; col < c.cols; ++col) EXPECT_EQ(grid()->ColWidth(col), c.anchoColumna) << col;
    }
}

TEST_F(SimuladorTest, PaymentTableOfTheDefaults) {
    pulsar("pagos");
    EXPECT_FALSE(w->MostrandoAmort);
    EXPECT_EQ(grid()->Rows(), 17);
    EXPECT_EQ(grid()->Cols(), 4);
    // Minimum and maximum months are both 120, so a single data column whose header is the month
    // count over "Meses". Amounts use a dot for thousands, a comma for decimals and a euro sign.
    EXPECT_EQ(celda(0, 1), QStringLiteral("120\r\nMeses"));
    EXPECT_EQ(celda(1, 0), QStringLiteral("3,00%"));
    EXPECT_EQ(celda(2, 0), QStringLiteral("3,50%"));
    EXPECT_EQ(celda(9, 0), QStringLiteral("7,00%"));
    EXPECT_EQ(celda(1, 1), QStringLiteral("9.656,07 €"));
    EXPECT_EQ(celda(2, 1), QStringLiteral("9.888,59 €"));
    EXPECT_EQ(celda(9, 1), QStringLiteral("11.610,85 €"));
    // Only rows 1 to 9 hold the nine rates; the remaining rows of the minimum 16 stay empty.
    for (int r = 10; r < 17; ++r) EXPECT_TRUE(celda(r, 0).isEmpty() && celda(r, 1).isEmpty()) << r;
    for (int r = 1; r < 17; ++r) EXPECT_TRUE(celda(r, 2).isEmpty() && celda(r, 3).isEmpty()) << r;
    // After the table is filled the cursor is back on the corner, which shows its picture again,
    // and drawing is switched back on.
    EXPECT_EQ(grid()->Row(), 0);
    EXPECT_EQ(grid()->Col(), 0);
    EXPECT_FALSE(grid()->CellPicture().isNull());
    EXPECT_EQ(grid()->ColAlignment(1), FlexGrid::flexAlignCenterCenter);
    EXPECT_EQ(grid()->ColAlignmentFixed(1), FlexGrid::flexAlignCenterCenter);
    EXPECT_TRUE(grid()->Redraw());
    captura("simulador_pagos.png");

    // A larger table: rates 3 to 7 by 0,10 over 118 to 122 months.
    escribir(Prestamo::CajaPeriodoMax, QStringLiteral("122"));
    escribir(Prestamo::CajaPeriodoMin, QStringLiteral("118"));
    w->Inc->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so it is
    // emitted by hand for the window to take the new step.
    emit w->Inc->activated(0);
    pulsar("pagos");
    EXPECT_EQ(grid()->Rows(), 42);
    EXPECT_EQ(grid()->Cols(), 6);
    EXPECT_EQ(grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(celda(0, 1), QStringLiteral("118\r\nMeses"));
    EXPECT_EQ(celda(0, 5), QStringLiteral("122\r\nMeses"));
    EXPECT_EQ(celda(41, 0), QStringLiteral("7,00%"));
    // Column 3 is 120 months (118, 119, 120), so at 3,00% it matches the default table's payment.
    EXPECT_EQ(celda(1, 3), QStringLiteral("9.656,07 €"));
}

TEST_F(SimuladorTest, SchedulesOfAPayment) {
    escribir(Prestamo::CajaCredito, QStringLiteral("1000"));
    escribir(Prestamo::CajaPeriodoMax, QStringLiteral("12"));
    escribir(Prestamo::CajaPeriodoMin, QStringLiteral("12"));
    escribir(Prestamo::CajaInteresMax, QStringLiteral("12"));
    escribir(Prestamo::CajaInteresMin, QStringLiteral("12"));
    // Makes sure none of the five entries was refused, so the table really uses them; otherwise
    // the recorded messages are printed.
    ASSERT_TRUE(env.prompter.calls.isEmpty()) << env.prompter.messages().join(" | ").toStdString();
    pulsar("pagos");
    ASSERT_EQ(celda(1, 1), QStringLiteral("88,85 €"));
    // With the cursor on a filled payment cell the schedule button becomes available.
    grid()->SetRow(1);
    grid()->SetCol(1);
    EXPECT_TRUE(boton("amortizacion")->isEnabled());
    pulsar("amortizacion");

    // 12 months give 12 data rows, padded to the minimum 16; four data columns exceed three, so
    // only the horizontal bar can appear.
    EXPECT_TRUE(w->MostrandoAmort);
    EXPECT_EQ(grid()->Rows(), 17);
    EXPECT_EQ(grid()->Cols(), 5);
    EXPECT_EQ(grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(celda(0, 0), QStringLiteral("Pago/Mes\r\n88,85 €"));
    EXPECT_EQ(celda(0, 1), QStringLiteral("Capital"));
    EXPECT_EQ(celda(0, 2), QStringLiteral("Intereses"));
    EXPECT_EQ(celda(0, 3), QStringLiteral("Capital pendiente"));
    EXPECT_EQ(celda(0, 4), QStringLiteral("Total intereses"));
    EXPECT_EQ(celda(1, 0), QStringLiteral("1"));
    // 12 % a year is 1 % a month: interest 1000 x 0,01 = 10,00, capital 88,85 - 10,00 = 78,85,
    // pending 1000 - 78,85 = 921,15, and the next month's interest 921,15 x 0,01 = 9,21.
    EXPECT_EQ(celda(1, 1), QStringLiteral("78,85 €"));
    EXPECT_EQ(celda(1, 2), QStringLiteral("10,00 €"));
    EXPECT_EQ(celda(1, 3), QStringLiteral("921,15 €"));
    EXPECT_EQ(celda(1, 4), QStringLiteral("10,00 €"));
    EXPECT_EQ(celda(2, 2), QStringLiteral("9,21 €"));
    EXPECT_EQ(celda(12, 0), QStringLiteral("12"));
    EXPECT_EQ(celda(12, 4), QStringLiteral("66,19 €"));
    EXPECT_TRUE(celda(13, 0).isEmpty());
    // In a schedule the button is off, while the cursor stays where it was in the payment table.
    EXPECT_FALSE(boton("amortizacion")->isEnabled());
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), 1);
    grid()->SetRow(0);
    grid()->SetCol(0);
    EXPECT_TRUE(grid()->CellPicture().isNull());
    // The row-header column is as wide as its longer line, and a fifth more.
    const QFontMetrics fm(w->font());
    // In twips: the wider of the header's two lines in pixels, times 1.2, times 15 twips per
    // pixel, within one twip.
    EXPECT_NEAR(grid()->ColWidth(0), 1.2 * std::max(fm.horizontalAdvance("Pago/Mes"), fm.horizontalAdvance("88,85 €")) * 15, 1);
    captura("simulador_amortizacion.png");

    // A double-click in a schedule computes nothing and keeps the button disabled.
    grid()->SetRow(3);
    grid()->SetCol(2);
    emit grid()->DblClick();
    // The header still names the same payment, so no new schedule was built.
    EXPECT_EQ(celda(0, 0), QStringLiteral("Pago/Mes\r\n88,85 €"));
    EXPECT_FALSE(boton("amortizacion")->isEnabled());

    // "pagos" goes back to a fresh table.
    pulsar("pagos");
    EXPECT_FALSE(w->MostrandoAmort);
    // The values typed earlier are still stored, so the fresh table shows the same 88,85 payment.
    EXPECT_EQ(celda(1, 1), QStringLiteral("88,85 €"));
}

TEST_F(SimuladorTest, DoubleClickOnAPaymentShowsItsSchedule) {
    pulsar("pagos");
    // On an empty cell: nothing.
    grid()->SetRow(10);
    grid()->SetCol(1);
    emit grid()->DblClick();
    EXPECT_FALSE(w->MostrandoAmort);
    EXPECT_FALSE(boton("amortizacion")->isEnabled());
    // On the 7 % payment over 120 months.
    grid()->SetRow(9);
    grid()->SetCol(1);
    emit grid()->DblClick();
    ASSERT_TRUE(w->MostrandoAmort);
    // 120 months give 120 data rows, more than 16, so the vertical bar appears too.
    EXPECT_EQ(grid()->Rows(), 121);
    EXPECT_EQ(grid()->Cols(), 5);
    EXPECT_EQ(grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(celda(0, 0), QStringLiteral("Pago/Mes\r\n11.610,85 €"));
    // First month's interest at 7 %: 1.000.000 x 0,07 / 12 = 5.833,33.
    EXPECT_EQ(celda(1, 2), QStringLiteral("5.833,33 €"));
    EXPECT_EQ(celda(120, 0), QStringLiteral("120"));
    EXPECT_EQ(celda(120, 4), QStringLiteral("393.301,75 €"));
}

TEST_F(SimuladorTest, CopyingEnabledOnlyForABlock) {
    pulsar("pagos");
    // A single cell is not a block: copying stays off, and the menu's aboutToShow applies the same
    // rule to OpcionCopiar.
    seleccionar(2, 1, 2, 1);
    EXPECT_FALSE(boton("copiar")->isEnabled());
    emit w->MenuOpciones->aboutToShow();
    EXPECT_FALSE(w->OpcionCopiar->isEnabled());
    seleccionar(1, 1, 2, 1);
    EXPECT_TRUE(boton("copiar")->isEnabled());
    emit w->MenuOpciones->aboutToShow();
    EXPECT_TRUE(w->OpcionCopiar->isEnabled());
    // A click on a payment offers its schedule; on an empty cell it does not.
    seleccionar(3, 1, 3, 1);
    EXPECT_TRUE(boton("amortizacion")->isEnabled());
    seleccionar(12, 1, 12, 1);
    EXPECT_FALSE(boton("amortizacion")->isEnabled());
}

TEST_F(SimuladorTest, ClipboardTextWithHeaders) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    pulsar("pagos");
    seleccionar(1, 1, 2, 1);
    pulsar("copiar");
    // Cells are joined by tabs and rows by CR LF, with headers included and an empty corner giving
    // the leading tab; the line break inside "120\r\nMeses" comes out as two spaces.
    EXPECT_EQ(clipboard->text(), QStringLiteral("\t120  Meses\r\n3,00%\t9.656,07 €\r\n3,50%\t9.888,59 €"));
    // The copy ends on the row header of the block's last row, with the selection gone.
    EXPECT_EQ(grid()->Row(), 2);
    EXPECT_EQ(grid()->RowSel(), 2);
    EXPECT_EQ(grid()->Col(), 0);
    EXPECT_EQ(grid()->ColSel(), 0);
    EXPECT_FALSE(boton("copiar")->isEnabled());

    // A block selected upwards, from the menu, in a schedule.
    escribir(Prestamo::CajaCredito, QStringLiteral("1000"));
    escribir(Prestamo::CajaPeriodoMax, QStringLiteral("12"));
    escribir(Prestamo::CajaPeriodoMin, QStringLiteral("12"));
    escribir(Prestamo::CajaInteresMax, QStringLiteral("12"));
    escribir(Prestamo::CajaInteresMin, QStringLiteral("12"));
    pulsar("pagos");
    grid()->SetRow(1);
    grid()->SetCol(1);
    pulsar("amortizacion");
    // Selected from bottom right to top left, yet rows and columns are copied in top-down,
    // left-to-right order.
    seleccionar(2, 2, 1, 1);
    w->OpcionCopiar->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("\tCapital\tIntereses\r\n1\t78,85 €\t10,00 €\r\n2\t79,64 €\t9,21 €"));
    EXPECT_EQ(std::make_pair(grid()->Row(), grid()->Col()), std::make_pair(2, 0));
    EXPECT_EQ(std::make_pair(grid()->RowSel(), grid()->ColSel()), std::make_pair(2, 0));
    // With the corner and a header cell that starts with a line break.
    grid()->SetTextMatrix(0, 3, QStringLiteral("\r\nPendiente"));
    seleccionar(12, 3, 12, 4);
    pulsar("copiar");
    // The last pending capital is read back from the grid rather than fixed here.
    EXPECT_EQ(clipboard->text(), QStringLiteral("\t Pendiente\tTotal intereses\r\n12\t") + celda(12, 3) + QStringLiteral("\t66,19 €"));
}

TEST_F(SimuladorTest, InstructionsMessage) {
    pulsar("informacion");
    w->OpcionInstruc->trigger();
    // The toolbar button and the menu item each ask for the same message once.
    ASSERT_EQ(env.prompter.calls.size(), 2);
    for (const PromptCall& c : env.prompter.calls) {
        EXPECT_EQ(c.title, QStringLiteral("Instrucciones préstamo bancario"));
        EXPECT_EQ(c.style, Vb::OKOnly | Vb::Information);
        EXPECT_EQ(c.prompt, frmSimulador::TextoInstrucciones());
    }
    const QString texto = frmSimulador::TextoInstrucciones();
    // The instructions are three paragraphs separated by blank lines.
    EXPECT_EQ(texto.split(QStringLiteral("\r\n\r\n")).size(), 3);
    EXPECT_TRUE(texto.contains(QStringLiteral("el plan de  amortización para el interés y períodos  correspondientes")));
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("Introduzca el crédito, la duración del préstamo y el tipo de interés. Pulse el botón "
                                        "[Mostrar pagos] para visualizar los pagos mensuales en la cuadrícula.\r\n\r\n")));
    EXPECT_TRUE(
        texto.endsWith(QStringLiteral("\r\n\r\nPara copiar datos en el portapapeles, seleccione las celdas que desee y "
                                      "ejecute la orden Copiar del menú Opciones.")));
}

TEST_F(SimuladorTest, BoxesRefuseWhatIsNoValue) {
    struct Case {
        int caja;
        const char* texto;
        const char* mensaje;
    } cases[] = {
        {Prestamo::CajaCredito, "0", "Dato no válido"},
        {Prestamo::CajaCredito, "", "Dato no válido"},
        {Prestamo::CajaPeriodoMax, "1500", "El plazo del préstamo no puede pasar de 1.200 meses."},
        {Prestamo::CajaInteresMin, "0,00", "Dato no válido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        env.prompter.clear();
        QLineEdit* box = w->Caja[size_t(c.caja)];
        const QString antes = box->text();
        escribir(c.caja, QString::fromUtf8(c.texto));
        ASSERT_EQ(env.prompter.messages(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Error préstamo bancario"));
        EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);
        EXPECT_TRUE(box->hasFocus());
        // Put right, the box can be left.
        env.prompter.clear();
        // Putting the old text back lets the box be left with no message and the focus moves on.
        box->setText(antes);
        salir(box);
        EXPECT_TRUE(env.prompter.calls.isEmpty());
        EXPECT_FALSE(box->hasFocus());
    }
    // A rate below one percent is a rate.
    env.prompter.clear();
    escribir(Prestamo::CajaInteresMin, QStringLiteral("0,75"));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
    // The stored minimum is compared with the parsed Currency value of the same text.
    EXPECT_EQ(w->Calculo.InteresMin, *Currency::parse(QStringLiteral("0,75")));
}

TEST_F(SimuladorTest, KeysTheBoxesTake) {
    struct Case {
        int caja;
        const char* teclas;
        const char* texto;
    } cases[] = {
        {Prestamo::CajaCredito, "12a3.4,5", "12345"},
        {Prestamo::CajaPeriodoMin, "6-0", "60"},
        {Prestamo::CajaInteresMax, "3,5%", "3,5"},
        {Prestamo::CajaInteresMin, "0,75 ", "0,75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teclas);
        QLineEdit* box = w->Caja[size_t(c.caja)];
        box->setFocus(Qt::OtherFocusReason);
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.teclas));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.texto));
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.texto).chopped(1));
    }
    // The clipboard shortcut types nothing either.
    QGuiApplication::clipboard()->setText(QStringLiteral("999"));
    QLineEdit* box = w->Caja[0];
    box->setFocus(Qt::OtherFocusReason);
    box->clear();
    // Pasting with Ctrl+V leaves the box empty even with digits on the clipboard.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(box->text().isEmpty());
    // Getting the focus selects the whole text.
    box->setText(QStringLiteral("250000"));
    // Focus goes elsewhere first so that the Tab focus-in below is a real focus change.
    w->Caja[1]->setFocus(Qt::OtherFocusReason);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->selectedText(), QStringLiteral("250000"));
}

TEST_F(SimuladorTest, RangesTheWrongWayRound) {
    escribir(Prestamo::CajaPeriodoMax, QStringLiteral("100"));
    env.prompter.clear();
    pulsar("pagos");
    // The minimum months stay 120, so a maximum of 100 is refused when the table is asked for, not
    // when the box is left. The maximum box gets the minimum's text, takes the focus and no table
    // is built.
    ASSERT_EQ(env.prompter.messages(), QStringList{QStringLiteral("El período máximo debe ser igual o mayor que el mínimo")});
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Error préstamo bancario"));
    EXPECT_EQ(w->Caja[1]->text(), QStringLiteral("120"));
    EXPECT_TRUE(w->Caja[1]->hasFocus());
    EXPECT_TRUE(celda(1, 1).isEmpty());
    // The stored maximum changes only once the box is left.
    pulsar("pagos");
    // The box shows 120 but the stored maximum is still 100, so a second request is refused again.
    EXPECT_EQ(env.prompter.messageCount(), 2);
    salir(w->Caja[1]);
    pulsar("pagos");
    // Once the box is left the stored maximum becomes 120 and the default table is built with no
    // new message.
    EXPECT_EQ(env.prompter.messageCount(), 2);
    EXPECT_EQ(celda(1, 1), QStringLiteral("9.656,07 €"));

    env.prompter.clear();
    escribir(Prestamo::CajaInteresMax, QStringLiteral("2"));
    pulsar("pagos");
    ASSERT_EQ(env.prompter.messages(), QStringList{QStringLiteral("El interés máximo debe ser igual o mayor que el mínimo")});
    // As with the months, the maximum rate box takes the minimum's text, 3,00.
    EXPECT_EQ(w->Caja[3]->text(), QStringLiteral("3,00"));
    EXPECT_TRUE(w->Caja[3]->hasFocus());
    // The table shown stays.
    EXPECT_EQ(celda(1, 1), QStringLiteral("9.656,07 €"));
}

TEST_F(SimuladorTest, TooLargeATableIsRefused) {
    escribir(Prestamo::CajaPeriodoMax, QStringLiteral("1200"));
    escribir(Prestamo::CajaPeriodoMin, QStringLiteral("1"));
    escribir(Prestamo::CajaInteresMax, QStringLiteral("1000"));
    escribir(Prestamo::CajaInteresMin, QStringLiteral("0,1"));
    w->Inc->setCurrentIndex(0);
    emit w->Inc->activated(0);
    env.prompter.clear();
    pulsar("pagos");
    ASSERT_EQ(env.prompter.messageCount(), 1);
    // 1200 to 1 months is 1200 columns, and rates 0,1 to 1000 by 0,10 are (1000 - 0,1) / 0,1 + 1 =
    // 10.000 rows; the table is refused and the grid keeps its empty 17 rows.
    EXPECT_TRUE(env.prompter.messages()[0].startsWith(QStringLiteral("La tabla de pagos tendría 10.000 filas y 1.200 columnas")));
    EXPECT_EQ(grid()->Rows(), 17);
    EXPECT_TRUE(celda(1, 1).isEmpty());
}

TEST_F(SimuladorTest, OneWindowThatStartsAfreshAfterClosing) {
    EXPECT_EQ(&frmSimulador::instance(), w);
    frmSimulador::Mostrar();
    // Showing the window again reuses the same object.
    EXPECT_EQ(&frmSimulador::instance(), w);
    escribir(Prestamo::CajaCredito, QStringLiteral("5000"));
    pulsar("pagos");
    pulsar("cerrar");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSimulador::isLoaded());
    frmSimulador& otra = frmSimulador::instance();
    // After closing and deleting, the new window shows the defaults, not the 5000 typed before.
    EXPECT_EQ(otra.Caja[0]->text(), QStringLiteral("1000000"));
    EXPECT_EQ(otra.Calculo.Credito, 1000000);
    EXPECT_TRUE(otra.Cuadricula->TextMatrix(1, 1).isEmpty());
    otra.mnuCerrar->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSimulador::isLoaded());
}

// With real message boxes (answered as a user would), a refused box still keeps the focus, and the
// box it was left for does not validate behind it.
TEST_F(SimuladorTest, RefusedValueWithARealMessageBox) {
    // With no prompter set the window shows real message boxes; the handler reads the box's text
    // and accepts it as the OK button would.
    Prompter::setInstance(nullptr);
    ModalDriver modals;
    QString texto;
    modals.then([&](QWidget* box) {
        texto = qobject_cast<QMessageBox*>(box) ? qobject_cast<QMessageBox*>(box)->text() : QString();
        qobject_cast<QDialog*>(box)->accept();
    });
    // Empty, Caja[2] would be refused too if the Tab out of Caja[1] let it validate.
    w->Caja[2]->setText(QString());  // the box behind would refuse an empty text too
    escribir(Prestamo::CajaPeriodoMax, QStringLiteral("0"));
    // Waits up to 5 s for the box to be answered; the short wait then lets the events that follow
    // its closing run.
    QTRY_COMPARE_WITH_TIMEOUT(modals.pending(), 0, 5000);
    QTest::qWait(50);
    EXPECT_EQ(texto, QStringLiteral("Dato no válido"));
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(' ').toStdString();
    // The window's focus is back in the refused box (the test platform does not activate the
    // window again by itself once the message has gone).
    EXPECT_EQ(w->focusWidget(), w->Caja[1]);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->Caja[1]->hasFocus());
    // The refused 0 was never stored, so the maximum stays 120.
    EXPECT_EQ(w->Calculo.PeriodoMax, 120);
    // Puts the recording prompter back so later messages are recorded again.
    Prompter::setInstance(&env.prompter);
}
