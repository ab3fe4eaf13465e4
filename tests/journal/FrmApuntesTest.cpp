#include "FindDialogDriver.h"
#include "GridDriver.h"
#include "Regional.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "journal/FrmApuntes.h"
#include "widgets/Ayuda.h"
#include "widgets/DatePicker.h"
#include "widgets/Mod_Movi.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <limits>

namespace {
const QString kEuro = QString::fromUtf8(" €");

// One fixture row: what the journal should list for it.
struct Fila {
    QDate fecha;
    const char* concepto;
    const char* importe;
    const char* cuenta;
    const char* notas = "";
};

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.session.euros().pesetas(false).setEjercicioActivo(2024).setSeccionEstado("PRUEBA\\Estado");
        Mod_Movi::SetBeepHandler([this] { ++beeps; });
        for (const char* a : {"CAJA", "BANCO", "O'BRIEN"}) db.addAccount(a);
        db.addConcept("LUZ", "GASTO");
        db.addConcept("NOMINA", "INGRESO");
        db.addConcept("AGUA", "GASTO");
    }
    void TearDown() override {
        FrmApuntes::unload();
        Mod_Movi::SetBeepHandler({});
    }
    void add(const QList<Fila>& filas) {
        for (const Fila& f : filas) db.addEntry(f.fecha, f.concepto, M(f.importe), f.cuenta, QStringLiteral("desc ") + f.concepto, f.notas);
    }
    FrmApuntes& open() {
        EXPECT_TRUE(FrmApuntes::VerApuntes());
        return FrmApuntes::instance();
    }
    static QStringList col(const FrmApuntes& w, int c) {
        QStringList out;
        for (int r = 1; r < w.grdDataGrid->Rows(); ++r) out << w.grdDataGrid->TextMatrix(r, c);
        return out;
    }
    static void click(KeyToolBar* bar, const char* key) { bar->Button(QString::fromLatin1(key))->trigger(); }
    static QString money(const char* text) { return QString::fromUtf8(text) + kEuro; }

    TestDatabase db;
    int beeps = 0;
};
}  // namespace

TEST_F(JournalTest, RefusedWithoutAccountsOrConcepts) {
    const QString sinCuentas = QString::fromUtf8(
        "No hay ninguna cuenta dada de alta.\r\nCree una cuenta en Mantenimientos --> Cuentas, \r\npara poder acceder a apuntes.");
    const QString sinConceptos = QString::fromUtf8(
        "No hay ningún concepto dado de alta.\r\nCree un concepto en Mantenimientos --> Conceptos, \r\npara poder acceder a apuntes.");
    struct Case {
        bool cuentas, conceptos;
        QStringList mensajes;
    } cases[] = {
        {false, false, {sinCuentas, sinConceptos}},
        {false, true, {sinCuentas}},
        {true, false, {sinConceptos}},
    };
    for (const Case& c : cases) {
        Conexion().Execute("DELETE FROM CUENTAS");
        Conexion().Execute("DELETE FROM CONCEPTOS");
        if (c.cuentas) db.addAccount("CAJA");
        if (c.conceptos) db.addConcept("LUZ", "GASTO");
        db.prompter.clear();
        EXPECT_FALSE(FrmApuntes::VerApuntes());
        EXPECT_EQ(db.prompter.messages(), c.mensajes);
        for (const PromptCall& call : db.prompter.calls) {
            EXPECT_EQ(call.style, Vb::Critical | Vb::OKOnly);
            EXPECT_EQ(call.title, "Velmora");
        }
        EXPECT_FALSE(FrmApuntes::isLoaded());  // discarded, so the next request opens afresh
    }
    db.addConcept("LUZ", "GASTO");  // the last case lacked only a concept
    db.prompter.clear();
    EXPECT_TRUE(FrmApuntes::VerApuntes());
    EXPECT_TRUE(FrmApuntes::instance().isVisible());
    EXPECT_EQ(db.prompter.messageCount(), 0);
    EXPECT_EQ(FrmApuntes::instance().CmbCuentas->count(), 1);
}

