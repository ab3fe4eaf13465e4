// The "Imprimir" button of the accounts, concepts and users windows.

#include "MasterDataFixture.h"
#include "ScriptedVisor.h"
#include "data/ledger/ModUsuarios.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QToolButton>

namespace {
// Reads whether the move toolbar's Imprimir button is enabled.
bool enabled(BrowseForm& w) { return w.TBMoveBt->Button("Imprimir")->isEnabled(); }
}  // namespace

TEST(PrintListsTest, ConceptsPrintEveryConceptWhateverTheFilter) {
    MaestrosTest t;
    t.addConcept("LUZ", "GASTO", "Electricidad");
    t.addConcept("SUELDO", "INGRESO");
    t.addConcept("AGUA", "GASTO");
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    // Filtering on INGRESO narrows the grid to SUELDO, while the print below must still list every
    // concept.
    w.CmbTipoCON->setCurrentIndex(w.CmbTipoCON->findText("INGRESO"));
    w.tbFltCuentas_ButtonClick("AplicarFiltro");
    ASSERT_EQ(columna(w.grdDataGrid, 2), QStringList{"SUELDO"});
    ScriptedVisor visor;
    EXPECT_TRUE(enabled(w));
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    // TRASPASO is not added by this test; it is already in the database and leads the printed
    // list.
    EXPECT_EQ(visor.shown[0].Column("txtCodigoCON"), QStringList({"TRASPASO", "AGUA", "LUZ", "SUELDO"}));
    // The report header names the session's user, which here is DESCONOCIDO.
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportHeader).at(0)->Text("Lblusuario"), "Usuario: DESCONOCIDO");
    // The visor is opened with the concepts window as its owner.
    EXPECT_EQ(visor.owners, QStringList{w.objectName()});
}

