// The accounting concepts: the concept dialog, new concepts with their budget rows, the guards of
// the system and special concepts and of concepts in use, renames that carry over to the entries,
// periodic entries and budget rows, and the windows the main menu opens.

#include "MasterDataFixture.h"
#include "VbError.h"
#include "data/ledger/ModConceptos.h"
#include "masterdata/FrmNuevoConcepto.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Fills the concept dialog the way a user would and accepts it with a real click, so the button's
// connected handler runs rather than the slot being called directly; callers queue it with
// modals.then before the click that opens the dialog.
void escribirConcepto(FrmNuevoConcepto* d, const QString& nombre, const QString& tipo = QString(), const QString& descripcion = QString(),
                      const QString& notas = QString()) {
    d->txtfields_0->setText(nombre);
    // An empty type leaves the combo as the dialog set it: GASTO in a new dialog, the stored type
    // in an edit; a type the combo lacks gives findText -1, which clears the selection.
    if (!tipo.isEmpty()) d->CmbTipoCON->setCurrentIndex(d->CmbTipoCON->findText(tipo));
    d->txtfields_1->setText(descripcion);
    // Empty description and notes are still written, replacing any earlier text; the dialog turns
    // them into a single blank, which is how a concept made through this helper ends up with ' '
    // in both fields.
    d->txtfields_2->setPlainText(notas);
    d->CmdAceptar->click();
}

// Reads a concept's budget back as one "date amount year" string per row, ordered by FDesdePRE;
// for a fresh concept of 2023 the first is "2023-01-01 0 2023". Amounts go through toLongLong, so
// they compare as whole numbers.
QStringList presupuesto(const QString& concepto) {
    QStringList out;
    const Recordset rs = Conexion().Query(
        "SELECT FDesdePRE, ImportePRE, EjercicioPRE FROM PRESUPUESTO WHERE ConceptoPRE = ? ORDER BY FDesdePRE", {concepto});
    for (const auto& row : rs.Rows())
        out << row[0].toString() + " " + QString::number(row[1].toLongLong()) + " " + QString::number(row[2].toLongLong());
    return out;
}

// Twelve rows, one per month starting on the first, each for 25 and tagged with the given year;
// two calls for different years give a concept 24 rows.
void addBudget(const QString& concepto, int year) {
    for (int m = 1; m <= 12; ++m)
        Conexion().Execute("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES (?, ?, ?, ?)",
                           {concepto, QVariant::fromValue(M("25")), QDate(year, m, 1), year});
}

// Adds one periodic entry of -5 on 2024-09-01 against CAJA and returns its rowid, which the rename
// test reads back to see the concept carried over.
qint64 addPeriodic(const QString& concepto) {
    Conexion().Execute(
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
        "VALUES (?, ?, 'x', ?, 2024, '', 'CAJA')",
        {QDate(2024, 9, 1), concepto, QVariant::fromValue(M("-5"))});
    // LastInsertId has to follow the Execute directly on this connection; any insert in between
    // would change the value returned.
    return Conexion().LastInsertId();
}

// Selects the window's row that shows the concept.
void elegir(FrmConceptos2* w, const QString& codigo) {
    // Column 2 of the grid holds the concept code; filaDe gives 0 when no row shows it, which the
    // tests also use to check that a row has left the grid.
    const int fila = filaDe(w->grdDataGrid, 2, codigo);
    // A fatal assertion here ends only this helper, not the calling test, which then goes on with
    // whatever row was current before.
    ASSERT_GT(fila, 0) << codigo.toStdString();
    w->grdDataGrid->SetRow(fila);
}

}  // namespace