TEST_F(JournalTest, ListsAndDatePickers) {
    struct Case {
        QDate today;
        int year;
        QDate hasta;
    } cases[] = {
        {QDate(2024, 6, 15), 2024, QDate(2024, 6, 15)},   // today inside the active year
        {QDate(2024, 6, 15), 2023, QDate(2023, 12, 31)},  // a past year
        {QDate(2024, 6, 15), 2025, QDate(2025, 12, 31)},  // a future year
        {QDate(2024, 1, 1), 2024, QDate(2024, 1, 1)},     // the first day of the year
    };
    for (const Case& c : cases) {
        db.clock.set(QDateTime(c.today, QTime(9, 0)));
        db.session.setEjercicioActivo(c.year);
        FrmApuntes& w = open();
        EXPECT_EQ(w.DTDesde->Value(), QDate(c.year, 1, 1)) << c.year;
        EXPECT_EQ(w.DTDesde->MinDate(), QDate(c.year, 1, 1));
        EXPECT_EQ(w.DTDesde->MaxDate(), c.hasta);
        EXPECT_EQ(w.DTHasta->Value(), c.hasta);
        EXPECT_EQ(w.DTHasta->MinDate(), QDate(c.year, 1, 1));
        EXPECT_EQ(w.DTHasta->MaxDate(), QDate(c.year, 12, 31));
        FrmApuntes::unload();
    }
    // Every account and concept, the first one selected.
    FrmApuntes& w = open();
    QStringList cuentas, conceptos;
    for (int i = 0; i < w.CmbCuentas->count(); ++i) cuentas << w.CmbCuentas->itemText(i);
    for (int i = 0; i < w.cmbConceptos->count(); ++i) conceptos << w.cmbConceptos->itemText(i);
    EXPECT_EQ(cuentas, (QStringList{"BANCO", "CAJA", "O'BRIEN"}));
    EXPECT_EQ(conceptos, (QStringList{"AGUA", "LUZ", "NOMINA", "TRASPASO"}));
    EXPECT_EQ(w.CmbCuentas->currentIndex(), 0);
    EXPECT_EQ(w.HelpContextID, 7);
    EXPECT_EQ(Ayuda::TemaDe(w.grdDataGrid), 7);  // F1 from the grid opens the journal's page
    EXPECT_EQ(w.windowTitle(), "Apuntes Contables");
}

