// The "Imprimir" button of the accounts, concepts and users windows.

#include "MasterDataFixture.h"
#include "QtPrinters.h"
#include "ScriptedVisor.h"
#include "data/ledger/ModUsuarios.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QToolButton>

namespace {
bool enabled(BrowseForm& w) { return w.TBMoveBt->Button("Imprimir")->isEnabled(); }
}  // namespace

TEST(PrintListsTest, ConceptsPrintEveryConceptWhateverTheFilter) {
    MaestrosTest t;
    t.addConcept("LUZ", "GASTO", "Electricidad");
    t.addConcept("SUELDO", "INGRESO");
    t.addConcept("AGUA", "GASTO");
    FrmConceptos2& w = FrmConceptos2::compartida();
    w.Mostrar();
    w.CmbTipoCON->setCurrentIndex(w.CmbTipoCON->findText("INGRESO"));
    w.tbFltCuentas_ButtonClick("AplicarFiltro");
    ASSERT_EQ(columna(w.grdDataGrid, 2), QStringList{"SUELDO"});
    ScriptedVisor visor;
    EXPECT_TRUE(enabled(w));
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_EQ(visor.shown[0].Column("txtCodigoCON"), QStringList({"TRASPASO", "AGUA", "LUZ", "SUELDO"}));
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportHeader).at(0)->Text("Lblusuario"), "Usuario: DESCONOCIDO");
    EXPECT_EQ(visor.owners, QStringList{w.objectName()});
}

TEST(PrintListsTest, AccountsPrintAsTheGridShowsThem) {
    struct Case {
        const char* name;
        bool alternativa;
        bool filtro;
        QStringList nombres;
        QStringList saldos2;  // empty: the alternative balance is not printed
    } cases[] = {
        {"main currency", false, false, {"CAJA", "VISA", "BANCO"}, {}},
        {"both currencies", true, false, {"CAJA", "VISA", "BANCO"}, {"13.228 Pts", "-33.277 Pts", "0 Pts"}},
        {"filtered", false, true, {"CAJA"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaestrosTest t;
        t.addAccount("CAJA", "Efectivo");
        t.addAccount("VISA", "Tarjeta de Crédito");
        t.addAccount("BANCO", "Cuenta Corriente");
        t.addEntry(QDate(2024, 1, 7), "TRASPASO", M("79.5"), "CAJA");
        t.addEntry(QDate(2023, 2, 2), "TRASPASO", M("-200"), "VISA");
        t.session.pesetas(c.alternativa);
        FrmCuentas2& w = FrmCuentas2::instance();
        w.Mostrar();
        if (c.filtro) {
            w.CmbTipoCON->setCurrentIndex(0);
            w.tbFltCuentas_ButtonClick("AplicarFiltro");
        }
        ScriptedVisor visor;
        w.TBMoveBt_ButtonClick("Imprimir");
        ASSERT_EQ(visor.shown.size(), 1);
        const ReportModel& m = visor.shown[0];
        EXPECT_EQ(m.Column("TxtNombre"), c.nombres);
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
    EXPECT_TRUE(visor.shown.isEmpty());
    EXPECT_TRUE(t.prompter.calls.isEmpty());

    ASSERT_TRUE(ModUsuarios::Alta("pepe", "uno"));
    ASSERT_TRUE(ModUsuarios::Alta("ana", "dos"));
    w.TBMoveBt_ButtonClick("Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    EXPECT_EQ(visor.shown[0].Column("txtNombreUSU"), ModUsuarios::Nombres());
    EXPECT_EQ(visor.shown[0].Column("txtNombreUSU").size(), 2);
    EXPECT_EQ(visor.shown[0].Bands(SectionKind::ReportHeader).at(0)->Text("lbltitulo"), "Listado de Usuarios");
}
