/*
 * A modal dialog for choosing a start date and an end date, both held to the active fiscal year.
 * The constructor builds two labelled date pickers, each with its own "today" button, plus the
 * single Aceptar button, and fixes the window size. It then calls Form_Load, which sets both
 * pickers' range to the active year and proposes the dates. The today buttons and Form_Load depend
 * on DatePicker::SetValue throwing VbError DateOutOfRange for a date outside that range. Aceptar
 * first commits any typed date that has not been read yet, then accepts.
 */
#include "frmSelFechas.h"

#include "Clock.h"
#include "Prompter.h"
#include "VbError.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/DatePicker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Integer division by 15, so px(375) is 25 and px(1335) is 89.
constexpr int px(int twips) { return twips / 15; }
}  // namespace

frmSelFechas::frmSelFechas(QWidget* parent) : DialogoSoloAceptar(CierreVentana::SoloTrasAceptar, parent) {
    setObjectName(QStringLiteral("frmSelFechas"));
    setWindowTitle(QStringLiteral("Seleccione las fechas"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Fecha Desde:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Fecha Hasta:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    FDesde = new DatePicker(this);
    FDesde->setObjectName(QStringLiteral("FDesde"));
    FHasta = new DatePicker(this);
    FHasta->setObjectName(QStringLiteral("FHasta"));
    Label1->setBuddy(FDesde);
    Label2->setBuddy(FHasta);
    for (int i = 0; i < 2; ++i) {
        cmdHoy[i] = new QPushButton(this);
        cmdHoy[i]->setObjectName(QStringLiteral("cmdHoy_") + QString::number(i));
        cmdHoy[i]->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        cmdHoy[i]->setToolTip(QStringLiteral("Ir a hoy"));
        // The width is 25 + 4 = 29. The height is at least 21, or the picker's preferred height if
        // that is larger, so the button lines up with its picker's row.
        cmdHoy[i]->setFixedSize(px(375) + 4, qMax(px(315), FDesde->sizeHint().height()));
        // A button that is not auto-default never becomes the default when it has the focus, so
        // Enter keeps reaching CmdAceptar.
        cmdHoy[i]->setAutoDefault(false);
        // The index is captured by value, so each button passes its own slot: 0 for FDesde, 1 for
        // FHasta.
        connect(cmdHoy[i], &QPushButton::clicked, this, [this, i] { cmdHoy_Click(i); });
    }
    CmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setMinimumSize(px(1215), px(615));
    CmdAceptar->setDefault(true);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 0, 2, 1, 2);
    grid->addWidget(FDesde, 1, 0);
    grid->addWidget(cmdHoy[0], 1, 1);
    grid->addWidget(FHasta, 1, 2);
    grid->addWidget(cmdHoy[1], 1, 3);
    grid->setColumnMinimumWidth(0, px(1335));
    grid->setColumnMinimumWidth(2, px(1335));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->addItem(new QSpacerItem(16, 0), 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(120), px(240), px(120), px(120));
    layout->setSpacing(px(390));
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setTabOrder(FDesde, cmdHoy[0]);
    setTabOrder(cmdHoy[0], FHasta);
    setTabOrder(FHasta, cmdHoy[1]);
    setTabOrder(cmdHoy[1], CmdAceptar);
    // The dialog is at least px(3990) = 266 by px(1935) = 129, and larger only if the layout asks
    // for more.
    setFixedSize(qMax(px(3990), sizeHint().width()), qMax(px(1935), sizeHint().height()));

    // Runs last because it needs both pickers to exist.
    Form_Load();
}

void frmSelFechas::Form_Load() {
    Guarded("frmSelFechas.Form_Load", [&] {
        const int ejercicio = Module1::session().EjercicioActivo;
        const QDate primero(ejercicio, 1, 1), ultimo(ejercicio, 12, 31);
        // The ranges are set before any value, so the catch below can use SetValue's range check
        // to notice that today falls outside the year.
        FDesde->SetRange(primero, ultimo);
        FHasta->SetRange(primero, ultimo);
        FDesde->SetValue(primero);
        try {
            FHasta->SetValue(Clock::instance().today());
        } catch (const VbError& e) {
            // Any other error is rethrown, and Guarded handles it.
            if (e.number() != ErrNum::DateOutOfRange) throw;
            FHasta->SetValue(ultimo);  // today lies outside the active year
        }
    });
}

void frmSelFechas::cmdHoy_Click(int index) {
    Guarded("frmSelFechas.cmdHoy_Click", [&] {
        // Index 0 selects FDesde; any other index selects FHasta.
        DatePicker* picker = index == 0 ? FDesde : FHasta;
        try {
            picker->SetValue(Clock::instance().today());
        } catch (const VbError& e) {
            if (e.number() != ErrNum::DateOutOfRange) throw;
            Prompter::instance().MsgBox(QStringLiteral("La Fecha de Hoy no pertenece al ejercicio actual."), Vb::Exclamation | Vb::OKOnly);
        }
    });
}

void frmSelFechas::CmdAceptar_Click() {
    Guarded("frmSelFechas.CmdAceptar_Click", [&] {
        // The dates go to the listing as they are: a start after the end lists nothing. A date
        // typed and not yet read (Enter, the access key) is read first.
        if (!DatePicker::ConfirmarEn(this)) return;
        // Reached only when ConfirmarEn returns true; otherwise the dialog stays open.
        accept();
    });
}
