#include "MasterDataForm.h"

#include "Prompter.h"
#include "data/ErrorPolicy.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>

namespace {
constexpr int kTwips = FlexGrid::TwipsPerPixel;
const QColor kAmarilloFiltro = VbColor(0xC0FFFF);
const QColor kBlanco = VbColor(0xFFFFFF);

void ponerNegrita(QWidget* w, bool negrita) {
    QFont f = w->font();
    f.setBold(negrita);
    w->setFont(f);
}
}  // namespace

MasterDataForm::MasterDataForm(const Perfil& perfil, bool conFiltro, QWidget* parent) : BrowseForm(perfil, parent) {
    // Record count and filter state.
    PicElementos = new QWidget;
    PicElementos->setObjectName(QStringLiteral("PicElementos"));
    lblNumElem = new QLabel(QStringLiteral("0"), PicElementos);
    lblNumElem->setObjectName(QStringLiteral("lblNumElem"));
    lblNumElem->setAlignment(Qt::AlignCenter);
    lblNumElem->setMinimumWidth(495 / kTwips);
    lblNumElem->setAutoFillBackground(true);
    lblFiltrado = new QLabel(QStringLiteral("(Sin Filtrar)"), PicElementos);
    lblFiltrado->setObjectName(QStringLiteral("lblFiltrado"));
    lblFiltrado->setMinimumWidth(1215 / kTwips);
    auto* elementos = new QHBoxLayout(PicElementos);
    elementos->setContentsMargins(0, 0, 0, 0);
    elementos->setSpacing(4);
    elementos->addWidget(lblNumElem);
    elementos->addWidget(lblFiltrado, 1);
    // The band is as wide as its caption and both labels need, at least its designed width.
    const QString tituloElementos = QStringLiteral("Nº de Registros:");
    lblFiltrado->setMinimumWidth(std::max(lblFiltrado->minimumWidth(), lblFiltrado->fontMetrics().horizontalAdvance(QStringLiteral("(Sin Filtrar)")) + 8));
    const int anchoElementos = fontMetrics().horizontalAdvance(tituloElementos) + PicElementos->sizeHint().width() + 24;
    cbTop->AddBand(tituloElementos, PicElementos, 495, std::max(3060, anchoElementos * kTwips), false, VbColor(0xFFFF00));

    // Commands.
    struct Boton {
        const char* key;
        const char* toolTip;
        const char* tema;
        QStyle::StandardPixmap alternativo;
    };
    const Boton botones[] = {
        {"MoveFirst", "Ir al Primer Registro", "go-first", QStyle::SP_MediaSkipBackward},
        {"MovePrevious", "Ir al elemento anterior", "go-previous", QStyle::SP_MediaSeekBackward},
        {"MoveNext", "Ir al siguiente elemento", "go-next", QStyle::SP_MediaSeekForward},
        {"MoveLast", "Ir al último elemento", "go-last", QStyle::SP_MediaSkipForward},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Nuevo", "Añadir un Elemento", "document-new", QStyle::SP_FileIcon},
        {"Editar", "Editar el Elemento Seleccionado", "document-properties", QStyle::SP_FileDialogDetailedView},
        {"Borrar", "Borrar el Elemento Seleccionado", "edit-delete", QStyle::SP_TrashIcon},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Buscar", "Buscar", "edit-find", QStyle::SP_FileDialogContentsView},
        {"BuscarMas", "Buscar el siguiente elemento", "go-down-search", QStyle::SP_ArrowDown},
        {"Imprimir", "Imprimir", "document-print", QStyle::SP_FileDialogListView},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Cerrar", "Cerrar esta ventana", "window-close", QStyle::SP_DialogCloseButton},
    };
    for (const Boton& b : botones) {
        if (!b.key) {
            TBMoveBt->addSeparator();
            continue;
        }
        AddToolButton(QString::fromLatin1(b.key), QString::fromUtf8(b.toolTip), Icono(QString::fromLatin1(b.tema), b.alternativo));
    }
    TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);
    // Every button in view: the band is never narrower than the toolbar.
    cbTop->AddBand(QString(), TBMoveBt, 330, std::max(3060, (TBMoveBt->sizeHint().width() + 16) * kTwips));

    // Filter by type.
    if (conFiltro) {
        PicCuentas = new QWidget;
        PicCuentas->setObjectName(QStringLiteral("PicCuentas"));
        CmbTipoCON = new QComboBox(PicCuentas);
        CmbTipoCON->setObjectName(QStringLiteral("CmbTipoCON"));
        CmbTipoCON->setEditable(false);
        CmbTipoCON->setMinimumWidth(2100 / kTwips);
        tbFltCuentas = new KeyToolBar(PicCuentas);
        tbFltCuentas->setObjectName(QStringLiteral("tbFltCuentas"));
        tbFltCuentas->addSeparator();
        tbFltCuentas->AddButton(QStringLiteral("AplicarFiltro"), QStringLiteral("Aplica el Filtro a los registros"),
                                Icono(QStringLiteral("view-filter"), QStyle::SP_DialogApplyButton));
        tbFltCuentas->AddButton(QStringLiteral("AnularFiltro"), QStringLiteral("Anula el Filtro a los registros"),
                                Icono(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
        tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->setEnabled(false);
        auto* filtro = new QHBoxLayout(PicCuentas);
        filtro->setContentsMargins(0, 0, 0, 0);
        filtro->setSpacing(4);
        filtro->addWidget(CmbTipoCON);
        filtro->addWidget(tbFltCuentas);
        filtro->addStretch(1);
        cbTop->AddBand(QStringLiteral("Tipo:"), PicCuentas, 495, 4005, true);
        connect(tbFltCuentas, &KeyToolBar::ButtonClick, this,
                [this](const QString& key) { Evento("tbFltCuentas_ButtonClick", [&] { tbFltCuentas_ButtonClick(key); }); });
        connect(CmbTipoCON, &QComboBox::currentIndexChanged, this,
                [this] { Evento("CmbCuentas_Click", [&] { CmbCuentas_Click(); }); });
    }
}

// ---- Loading and showing -----------------------------------------------------------------------

void MasterDataForm::Form_Load() {
    ProcGuard guard(proc("Form_Load"));
    HelpContextID = perfil().contextoAyuda;
    setProperty("HelpContextID", HelpContextID);
    if (CmbTipoCON) {
        const QSignalBlocker quieto(CmbTipoCON);
        CmbTipoCON->clear();
        CmbTipoCON->addItems(TiposFiltro());
    }
    FormatearGrid();
    Module1::RecuperarEstado(this, grdDataGrid);
    AntesDeLlenar();
    LlenarGrid();
    m_cargado = true;
    TBMoveBt->Button(QStringLiteral("BuscarMas"))->setEnabled(false);
    if (CmbTipoCON) {
        // A filter kept from the last showing stays in force, and the band says which.
        const QSignalBlocker quieto(CmbTipoCON);
        const int i = Filtro.isEmpty() ? 0 : CmbTipoCON->findText(Filtro);
        CmbTipoCON->setCurrentIndex(std::max(i, 0));
        PintarFiltro();
    }
}

void MasterDataForm::Mostrar() {
    if (!m_cargado) Form_Load();
    show();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void MasterDataForm::MostrarModal() {
    if (isVisible()) hide();
    setWindowModality(Qt::ApplicationModal);
    QPointer<MasterDataForm> vivo(this);
    QEventLoop bucle;
    connect(this, &QObject::destroyed, &bucle, &QEventLoop::quit);
    Mostrar();
    m_bucleModal = &bucle;
    if (isVisible()) bucle.exec(QEventLoop::DialogExec);
    if (!vivo) return;
    m_bucleModal = nullptr;
    setWindowModality(Qt::NonModal);
}

void MasterDataForm::closeEvent(QCloseEvent* event) {
    BrowseForm::closeEvent(event);
    m_cargado = false;
    if (m_bucleModal) m_bucleModal->quit();
}

bool MasterDataForm::ButtonClick(const QString& key) {
    if (key != QLatin1String("Imprimir")) return false;
    Imprimir();
    return true;
}

// ---- Filling -----------------------------------------------------------------------------------

void MasterDataForm::AjustesComunesGrid() {
    FlexGrid* g = grdDataGrid;
    g->SetScrollBars(FlexGrid::flexScrollBarBoth);
    g->SetScrollTrack(true);
    g->SetSelectionMode(FlexGrid::flexSelectionByRow);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
}

void MasterDataForm::EmpezarLlenado(int n) {
    FlexGrid* g = grdDataGrid;
    g->SetRedraw(false);
    const bool filtrado = !Filtro.isEmpty();
    lblFiltrado->setText(filtrado ? QStringLiteral("(Filtrado)") : QStringLiteral("(Sin Filtrar)"));
    ponerNegrita(lblFiltrado, filtrado);
    ponerNegrita(lblNumElem, filtrado);
    QPalette p = lblNumElem->palette();
    p.setColor(QPalette::Window, filtrado ? kAmarilloFiltro : kBlanco);
    lblNumElem->setPalette(p);
    lblNumElem->setText(QString::number(n));
    g->ClearSortKeys();
    g->SetRows(std::max(n, 1) + 1);
    g->SetForeColorRange(1, 0, g->Rows() - 1, g->Cols() - 1, QColor());
    if (n == 0)
        for (int c = 1; c < g->Cols(); ++c) g->SetTextMatrix(1, c, QString());
}

void MasterDataForm::TerminarLlenado(int n) {
    FlexGrid* g = grdDataGrid;
    Vacio = n == 0;
    g->SetCol(1);
    g->SetRow(1);
    g->SetRowSel(1);
    g->SetColSel(g->Cols() - 1);
    g->SetRedraw(true);
    grdDataGrid_RowColChange();
}

bool MasterDataForm::ConfirmarBorrado() {
    return Prompter::instance().MsgBox(QStringLiteral("¿Seguro que quiere BORRAR el Registro Seleccionado?"), Vb::YesNo | Vb::Question) ==
           Vb::Yes;
}

void MasterDataForm::RegistroDesaparecido() {
    Prompter::instance().MsgBox(QStringLiteral("El elemento seleccionado ya no existe: se ha borrado o cambiado desde otra ventana."),
                                Vb::OKOnly | Vb::Exclamation);
    LlenarGrid();
}

// ---- Filter by type ----------------------------------------------------------------------------

void MasterDataForm::tbFltCuentas_ButtonClick(const QString& key) {
    if (key == QLatin1String("AplicarFiltro")) AplicarFiltro();
    else if (key == QLatin1String("AnularFiltro")) AnularFiltro();
}

void MasterDataForm::AplicarFiltro() {
    Filtro = CmbTipoCON->currentText();
    LlenarGrid();
    PintarFiltro();
}

void MasterDataForm::AnularFiltro() {
    Filtro.clear();
    LlenarGrid();
    PintarFiltro();
}

// While a filter is in force, another type takes its place at once.
void MasterDataForm::CmbCuentas_Click() {
    if (Filtro.isEmpty() || !m_cargado) return;
    AplicarFiltro();
}

void MasterDataForm::PintarFiltro() {
    const bool filtrado = !Filtro.isEmpty();
    tbFltCuentas->Button(QStringLiteral("AplicarFiltro"))->setEnabled(!filtrado);
    tbFltCuentas->Button(QStringLiteral("AnularFiltro"))->setEnabled(filtrado);
    QPalette p = CmbTipoCON->palette();
    p.setColor(QPalette::Base, filtrado ? kAmarilloFiltro : palette().color(QPalette::Base));
    p.setColor(QPalette::Button, filtrado ? kAmarilloFiltro : palette().color(QPalette::Button));
    CmbTipoCON->setPalette(p);
    ponerNegrita(CmbTipoCON, filtrado);
}
