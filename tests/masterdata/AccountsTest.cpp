// The accounts: the account dialog with its check-digit test, the balances of the accounts window,
// adding, renaming and deleting accounts, the type filter, the two ways the window is shown, and
// the find-next over the hidden columns.

#include "BloqueoAjeno.h"
#include "MasterDataFixture.h"
#include "Regional.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/ErrorPolicy.h"
#include "masterdata/FrmNuevaCuenta.h"
#include "widgets/frmBuscar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// A well-formed account code whose check digits are right.
const QString kBuena = QStringLiteral("2100-0418-45-0200051332");
// This is kBuena with its check digits replaced by 00, so the layout passes but the digits are
// wrong. The right digits would be 45.
const QString kDigitosMal = QStringLiteral("2100-0418-00-0200051332");

// Fills the account dialog and presses Aceptar. Tests call it from the modal handlers that run
// when the window opens FrmNuevaCuenta.
void escribirCuenta(FrmNuevaCuenta* d, const QString& nombre, const QString& tipo = QStringLiteral("Efectivo"),
                    const QString& numero = QString(), const QString& notas = QString()) {
    d->txtfields_0->setText(nombre);
    d->txtfields_1->setText(numero);
    d->cmbTipocuenta->setCurrentIndex(d->cmbTipocuenta->findText(tipo));
    d->txtfields_2->setPlainText(notas);
    d->CmdAceptar->click();
}

// Reads one column of one row by SQLite rowid. The table and column names are spliced into the SQL
// text, and only the id is bound.
QString cuentaDeApuntes(const char* tabla, const char* columna, qint64 codigo) {
    return Conexion()
        .Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(QLatin1String(columna), QLatin1String(tabla)), {codigo})
        .toString();
}

// Inserts a periodic entry of -5 in 2024 on the given account and returns its rowid, so a later
// rename can be checked against it.
qint64 addPeriodic(const QString& concepto, const QString& cuenta) {
    Conexion().Execute(QStringLiteral("INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, "
                                      "NotasAPP, CuentaAPP) VALUES (?, ?, 'x', ?, 2024, '', ?)"),
                       {QDate(2024, 9, 1), concepto, QVariant::fromValue(M("-5")), cuenta});
    return Conexion().LastInsertId();
}

}  // namespace