TEST_F(JournalTest, GridBalancesTotalsAndColours) {
    add({{QDate(2023, 5, 1), "NOMINA", "100", "CAJA"},
         {QDate(2024, 2, 1), "LUZ", "-30", "CAJA"},
         {QDate(2024, 1, 15), "NOMINA", "1000", "BANCO"},
         {QDate(2024, 3, 1), "AGUA", "0", "CAJA"},
         {QDate(2024, 4, 1), "LUZ", "-200", "CAJA", "pagado tarde"}});
    FrmApuntes& w = open();
    FlexGrid* g = w.grdDataGrid;
    const QStringList cabeceras = {"",
                                   QString::fromUtf8("código"),
                                   "Fecha",
                                   "Concepto",
                                   QString::fromUtf8("Descripción"),
                                   QString::fromUtf8("Importe (€)"),
                                   QString::fromUtf8("Saldo (€)"),
                                   "Importe (Pts)",
                                   "Saldo (Pts)",
                                   "EJERCICIO",
                                   "notas",
                                   "cuenta"};
    const int anchos[] = {120, 0, 1170, 1245, 2385, 1230, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(g->TextMatrix(0, c), cabeceras[c]);
        EXPECT_EQ(g->ColWidth(c), anchos[c]) << c;
    }
    EXPECT_EQ(col(w, 2), (QStringList{"01/01/2024", "15/01/2024", "01/02/2024", "01/03/2024", "01/04/2024"}));
    EXPECT_EQ(col(w, 3), (QStringList{"SALDO", "NOMINA", "LUZ", "AGUA", "LUZ"}));
    EXPECT_EQ(col(w, 5), (QStringList{money("100,00"), money("1.000,00"), money("-30,00"), money("0,00"), money("-200,00")}));
    EXPECT_EQ(col(w, 6), (QStringList{money("100,00"), money("1.100,00"), money("1.070,00"), money("1.070,00"), money("870,00")}));
    EXPECT_EQ(col(w, 10), (QStringList{"Saldo Inicial de esta cuenta en este ejercicio ", " ", " ", " ", "pagado tarde "}));
    EXPECT_EQ(g->TextMatrix(1, 9), "2024");
    EXPECT_EQ(w.lblNumElem->text(), "5");
    EXPECT_EQ(w.lblFiltrado->text(), "(Sin Filtrar)");
    EXPECT_EQ(w.lblIngresos->text(), money("1.100,00"));  // the zero amount counts as income
    EXPECT_EQ(w.lblGastos->text(), money("-230,00"));
    EXPECT_EQ(w.lblSaldos->text(), money("870,00"));
    EXPECT_EQ(w.lblSaldos->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Colours: blue rows, brown dates, red negative amounts.
    EXPECT_EQ(g->CellForeColorAt(2, 3), QColor(0, 0, 255));
    EXPECT_EQ(g->CellForeColorAt(2, 2), QColor(0x80, 0x40, 0x40));
    EXPECT_EQ(g->CellForeColorAt(3, 5), QColor(255, 0, 0));
    EXPECT_EQ(g->CellForeColorAt(3, 7), QColor(255, 0, 0));
    EXPECT_EQ(g->CellForeColorAt(4, 5), QColor(0, 0, 255));
    // Alternative currency off: its columns hidden, its labels hidden, their values still there.
    EXPECT_TRUE(w.lblIngresosMonAlt->isHidden());
    EXPECT_EQ(g->TextMatrix(1, 7), "16.639 Pts");
    // After opening, the last row is current and the panels show it.
    EXPECT_EQ(g->Row(), 5);
    EXPECT_EQ(w.lblCuenta->text(), "CAJA");
    EXPECT_EQ(w.lblNotas->text(), "pagado tarde ");

    // Under the account filter the balance is that account's, from its opening balance, and a
    // negative balance turns red (also in the hidden alternative column).
    click(w.tbFltCuentas, "AplicarFiltro");  // BANCO is the first account
    EXPECT_EQ(col(w, 6), (QStringList{money("1.000,00")}));
    w.CmbCuentas->setCurrentText("CAJA");
    EXPECT_EQ(col(w, 6), (QStringList{money("100,00"), money("70,00"), money("70,00"), money("-130,00")}));
    EXPECT_EQ(g->CellForeColorAt(4, 6), QColor(255, 0, 0));
    EXPECT_EQ(g->CellForeColorAt(4, 8), QColor(255, 0, 0));
    EXPECT_EQ(g->CellForeColorAt(3, 6), QColor(0, 0, 255));
    EXPECT_EQ(w.lblSaldos->text(), money("-130,00"));
    EXPECT_EQ(w.lblSaldos->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(g->ColWidth(6), 1300);
    EXPECT_EQ(g->ColWidth(8), 0);  // alternative currency off

    // Nothing matches: one blank row, zero totals, blue balance.
    w.cmbConceptos->setCurrentText("NOMINA");
    click(w.tbFltConceptos, "AplicarFiltro");
    EXPECT_TRUE(w.Vacio);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(w.lblNumElem->text(), "0");
    EXPECT_EQ(g->TextMatrix(1, 5), "");
    EXPECT_EQ(w.lblSaldos->text(), money("0,00"));
    EXPECT_EQ(w.lblSaldosMonAlt->text(), "0 Pts");
    EXPECT_EQ(w.lblSaldos->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(w.lblCuenta->text(), "");
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(beeps, 1);
}

TEST_F(JournalTest, AlternativeCurrencyColumns) {
    db.session.pesetas(true);
    add({{QDate(2024, 2, 1), "LUZ", "-10", "CAJA"}});
    FrmApuntes& w = open();
    EXPECT_EQ(w.grdDataGrid->ColWidth(7), 1300);
    EXPECT_FALSE(w.lblIngresosMonAlt->isHidden());
    EXPECT_EQ(w.grdDataGrid->TextMatrix(1, 7), "-1.664 Pts");
    EXPECT_EQ(w.lblGastosMonAlt->text(), "-1.664 Pts");
    click(w.tbFltCuentas, "AplicarFiltro");
    EXPECT_EQ(w.grdDataGrid->ColWidth(8), 1300);
    click(w.tbFltCuentas, "AnularFiltro");
    EXPECT_EQ(w.grdDataGrid->ColWidth(6), 0);
    EXPECT_EQ(w.grdDataGrid->ColWidth(8), 0);
}

TEST_F(JournalTest, EightFilterCombinations) {
    const QList<Fila> filas = {
        {QDate(2024, 1, 20), "LUZ", "-1", "CAJA"},    {QDate(2024, 2, 1), "LUZ", "-2", "CAJA"},  {QDate(2024, 2, 10), "AGUA", "-3", "CAJA"},
        {QDate(2024, 3, 31), "LUZ", "-4", "BANCO"},   {QDate(2024, 3, 31), "LUZ", "-5", "CAJA"}, {QDate(2024, 4, 1), "LUZ", "-6", "CAJA"},
        {QDate(2024, 2, 15), "NOMINA", "7", "BANCO"},
    };
    add(filas);
    add({{QDate(2023, 5, 5), "NOMINA", "50", "CAJA"}});  // CAJA's opening balance, dated 1 January
    FrmApuntes& w = open();
    w.CmbCuentas->setCurrentText("CAJA");
    w.cmbConceptos->setCurrentText("LUZ");
    w.DTDesde->SetValue(QDate(2024, 2, 1));
    w.DTHasta->SetValue(QDate(2024, 3, 31));  // both ends included
    for (int mask = 0; mask < 8; ++mask) {
        const bool fechas = mask & 1, cuentas = mask & 2, conceptos = mask & 4;
        click(w.tbFltFechas, fechas ? "AplicarFiltro" : "AnularFiltro");
        click(w.tbFltCuentas, cuentas ? "AplicarFiltro" : "AnularFiltro");
        click(w.tbFltConceptos, conceptos ? "AplicarFiltro" : "AnularFiltro");
        QStringList expected;
        auto keep = [&](const QDate& d, const QString& concepto, const QString& cuenta) {
            return (!fechas || (d >= QDate(2024, 2, 1) && d <= QDate(2024, 3, 31))) && (!cuentas || cuenta == "CAJA") &&
                   (!conceptos || concepto == "LUZ");
        };
        if (keep(QDate(2024, 1, 1), "SALDO", "CAJA")) expected << "SALDO";
        QList<Fila> sorted = filas;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Fila& a, const Fila& b) { return a.fecha < b.fecha; });
        for (const Fila& f : sorted)
            if (keep(f.fecha, f.concepto, f.cuenta)) expected << QString::fromLatin1(f.importe);
        QStringList shown;
        for (int r = 1; r < w.grdDataGrid->Rows() && !w.Vacio; ++r) {
            const QString c = w.grdDataGrid->TextMatrix(r, 3);
            shown << (c == "SALDO" ? c : w.grdDataGrid->TextMatrix(r, 5).chopped(kEuro.size()).replace(",00", ""));
        }
        EXPECT_EQ(shown, expected) << "mask " << mask;
        EXPECT_EQ(w.lblFiltrado->text(), mask ? "(Filtrado)" : "(Sin Filtrar)");
        EXPECT_EQ(w.lblFiltrado->font().bold(), mask != 0);
        EXPECT_EQ(w.lblNumElem->palette().color(QPalette::Window), mask ? QColor(255, 255, 192) : QColor(255, 255, 255));
        EXPECT_EQ(w.CmbCuentas->font().bold(), cuentas);
        EXPECT_EQ(w.CmbCuentas->palette().color(QPalette::Base) == QColor(255, 255, 192), cuentas);
        EXPECT_EQ(w.DTDesde->font().bold(), fechas);
        EXPECT_EQ(w.tbFltCuentas->Button("AplicarFiltro")->isEnabled(), !cuentas);
        EXPECT_EQ(w.tbFltCuentas->Button("AnularFiltro")->isEnabled(), cuentas);
    }
    // The combined condition names account, concept and dates in that order, whatever the order
    // of applying.
    EXPECT_EQ(Extracto::ComoSql(w.FiltroTotal()).sql, "CuentaAPU = ? AND ConceptoAPU = ? AND (FechaAPU >= ? AND FechaAPU <= ?)");
}

TEST_F(JournalTest, ChangingAFilterInput) {
    add({{QDate(2024, 2, 1), "LUZ", "-2", "CAJA"},
         {QDate(2024, 2, 3), "LUZ", "-3", "BANCO"},
         {QDate(2024, 2, 4), "AGUA", "-4", "O'BRIEN"},
         {QDate(2024, 2, 5), "AGUA", "-5", "O'BRIEN"}});
    FrmApuntes& w = open();
    // Off: a new account changes nothing.
    w.CmbCuentas->setCurrentText("CAJA");
    EXPECT_EQ(w.lblNumElem->text(), "4");
    // On: the grid follows the list, an apostrophe included.
    click(w.tbFltCuentas, "AplicarFiltro");
    EXPECT_EQ(col(w, 11), (QStringList{"CAJA"}));
    w.CmbCuentas->setCurrentText("O'BRIEN");
    EXPECT_EQ(col(w, 11), (QStringList{"O'BRIEN", "O'BRIEN"}));
    // Cancelling a filter that is off: empty condition, refill, the off look.
    click(w.tbFltConceptos, "AnularFiltro");
    EXPECT_TRUE(w.FiltroConceptos.isEmpty());
    EXPECT_FALSE(w.cmbConceptos->font().bold());
    // A change of the to-date limits the from-date, and the active date filter follows.
    click(w.tbFltCuentas, "AnularFiltro");
    w.DTDesde->SetValue(QDate(2024, 2, 4));
    click(w.tbFltFechas, "AplicarFiltro");
    EXPECT_EQ(w.lblNumElem->text(), "2");
    w.DTHasta->SetValue(QDate(2024, 2, 3));
    EXPECT_EQ(w.DTDesde->MaxDate(), QDate(2024, 2, 3));
    EXPECT_EQ(w.DTDesde->Value(), QDate(2024, 2, 3));
    EXPECT_EQ(w.lblNumElem->text(), "1");
    EXPECT_EQ(col(w, 11), (QStringList{"BANCO"}));
}

TEST_F(JournalTest, DuplicatesButton) {
    add({{QDate(2024, 2, 1), "LUZ", "-10", "CAJA"},
         {QDate(2024, 2, 1), "LUZ", "-10", "CAJA"},
         {QDate(2024, 2, 1), "LUZ", "-10", "BANCO"},
         {QDate(2024, 2, 2), "LUZ", "-10", "CAJA"}});
    FrmApuntes& w = open();
    click(w.TBMoveBt, "duplicados");
    EXPECT_TRUE(w.TBMoveBt->Button("duplicados")->isChecked());
    EXPECT_EQ(w.lblNumElem->text(), "3");
    EXPECT_EQ(w.lblFiltrado->text(), "(Sin Filtrar)");  // duplicates alone are not a filter
    EXPECT_EQ(w.lblGastos->text(), money("-30,00"));    // totals of the listed rows
    w.CmbCuentas->setCurrentText("BANCO");
    click(w.tbFltCuentas, "AplicarFiltro");
    EXPECT_TRUE(w.Vacio);  // BANCO's row is alone in its account
    click(w.tbFltCuentas, "AnularFiltro");
    click(w.TBMoveBt, "duplicados");
    EXPECT_EQ(w.lblNumElem->text(), "4");
}

TEST_F(JournalTest, SortCycleAndNaturalOrder) {
    add({{QDate(2024, 1, 5), "NOMINA", "1000", "BANCO"},
         {QDate(2024, 1, 9), "LUZ", "-30", "CAJA"},
         {QDate(2024, 1, 7), "AGUA", "-200", "CAJA"},
         {QDate(2024, 1, 8), "LUZ", "5", "CAJA"}});
    FrmApuntes& w = open();
    FlexGrid* g = w.grdDataGrid;
    auto dclick = [&](int c) {
        QTest::mouseDClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                           QPoint(g->horizontalHeader()->sectionViewportPosition(c) + 3, 4));
    };
    dclick(3);
    EXPECT_EQ(w.EstadoOrden, 1);
    EXPECT_EQ(col(w, 3), (QStringList{"AGUA", "LUZ", "LUZ", "NOMINA"}));
    EXPECT_EQ(col(w, 2).mid(1, 2), (QStringList{"08/01/2024", "09/01/2024"}));  // a stable sort
    dclick(3);
    EXPECT_EQ(w.EstadoOrden, 2);
    EXPECT_EQ(col(w, 3), (QStringList{"NOMINA", "LUZ", "LUZ", "AGUA"}));
    dclick(3);
    EXPECT_EQ(w.EstadoOrden, 3);
    dclick(3);
    EXPECT_EQ(w.EstadoOrden, 1);
    EXPECT_EQ(g->RowSel(), 4);  // all rows stay selected
    // Amounts sort by value; each row keeps the running balance of its date, with its colour.
    dclick(5);
    EXPECT_EQ(w.ColOrden, 5);
    EXPECT_EQ(w.EstadoOrden, 1);
    EXPECT_EQ(col(w, 5), (QStringList{money("-200,00"), money("-30,00"), money("5,00"), money("1.000,00")}));
    EXPECT_EQ(col(w, 2), (QStringList{"07/01/2024", "09/01/2024", "08/01/2024", "05/01/2024"}));
    EXPECT_EQ(col(w, 6), (QStringList{money("800,00"), money("775,00"), money("805,00"), money("1.000,00")}));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(g->CellForeColorAt(r, 6), QColor(0, 0, 255)) << r;
    // The date header brings back the natural order and leaves the sort code alone.
    dclick(2);
    EXPECT_EQ(w.EstadoOrden, 1);
    EXPECT_EQ(col(w, 2), (QStringList{"05/01/2024", "07/01/2024", "08/01/2024", "09/01/2024"}));
    EXPECT_EQ(g->Row(), 1);
}