TEST(ConceptDialogTest, AcceptingTidiesTheBoxes) {
    MaestrosTest t;
    FrmNuevoConcepto d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuevo Concepto Contable"));
    // A new dialog offers two types, with GASTO chosen.
    ASSERT_EQ(d.CmbTipoCON->count(), 2);
    EXPECT_EQ(d.CmbTipoCON->currentText(), QStringLiteral("GASTO"));
    // The dialog is shown so that visibility means something: a refused Aceptar leaves it open, an
    // accepted one hides it.
    d.show();
    // No name, or blanks alone: refused, the dialog stays with its input.
    for (const char* nombre : {"", "  "}) {
        // Cleared on each pass so that messages and calls[0] describe only this attempt.
        t.prompter.clear();
        d.txtfields_0->setText(QString::fromLatin1(nombre));
        d.txtfields_1->setText("algo");
        // The refusal must keep the typed description as it was.
        d.CmdAceptar_Click();
        EXPECT_EQ(t.prompter.messages(), QStringList{"Ha de introducir un nombre para el Concepto Contable"});
        EXPECT_EQ(t.prompter.calls[0].style, Vb::OKOnly);
        EXPECT_FALSE(d.Ok());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.txtfields_1->text(), QStringLiteral("algo"));
    }
    // Blank description and notes become one blank each; the name stays as typed.
    d.txtfields_0->setText(" ocio ");
    // Three blanks in the description and empty notes each come back as one blank; the name's case
    // and spaces are left for the window, which stores "ocio" as OCIO.
    d.txtfields_1->setText("   ");
    d.txtfields_2->setPlainText("");
    d.CmdAceptar_Click();
    EXPECT_TRUE(d.Ok());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.txtfields_0->text(), QStringLiteral(" ocio "));
    EXPECT_EQ(d.txtfields_1->text(), QStringLiteral(" "));
    EXPECT_EQ(d.txtfields_2->toPlainText(), QStringLiteral(" "));

    // A second dialog, for the keys: with the name empty, Return leaves it open, and Escape hides
    // it without Ok.
    FrmNuevoConcepto e;
    e.show();
    e.txtfields_0->setFocus();
    QTest::keyClick(e.txtfields_0, Qt::Key_Return);
    EXPECT_TRUE(e.isVisible());
    QTest::keyClick(e.txtfields_0, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(e.Ok());
}