// The layout is exactly 4-4-2-10 digits joined by dashes. A missing dash, a letter, a leading or
// trailing blank, an extra digit or empty text all fail, while all zeros pass. DigitosCorrectos
// computes 45 whatever digits are written, and DigitosActuales returns the written ones.
TEST(AccountNumberTest, LayoutAndCheckDigits) {
    struct Case {
        const char* numero;
        bool formato;
    } cases[] = {
        {"2100-0418-45-0200051332", true},   {"2100-0418-4-0200051332", false},
        {" 2100-0418-45-0200051332", false}, {"2100-0418-45-0200051332 ", false},
        {"2100-04A8-45-0200051332", false},  {"2100041845-0200051332", false},
        {"2100-0418-45-02000513321", false}, {"", false},
        {"0000-0000-00-0000000000", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ModCuentas::FormatoValido(QString::fromLatin1(c.numero)), c.formato) << c.numero;
    EXPECT_EQ(ModCuentas::DigitosCorrectos(kBuena), QStringLiteral("45"));
    EXPECT_EQ(ModCuentas::DigitosCorrectos(kDigitosMal), QStringLiteral("45"));
    EXPECT_EQ(ModCuentas::DigitosActuales(kDigitosMal), QStringLiteral("00"));
}

// Only "Cuenta Corriente" is checked; other types accept any number, even an empty one. A bad
// layout asks OKCancel, and wrong digits ask YesNo. No or Cancel keeps the dialog open with Ok
// false, and Yes or OK hides it with Ok true.
TEST(AccountDialogTest, OnlyCurrentAccountsHaveTheirNumberChecked) {
    MaestrosTest t;
    struct Case {
        const char* tipo;
        QString numero;
        int respuesta;     // to the question asked, if any
        QString pregunta;  // start of the question, empty when none is asked
        int estilo;
        bool ok;
    } cases[] = {
        {"Efectivo", "no es un número", 0, "", 0, true},
        {"Tarjeta de Crédito", "", 0, "", 0, true},
        {"Cuenta Corriente", kBuena, 0, "", 0, true},
        {"Cuenta Corriente", kDigitosMal, Vb::No,
         "El dígito de control del Número de cuenta no parece correcto, la cuenta correcta sería: 45\r\n"
         "¿Desea continuar con la cuenta introducida de todos modos?",
         Vb::YesNo, false},
        {"Cuenta Corriente", kDigitosMal, Vb::Yes, "El dígito de control", Vb::YesNo, true},
        {"Cuenta Corriente", "2100-0418-4-0200051332", Vb::Cancel,
         "El formato de la cuenta bancaria debería ser: 9999-9999-99-9999999999\r\n¿Desea continuar de todos modos?", Vb::OKCancel, false},
        {"Cuenta Corriente", " " + kBuena, Vb::OK, "El formato de la cuenta", Vb::OKCancel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(QString::fromUtf8(c.tipo) + " / " + c.numero).toStdString());
        t.prompter.clear();
        if (c.respuesta) t.prompter.answer(c.respuesta);
        FrmNuevaCuenta d;
        d.show();
        d.txtfields_0->setText("Caja");
        d.txtfields_1->setText(c.numero);
        d.cmbTipocuenta->setCurrentIndex(d.cmbTipocuenta->findText(QString::fromUtf8(c.tipo)));
        // The handler is called directly, so the result is read right after it returns, without
        // any event loop.
        d.CmdAceptar_Click();
        EXPECT_EQ(d.Ok(), c.ok);
        EXPECT_EQ(d.isVisible(), !c.ok);
        // The dialog only reports the right digits; the text stays as typed, whether it is
        // accepted or not.
        EXPECT_EQ(d.txtfields_1->text(), c.numero);  // never corrected
        if (c.pregunta.isEmpty()) {
            EXPECT_TRUE(t.prompter.calls.isEmpty());
            continue;
        }
        ASSERT_EQ(t.prompter.calls.size(), 1);
        EXPECT_TRUE(t.prompter.calls[0].prompt.startsWith(c.pregunta)) << t.prompter.calls[0].prompt.toStdString();
        EXPECT_EQ(t.prompter.calls[0].style, c.estilo);
        EXPECT_EQ(t.prompter.calls[0].title, QStringLiteral("Velmora"));
        // Refusing the layout question puts the user back on the number.
        if (c.estilo == Vb::OKCancel && !c.ok) {
            // After Cancel the number is selected, so typing replaces it.
            EXPECT_EQ(d.txtfields_1->selectedText(), c.numero);
        }
    }
}

// An empty name and a name of blanks alone are refused the same way, before any account-number
// check.
TEST(AccountDialogTest, TheNameMustHoldMoreThanBlanks) {
    MaestrosTest t;
    for (const char* nombre : {"", "   "}) {
        t.prompter.clear();
        FrmNuevaCuenta d;
        d.show();
        d.txtfields_0->setText(QString::fromLatin1(nombre));
        d.CmdAceptar_Click();
        EXPECT_FALSE(d.Ok());
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(t.prompter.calls.size(), 1);
        EXPECT_EQ(t.prompter.calls[0].prompt, QStringLiteral("El nombre de la cuenta no puede estar vacío."));
        EXPECT_EQ(t.prompter.calls[0].title, QStringLiteral("Validación"));
    }
}

// The check button validates whatever type is chosen and never accepts the dialog. An empty number
// counts as a bad layout and gets an OKOnly message titled Validación instead of the Information
// style.
TEST(AccountDialogTest, CheckButtonWorksForEveryType) {
    MaestrosTest t;
    struct Case {
        QString numero;
        QString mensaje;
        int estilo;
        QString titulo;
    } cases[] = {
        {"", "El número de cuenta tiene que tener formato 9999-9999-99-9999999999", Vb::OKOnly, "Validación"},
        {kDigitosMal, "El dígito de control del Número de cuenta no es correcto\r\nEl dígito de Control de la cuenta correcto es: 45",
         Vb::Information, "Velmora"},
        {kBuena, "El número de Cuenta es correcto.", Vb::Information, "Velmora"},
    };
    for (const Case& c : cases) {
        t.prompter.clear();
        FrmNuevaCuenta d;
        d.cmbTipocuenta->setCurrentIndex(0);  // "Efectivo": the button does not look at the type
        d.txtfields_1->setText(c.numero);
        d.cmdChequear->click();
        ASSERT_EQ(t.prompter.calls.size(), 1);
        EXPECT_EQ(t.prompter.calls[0].prompt, c.mensaje);
        EXPECT_EQ(t.prompter.calls[0].style, c.estilo);
        EXPECT_EQ(t.prompter.calls[0].title, c.titulo);
        EXPECT_EQ(d.txtfields_1->text(), c.numero);
        EXPECT_FALSE(d.Ok());
    }
}

// The type list has six entries and starts on Efectivo. Return neither accepts nor closes the
// dialog, and Escape hides it with Ok still false.
TEST(AccountDialogTest, EscapeCancelsAndEnterDoesNotAccept) {
    MaestrosTest t;
    FrmNuevaCuenta d;
    EXPECT_EQ(d.cmbTipocuenta->count(), 6);
    EXPECT_EQ(d.cmbTipocuenta->currentText(), QStringLiteral("Efectivo"));
    d.show();
    d.txtfields_0->setText("CAJA");
    d.txtfields_0->setFocus();
    QTest::keyClick(d.txtfields_0, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Ok());
    QTest::keyClick(d.txtfields_0, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Ok());
}

// Balances sum every year. CAJA is 100 - 30,5 + 10 = 79,50, BANCO is 50 - 50 = 0, and NUEVA has no
// entries. The pesetas match 166,386 to the euro, rounded whole: 79,50 gives 13.227,69, shown as
// 13.228, and -200 gives -33.277,2, shown as -33.277.
TEST(AccountsWindowTest, BalancesOverEveryYearWithTheirColours) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    t.addAccount("VISA", "Tarjeta de Crédito");
    t.addAccount("BANCO", "Cuenta Corriente", kBuena);
    t.addAccount("NUEVA", "Fondo de Inversión");
    t.addEntry(QDate(2022, 3, 1), "TRASPASO", M("100"), "CAJA");
    t.addEntry(QDate(2023, 5, 1), "TRASPASO", M("-30.5"), "caja");  // names compare without regard to case
    t.addEntry(QDate(2024, 1, 7), "TRASPASO", M("10"), "CAJA");
    t.addEntry(QDate(2023, 2, 2), "TRASPASO", M("-200"), "VISA");
    t.addEntry(QDate(2021, 2, 2), "TRASPASO", M("50"), "BANCO");
    t.addEntry(QDate(2024, 2, 2), "TRASPASO", M("-50"), "BANCO");
    // Turns the pesetas column on for this session.
    t.session.pesetas(true);

    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    FlexGrid* g = w.grdDataGrid;
    EXPECT_EQ(g->TextMatrix(0, 5), QStringLiteral("Saldo (€)"));
    EXPECT_EQ(g->TextMatrix(0, 6), QStringLiteral("Saldo (Pts)"));
    // Rows keep the order in which the accounts were added.
    EXPECT_EQ(columna(g, 2), (QStringList{"CAJA", "VISA", "BANCO", "NUEVA"}));
    EXPECT_EQ(columna(g, 5), (QStringList{"79,50 €", "-200,00 €", "0,00 €", "0,00 €"}));
    EXPECT_EQ(columna(g, 6), (QStringList{"13.228 Pts", "-33.277 Pts", "0 Pts", "0 Pts"}));
    EXPECT_EQ(g->ColWidth(6), 1800);
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("4"));

    // VbColor takes a value in the VB colour layout; these three are the only colours this grid is
    // expected to use.
    const QColor azul = VbColor(0xFF0000), rojo = VbColor(0xFF), negro = VbColor(0);
    // Column 1 is coloured by type: Efectivo black, Tarjeta de Crédito red, other types blue.
    EXPECT_EQ(g->CellForeColorAt(1, 1), negro);  // Efectivo
    EXPECT_EQ(g->CellForeColorAt(2, 1), rojo);   // Tarjeta de Crédito
    EXPECT_EQ(g->CellForeColorAt(3, 1), azul);
    EXPECT_EQ(g->CellForeColorAt(2, 2), azul);  // the rest of a negative row stays blue
    EXPECT_EQ(g->CellForeColorAt(2, 5), rojo);
    EXPECT_EQ(g->CellForeColorAt(2, 6), rojo);
    EXPECT_EQ(g->CellForeColorAt(3, 5), azul);  // zero is not negative
    EXPECT_EQ(g->CellForeColorAt(1, 5), azul);

    // Balances sort as amounts.
    w.ColOrden = 5;
    w.EstadoOrden = 1;
    w.DoColumnSort();
    EXPECT_EQ(columna(g, 2).first(), QStringLiteral("VISA"));
    EXPECT_EQ(columna(g, 2).last(), QStringLiteral("CAJA"));

    // With the alternative currency off its column is hidden, though still filled.
    w.close();
    t.session.setUsarMonedaAlternativa(false);
    w.Mostrar();
    EXPECT_EQ(g->ColWidth(6), 0);
    EXPECT_EQ(g->TextMatrix(1, 6), QStringLiteral("13.228 Pts"));
}

