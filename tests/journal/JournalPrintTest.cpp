// "Imprimir" of the journal: what the grid shows becomes the report, here as a real PDF.

#include "JournalFixture.h"
#include "ModalDriver.h"
#include "ScriptedVisor.h"
#include "data/db/DbConnection.h"
#include "data/reports/TextMetrics.h"
#include "journal/FrmApuntes.h"
#include "widgets/DatePicker.h"
#include "widgets/FrmSelTipoInforme.h"
#include "widgets/KeyToolBar.h"
#include "widgets/Mod_Movi.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test starts with user ANA, whom the PDF header prints as "Usuario: ANA", two accounts, and
// one expense and one income concept.
class JournalPrintTest : public JournalFixture {
protected:
    void SetUp() override {
        JournalFixture::SetUp();
        db.session.setUsuarioActual("ANA");
        db.addAccount("CAJA");
        db.addAccount("BANCO");
        db.addConcept("LUZ", "GASTO");
        db.addConcept("NOMINA", "INGRESO");
    }
    // Queues an answer for the next report-type dialog: it clicks option tipo and accepts. It must
    // be called before "Imprimir" is triggered, because the dialog opens modally during that
    // trigger. The tests use 0 for the detailed print and 2 for the print grouped by account.
    void choose(int tipo) {
        modals.then<FrmSelTipoInforme>([tipo](FrmSelTipoInforme* d) {
            QTest::mouseClick(d->Opt[tipo], Qt::LeftButton);
            QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
        });
    }

    ModalDriver modals;
};

// Runs pdftotext with -layout and "-" so the text comes back on standard output. It waits up to a
// minute and returns whatever was written, which is empty if the program never ran.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST_F(JournalPrintTest, TheJournalPrintsToAPdfWithTitleUserRowsAndTotal) {
    // The PDF check depends on an outside program, so the test is skipped rather than failed where
    // it is not installed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils missing";
    db.addEntry(QDate(2024, 1, 31), "NOMINA", M("1500"), "BANCO", "nómina de enero");
    db.addEntry(QDate(2024, 2, 3), "LUZ", M("-61.27"), "BANCO", "recibo de la luz", "bimestral");
    db.addEntry(QDate(2024, 2, 5), "LUZ", M("-12.5"), "CAJA", "bombillas");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    QTemporaryDir dir;
    ScriptedVisor visor;
    // The visor writes its PDFs into the temporary folder, which is deleted when dir goes out of
    // scope at the end of the test.
    visor.pdfFolder = dir.path();
    ASSERT_TRUE(w.TBMoveBt->Button("Imprimir")->isEnabled());
    choose(0);
    w.TBMoveBt->Button("Imprimir")->trigger();
    ASSERT_EQ(visor.pdfs.size(), 1);
    const QString text = pdfText(visor.pdfs[0]);
    // The total is 1.500,00 − 61,27 − 12,50 = 1.426,23 €.
    for (const char* expected : {"Listado de Apuntes", "Usuario: ANA", "31/01/2024", "NOMINA", "nómina de enero", "recibo de la luz",
                                 "bimestral", "bombillas", "BANCO", "-61,27 €", "1.500,00 €", "TOTAL:", "1.426,23 €"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The report must be opened with the journal window as its owner, and by no other window.
    EXPECT_EQ(visor.owners, QStringList{w.objectName()});
}

TEST_F(JournalPrintTest, WhatIsPrintedIsWhatTheGridShows) {
    db.addEntry(QDate(2024, 1, 31), "NOMINA", M("1500"), "BANCO", "enero");
    db.addEntry(QDate(2024, 2, 3), "LUZ", M("-61.27"), "BANCO", "luz");
    db.addEntry(QDate(2024, 2, 5), "LUZ", M("-12.5"), "CAJA", "bombillas");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    // Filtered by the concept LUZ, grouped by account.
    w.cmbConceptos->setCurrentIndex(w.cmbConceptos->findText("LUZ"));
    w.tbFltConceptos->Button("AplicarFiltro")->trigger();
    // One header row plus the two LUZ entries; the CAJA/BANCO income row is filtered out.
    ASSERT_EQ(w.grdDataGrid->Rows(), 3);
    ScriptedVisor visor;
    choose(2);
    w.TBMoveBt->Button("Imprimir")->trigger();
    ASSERT_EQ(visor.shown.size(), 1);
    // The grouped print lists the accounts in the order BANCO, CAJA.
    EXPECT_EQ(visor.shown[0].Column("txtNumeroCUE"), QStringList({"BANCO", "CAJA"}));
    EXPECT_EQ(visor.shown[0].Column("TXT1"), QStringList({"-61,27 €", "-12,50 €"}));
    // The footer is the sum of the printed rows: −61,27 + −12,50 = −73,77 €.
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), "-73,77 €");
}