TEST(ConceptsWindowTest, ANewConceptGetsTwelveBudgetRowsOfTheActiveYear) {
    MaestrosTest t;
    // The active year decides which year the new concept's twelve budget rows belong to.
    t.session.setEjercicioActivo(2023);
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    // Before the new concept, the grid lists TRASPASO alone.
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"TRASPASO"});
    // Queued before the click, because the modal dialog is handled while that click is still
    // running.
    t.modals.then<FrmNuevoConcepto>([](FrmNuevoConcepto* d) { escribirConcepto(d, "ocio"); });
    w.TBMoveBt_ButtonClick("Nuevo");
    const int fila = filaDe(w.grdDataGrid, 2, "OCIO");
    ASSERT_GT(fila, 0);
    EXPECT_EQ(w.grdDataGrid->TextMatrix(fila, 1), QStringLiteral("GASTO"));
    // Colours are in VB's order, where 0xFF is red and 0xFF0000 blue: a GASTO type cell shows red,
    // the code cell blue, and TRASPASO's type cell black.
    EXPECT_EQ(w.grdDataGrid->CellForeColorAt(fila, 1), VbColor(0xFF));
    EXPECT_EQ(w.grdDataGrid->CellForeColorAt(fila, 2), VbColor(0xFF0000));
    EXPECT_EQ(w.grdDataGrid->CellForeColorAt(filaDe(w.grdDataGrid, 2, "TRASPASO"), 1), VbColor(0));
    QStringList esperado;
    for (int m = 1; m <= 12; ++m) esperado << QDate(2023, m, 1).toString(Qt::ISODate) + " 0 2023";
    EXPECT_EQ(presupuesto("OCIO"), esperado);
    // The empty description and notes typed by the helper were stored as one blank each.
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'OCIO' AND DescripcionCON = ' ' AND NotasCON = ' '"), 1);

    // The same name in another case: the message, and neither a row nor budget rows more.
    t.modals.then<FrmNuevoConcepto>([](FrmNuevoConcepto* d) { escribirConcepto(d, "Ocio", "INGRESO"); });
    // "Ocio" against the stored OCIO: the duplicate check ignores case, and the INGRESO type
    // chosen makes no difference.
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre del Concepto Contable ya existe.\r\nNo es posible tener 2 conceptos con el mismo nombre."});
    EXPECT_EQ(t.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);
    // Two concepts, TRASPASO and OCIO, and OCIO's twelve budget rows: the refused attempt wrote
    // nothing.
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS"), 2);
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO"), 12);
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(ConceptsWindowTest, ConceptAndBudgetRowsAreWrittenTogetherOrNotAtAll) {
    MaestrosTest t;
    // The trigger rejects only the July row, so Alta fails after the concept and six budget rows
    // were already inserted; finding none of them afterwards shows that all the inserts share one
    // transaction.
    Conexion().ExecuteScript(
        "CREATE TRIGGER sin_julio BEFORE INSERT ON PRESUPUESTO WHEN NEW.FDesdePRE LIKE '%-07-01' "
        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    EXPECT_THROW(ModConceptos::Alta({"ocio", " ", "GASTO", " "}, 2024), VbError);
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'OCIO'"), 0);
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO"), 0);
}

TEST(ConceptsWindowTest, TheSystemConceptCannotBeEdited) {
    MaestrosTest t;
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    elegir(&w, "TRASPASO");
    w.TBMoveBt_ButtonClick("Editar");
    // A double-click on its row does the same.
    FlexGrid* g = w.grdDataGrid;
    // Double-clicking the code cell goes through the grid's viewport like a real mouse and must
    // give the same refusal as Editar.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    EXPECT_EQ(t.prompter.messages(), (QStringList{"Este Concepto Contable es del Sistema y no se puede editar",
                                                  "Este Concepto Contable es del Sistema y no se puede editar"}));
    EXPECT_EQ(t.prompter.calls[0].style, 4112);
    EXPECT_TRUE(t.modals.handled.isEmpty());
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(ConceptsWindowTest, DeletionGuards) {
    MaestrosTest t;
    t.addAccount("CAJA");
    t.addConcept("LUZ", "GASTO");
    t.addConcept("CUOTA", "GASTO");
    t.addConcept("AJUSTE", "ESPECIAL");
    t.addConcept("OCIO", "GASTO");
    t.addEntry(QDate(2020, 5, 5), "luz", M("-10"), "CAJA");  // any year, any case
    addPeriodic("CUOTA");
    // OCIO gets budget rows in two years, 24 in all, to show a deletion removes every year's rows;
    // LUZ's twelve must survive its refused deletion.
    addBudget("OCIO", 2024);
    addBudget("OCIO", 2025);
    addBudget("LUZ", 2024);
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();

    const QString pregunta = "¿Seguro que quiere BORRAR el Registro Seleccionado?";
    struct Case {
        const char* codigo;
        int respuesta;
        QStringList mensajes;
        bool queda;
    } cases[] = {
        {"LUZ",
         0,
         {"El Concepto Seleccionado tiene Apuntes asignados. No se puede borrar \r\n"
          "el Concepto hasta que no se borren o cambien todos los apuntes relacionados."},
         true},
        {"CUOTA",
         0,
         {"El Concepto Seleccionado tiene Apuntes Periódicos asignados. No se puede borrar \r\n"
          "el Concepto hasta que no se borren o cambien todos los apuntes relacionados."},
         true},
        {"AJUSTE", Vb::Yes, {pregunta, "Este Concepto Contable es del Sistema y no se puede Borrar"}, true},
        {"TRASPASO", Vb::Yes, {pregunta, "Este Concepto Contable es del Sistema y no se puede Borrar"}, true},
        {"OCIO", Vb::No, {pregunta}, true},
        {"OCIO", Vb::Yes, {pregunta}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        t.prompter.clear();
        // A zero answer queues nothing: in those cases the in-use guard refuses before any
        // question is asked, while system concepts are refused only after the user says Yes.
        if (c.respuesta) t.prompter.answer(c.respuesta);
        elegir(&w, QString::fromLatin1(c.codigo));
        w.TBMoveBt_ButtonClick("Borrar");
        EXPECT_EQ(t.prompter.messages(), c.mensajes);
        EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = ?", {c.codigo}), c.queda ? 1 : 0);
        // The grid is refilled after each attempt, so a deleted concept's row leaves it and a
        // refused one stays.
        EXPECT_EQ(filaDe(w.grdDataGrid, 2, QString::fromLatin1(c.codigo)) > 0, c.queda);
    }
    // A deleted concept takes its budget rows with it; the others keep theirs.
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'OCIO'"), 0);
    // LUZ's deletion was refused on its entries, so its budget is untouched.
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'LUZ'"), 12);
}

// The concept "ñu" of an earlier build, in an older file whose upgrades were declined: "ñu" typed
// beside it is the duplicate it is; it is edited and deleted as any concept is, and its budget rows
// go with it.
TEST(ConceptsWindowTest, AConceptOfAnEarlierBuildIsEditedDeletedAndNotTypedTwice) {
    MaestrosTest t;
    // ASSERT_NO_FATAL_FAILURE stops the test if the older file cannot be opened; its budget rows
    // name ñame in two cases.
    ASSERT_NO_FATAL_FAILURE(t.abrirArchivoAntiguo(
        "INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON, NotasCON) VALUES ('ñu', 'Animal', 'GASTO', ''), "
        "('ñame', 'Raíz', 'GASTO', ''); "
        "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES ('ñame', 0, '2024-01-01', 2024), "
        "('ÑAME', 0, '2024-02-01', 2024)"));
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    const QString nu = QString::fromUtf8("ñu");

    t.modals.then<FrmNuevoConcepto>([&](FrmNuevoConcepto* d) { escribirConcepto(d, nu, "GASTO"); });
    // New names are stored uppercased, as ÑU below shows, while the older file keeps "ñu" in
    // lowercase, so the duplicate check has to match ñ with Ñ and not ASCII letters alone.
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre del Concepto Contable ya existe.\r\nNo es posible tener 2 conceptos con el mismo nombre."});
    // The concept count is unchanged: nothing was added.
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS"), 5);

    t.prompter.clear();
    elegir(&w, nu);
    QString mostrado;
    t.modals.then<FrmNuevoConcepto>([&](FrmNuevoConcepto* d) {
        // Records what the edit dialog shows, to check that it loads the stored lowercase name and
        // its description.
        mostrado = d->txtfields_0->text() + "|" + d->txtfields_1->text();
        escribirConcepto(d, nu, "GASTO", "Antílope");
    });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(mostrado, QString::fromUtf8("ñu|Animal"));
    EXPECT_TRUE(t.prompter.messages().isEmpty()) << t.prompter.messages().join("\n").toStdString();
    // Saving under its own name is no duplicate of itself; COLLATE BINARY makes the match exact,
    // so the row now holds ÑU uppercased with the new description.
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'ÑU' COLLATE BINARY AND DescripcionCON = 'Antílope'"), 1);

    t.prompter.answer(Vb::Yes);
    elegir(&w, QString::fromUtf8("ñame"));
    w.TBMoveBt_ButtonClick("Borrar");
    EXPECT_EQ(t.prompter.messages(), QStringList{"¿Seguro que quiere BORRAR el Registro Seleccionado?"});
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS"), 4);
    // Both budget rows go, the one naming 'ñame' and the one naming 'ÑAME', so the cleanup matches
    // case beyond ASCII too.
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO"), 0);
    EXPECT_EQ(filaDe(w.grdDataGrid, 2, QString::fromUtf8("ñame")), 0);
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(ConceptsWindowTest, ARenameCarriesOverToEntriesPeriodicEntriesAndBudget) {
    MaestrosTest t;
    t.addAccount("CAJA");
    // A name with an apostrophe, which the window and the rename must take as plain text; the
    // UPDATE just below doubles it to quote it in SQL.
    t.addConcept("L'OREAL", "GASTO", "Cosmética");
    t.addConcept("AGUA", "GASTO");
    Conexion().Execute("UPDATE CONCEPTOS SET NotasCON = 'dos\nlíneas' WHERE CodigoCON = 'L''OREAL'");
    const qint64 e1 = t.addEntry(QDate(2023, 1, 1), "L'OREAL", M("-3"), "CAJA");
    // Stored in lowercase, this entry must still be renamed with the others.
    const qint64 e2 = t.addEntry(QDate(2024, 1, 1), "l'oreal", M("-4"), "CAJA");
    const qint64 e3 = t.addEntry(QDate(2024, 1, 1), "AGUA", M("-4"), "CAJA");
    const qint64 p1 = addPeriodic("L'OREAL");
    addBudget("L'OREAL", 2024);
    addBudget("AGUA", 2024);
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();

    // Accepted without changes: description and notes exactly as stored.
    elegir(&w, "L'OREAL");
    QString mostrado;
    t.modals.then<FrmNuevoConcepto>([&](FrmNuevoConcepto* d) {
        mostrado = d->windowTitle() + "|" + d->txtfields_0->text() + "|" + d->txtfields_1->text() + "|" + d->CmbTipoCON->currentText();
        // Accepting unchanged must write back the accented description and the two-line notes
        // exactly.
        d->CmdAceptar->click();
    });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(mostrado, QStringLiteral("Editar Concepto Contable|L'OREAL|Cosmética|GASTO"));
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE DescripcionCON = 'Cosmética' AND NotasCON = 'dos\nlíneas'"), 1);

    // Renamed and made an income: everything that named it follows; the type cell turns blue.
    elegir(&w, "L'OREAL");
    t.modals.then<FrmNuevoConcepto>([](FrmNuevoConcepto* d) {
        // The window stores the new name uppercased, as BELLEZA.
        d->txtfields_0->setText("belleza");
        d->CmbTipoCON->setCurrentIndex(d->CmbTipoCON->findText("INGRESO"));
        d->CmdAceptar->click();
    });
    w.TBMoveBt_ButtonClick("Editar");
    const int fila = filaDe(w.grdDataGrid, 2, "BELLEZA");
    ASSERT_GT(fila, 0);
    EXPECT_EQ(w.grdDataGrid->TextMatrix(fila, 1), QStringLiteral("INGRESO"));
    EXPECT_EQ(w.grdDataGrid->CellForeColorAt(fila, 1), VbColor(0xFF0000));
    // Reads one column of a row by its rowid; table and column names are spliced in with arg
    // because SQL binds values only, never identifiers.
    auto concepto = [](const char* tabla, const char* campo, qint64 id) {
        return Conexion()
            .Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(QLatin1String(campo), QLatin1String(tabla)), {id})
            .toString();
    };
    EXPECT_EQ(concepto("APUNTES", "ConceptoAPU", e1), QStringLiteral("BELLEZA"));
    EXPECT_EQ(concepto("APUNTES", "ConceptoAPU", e2), QStringLiteral("BELLEZA"));
    EXPECT_EQ(concepto("APUNTES", "ConceptoAPU", e3), QStringLiteral("AGUA"));
    EXPECT_EQ(concepto("APUPER", "ConceptoAPP", p1), QStringLiteral("BELLEZA"));
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'BELLEZA'"), 12);
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'L''OREAL'"), 0);
    EXPECT_EQ(t.count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'AGUA'"), 12);

    // Renaming onto another concept is refused, and nothing moves.
    elegir(&w, "BELLEZA");
    // "Agua" is AGUA in another case, so the rename is refused, and the GASTO chosen by the helper
    // is not applied either.
    t.modals.then<FrmNuevoConcepto>([](FrmNuevoConcepto* d) { escribirConcepto(d, "Agua", "GASTO"); });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre del Concepto Contable ya existe.\r\nNo es posible tener 2 conceptos con el mismo nombre."});
    EXPECT_EQ(concepto("APUNTES", "ConceptoAPU", e1), QStringLiteral("BELLEZA"));
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE TipoCON = 'INGRESO'"), 1);
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(ConceptsWindowTest, ASpecialConceptKeepsItsTypeWhenEdited) {
    MaestrosTest t;
    t.addConcept("AJUSTE", "ESPECIAL");
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    elegir(&w, "AJUSTE");
    QString tipo;
    t.modals.then<FrmNuevoConcepto>([&](FrmNuevoConcepto* d) {
        // The edit dialog shows ESPECIAL for this concept, though a new dialog offers only two
        // types, and accepting keeps it.
        tipo = d->CmbTipoCON->currentText();
        d->txtfields_1->setText("Ajustes de saldo");
        d->CmdAceptar->click();
    });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(tipo, QStringLiteral("ESPECIAL"));
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'AJUSTE' AND TipoCON = 'ESPECIAL' "
                      "AND DescripcionCON = 'Ajustes de saldo'"),
              1);
}

TEST(ConceptsWindowTest, FilterKeepsANewConceptOfAnotherTypeOutOfTheGrid) {
    MaestrosTest t;
    t.addConcept("LUZ", "GASTO");
    t.addConcept("NOMINA", "INGRESO");
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    // The window's type list opens on INGRESO; choosing GASTO and applying the filter leaves only
    // LUZ.
    EXPECT_EQ(w.CmbTipoCON->currentText(), QStringLiteral("INGRESO"));
    w.CmbTipoCON->setCurrentIndex(w.CmbTipoCON->findText("GASTO"));
    w.tbFltCuentas_ButtonClick("AplicarFiltro");
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"LUZ"});
    t.modals.then<FrmNuevoConcepto>([](FrmNuevoConcepto* d) { escribirConcepto(d, "intereses", "INGRESO"); });
    // The INGRESO concept is saved, but the refill keeps the GASTO filter, so it stays out of the
    // grid and the count label still reads one.
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"LUZ"});
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("1"));
    EXPECT_EQ(t.count("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'INTERESES'"), 1);
}