// Large balances, in both currencies, are shown whole: their columns widen to them, and the
// alternative one does not overflow.
TEST(AccountsWindowTest, LargeBalancesAreShownWhole) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    t.addAccount("BANCO", "Cuenta Corriente", kBuena);
    const Currency mayor = M("999999999999.99");
    t.addEntry(QDate(2024, 3, 1), "TRASPASO", -mayor, "CAJA");
    {
        // All 900 inserts go through one commit.
        DbTransaction tx(Conexion());
        for (int i = 0; i < 900; ++i) t.addEntry(QDate(2024, 3, 1), "TRASPASO", mayor, "BANCO");
        tx.Commit();
    }
    t.session.pesetas(true);

    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    // Waiting until the window is exposed makes the column widths the laid-out ones, measured in
    // pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FlexGrid* g = w.grdDataGrid;
    EXPECT_EQ(columna(g, 5), (QStringList{QString::fromUtf8("-999.999.999.999,99 €"), QString::fromUtf8("899.999.999.999.991,00 €")}));
    EXPECT_EQ(columna(g, 6).first(), QStringLiteral("-166.385.999.999.998 Pts"));
    const QFontMetrics fm(g->font());
    for (int c : {5, 6})
        for (int r = 1; r < g->Rows(); ++r)
            EXPECT_LT(fm.horizontalAdvance(g->TextMatrix(r, c)), g->columnWidth(c)) << g->TextMatrix(r, c).toStdString();
    w.close();
}

