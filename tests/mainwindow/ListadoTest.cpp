// A listing run as its menu item runs it: the status line, the proposed range, the report.

#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "ScriptedVisor.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "mainwindow/Listado.h"
#include "mainwindow/frmSelFechas.h"
#include "widgets/DatePicker.h"
#include "widgets/StatusLine.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QTest>

// Each case is a listing's menu key and an active year, with the range its date chooser should
// propose, and whether that chooser is owned by the main window. For example, the journal in 2024,
// the current year, proposes 1 Jan to 15 Jun, so only the rows 01/01 and 15/06 are listed.
TEST(ListadoTest, JournalAndPeriodicListingsProposeTheirRangesAndShowTheReport) {
    struct Case {
        const char* menu;
        int year;
        QDate desde, hasta;
        bool owned;
    } cases[] = {
        {"mnuOrdenadoPorFechas", 2024, QDate(2024, 1, 1), QDate(2024, 6, 15), true},
        {"mnuOrdenadoPorFechas", 2023, QDate(2023, 1, 1), QDate(2023, 12, 31), true},
        {"MnuApuPerFechas", 2024, QDate(2024, 6, 15), QDate(2024, 12, 31), false},
        {"MnuApuPerFechas", 2025, QDate(2025, 1, 1), QDate(2025, 12, 31), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.menu).arg(c.year).toStdString());
        TestDatabase t;  // today is 15 June 2024
        t.addConcept("LUZ", "GASTO");
        for (const char* table : {"APUNTES", "APUPER"}) {
            // The same three days go into both tables. The suffix picks each table's column names,
            // and the dd/MM description lets the report's rows be matched to days.
            const QString s = QString(table) == "APUNTES" ? "APU" : "APP";
            for (QDate d : {QDate(c.year, 1, 1), QDate(c.year, 6, 15), QDate(c.year, 12, 31)})
                Conexion().Execute(QString("INSERT INTO %1 (Fecha%2, Concepto%2, Descripcion%2, Importe%2, Ejercicio%2) "
                                           "VALUES (?, 'LUZ', ?, ?, ?)")
                                       .arg(table, s),
                                   {d, d.toString("dd/MM"), QVariant::fromValue(M("-10")), c.year});
        }
        t.session.setEjercicioActivo(c.year).setUsuarioActual("ANA");
        Module1::FormatoDatosPrincipal().SetFormat("Currency");
        QWidget principal;
        // The owner is named frmMain because the visor records owners by object name.
        principal.setObjectName("frmMain");
        ScriptedVisor visor;
        ModalDriver driver;
        QDate desde, hasta;
        bool owned = false;
        driver.then<frmSelFechas>([&](frmSelFechas* f) {
            desde = f->FDesde->Value();
            hasta = f->FHasta->Value();
            owned = f->parentWidget() == &principal;
            QTest::mouseClick(f->CmdAceptar, Qt::LeftButton);
        });
        QString status;
        // The receiver captures status by reference, and it is cleared after printing so that
        // nothing writes to that local once the loop iteration ends.
        StatusLine::SetReceiver([&](const QString& s) { status = s; });
        const Listados::Definicion& d = *Listados::Buscar(c.menu);
        Listado::Imprimir(d, &principal);
        StatusLine::SetReceiver({});

        EXPECT_EQ(status, d.titulo);
        EXPECT_EQ(desde, c.desde);
        EXPECT_EQ(hasta, c.hasta);
        EXPECT_EQ(owned, c.owned);
        ASSERT_EQ(visor.shown.size(), 1);
        EXPECT_EQ(visor.owners, QStringList{"frmMain"});
        QStringList expected;
        // The expected rows are the descriptions of those of the three days that fall in the
        // proposed range, in date order.
        for (QDate day : {QDate(c.year, 1, 1), QDate(c.year, 6, 15), QDate(c.year, 12, 31)})
            if (day >= c.desde && day <= c.hasta) expected << day.toString("dd/MM");
        EXPECT_EQ(visor.shown[0].Column("txtDescripcionAPU"), expected);
        EXPECT_TRUE(t.prompter.calls.isEmpty());
    }
}

// Runs every defined listing through its menu action. While its date chooser is open, the error
// stack must hold the handler's name exactly once. The status line must show the listing's title,
// and one more report must reach the visor.
TEST_F(MainWindowTest, EveryListingRunsFromItsMenuItemUnderItsHandlersName) {
    db->addConcept("LUZ", "GASTO");
    for (const char* table : {"APUNTES", "APUPER"}) {
        const QString s = QString(table) == "APUNTES" ? "APU" : "APP";
        // The three amounts are two expenses and one income, so a listing of all entries has 3
        // rows, an expense listing 2, and any other listing 1.
        for (const char* importe : {"-10", "-250", "40"})
            Conexion().Execute(QString("INSERT INTO %1 (Fecha%2, Concepto%2, Descripcion%2, Importe%2, Ejercicio%2) "
                                       "VALUES (?, 'LUZ', ?, ?, 2024)")
                                   .arg(table, s),
                               {QDate(2024, 9, 1), QString(importe), QVariant::fromValue(M(importe))});
    }
    frmMain& w = frmMain::instance();
    db->session.setEjercicioActivo(2024);
    ScriptedVisor visor;
    for (const Listados::Definicion& d : Listados::Definiciones()) {
        SCOPED_TRACE(d.menu.toStdString());
        QStringList stack;
        ModalDriver driver;
        driver.then<frmSelFechas>([&](frmSelFechas* f) {
            stack = ControlErrores().Stack();
            f->FHasta->SetValue(QDate(2024, 12, 31));  // the journal proposes up to today, 15 June
            QTest::mouseClick(f->CmdAceptar, Qt::LeftButton);
        });
        // The visor collects reports across the whole loop, so each listing is checked against the
        // count taken before it runs.
        const qsizetype before = visor.shown.size();
        w.findChild<QAction*>(d.menu)->trigger();
        EXPECT_EQ(stack.count(QStringLiteral("frmMain.") + d.menu + QStringLiteral("_Click")), 1);
        EXPECT_EQ(w.Estado(), d.titulo);
        ASSERT_EQ(visor.shown.size(), before + 1);
        EXPECT_EQ(visor.owners.last(), QStringLiteral("frmMain"));
        const QStringList rows = visor.shown.last().Column(QStringLiteral("txtDescripcionAPU"));
        EXPECT_EQ(rows.size(), d.signo == Listados::Signo::Todos ? 3 : d.signo == Listados::Signo::Gastos ? 2 : 1);
    }
    EXPECT_TRUE(db->prompter.calls.isEmpty());
}
