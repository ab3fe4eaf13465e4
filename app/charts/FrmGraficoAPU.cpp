/*
 * Builds the budget chart window on a HojasGrafico page pair and fills it in the constructor from
 * DesviacionPresupuesto::AnoCompleto for the active year. The chart gets two series per concept;
 * the table gets the concept, the budget and the signed actual. Closing with the button first
 * clears the deviation's scratch tables, and the destructor releases them whichever way the window
 * ends.
 */
#include "FrmGraficoAPU.h"

#include "CtlGrafico.h"
#include "HojasGrafico.h"
#include "Regional.h"
#include "data/budget/DesviacionPresupuesto.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/FlexGrid.h"

#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {
constexpr int kTwips = FlexGrid::TwipsPerPixel;
}

FrmGraficoAPU::FrmGraficoAPU(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmGraficoAPU"));
    setWindowTitle(QStringLiteral("Gráfico"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setProperty("HelpContextID", 16);
    resize(9285 / kTwips, 8265 / kTwips);
    // The pages take the window's area from 120 twips in; Ajustar_Tamanos later sizes what lies
    // inside them.
    Hojas = new HojasGrafico(this, QStringLiteral("FrmGraficoAPU"), QRect(120, 120, 9015, 7095));
    Grafico = Hojas->Grafico;
    DataGrid1 = Hojas->DataGrid1;
    // There are two series, REAL and PRESUPUESTO, so the legend is on from the start.
    Grafico->SetShowLegend(true);
    CmdCerrar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Cerrar"), this);
    CmdCerrar->setObjectName(QStringLiteral("CmdCerrar"));
    CmdCerrar->setGeometry(7920 / kTwips, 7560 / kTwips, 1215 / kTwips, 615 / kTwips);
    CmdCerrar->setAutoDefault(false);
    connect(CmdCerrar, &QPushButton::clicked, this, [this] { Guarded("FrmGraficoAPU.CmdCerrar_Click", [&] { CmdCerrar_Click(); }); });
    // A chart that could not be read is never shown: the failure (another program's lock given
    // up, a disk that refuses the read) goes to whoever opens the window, and no window is made.
    Form_Load();
}

// Its work tables go with it, however it is closed: none is left for the next write to stumble on.
FrmGraficoAPU::~FrmGraficoAPU() { DesviacionPresupuesto::SoltarTemporales(); }

void FrmGraficoAPU::Form_Load() {
    // Names this procedure for the whole load; the inner guard covers only the sizing.
    ProcGuard guard("FrmGraficoAPU.Form_Load");
    {
        ProcGuard guard("FrmGraficoAPU.Ajustar_Tamaños");
        // Chart and grid at the top of the pages, 95% of the client width and 85% of 7095 twips
        // high.
        Hojas->Ajustar_Tamanos(0, 0.95, 0.85, 7095);
    }
    const QVector<DesviacionPresupuesto::Fila> filas = DesviacionPresupuesto::AnoCompleto(Module1::session().EjercicioActivo);
    const int n = int(filas.size());
    DatosGrafico& datos = Grafico->Datos();
    datos.SetColumnCount(2);
    datos.SetRowCount(n);
    // Chart rows and columns count from 1 while filas counts from 0: chart row i takes filas[i -
    // 1].
    for (int i = 1; i <= n; ++i) {
        const auto& f = filas[i - 1];
        datos.SetRowLabel(i, f.concepto);
        // A concept with no actual or no budget charts as 0; the actual is drawn as its absolute
        // amount, so a negative actual gives a positive bar.
        datos.SetData(i, 1, f.real ? TextoNumero(f.real->Absoluta()) : QStringLiteral("0"));
        datos.SetData(i, 2, f.presupuesto ? TextoNumero(*f.presupuesto) : QStringLiteral("0"));
    }
    // Series 1 is REAL and series 2 is PRESUPUESTO, the reverse of the table's column order.
    datos.SetColumnLabel(2, QStringLiteral("PRESUPUESTO"));
    datos.SetColumnLabel(1, QStringLiteral("REAL"));
    Grafico->Refrescar();

    DataGrid1->setColumnCount(3);
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("Concepto Contable"), QStringLiteral("Presupuesto"), QStringLiteral("Real")});
    DataGrid1->setColumnWidth(0, 2500 / kTwips);
    DataGrid1->setColumnWidth(1, 1800 / kTwips);
    DataGrid1->setColumnWidth(2, 1800 / kTwips);
    DataGrid1->setRowCount(n);
    // A sum beyond the money type says so ("más de ...").
    auto importe = [](const std::optional<SumaInforme>& v) {
        // A missing amount leaves the cell empty, where the chart shows 0; present amounts use the
        // Currency text.
        auto* item = new QTableWidgetItem(v ? v->Texto(QStringLiteral("Currency")) : QString());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    for (int i = 0; i < n; ++i) {
        DataGrid1->setItem(i, 0, new QTableWidgetItem(filas[i].concepto));
        DataGrid1->setItem(i, 1, importe(filas[i].presupuesto));
        DataGrid1->setItem(i, 2, importe(filas[i].real));
    }
    // Runs after the items are set, and only widens columns beyond the widths set above.
    Hojas->AjustarColumnas();
}

void FrmGraficoAPU::CmdCerrar_Click() {
    // Clears the scratch tables before closing; the destructor then releases them as on any other
    // way out.
    DesviacionPresupuesto::BorrarTemporales();
    close();
}