// With no accounts the grid still holds the header and one blank row, and Vacio is set. Edit,
// delete and moves then neither prompt nor open a dialog.
TEST(AccountsWindowTest, AnEmptyTableLeavesOneBlankRowAndEditAndDeleteDoNothing) {
    MaestrosTest t;
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    EXPECT_TRUE(w.Vacio);
    EXPECT_EQ(w.grdDataGrid->Rows(), 2);
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("0"));
    EXPECT_EQ(w.lblFiltrado->text(), QStringLiteral("(Sin Filtrar)"));
    // (Printing the empty list: PrintListsTest.)
    for (const char* key : {"Editar", "Borrar", "MoveNext", "MoveLast"}) w.TBMoveBt_ButtonClick(QString::fromLatin1(key));
    EXPECT_TRUE(t.prompter.calls.isEmpty());
    EXPECT_TRUE(t.modals.handled.isEmpty());
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

// The new name is upper-cased, and the apostrophe is stored as typed. The SQL check doubles it, as
// SQL literals require.
TEST(AccountsWindowTest, AddRenameAndDeleteWithTheirRules) {
    MaestrosTest t;
    t.addAccount("BANCO", "Cuenta Corriente", kBuena);
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();

    // A new account is stored in upper case; the apostrophe is just a character.
    t.modals.then<FrmNuevaCuenta>([](FrmNuevaCuenta* d) { escribirCuenta(d, "caja l'hucha", "Efectivo", "", "la de casa"); });
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(columna(w.grdDataGrid, 2), (QStringList{"BANCO", "CAJA L'HUCHA"}));
    EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'CAJA L''HUCHA' AND NotasCUE = 'la de casa'"), 1);

    // The same name in any case is refused, and nothing is written.
    t.modals.then<FrmNuevaCuenta>([](FrmNuevaCuenta* d) { escribirCuenta(d, "Caja L'Hucha", "Cuenta Vivienda"); });
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre de la Cuenta ya existe.\r\nNo es posible tener 2 cuentas con el mismo nombre."});
    EXPECT_EQ(t.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);
    EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS"), 2);
    EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS WHERE TipoCUE = 'Cuenta Vivienda'"), 0);

    // A rename takes the account's entries and periodic entries with it, so its balance stays.
    const qint64 e1 = t.addEntry(QDate(2022, 1, 1), "TRASPASO", M("40"), "CAJA L'HUCHA");
    const qint64 e2 = t.addEntry(QDate(2024, 1, 1), "TRASPASO", M("2.5"), "caja l'hucha");
    const qint64 otra = t.addEntry(QDate(2024, 1, 1), "TRASPASO", M("1"), "BANCO");
    const qint64 p1 = addPeriodic("TRASPASO", "CAJA L'HUCHA");
    w.LlenarGrid();
    // Row 0 is the header and BANCO is row 1, so row 2 is CAJA L'HUCHA.
    w.grdDataGrid->SetRow(2);
    QString mostrado;
    // The handler records what the edit dialog showed before it overwrites the fields.
    t.modals.then<FrmNuevaCuenta>([&](FrmNuevaCuenta* d) {
        mostrado =
            d->windowTitle() + "|" + d->txtfields_0->text() + "|" + d->txtfields_2->toPlainText() + "|" + d->cmbTipocuenta->currentText();
        escribirCuenta(d, "hucha", "Efectivo", "", "la de casa");
    });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(mostrado, QStringLiteral("Editar Cuenta Bancaria|CAJA L'HUCHA|la de casa|Efectivo"));
    EXPECT_EQ(columna(w.grdDataGrid, 2), (QStringList{"BANCO", "HUCHA"}));
    EXPECT_EQ(cuentaDeApuntes("APUNTES", "CuentaAPU", e1), QStringLiteral("HUCHA"));
    EXPECT_EQ(cuentaDeApuntes("APUNTES", "CuentaAPU", e2), QStringLiteral("HUCHA"));
    EXPECT_EQ(cuentaDeApuntes("APUNTES", "CuentaAPU", otra), QStringLiteral("BANCO"));
    EXPECT_EQ(cuentaDeApuntes("APUPER", "CuentaAPP", p1), QStringLiteral("HUCHA"));
    // 40 + 2,5 = 42,50; BANCO's 1 stays with BANCO.
    EXPECT_EQ(w.grdDataGrid->TextMatrix(2, 5), QStringLiteral("42,50 €"));

    // Renaming onto another account is refused, and nothing changes.
    t.prompter.clear();
    w.grdDataGrid->SetRow(2);
    t.modals.then<FrmNuevaCuenta>([](FrmNuevaCuenta* d) { escribirCuenta(d, "banco", "Cuenta Vivienda"); });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre de la cuenta ya existe.\r\nNo es posible tener 2 cuentas con el mismo nombre."});
    EXPECT_EQ(cuentaDeApuntes("APUNTES", "CuentaAPU", e1), QStringLiteral("HUCHA"));
    EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS WHERE TipoCUE = 'Cuenta Vivienda'"), 0);

    // Deleting: entries first, then periodic entries, then the question.
    const QString conApuntes =
        "La cuenta Seleccionada tiene Apuntes asignados. No se puede borrar \r\n"
        "la cuenta hasta que borre todos los apuntes relacionados.";
    const QString conPeriodicos =
        "La cuenta Seleccionada tiene Apuntes Periódicos asignados. No se puede borrar \r\n"
        " la cuenta hasta que borre todos los apuntes relacionados.";
    const QString pregunta = "¿Seguro que quiere BORRAR el Registro Seleccionado?";
    // Each step runs its SQL, answers the prompt if it asks, and deletes row 2 again. Entries are
    // checked before periodic entries, and the question comes only when neither remains.
    struct Paso {
        const char* antes;  // SQL run first
        int respuesta;
        QString mensaje;
        int filas;  // accounts left
    } pasos[] = {
        {nullptr, 0, conApuntes, 2},
        {"DELETE FROM APUNTES WHERE CuentaAPU = 'HUCHA'", 0, conPeriodicos, 2},
        {"DELETE FROM APUPER", Vb::No, pregunta, 2},
        {nullptr, Vb::Yes, pregunta, 1},
    };
    for (const Paso& p : pasos) {
        if (p.antes) Conexion().Execute(QString::fromLatin1(p.antes));
        t.prompter.clear();
        if (p.respuesta) t.prompter.answer(p.respuesta);
        w.grdDataGrid->SetRow(2);
        w.TBMoveBt_ButtonClick("Borrar");
        EXPECT_EQ(t.prompter.messages(), QStringList{p.mensaje});
        EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS"), p.filas);
    }
    // calls[0] comes from the last step, the question answered Yes.
    EXPECT_EQ(t.prompter.calls[0].style, Vb::YesNo | Vb::Question);
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"BANCO"});
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

