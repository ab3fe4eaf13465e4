/*
 * Builds the concept picker: a multi-selection list of the codes ModGraficos gives for TipoCON, a
 * button that selects them all, and one that accepts and records that it was used. The list is
 * read once, through Cargar before showing or on the first show. The caller then reads Continuar
 * and Seleccionados.
 */
#include "FrmSelect.h"

#include "data/charts/ModGraficos.h"
#include "data/program/ErrorPolicy.h"
#include "widgets/FlexGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTwips = FlexGrid::TwipsPerPixel;
}

FrmSelect::FrmSelect(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmSelect"));
    setWindowTitle(QStringLiteral("Selección de Datos"));
    setProperty("HelpContextID", 18);
    Label1 = new QLabel(QStringLiteral("Seleccione los elementos deseados: (Control+Clic para selección multiple)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // ExtendedSelection gives Ctrl+click toggles and Shift+click ranges.
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setMinimumSize(3135 / kTwips, 3180 / kTwips);
    cmdSelTodos = new QPushButton(QStringLiteral("Seleccionar Todos"), this);
    cmdSelTodos->setObjectName(QStringLiteral("cmdSelTodos"));
    cmdContinuar = new QPushButton(QStringLiteral("Continuar..."), this);
    cmdContinuar->setObjectName(QStringLiteral("cmdContinuar"));
    // Without auto-default, neither button becomes the Enter button by taking focus.
    for (QPushButton* b : {cmdSelTodos, cmdContinuar}) b->setAutoDefault(false);
    // Laid out as designed (label, list, the two buttons under it), as large as the texts need.
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdSelTodos);
    botones->addStretch(1);
    botones->addWidget(cmdContinuar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(120 / kTwips, 120 / kTwips, 120 / kTwips, 120 / kTwips);
    layout->addWidget(Label1);
    layout->addWidget(List1, 1);
    layout->addLayout(botones);
    // Fixing the label to the list's minimum width makes its text wrap there instead of widening
    // the dialog.
    Label1->setFixedWidth(List1->minimumWidth());
    // The designed size, unless the texts in the current font need more.
    setFixedSize(std::max(3405 / kTwips, sizeHint().width()), std::max(4440 / kTwips, sizeHint().height()));
    connect(cmdSelTodos, &QPushButton::clicked, this, [this] { Guarded("FrmSelect.cmdSelTodos_Click", [&] { cmdSelTodos_Click(); }); });
    connect(cmdContinuar, &QPushButton::clicked, this, [this] { Guarded("FrmSelect.cmdContinuar_Click", [&] { cmdContinuar_Click(); }); });
}

void FrmSelect::Cargar() {
    // An error from Form_Load leaves before the flag is set.
    Form_Load();
    m_cargado = true;
}

void FrmSelect::showEvent(QShowEvent* event) {
    if (!m_cargado) {
        m_cargado = true;
        Guarded("FrmSelect.Form_Load", [&] { Form_Load(); });
    }
    QDialog::showEvent(event);
}

void FrmSelect::Form_Load() {
    // Cleared first, so a second load does not duplicate codes.
    List1->clear();
    List1->addItems(ModGraficos::CodigosDeTipo(TipoCON));
    // When there are codes, the first starts selected, so pressing Continuar at once charts one
    // concept.
    if (List1->count() > 0) List1->item(0)->setSelected(true);
    // NoUpdate moves the current row without touching the selection; an empty list gets -1,
    // meaning no current row.
    List1->setCurrentRow(List1->count() > 0 ? 0 : -1, QItemSelectionModel::NoUpdate);
}

QStringList FrmSelect::Seleccionados() const {
    QStringList codigos;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) codigos << List1->item(i)->text();
    return codigos;
}

void FrmSelect::cmdSelTodos_Click() {
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(true);
}

void FrmSelect::cmdContinuar_Click() {
    // Set before accept, so Continuar() is already true when exec returns.
    m_continuar = true;
    accept();
}