TEST(PrintListsTest, AccountsPrintAsTheGridShowsThem) {
    struct Case {
        const char* name;
        bool alternativa;
        bool filtro;
        QStringList nombres;
        // An empty list means the detail band has no TxtSaldo2 control at all, not a blank one.
        QStringList saldos2;  // empty: the alternative balance is not printed
    } cases[] = {
        {"main currency", false, false, {"CAJA", "VISA", "BANCO"}, {}},
        {"both currencies", true, false, {"CAJA", "VISA", "BANCO"}, {"13.228 Pts", "-33.277 Pts", "0 Pts"}},
        {"filtered", false, true, {"CAJA"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh fixture, so the shared window is let go and the currency
        // setting starts over.
        MaestrosTest t;
        t.addAccount("CAJA", "Efectivo");
        t.addAccount("VISA", "Tarjeta de Crédito");
        t.addAccount("BANCO", "Cuenta Corriente");
        t.addEntry(QDate(2024, 1, 7), "TRASPASO", M("79.5"), "CAJA");
        // This entry lies in 2023, outside the fixture's 2024 year, yet the both-currencies case
        // shows it in VISA's balance.
        t.addEntry(QDate(2023, 2, 2), "TRASPASO", M("-200"), "VISA");
        t.session.pesetas(c.alternativa);
        FrmCuentas2& w = FrmCuentas2::instance();
        w.Mostrar();
        if (c.filtro) {
            // The filter on the combo's first type leaves only CAJA.
            w.CmbTipoCON->setCurrentIndex(0);
            w.tbFltCuentas_ButtonClick("AplicarFiltro");
        }
        ScriptedVisor visor;
        w.TBMoveBt_ButtonClick("Imprimir");
        ASSERT_EQ(visor.shown.size(), 1);
        const ReportModel& m = visor.shown[0];
        EXPECT_EQ(m.Column("TxtNombre"), c.nombres);
        // Only CAJA's balance is checked here: 79.5 with a comma decimal and the euro sign.
        EXPECT_EQ(m.Column("TxtSaldo1").first(), "79,50 €");
        EXPECT_EQ(m.Bands(SectionKind::PageHeader).at(0)->Text("Saldo1"), "Saldo (€)");
        if (c.saldos2.isEmpty()) {
            EXPECT_FALSE(m.Bands(SectionKind::Detail).at(0)->Has("TxtSaldo2"));
        } else {
            EXPECT_EQ(m.Column("TxtSaldo2"), c.saldos2);
            EXPECT_EQ(m.Bands(SectionKind::PageHeader).at(0)->Text("Saldo2"), "Saldo (Pts)");
        }
        EXPECT_EQ(m.Bands(SectionKind::ReportHeader).at(0)->Text("lbltitulo"), "Listado de Cuentas");
    }
}

// An account whose entries add up beyond the money type (923 entries at the entry dialog's
// maximum): its balance says so on screen and in the print, its column as wide as the words; a
// balance that comes back from beyond is exact again.
TEST(PrintListsTest, AnAccountsBalanceBeyondTheMoneyTypeSaysSo) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    t.addAccount("BANCO", "Cuenta Corriente");
    t.addAccount("VISA", "Tarjeta de Crédito");
    const Currency mayor = M("999999999999.99");
    {
        DbTransaction tx(Conexion());
        // BANCO gets 923 times +999999999999.99 and VISA 923 times the negative. 922 entries would
        // stay inside the money type's range of about 9.2234e14, but 923 entries sum to about
        // 9.23e14, beyond it.
        for (int i = 0; i < 923; ++i) {
            t.addEntry(QDate(2024, 1, 7), "TRASPASO", mayor, "BANCO");
            t.addEntry(QDate(2024, 1, 7), "TRASPASO", -mayor, "VISA");
        }
        t.addEntry(QDate(2024, 1, 8), "TRASPASO", M("12.5"), "BANCO");
        // The 12.5 plus 923 equal withdrawals bring BANCO back to exactly 12.50, while VISA stays
        // beyond the lower limit.
        for (int i = 0; i < 923; ++i) t.addEntry(QDate(2024, 1, 9), "TRASPASO", -mayor, "BANCO");
        tx.Commit();
    }
    t.addEntry(QDate(2024, 1, 7), "TRASPASO", M("79.5"), "CAJA");
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    // The rows are in the order CAJA, BANCO, VISA, and column 5 holds the balance.
    const QStringList esperados = {"79,50 €", "12,50 €", QString::fromUtf8("menos de -922.337.203.685.477,58 €")};
    EXPECT_EQ(columna(w.grdDataGrid, 5), esperados);
    const QFontMetrics fm(w.grdDataGrid->font());
    // The balance column must be at least as wide as the longest text, the one for VISA's
    // out-of-range balance.
    EXPECT_GE(w.grdDataGrid->columnWidth(5), fm.horizontalAdvance(esperados[2]));
    EXPECT_EQ(w.grdDataGrid->CellForeColorAt(3, 5), VbColor(0x0000FF));
    ScriptedVisor visor;
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_EQ(visor.shown[0].Column("TxtSaldo1"), esperados);
}

// With no accounts, the print still holds one line whose name is empty.
TEST(PrintListsTest, NoAccountsPrintsOneEmptyLine) {
    MaestrosTest t;
    FrmCuentas2& w = FrmCuentas2::instance();
    w.Mostrar();
    ScriptedVisor visor;
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_EQ(visor.shown[0].Column("TxtNombre"), QStringList{""});
}

TEST(PrintListsTest, UsersPrintTheirNamesAndNoUsersPrintNothing) {
    MaestrosTest t;
    FrmUsuarios3& w = FrmUsuarios3::instance();
    w.Mostrar();
    ScriptedVisor visor;
    EXPECT_TRUE(enabled(w));
    w.TBMoveBt_ButtonClick("Imprimir");
    // With no users yet, the button is enabled, but printing opens nothing and shows no message.
    EXPECT_TRUE(visor.shown.isEmpty());
    EXPECT_TRUE(t.prompter.calls.isEmpty());

    ASSERT_TRUE(ModUsuarios::Alta("pepe", "uno"));
    ASSERT_TRUE(ModUsuarios::Alta("ana", "dos"));
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_EQ(visor.shown[0].Column("txtNombreUSU"), ModUsuarios::Nombres());
    // Guards against both lists being empty, which would make the comparison above pass.
    EXPECT_EQ(visor.shown[0].Column("txtNombreUSU").size(), 2);
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportHeader).at(0)->Text("lbltitulo"), "Listado de Usuarios");
}