// An older file whose upgrades were declined keeps the account "año" as an earlier build wrote it:
// "año" typed beside it is the duplicate it is, and "año" is edited and deleted as any account
// is, its entries (which that build stored as "AÑO") guarding it.
TEST(AccountsWindowTest, AnAccountOfAnEarlierBuildIsEditedDeletedAndNotTypedTwice) {
    // The file holds lower-case account names, and its one entry points at the upper-case AÑO.
    MaestrosTest t;
    ASSERT_NO_FATAL_FAILURE(t.abrirArchivoAntiguo(
        "INSERT INTO CUENTAS (NombreCUE, TipoCUE, NotasCUE) VALUES ('año', 'Efectivo', 'la vieja'), ('ñandú', 'Efectivo', ''); "
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
        "VALUES ('2024-05-01', 'LUZ', 'x', -10000, 2024, '', 'AÑO')"));
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    const QString anio = QString::fromUtf8("año");

    // The typed año matches the stored año, so the duplicate check treats ñ and Ñ as the same
    // letter.
    t.modals.then<FrmNuevaCuenta>([&](FrmNuevaCuenta* d) { escribirCuenta(d, anio); });
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre de la Cuenta ya existe.\r\nNo es posible tener 2 cuentas con el mismo nombre."});
    EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS"), 4);

    t.prompter.clear();
    w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 2, anio));
    QString mostrado;
    t.modals.then<FrmNuevaCuenta>([&](FrmNuevaCuenta* d) {
        mostrado = d->txtfields_0->text() + "|" + d->txtfields_2->toPlainText();
        escribirCuenta(d, anio, "Efectivo", "", "la de siempre");
    });
    w.TBMoveBt_ButtonClick("Editar");
    // The edit dialog shows the name as stored, in lower case.
    EXPECT_EQ(mostrado, QString::fromUtf8("año|la vieja"));
    EXPECT_TRUE(t.prompter.messages().isEmpty()) << t.prompter.messages().join("\n").toStdString();
    // With COLLATE BINARY only the exact upper-case AÑO matches, so the edit stored the name
    // upper-cased. The entry still names AÑO, so the account and its entry stay linked.
    EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'AÑO' COLLATE BINARY AND NotasCUE = 'la de siempre'"), 1);
    EXPECT_EQ(t.count("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'AÑO' COLLATE BINARY"), 1);

    const struct {
        const char* cuenta;
        QStringList mensajes;
        int quedan;
    } borrados[] = {
        {"AÑO",
         {"La cuenta Seleccionada tiene Apuntes asignados. No se puede borrar \r\n"
          "la cuenta hasta que borre todos los apuntes relacionados."},
         4},
        {"ñandú", {"¿Seguro que quiere BORRAR el Registro Seleccionado?"}, 3},
    };
    // Each delete is answered Yes in advance. AÑO is refused because its entry is found, so the
    // question is never asked, while ñandú is asked and removed.
    for (const auto& b : borrados) {
        SCOPED_TRACE(b.cuenta);
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 2, QString::fromUtf8(b.cuenta)));
        w.TBMoveBt_ButtonClick("Borrar");
        EXPECT_EQ(t.prompter.messages(), b.mensajes);
        EXPECT_EQ(t.count("SELECT count(*) FROM CUENTAS"), b.quedan);
    }
    // Once ñandú is gone, filaDe finds no row and returns 0, the header row.
    EXPECT_EQ(filaDe(w.grdDataGrid, 2, QString::fromUtf8("ñandú")), 0);
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