TEST(ConceptsWindowTest, NoConceptsAtAll) {
    MaestrosTest t;
    Conexion().Execute("DELETE FROM CONCEPTOS");
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    // Vacio marks the empty state; the grid still has two rows though none is a concept, and
    // Editar and Borrar must then neither prompt nor open a dialog.
    EXPECT_TRUE(w.Vacio);
    EXPECT_EQ(w.grdDataGrid->Rows(), 2);
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("0"));
    w.TBMoveBt_ButtonClick("Editar");
    w.TBMoveBt_ButtonClick("Borrar");
    EXPECT_TRUE(t.prompter.calls.isEmpty());
    EXPECT_TRUE(t.modals.handled.isEmpty());
}

TEST(ConceptsWindowTest, TheMenuOpensANewWindowEachTime) {
    MaestrosTest t;
    // Each menu call builds a separate window, unlike the shared one from compartida.
    QPointer<FrmConceptos2> a = FrmConceptos2::AbrirDesdeMenu();
    QPointer<FrmConceptos2> b = FrmConceptos2::AbrirDesdeMenu();
    EXPECT_NE(a.data(), b.data());
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Conceptos Contables"));
    EXPECT_EQ(frmMain::instance().Estado(), QStringLiteral("En Espera"));  // nothing said before the main window exists
    // Once the main window exists, opening from the menu sets its status to the window's title,
    // and closing that window right away leaves the status in place.
    FrmConceptos2::AbrirDesdeMenu()->close();
    EXPECT_EQ(frmMain::instance().Estado(), QStringLiteral("Conceptos Contables"));
    // A window from the menu goes when it is closed; the end of the program closes them all.
    a->CmdCerrar();
    // deleteLater only posts a deferred delete; flushing those events runs the deletion, so the
    // QPointer can go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    FrmConceptos2::compartida().Mostrar();
    // CerrarTodas takes the menu window b and the shared window too: afterwards no FrmConceptos2
    // remains among the top-level widgets.
    FrmConceptos2::CerrarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    for (QWidget* v : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<FrmConceptos2*>(v), nullptr);
}

