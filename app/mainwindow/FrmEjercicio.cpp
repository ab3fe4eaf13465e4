#include "FrmEjercicio.h"

#include "Clock.h"
#include "Dialogos.h"
#include "Prompter.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Ejercicios.h"
#include "data/program/ErrorPolicy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

FrmEjercicio::FrmEjercicio(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmEjercicio"));
    setWindowTitle(QStringLiteral("Seleccione el Ejercicio"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Chosen at start-up before any window is shown, and from the menu alike: centred on the screen.
    Dialogos::CentrarEnPantalla(this);

    Label1 = new QLabel(QStringLiteral("Ejercicio:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmbEjercicio = new QComboBox(this);
    CmbEjercicio->setObjectName(QStringLiteral("CmbEjercicio"));
    CmbEjercicio->setEditable(false);
    CmbEjercicio->setMinimumWidth(2175 / 15);
    Label1->setBuddy(CmbEjercicio);
    CmdNuevo = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Crear Nuevo"), this);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdNuevo->setAutoDefault(false);
    CmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    for (QPushButton* b : {CmdNuevo, CmdAceptar}) b->setMinimumSize(1215 / 15, 615 / 15);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(CmbEjercicio, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdNuevo);
    buttons->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 12, 12);
    layout->setSpacing(18);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setTabOrder(CmbEjercicio, CmdNuevo);
    setTabOrder(CmdNuevo, CmdAceptar);

    connect(CmdNuevo, &QPushButton::clicked, this, [this] { Guarded("FrmEjercicio.cmdNuevo_Click", [&] { nuevoEjercicio(); }); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    Form_Load();
}

void FrmEjercicio::Form_Load() {
    Guarded("FrmEjercicio.Form_Load", [&] {
        setProperty("HelpContextID", 2);
        adjustSize();
        setFixedSize(size());
    });
}

void FrmEjercicio::CmdAceptar_Click() {
    Guarded("FrmEjercicio.CmdAceptar_Click", [&] {
        // Accepting an empty list would give the caller no year to work in.
        if (CmbEjercicio->currentIndex() < 0) {
            Prompter::instance().MsgBox(QStringLiteral("No hay ningún Ejercicio seleccionado. Cree uno nuevo con \"Crear Nuevo\"."),
                                        Vb::OKOnly);
            return;
        }
        Ok = true;
        hide();
    });
}

void FrmEjercicio::cmdNuevo_Click() {
    ProcGuard guard("FrmEjercicio.cmdNuevo_Click");
    nuevoEjercicio();
}

void FrmEjercicio::SoloAnotar() { m_soloAnotar = true; }

void FrmEjercicio::nuevoEjercicio() {
    DbConnection& db = Conexion();
    std::optional<qint64> highest;
    if (m_soloAnotar) {
        if (!m_nuevos.isEmpty()) highest = *std::max_element(m_nuevos.cbegin(), m_nuevos.cend());
    } else {
        highest = Ejercicios::Ultimo(db);
    }
    const bool none = !highest;
    // After emptying, the year most likely wanted is the current one.
    const qint64 first = m_soloAnotar ? Clock::instance().today().year() : 1;
    const QString proposal = QString::number(none ? first : *highest + 1);
    auto ask = [&] {
        return Prompter::instance().InputBox(QStringLiteral("Introduzca el año del nuevo Ejercicio:"), QStringLiteral("Nuevo Ejercicio"),
                                             proposal);
    };

    QString answer = ask();
    m_cancelada = false;
    while (answer.isEmpty()) {
        // Years exist, or nothing has been written yet (the year before emptying): an empty answer
        // leaves things as they are.
        if (!none || m_soloAnotar) {
            m_cancelada = true;
            return;
        }
        Prompter::instance().MsgBox(QStringLiteral("No hay ningún Ejercicio. Tiene que crear uno nuevo"), Vb::OKOnly);
        answer = ask();
    }

    // A year is written as a whole number; letters, decimals or grouping are refused.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?\\d{1,9}\\s*$"));
    const int year = wholeNumber.match(answer).hasMatch() ? answer.trimmed().toInt() : 0;
    if (year < 1900 || year > 3000) {
        Prompter::instance().MsgBox(QStringLiteral("El ejercicio ha de ser un año entre 1900 y 3000"), Vb::OKOnly);
        return;
    }
    const bool exists = m_soloAnotar ? m_nuevos.contains(year) : Ejercicios::Existe(db, year);
    if (exists) {
        Prompter::instance().MsgBox(QStringLiteral("El Ejercicio ya Existe"), Vb::OKOnly);
        return;
    }

    if (m_soloAnotar) {
        m_nuevos.append(year);
        AnadirALista(year);
        return;
    }

    // Before the dialog is shown the caller fills the list itself once the first year exists; an
    // open dialog shows every year it creates in its place. The years are counted before the new
    // one is written: once it is stored nothing of it waits on another program's lock.
    const int antes = Ejercicios::Cuantos(db);
    // The year and its budget rows are created together or not at all.
    Ejercicios::Crear(db, year);
    if (antes > 0 || isVisible()) AnadirALista(year);
}

void FrmEjercicio::AnadirALista(int year) {
    // The list runs by year, as the caller fills it: a year created here takes its place in it, and
    // the year chosen stays chosen.
    int i = 0;
    while (i < CmbEjercicio->count() && CmbEjercicio->itemText(i).toInt() < year) ++i;
    CmbEjercicio->insertItem(i, QString::number(year));
    if (CmbEjercicio->currentIndex() < 0) CmbEjercicio->setCurrentIndex(0);
}