// The trigger aborts every insert into CUENTAS, so the database refuses the new account for a
// reason other than a taken name.
TEST(AccountsWindowTest, OnlyATakenNameGetsTheDuplicateMessage) {
    MaestrosTest t;
    // Any other refusal of the database is an error of its own, reported as such.
    Conexion().ExecuteScript("CREATE TRIGGER no_cuentas BEFORE INSERT ON CUENTAS BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    // The YesNo offer that follows an error is answered No, and any other message gets 0.
    t.prompter.onMessage = [](const PromptCall& c) { return c.style == Vb::YesNo ? Vb::No : 0; };  // no error mail
    t.modals.then<FrmNuevaCuenta>([](FrmNuevaCuenta* d) { escribirCuenta(d, "CAJA"); });
    // The failed insert ends the program through ProgramEnded instead of being shown as a
    // duplicate name.
    EXPECT_THROW(w.TBMoveBt->Button("Nuevo")->trigger(), ProgramEnded);
    for (const QString& m : t.prompter.messages()) EXPECT_FALSE(m.contains("ya existe")) << m.toStdString();
    EXPECT_TRUE(t.prompter.messages().first().contains("(código 1811 de SQLite)")) << t.prompter.messages().first().toStdString();
}

// Index 0 of the type list is Efectivo, index 1 is Cuenta Corriente, and no account has index 5.
TEST(AccountsWindowTest, TypeFilter) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    t.addAccount("BANCO", "Cuenta Corriente");
    t.addAccount("AHORRO", "Cuenta Corriente");
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    ASSERT_EQ(w.CmbTipoCON->count(), 6);
    EXPECT_EQ(w.CmbTipoCON->currentIndex(), 0);
    // Choosing a type without a filter in force changes nothing.
    w.CmbTipoCON->setCurrentIndex(1);
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("3"));
    w.tbFltCuentas_ButtonClick("AplicarFiltro");
    EXPECT_EQ(columna(w.grdDataGrid, 2), (QStringList{"BANCO", "AHORRO"}));
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("2"));
    EXPECT_EQ(w.lblFiltrado->text(), QStringLiteral("(Filtrado)"));
    EXPECT_TRUE(w.lblFiltrado->font().bold());
    EXPECT_FALSE(w.tbFltCuentas->Button("AplicarFiltro")->isEnabled());
    EXPECT_TRUE(w.tbFltCuentas->Button("AnularFiltro")->isEnabled());
    // Another type while filtered: refiltered at once.
    w.CmbTipoCON->setCurrentIndex(0);
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"CAJA"});
    // A type nobody has: like an empty table, but filtered.
    w.CmbTipoCON->setCurrentIndex(5);
    EXPECT_TRUE(w.Vacio);
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("0"));
    EXPECT_EQ(w.lblFiltrado->text(), QStringLiteral("(Filtrado)"));
    // Closed with a filter on, the window comes back filtered, and says so.
    w.CmbTipoCON->setCurrentIndex(1);
    // CmdCerrar unloads the window, and Mostrar then reloads it with the saved type and filter.
    w.CmdCerrar();
    EXPECT_FALSE(FrmCuentas2::isLoaded());
    w.Mostrar();
    EXPECT_EQ(columna(w.grdDataGrid, 2), (QStringList{"BANCO", "AHORRO"}));
    EXPECT_EQ(w.CmbTipoCON->currentText(), QStringLiteral("Cuenta Corriente"));
    EXPECT_TRUE(w.tbFltCuentas->Button("AnularFiltro")->isEnabled());
    w.tbFltCuentas_ButtonClick("AnularFiltro");
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("3"));
    EXPECT_EQ(w.lblFiltrado->text(), QStringLiteral("(Sin Filtrar)"));
    EXPECT_FALSE(w.lblFiltrado->font().bold());
}