TEST(ConceptsWindowTest, AConceptDeletedInAnotherWindowIsNotEdited) {
    MaestrosTest t;
    t.addConcept("CINE", "GASTO");
    FrmConceptos2* a = FrmConceptos2::AbrirDesdeMenu();
    FrmConceptos2* b = FrmConceptos2::AbrirDesdeMenu();
    t.prompter.answer(Vb::Yes);
    elegir(a, "CINE");
    a->TBMoveBt_ButtonClick("Borrar");
    // b's grid was filled before the deletion, so it still lists CINE and the row can be chosen.
    elegir(b, "CINE");
    b->TBMoveBt_ButtonClick("Editar");
    // last() skips the Yes/No question asked earlier by a's deletion.
    EXPECT_EQ(t.prompter.messages().last(),
              QStringLiteral("El elemento seleccionado ya no existe: se ha borrado o cambiado desde otra ventana."));
    EXPECT_EQ(filaDe(b->grdDataGrid, 2, "CINE"), 0);  // and the grid no longer shows it
    EXPECT_TRUE(t.modals.handled.isEmpty());
    a->close();
    b->close();
}

TEST(ConceptsWindowTest, TheDialogsShareOneModalWindow) {
    MaestrosTest t;
    FrmConceptos2& w = FrmConceptos2::compartida();
    bool modal = false;
    // Runs when the shared window appears modally; inside it, Nuevo opens the concept dialog,
    // served by the next queued handler, and CmdCerrar ends the modal run so MostrarDesdeDialogo
    // returns.
    t.modals.then([&](QWidget* v) {
        modal = v == &w;
        w.TBMoveBt_ButtonClick("Nuevo");
        w.CmdCerrar();
    });
    t.modals.then<FrmNuevoConcepto>([](FrmNuevoConcepto* d) { escribirConcepto(d, "cine"); });
    FrmConceptos2::MostrarDesdeDialogo();
    EXPECT_TRUE(modal);
    // The shared instance survives being closed.
    EXPECT_EQ(&FrmConceptos2::compartida(), &w);
    QComboBox lista;
    // A combo filled from CONCEPTOS afterwards lists CINE, so the concept added while the window
    // was modal reaches whoever opened it.
    Module1::CargarCombo(&lista, "CONCEPTOS", "CodigoCON");
    EXPECT_GE(lista.findText("CINE"), 0);
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

// The master-data windows share the journal's frame: after a refill their first row is current
// and in view, wherever the user had scrolled to.
TEST(ConceptsWindowTest, AfterARefillTheFirstRowIsInView) {
    MaestrosTest t;
    // Sixty concepts, GASTO01 to GASTO60, are more than the grid shows at once, so row 1 can be
    // scrolled out of view.
    for (int i = 1; i <= 60; ++i) t.addConcept(QStringLiteral("GASTO%1").arg(i, 2, 10, QLatin1Char('0')), "GASTO");
    QPointer<FrmConceptos2> w = FrmConceptos2::AbrirDesdeMenu();
    const std::function<void()> refills[] = {
        [&] {
            w->CmbTipoCON->setCurrentIndex(w->CmbTipoCON->findText("GASTO"));
            w->tbFltCuentas_ButtonClick("AplicarFiltro");
        },
        [&] {
            t.modals.then<FrmNuevoConcepto>([](FrmNuevoConcepto* d) { escribirConcepto(d, "agua", "GASTO"); });
            w->TBMoveBt_ButtonClick("Nuevo");
        },
    };
    for (const auto& refill : refills) {
        // Going to the last row scrolls row 1 out of view; the assertion checks that before each
        // refill.
        w->cmdLast();
        ASSERT_FALSE(w->grdDataGrid->RowIsVisible(1));
        refill();
        // After either refill row 1 is current and back in view.
        EXPECT_EQ(w->grdDataGrid->Row(), 1);
        EXPECT_TRUE(w->grdDataGrid->RowIsVisible(1));
    }
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
    w->close();
}

// With the focus on the type list, the keys move the grid's row and the list chooses with them as
// well, which refilters at once while a filter is on; the notes panel follows the current row.
TEST(ConceptsWindowTest, KeysMoveTheRowFromTheFocusedTypeList) {
    MaestrosTest t;
    t.addConcept("AGUA", "GASTO", "Recibo del agua");
    t.addConcept("LUZ", "GASTO", "Recibo de la luz");
    t.addConcept("NOMINA", "INGRESO", "Nómina");
    QPointer<FrmConceptos2> w = FrmConceptos2::AbrirDesdeMenu();
    // The window must be active for the key clicks sent to the focused list to reach it.
    QApplication::setActiveWindow(w);
    w->CmbTipoCON->setFocus();
    ASSERT_EQ(w->CmbTipoCON->currentText(), "INGRESO");
    w->grdDataGrid->SetRow(1);
    // Down moves the grid from row 1 to 2 and the list from INGRESO to GASTO together.
    QTest::keyClick(w->CmbTipoCON, Qt::Key_Down);
    EXPECT_EQ(w->grdDataGrid->Row(), 2);
    EXPECT_EQ(w->CmbTipoCON->currentText(), "GASTO");
    QTest::keyClick(w->CmbTipoCON, Qt::Key_End);
    // End goes to the last grid row, Rows() - 1, and to the list's last type.
    EXPECT_EQ(w->grdDataGrid->Row(), w->grdDataGrid->Rows() - 1);
    EXPECT_EQ(w->CmbTipoCON->currentText(), "ESPECIAL");
    // Filtered, the list's new choice refilters, and the fill makes the first row current.
    w->CmbTipoCON->setCurrentIndex(0);
    // Index 0 is INGRESO, so this filter shows NOMINA alone; the Down that follows chooses GASTO
    // and refilters on it, leaving AGUA and LUZ.
    w->tbFltCuentas_ButtonClick("AplicarFiltro");
    QTest::keyClick(w->CmbTipoCON, Qt::Key_Down);
    EXPECT_EQ(w->Filtro, "GASTO");
    EXPECT_EQ(w->lblNumElem->text(), "2");
    EXPECT_EQ(w->grdDataGrid->Row(), 1);
    // After the refill the notes panel shows the text of row 1's column 4.
    EXPECT_EQ(w->lblNotas->text(), w->grdDataGrid->TextMatrix(1, 4));
    w->close();
}
