/*
 * Builds the periodic-payment controls shared by the dialogs, places them in a dialog's grid and
 * checks the count typed. Crear only creates and names the widgets inside the parent; Fila then
 * places them and Cargar fills the cadence list, so a dialog needs all three calls. ValidarPagos
 * takes the cadence and the first date because the largest count allowed comes from
 * Cadencia::MaximoPagos for that pair.
 */
#include "ControlesPeriodicos.h"

#include "Prompter.h"
#include "Regional.h"
#include "data/periodic/Cadencia.h"

#include <QHBoxLayout>

namespace ControlesPeriodicos {

Controles Crear(QWidget* padre) {
    Controles c;
    c.Label1 = new QLabel(QStringLiteral("Nº de Pagos:"), padre);
    c.Label1->setObjectName(QStringLiteral("Label1"));
    c.TxtPagos = new QLineEdit(padre);
    c.TxtPagos->setObjectName(QStringLiteral("TxtPagos"));
    c.TxtPagos->setToolTip(QStringLiteral("Introduzca el número de pagos/cobros que se harán en este asiento Periódico"));
    c.TxtPagos->setAlignment(Qt::AlignRight);
    // Wide enough for six digits plus a small margin.
    c.TxtPagos->setMaximumWidth(c.TxtPagos->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    c.Label1->setBuddy(c.TxtPagos);
    c.Label2 = new QLabel(QStringLiteral("Periodicidad:"), padre);
    c.Label2->setObjectName(QStringLiteral("Label2"));
    c.CmbCadencia = new QComboBox(padre);
    c.CmbCadencia->setObjectName(QStringLiteral("CmbCadencia"));
    c.CmbCadencia->setEditable(false);
    c.CmbCadencia->setToolTip(QStringLiteral("Seleccione el período entre cada pago/cobro"));
    c.Label2->setBuddy(c.CmbCadencia);
    return c;
}

void Fila(QGridLayout* grid, int fila, const Controles& c) {
    auto* pagos = new QHBoxLayout;
    pagos->setSpacing(6);
    pagos->addWidget(c.TxtPagos);
    pagos->addSpacing(12);
    pagos->addWidget(c.Label2);
    // The cadence list takes the stretch, so the count field keeps its narrow width.
    pagos->addWidget(c.CmbCadencia, 1);
    grid->addWidget(c.Label1, fila, 0);
    // The count and cadence row spans columns 1 to 3, beside the label in column 0.
    grid->addLayout(pagos, fila, 1, 1, 3);
}

void Cargar(QComboBox* CmbCadencia) {
    CmbCadencia->clear();
    CmbCadencia->addItems(Cadencia::Nombres());
    // Selected by index, so it depends on the order Cadencia::Nombres returns.
    CmbCadencia->setCurrentIndex(Cadencia::kPorDefecto);
}

std::optional<int> ValidarPagos(QLineEdit* TxtPagos, int periodicidad, const QDate& primera) {
    const QString texto = TxtPagos->text();
    // Text that is not numeric is refused with its own message before Cadencia sees it.
    if (!Regional::isNumeric(texto)) {
        Prompter::instance().MsgBox(QStringLiteral("El Nº de pagos tiene que ser un Número"), Vb::OKOnly);
        return std::nullopt;
    }
    const std::optional<int> pagos = Cadencia::NumeroDePagos(texto, Cadencia::MaximoPagos(periodicidad, primera));
    // A count out of range gets the message from Cadencia::TextoPagos for the same cadence and
    // date; pagos then holds no value and is returned as is.
    if (!pagos) Prompter::instance().MsgBox(Cadencia::TextoPagos(periodicidad, primera), Vb::OKOnly);
    return pagos;
}

}  // namespace ControlesPeriodicos