TEST_F(JournalTest, FindAndFindNextVisitOrder) {
    add({{QDate(2024, 1, 5), "NOMINA", "1000", "BANCO"},
         {QDate(2024, 1, 6), "LUZ", "-30", "CAJA"},
         {QDate(2024, 1, 7), "AGUA", "-200", "CAJA"},
         {QDate(2024, 1, 8), "LUZ", "5", "CAJA"}});
    FrmApuntes& w = open();
    FindSeen seen;
    AnswerFindDialog({"luz"}, &seen);
    click(w.TBMoveBt, "Buscar");
    EXPECT_EQ(seen.caption, "Buscar en Apuntes");
    EXPECT_EQ(seen.fields,
              (QStringList{"Todos los Campos", "Fecha", "Concepto", QString::fromUtf8("Descripción"), QString::fromUtf8("Importe (€)")}));
    // Concept column then description column of row 2, then row 4.
    QStringList visited{QStringLiteral("%1,%2").arg(w.grdDataGrid->Row()).arg(w.grdDataGrid->Col())};
    for (int i = 0; i < 3; ++i) {
        click(w.TBMoveBt, "BuscarMas");
        visited << QStringLiteral("%1,%2").arg(w.grdDataGrid->Row()).arg(w.grdDataGrid->Col());
    }
    EXPECT_EQ(visited, (QStringList{"2,3", "2,4", "4,3", "4,4"}));
    EXPECT_EQ(w.lblCuenta->text(), "CAJA");
    db.prompter.clear();
    click(w.TBMoveBt, "BuscarMas");
    EXPECT_EQ(db.prompter.messages(), QStringList{"No se ha encontrado el elemento buscado"});
    EXPECT_EQ(w.grdDataGrid->Row(), 4);
    // With the account filter on, the balance column is offered.
    click(w.tbFltCuentas, "AplicarFiltro");
    AnswerFindDialog({"x", "Todos los Campos", true, false, false}, &seen);
    click(w.TBMoveBt, "Buscar");
    EXPECT_TRUE(seen.fields.contains(QString::fromUtf8("Saldo (€)")));
}