TEST(AccountsWindowTest, OneWindowModelessFromTheMenuAndModalFromADialog) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    // Opening from the menu twice keeps one instance, shown modeless.
    FrmCuentas2::AbrirDesdeMenu();
    FrmCuentas2& w = FrmCuentas2::instance();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowModality(), Qt::NonModal);
    FrmCuentas2::AbrirDesdeMenu();
    EXPECT_EQ(&FrmCuentas2::instance(), &w);
    w.CmdCerrar();

    // A dialog's account button: the same window, now modal, in which an account is added; the
    // dialog's list read afterwards offers it.
    bool modal = false;
    // Handlers run in the order the modal windows appear. The first one meets the accounts window,
    // checks that it is application-modal, adds an account, and closes it. The account dialog
    // opened by Nuevo takes the second handler.
    t.modals.then([&](QWidget* v) {
        modal = v == &w && w.windowModality() == Qt::ApplicationModal;
        w.TBMoveBt_ButtonClick("Nuevo");
        w.CmdCerrar();
    });
    t.modals.then<FrmNuevaCuenta>([](FrmNuevaCuenta* d) { escribirCuenta(d, "banco"); });
    FrmCuentas2::MostrarDesdeDialogo();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(w.isVisible());
    // After the modal display ends the window is modeless again.
    EXPECT_EQ(w.windowModality(), Qt::NonModal);
    QComboBox lista;
    // The list reads the table afresh, so the new BANCO is there, at index 0, ahead of CAJA.
    Module1::CargarCombo(&lista, "CUENTAS", "NombreCUE");
    EXPECT_EQ(lista.count(), 2);
    EXPECT_EQ(lista.findText("BANCO"), 0);
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
    // Closing saved the window state under its caption.
    EXPECT_FALSE(SettingsStore::GetSetting(App::Title, Module1::session().SeccionEstado, "CuentasBancariasGridColWidth").isEmpty());
    EXPECT_EQ(frmMain::isLoaded(), false);  // opening the accounts says nothing in the status line
}

