// What the three master-data windows look like beside their rows: the type filter's buttons speak
// as every browse window's do, and the widest text column takes the width the others leave, so no
// blank strip stands beside the grid.

#include "MasterDataFixture.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/ledger/ModUsuarios.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <functional>

namespace {
int anchoUsado(const FlexGrid* g) {
    int total = 0;
    for (int c = 0; c < g->Cols(); ++c)
        if (!g->isColumnHidden(c)) total += g->columnWidth(c);
    return total;
}

// With VELMORA_CAPTURAS naming a folder, a picture of the window is saved there to look at.
void guardarCaptura(QWidget* w, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    w->grab().save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}
}  // namespace

TEST(MasterDataLookTest, FilterTipsAndNoBlankStripBesideTheGrid) {
    MaestrosTest t;
    t.addAccount("CAJA", "Efectivo");
    t.addConcept("LUZ", "GASTO", "Recibo de la luz");
    ASSERT_TRUE(ModUsuarios::Alta("ana", "a"));
    struct Caso {
        const char* ventana;
        std::function<MasterDataForm&()> abrir;
        int relleno;  // the column that takes the width left
        bool filtro;
    } casos[] = {
        {"cuentas", []() -> MasterDataForm& { return FrmCuentas2::instance(); }, 2, true},
        {"conceptos", []() -> MasterDataForm& { return FrmConceptos2::compartida(); }, 3, true},
        {"usuarios", []() -> MasterDataForm& { return FrmUsuarios3::instance(); }, 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana);
        MasterDataForm& w = c.abrir();
        w.Mostrar();
        w.resize(1400, 500);  // wider than every column together
        QApplication::processEvents();
        FlexGrid* g = w.grdDataGrid;
        EXPECT_EQ(anchoUsado(g), g->viewport()->width());
        EXPECT_GT(g->columnWidth(c.relleno), g->ColWidth(c.relleno) / FlexGrid::TwipsPerPixel);
        guardarCaptura(&w, QString::fromLatin1(c.ventana));
        if (c.filtro) {
            EXPECT_EQ(w.tbFltCuentas->Button("AplicarFiltro")->toolTip(), QStringLiteral("Aplica el Filtro a los registros"));
            EXPECT_EQ(w.tbFltCuentas->Button("AnularFiltro")->toolTip(), QStringLiteral("Anula el Filtro a los registros"));
        }
        // The widths saved are the columns' own, not what the window lent them.
        const int propio = g->ColWidth(c.relleno);
        w.CmdCerrar();
        const QStringList guardadas =
            SettingsStore::GetSetting(App::Title, Module1::session().SeccionEstado, w.windowTitle().remove(' ') + "GridColWidth")
                .split(',');
        EXPECT_EQ(guardadas.value(c.relleno).toInt(), propio);
    }
}