TEST_F(JournalTest, WindowStateAndReopening) {
    add({{QDate(2024, 2, 1), "LUZ", "-2", "CAJA"}, {QDate(2024, 2, 3), "LUZ", "-3", "BANCO"}});
    FrmApuntes* w = &open();
    w->move(40, 60);
    w->resize(700, 560);
    w->grdDataGrid->SetColWidth(4, 3000);
    click(w->tbFltCuentas, "AplicarFiltro");
    // A second request brings the same window with its filter and rows.
    EXPECT_TRUE(FrmApuntes::VerApuntes());
    EXPECT_EQ(&FrmApuntes::instance(), w);
    EXPECT_EQ(w->lblNumElem->text(), "1");
    QTest::keyClick(w->grdDataGrid, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmApuntes::isLoaded());
    auto get = [](const char* key) { return SettingsStore::GetSetting(App::Title, "PRUEBA\\Estado", key, "?"); };
    EXPECT_EQ(get("ApuntesContablesWidth"), "10500");
    EXPECT_EQ(get("ApuntesContablesHeight"), "8400");
    EXPECT_EQ(get("ApuntesContablesGridColWidth"), "120,0,1170,1245,3000,1230,1300,0,0,0,0,0");

    // Reopened: the rectangle and widths come back, no filter is active.
    w = &open();
    EXPECT_EQ(w->size(), QSize(700, 560));
    EXPECT_EQ(w->grdDataGrid->ColWidth(4), 3000);
    EXPECT_TRUE(w->FiltroCuentas.isEmpty());
    EXPECT_EQ(w->lblNumElem->text(), "2");
    EXPECT_TRUE(w->tbFltCuentas->Button("AplicarFiltro")->isEnabled());
    // Closing a minimised window saves nothing.
    w->resize(800, 600);
    w->showMinimized();
    click(w->TBMoveBt, "Cerrar");
    EXPECT_EQ(get("ApuntesContablesWidth"), "10500");
}