TEST_F(JournalPrintTest, AnAccountsBalanceFromADatePrintsAsTheGridShowsIt) {
    db.addEntry(QDate(2023, 5, 1), "NOMINA", M("1000"), "BANCO", "antes");
    db.addEntry(QDate(2024, 2, 3), "LUZ", M("-61.27"), "BANCO", "luz");
    db.addEntry(QDate(2024, 3, 5), "LUZ", M("-12.5"), "BANCO", "bombillas");
    db.addEntry(QDate(2024, 4, 1), "NOMINA", M("100"), "BANCO", "abril");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    w.CmbCuentas->setCurrentIndex(w.CmbCuentas->findText("BANCO"));
    w.tbFltCuentas->Button("AplicarFiltro")->trigger();
    w.DTHasta->SetValue(QDate(2024, 12, 31));
    w.DTDesde->SetValue(QDate(2024, 3, 1));
    w.tbFltFechas->Button("AplicarFiltro")->trigger();
    // One header row plus the March and April entries; the 2023 and February entries fall before
    // DTDesde.
    ASSERT_EQ(w.grdDataGrid->Rows(), 3);
    ScriptedVisor visor;
    choose(0);
    w.TBMoveBt->Button("Imprimir")->trigger();
    ASSERT_EQ(visor.shown.size(), 1);
    // The balances start from the entries hidden by the date filter: 1.000 − 61,27 = 938,73, then
    // −12,50 gives 926,23 and +100 gives 1.026,23. The earlier entries still count toward these
    // balances.
    EXPECT_EQ(visor.shown[0].Column("TXT2"), QStringList({"926,23 €", "1.026,23 €"}));
    // The total covers only the shown rows: −12,50 + 100 = 87,50 €, not the carried balance.
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), "87,50 €");
}

TEST_F(JournalPrintTest, AnEmptyJournalPrintsAnEmptyReport) {
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    // With no entries the window opens empty, yet "Imprimir" still has to produce a report.
    ASSERT_TRUE(w.Vacio);
    ScriptedVisor visor;
    choose(0);
    w.TBMoveBt->Button("Imprimir")->trigger();
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_TRUE(visor.shown[0].Bands(SectionKind::Detail).isEmpty());
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), "0,00 €");
    // Printing an empty journal must not show any message to the user.
    EXPECT_TRUE(db.prompter.calls.isEmpty());
}

// Under the account filter with the alternative currency the four amount headings stand side by
// side; none is printed against the next one ("Saldo (€)Importe (Pts)"): a caption without room
// takes a second line instead.
TEST_F(JournalPrintTest, TheAmountHeadingsOfTheDetailedPrintStandApart) {
    db.session.pesetas(true);
    db.addEntry(QDate(2024, 2, 3), "LUZ", M("-61.27"), "BANCO", "luz");
    db.addEntry(QDate(2024, 3, 5), "NOMINA", M("100"), "BANCO", "abril");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    w.CmbCuentas->setCurrentIndex(w.CmbCuentas->findText("BANCO"));
    w.tbFltCuentas->Button("AplicarFiltro")->trigger();
    ScriptedVisor visor;
    choose(0);
    w.TBMoveBt->Button("Imprimir")->trigger();
    ASSERT_EQ(visor.shown.size(), 1);
    // value(0) yields nullptr when the page has no header band, so the assert stops the test
    // before it is dereferenced.
    const PlacedBand* cabecera = visor.shown[0].Bands(SectionKind::PageHeader).value(0);
    ASSERT_NE(cabecera, nullptr);
    EXPECT_EQ(cabecera->Text("ETIQ2"), QString::fromUtf8("Saldo (€)"));
    EXPECT_TRUE(cabecera->Text("ETIQ3").startsWith("Importe")) << cabecera->Text("ETIQ3").toStdString();
    // Where each line of a heading is printed across the page (they are right-aligned): no two
    // lines of one height closer than a gap.
    struct Linea {
        QString control;
        double desde, hasta;
        int top;
    };
    QVector<Linea> lineas;
    for (const PlacedText& t : cabecera->Texts)
        for (int i = 0; i < t.Lines.size(); ++i) {
            // The width is measured per line, because a caption without room is split into several
            // Lines.
            const double ancho = TextMetrics::Width(t.Lines[i], t.Font);
            // A right-aligned line ends at the box's right edge. For example, Left 1000, Width
            // 1200 and ancho 800 make it run from 1400 to 2200.
            const double desde = t.Alignment == TextAlign::Right ? t.Left + t.Width - ancho : t.Left;
            // Top + i gives each line of a caption its own height key, so only lines at the same
            // height are compared below.
            lineas.append({t.Control, desde, desde + ancho, t.Top + i});
        }
    for (int i = 0; i < lineas.size(); ++i)
        for (int j = i + 1; j < lineas.size(); ++j) {
            const Linea &a = lineas[i], &b = lineas[j];
            if (a.top != b.top) continue;
            // Any two lines at one height must leave at least 100 units between them, whichever of
            // the two lies on the left.
            EXPECT_TRUE(a.hasta + 100 <= b.desde || b.hasta + 100 <= a.desde)
                << a.control.toStdString() << " / " << b.control.toStdString();
        }
}