// The menu's window open modeless: a dialog's account button opens a fresh window modal, which is
// the shared one from then on; the menu's window stays open as it was, and closing either leaves
// the other alone.
TEST(AccountsWindowTest, ADialogOpensAFreshWindowWhileTheMenusIsOpen) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    FrmCuentas2::AbrirDesdeMenu();
    // QPointer becomes null once the window is deleted, which shows whether closing it really
    // destroys it.
    QPointer<FrmCuentas2> delMenu = &FrmCuentas2::instance();
    // Moving to the last row gives the menu's window a state that has to survive the dialog's
    // window.
    delMenu->TBMoveBt_ButtonClick("MoveLast");
    FrmCuentas2* nueva = nullptr;
    bool menuIntacta = false;
    t.modals.then([&](QWidget* v) {
        nueva = qobject_cast<FrmCuentas2*>(v);
        menuIntacta = delMenu && delMenu->isVisible() && delMenu->windowModality() == Qt::NonModal;
        v->close();
    });
    FrmCuentas2::MostrarDesdeDialogo();
    ASSERT_NE(nueva, nullptr);
    EXPECT_NE(nueva, delMenu.data());
    EXPECT_TRUE(menuIntacta);
    ASSERT_TRUE(delMenu);
    EXPECT_TRUE(delMenu->isVisible());
    EXPECT_TRUE(delMenu->Cargado());
    // instance() now returns the window the dialog opened, which is closed and so not loaded.
    EXPECT_EQ(&FrmCuentas2::instance(), nueva);
    EXPECT_FALSE(FrmCuentas2::isLoaded());

    // The menu's window goes on working, and goes when it is closed.
    t.addAccount("BANCO", "Efectivo");
    delMenu->LlenarGrid();
    EXPECT_EQ(delMenu->lblNumElem->text(), QStringLiteral("2"));
    delMenu->CmdCerrar();
    // Deletion is deferred, so posted deletes are flushed before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(delMenu.isNull());
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(AccountsWindowTest, FindNextPassesOverHiddenColumns) {
    MaestrosTest t;
    // ALFA has beta only in its notes, and GAMMA has it only in its number.
    Conexion().Execute("INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES ('ALFA', '', 'Efectivo', 'beta en notas')");
    t.addAccount("BETA", "Efectivo");
    t.addAccount("GAMMA", "Efectivo", "BETA-1");
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    QString titulo;
    QStringList campos;
    // Searches all fields from the first row for beta, not as a whole word.
    t.modals.then<frmBuscar>([&](frmBuscar* d) {
        titulo = d->windowTitle();
        for (int i = 0; i < d->cmbCampo->count(); ++i) campos << d->cmbCampo->itemText(i);
        d->cmbTexto->setEditText("beta");
        d->cmbCampo->setCurrentIndex(0);
        d->chkDesdePrimero->setChecked(true);
        d->chkExacto->setChecked(false);
        d->CmdAceptar->click();
    });
    w.TBMoveBt_ButtonClick("Buscar");
    EXPECT_EQ(titulo, QStringLiteral("Buscar en Cuentas Bancarias"));
    EXPECT_EQ(campos, (QStringList{"Todos los Campos", "Tipo", "Nombre", "Número", "Saldo (€)"}));
    // ALFA's notes are not a searchable column, so the first hit is BETA's name at row 2, column
    // 2.
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    EXPECT_EQ(w.grdDataGrid->Col(), 2);
    w.TBMoveBt_ButtonClick("BuscarMas");
    // The next hit is GAMMA's number at column 3; the notes panel shows its empty notes as a
    // single blank.
    EXPECT_EQ(w.grdDataGrid->Row(), 3);
    EXPECT_EQ(w.grdDataGrid->Col(), 3);
    EXPECT_EQ(w.lblNotas->text(), QStringLiteral(" "));
    w.TBMoveBt_ButtonClick("BuscarMas");
    // A failed search leaves the current row where it was.
    EXPECT_EQ(t.prompter.messages(), QStringList{"No se ha encontrado el elemento buscado"});
    EXPECT_EQ(w.grdDataGrid->Row(), 3);
    // The notes of the current row are in the notes panel, though never searched.
    w.cmdFirst();
    EXPECT_EQ(w.lblNotas->text(), QStringLiteral("beta en notas "));
}

// A dialog's account button while another program holds the database, Cancelar at the lock's
// question: no window shows, and the shared window is not left modal. The menu then opens it as
// ever, modeless and whole.
TEST(AccountsWindowTest, ADialogsOpeningGivenUpAtTheLockLeavesTheWindowModeless) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    {
        // The lock lasts to the end of this block. Cancel at the lock's question makes the opening
        // throw VbError before any window is shown.
        BloqueoAjeno otro(t.dbPath());
        t.prompter.answer(Vb::Cancel);
        EXPECT_THROW(FrmCuentas2::MostrarDesdeDialogo(), VbError);
    }
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
    FrmCuentas2& w = FrmCuentas2::instance();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowModality(), Qt::NonModal);
    // The menu then opens the window modeless, with no modal widget left active, and lists CAJA.
    FrmCuentas2::AbrirDesdeMenu();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"CAJA"});
}