TEST_F(JournalTest, SumBoxOverSeveralRows) {
    add({{QDate(2024, 1, 5), "NOMINA", "1000", "BANCO"},
         {QDate(2024, 1, 6), "LUZ", "-30.5", "CAJA"},
         {QDate(2024, 1, 7), "AGUA", "-200", "CAJA"}});
    FrmApuntes& w = open();
    FlexGrid* g = w.grdDataGrid;
    DragOverRows(g, 1, 3, 2);
    EXPECT_EQ(g->RowSel(), 3);  // the drag keeps several rows selected here
    EXPECT_FALSE(w.txtToolTip->isHidden());
    EXPECT_EQ(w.txtToolTip->text(), money("769,50"));
    ReleaseOverRow(g, 3, 2);
    EXPECT_TRUE(w.txtToolTip->isHidden());
}

TEST_F(JournalTest, FailedRebuildIsReportedAndKeepsTheList) {
    add({{QDate(2023, 5, 1), "NOMINA", "100", "CAJA"}, {QDate(2024, 2, 1), "LUZ", "-2", "CAJA"}});
    FrmApuntes& w = open();
    EXPECT_EQ(w.lblNumElem->text(), "2");
    add({{QDate(2024, 3, 1), "LUZ", "-3", "CAJA"}});
    // The year's entries cannot be read.
    Conexion().Execute("ALTER TABLE APUNTES RENAME COLUMN NotasAPU TO NotasFuera");
    db.prompter.clear();
    w.CrearRegistros();
    w.LlenarGrid();
    ASSERT_EQ(db.prompter.messageCount(), 1);
    EXPECT_TRUE(db.prompter.messages()[0].startsWith("No se han podido preparar los apuntes del ejercicio 2024."));
    EXPECT_EQ(db.prompter.calls[0].style, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(w.lblNumElem->text(), "2");  // no half-built list: the rows it had
    EXPECT_EQ(col(w, 3), (QStringList{"SALDO", "LUZ"}));
}

// The description takes the width the other columns leave: no blank strip beside the grid, whether
// the balance columns are hidden (no account filter) or shown.
TEST_F(JournalTest, TheDescriptionFillsTheWidthThatIsLeft) {
    add({{QDate(2024, 1, 5), "NOMINA", "1000", "BANCO"}});
    FrmApuntes& w = open();
    w.resize(1500, 700);
    FlexGrid* g = w.grdDataGrid;
    auto usado = [&] {
        int total = 0;
        for (int c = 0; c < g->Cols(); ++c)
            if (!g->isColumnHidden(c)) total += g->columnWidth(c);
        return total;
    };
    for (bool filtrado : {false, true, false}) {
        SCOPED_TRACE(filtrado);
        click(w.tbFltCuentas, filtrado ? "AplicarFiltro" : "AnularFiltro");
        QApplication::processEvents();
        EXPECT_EQ(usado(), g->viewport()->width());
        EXPECT_GT(g->columnWidth(4), g->ColWidth(4) / FlexGrid::TwipsPerPixel);
    }
}

// Two entries of the money type's maximum on one account (a file written by another program):
// the journal still opens, with its opening balance held at the limit; the running balance and
// the income add on beyond it, and say so.
TEST_F(JournalTest, HugeEntriesDoNotKeepTheJournalFromOpening) {
    const Currency top = Currency::fromRaw(std::numeric_limits<qint64>::max());
    db.addEntry(QDate(2023, 5, 1), "NOMINA", top, "CAJA");
    db.addEntry(QDate(2023, 6, 1), "NOMINA", top, "CAJA");
    db.addEntry(QDate(2024, 2, 1), "NOMINA", top, "CAJA");
    db.addEntry(QDate(2024, 3, 1), "LUZ", M("-5"), "CAJA");
    FrmApuntes& w = open();
    EXPECT_EQ(w.lblNumElem->text(), "3");
    const QString limite = Regional::format(top, Module1::session().FormatoMonedaPrincipal);
    const QString mas = QString::fromUtf8("más de ") + limite;
    // The opening balance is the earlier years' exact sum, beyond the limit as well.
    EXPECT_EQ(col(w, 6), (QStringList{mas, mas, mas}));
    EXPECT_EQ(w.lblIngresos->text(), mas);
}

// Under the account filter the balance is the account's own: with a date filter it starts from
// what the account held before the first day listed, while the totals stay those of the rows.
TEST_F(JournalTest, AnAccountsBalanceFromADateStartsFromWhatTheAccountHeldBefore) {
    add({{QDate(2023, 5, 1), "NOMINA", "1000", "BANCO"},  // BANCO's opening balance
         {QDate(2024, 1, 20), "LUZ", "-100", "BANCO"},
         {QDate(2024, 2, 28), "NOMINA", "500", "BANCO"},
         {QDate(2024, 3, 1), "LUZ", "-30", "BANCO"},
         {QDate(2024, 3, 1), "LUZ", "-7", "CAJA"},
         {QDate(2024, 6, 30), "NOMINA", "200", "BANCO"}});
    FrmApuntes& w = open();
    w.CmbCuentas->setCurrentText("BANCO");
    click(w.tbFltCuentas, "AplicarFiltro");
    const QStringList todo = {money("1.000,00"), money("900,00"), money("1.400,00"), money("1.370,00"), money("1.570,00")};
    EXPECT_EQ(col(w, 6), todo);

    w.DTHasta->SetValue(QDate(2024, 12, 31));
    w.DTDesde->SetValue(QDate(2024, 3, 1));
    click(w.tbFltFechas, "AplicarFiltro");
    EXPECT_EQ(col(w, 2), (QStringList{"01/03/2024", "30/06/2024"}));
    EXPECT_EQ(col(w, 6), (QStringList{money("1.370,00"), money("1.570,00")}));
    EXPECT_EQ(w.lblSaldos->text(), money("170,00"));
    // A start that lists the opening balance starts from nothing.
    w.DTDesde->SetValue(QDate(2024, 1, 1));
    EXPECT_EQ(col(w, 6), todo);
    // With the concept filter or without the account filter the balance adds the rows listed.
    w.DTDesde->SetValue(QDate(2024, 3, 1));
    w.cmbConceptos->setCurrentText("LUZ");
    click(w.tbFltConceptos, "AplicarFiltro");
    EXPECT_EQ(col(w, 6), (QStringList{money("-30,00")}));
    click(w.tbFltConceptos, "AnularFiltro");
    click(w.tbFltCuentas, "AnularFiltro");
    EXPECT_EQ(col(w, 6), (QStringList{money("-30,00"), money("-37,00"), money("163,00")}));
}

// The filter's button takes no focus: a date typed and refused is read before the list is
// filtered, so the list is never filtered by a date other than the one on screen.
TEST_F(JournalTest, TheDateFilterReadsTheDateOnScreenFirst) {
    add({{QDate(2024, 1, 20), "LUZ", "-1", "CAJA"}, {QDate(2024, 3, 10), "LUZ", "-2", "CAJA"}});
    FrmApuntes& w = open();
    QApplication::setActiveWindow(&w);
    w.DTDesde->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.DTDesde, "32/13/2024");
    db.prompter.clear();
    click(w.tbFltFechas, "AplicarFiltro");
    EXPECT_EQ(db.prompter.messageCount(), 1);
    EXPECT_TRUE(w.tbFltFechas->Button("AplicarFiltro")->isEnabled());  // not filtered
    EXPECT_EQ(w.grdDataGrid->Rows(), 3);
    // Put right, the date on screen is the one filtered by.
    w.DTDesde->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(w.DTDesde, "01/03/2024");
    click(w.tbFltFechas, "AplicarFiltro");
    EXPECT_EQ(db.prompter.messageCount(), 1);
    EXPECT_FALSE(w.tbFltFechas->Button("AplicarFiltro")->isEnabled());
    EXPECT_EQ(w.grdDataGrid->Rows(), 2);  // March's entry only
}
