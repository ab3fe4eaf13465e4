#include "BrowseForm.h"

#include "MenuIcons.h"
#include "Mod_Movi.h"
#include "data/program/ErrorPolicy.h"
#include "frmBuscar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kTwips = FlexGrid::TwipsPerPixel;
// A filtered count and an active filter stand out in pale yellow.
const QColor kAmarilloFiltro = VbColor(0xC0FFFF);

void ponerNegrita(QWidget* w, bool negrita) {
    QFont f = w->font();
    f.setBold(negrita);
    w->setFont(f);
}

// The panels of the lower strip show their label over the whole panel.
class Panel : public QWidget {
public:
    explicit Panel(std::function<void()> onResize, QWidget* parent = nullptr) : QWidget(parent), m_onResize(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_onResize();
    }

private:
    std::function<void()> m_onResize;
};
}  // namespace

BrowseForm::BrowseForm(const Perfil& perfil, QWidget* parent) : QWidget(parent, Qt::Window), m_perfil(perfil) {
    setObjectName(perfil.nombre);
    setWindowTitle(perfil.titulo);
    setAttribute(Qt::WA_QuitOnClose, false);

    cbTop = new CoolBar(this);
    cbTop->setObjectName(QStringLiteral("cbTop"));
    TBMoveBt = new KeyToolBar;
    TBMoveBt->setObjectName(QStringLiteral("TBMoveBt"));

    picGrid = new Panel([this] { Evento("picGrid_Resize", [&] { picGrid_Resize(); }); }, this);
    picGrid->setObjectName(QStringLiteral("picGrid"));
    grdDataGrid = new FlexGrid(picGrid);
    grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
    {
        // The grids keep the 8-point text their column widths were laid out for.
        QFont f = grdDataGrid->font();
        f.setPointSize(8);
        grdDataGrid->setFont(f);
    }
    txtToolTip = new QLineEdit(picGrid);
    txtToolTip->setObjectName(QStringLiteral("txtToolTip"));
    txtToolTip->setReadOnly(true);
    txtToolTip->setFocusPolicy(Qt::NoFocus);
    txtToolTip->setAlignment(Qt::AlignRight);
    txtToolTip->setFixedWidth(1500 / kTwips);
    {
        QPalette p = txtToolTip->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 225));
        txtToolTip->setPalette(p);
    }
    txtToolTip->hide();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(cbTop);
    m_layout->addWidget(picGrid, 1);

    if (perfil.paneles != Paneles::Ninguno) {
        CBNotas = new CoolBar(this);
        CBNotas->setObjectName(QStringLiteral("CBNotas"));
        PicNotas = new Panel([this] { Evento("PicNotas_Resize", [&] { PicNotas_Resize(); }); });
        PicNotas->setObjectName(QStringLiteral("PicNotas"));
        lblNotas = new QLabel(PicNotas);
        lblNotas->setObjectName(QStringLiteral("lblNotas"));
        lblNotas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblNotas->setWordWrap(true);
        CBNotas->AddBand(QStringLiteral("  Notas:"), PicNotas, 570, 3375);
        if (perfil.paneles == Paneles::NotasYCuenta) {
            PicCuenta = new Panel([this] { Evento("PicCuenta_Resize", [&] { PicCuenta_Resize(); }); });
            PicCuenta->setObjectName(QStringLiteral("PicCuenta"));
            lblCuenta = new QLabel(PicCuenta);
            lblCuenta->setObjectName(QStringLiteral("lblCuenta"));
            lblCuenta->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            QFont f = lblCuenta->font();
            f.setBold(true);
            lblCuenta->setFont(f);
            CBNotas->AddBand(QStringLiteral("Cuenta:"), PicCuenta, 330, 7455);
        }
        m_layout->addWidget(CBNotas);
        connect(CBNotas, &CoolBar::HeightChanged, this,
                [this](int h) { Evento("CBNotas_HeightChanged", [&] { CBNotas_HeightChanged(h); }); });
    }
    connect(cbTop, &CoolBar::HeightChanged, this, [this](int h) { Evento("cbTop_HeightChanged", [&] { cbTop_HeightChanged(h); }); });

    // Grid events.
    connect(grdDataGrid, &FlexGrid::RowColChange, this,
            [this] { Evento("grdDataGrid_RowColChange", [&] { grdDataGrid_RowColChange(); }); });
    connect(grdDataGrid, &FlexGrid::SelChange, this, [this] { Evento("grdDataGrid_SelChange", [&] { grdDataGrid_SelChange(); }); });
    connect(grdDataGrid, &FlexGrid::DblClick, this, [this] { Evento("grdDataGrid_DblClick", [&] { grdDataGrid_DblClick(); }); });
    connect(grdDataGrid, &FlexGrid::MouseMove, this,
            [this](int b, int s, int x, int y) { Evento("grdDataGrid_MouseMove", [&] { grdDataGrid_MouseMove(b, s, x, y); }); });
    connect(grdDataGrid, &FlexGrid::MouseUp, this,
            [this](int b, int s, int x, int y) { Evento("grdDataGrid_MouseUp", [&] { grdDataGrid_MouseUp(b, s, x, y); }); });
    connect(TBMoveBt, &KeyToolBar::ButtonClick, this,
            [this](const QString& key) { Evento("TBMoveBt_ButtonClick", [&] { TBMoveBt_ButtonClick(key); }); });

    setMinimumSize(perfil.anchoMinimo / kTwips, perfil.altoMinimo / kTwips);
    resize(perfil.anchoDiseno / kTwips, perfil.altoDiseno / kTwips);
    // The window sees its keys before the focused control does.
    qApp->installEventFilter(this);
}

BrowseForm::~BrowseForm() { qApp->removeEventFilter(this); }

QAction* BrowseForm::AddToolButton(const QString& key, const QString& toolTip, const QIcon& icon, bool checkable) {
    return TBMoveBt->AddButton(key, toolTip, icon, checkable);
}

void BrowseForm::AddBottomStrip(QWidget* strip) { m_layout->addWidget(strip); }

QIcon BrowseForm::Icono(const QString& themeName, int standardPixmap) { return MenuIcons::Tema(themeName, standardPixmap); }

void BrowseForm::AddToolButtons(std::initializer_list<BotonBarra> botones) {
    for (const BotonBarra& b : botones) {
        if (!b.key) {
            TBMoveBt->addSeparator();
            continue;
        }
        AddToolButton(QString::fromLatin1(b.key), QString::fromUtf8(b.toolTip), Icono(QString::fromLatin1(b.tema), b.alternativo));
    }
    // Every button in view: the band is never narrower than the toolbar.
    cbTop->AddBand(QString(), TBMoveBt, 330, std::max(3060, (TBMoveBt->sizeHint().width() + 16) * kTwips));
}

void BrowseForm::AddCountBand(QWidget*& banda, QLabel*& numero, QLabel*& filtrado) {
    banda = new QWidget;
    banda->setObjectName(QStringLiteral("PicElementos"));
    numero = new QLabel(QStringLiteral("0"), banda);
    numero->setObjectName(QStringLiteral("lblNumElem"));
    numero->setAlignment(Qt::AlignCenter);
    numero->setMinimumWidth(495 / kTwips);
    numero->setAutoFillBackground(true);
    filtrado = new QLabel(QStringLiteral("(Sin Filtrar)"), banda);
    filtrado->setObjectName(QStringLiteral("lblFiltrado"));
    // Wide enough for its designed width and for its text in bold, as it is shown while filtered.
    QFont negrita = filtrado->font();
    negrita.setBold(true);
    filtrado->setMinimumWidth(std::max(1215 / kTwips, QFontMetrics(negrita).horizontalAdvance(QStringLiteral("(Sin Filtrar)")) + 8));
    auto* fila = new QHBoxLayout(banda);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    fila->addWidget(numero);
    fila->addWidget(filtrado, 1);
    // The band is as wide as its caption and both labels need, at least its designed width.
    const QString titulo = QStringLiteral("Nº de Registros:");
    const int ancho = fontMetrics().horizontalAdvance(titulo) + banda->sizeHint().width() + 24;
    cbTop->AddBand(titulo, banda, 495, std::max(3060, ancho * kTwips), false, VbColor(0xFFFF00));
}

void BrowseForm::PintarCuenta(QLabel* numero, QLabel* filtrado, int n, bool conFiltro) {
    filtrado->setText(conFiltro ? QStringLiteral("(Filtrado)") : QStringLiteral("(Sin Filtrar)"));
    ponerNegrita(filtrado, conFiltro);
    ponerNegrita(numero, conFiltro);
    QPalette p = numero->palette();
    p.setColor(QPalette::Window, conFiltro ? kAmarilloFiltro : VbColor(0xFFFFFF));
    numero->setPalette(p);
    numero->setText(QString::number(n));
}

void BrowseForm::AddTypeFilterBand(QWidget*& banda, QComboBox*& tipos, KeyToolBar*& botones, const QString& ayudaAplicar,
                                   const QString& ayudaAnular, bool separador) {
    banda = new QWidget;
    banda->setObjectName(QStringLiteral("PicCuentas"));
    tipos = new QComboBox(banda);
    tipos->setObjectName(QStringLiteral("CmbTipoCON"));
    tipos->setEditable(false);
    tipos->setMinimumWidth(2100 / kTwips);
    botones = new KeyToolBar(banda);
    botones->setObjectName(QStringLiteral("tbFltCuentas"));
    if (separador) botones->addSeparator();
    botones->AddButton(QStringLiteral("AplicarFiltro"), ayudaAplicar, Icono(QStringLiteral("view-filter"), QStyle::SP_DialogApplyButton));
    botones->AddButton(QStringLiteral("AnularFiltro"), ayudaAnular, Icono(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
    botones->Button(QStringLiteral("AnularFiltro"))->setEnabled(false);
    auto* fila = new QHBoxLayout(banda);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    fila->addWidget(tipos);
    fila->addWidget(botones);
    fila->addStretch(1);
    cbTop->AddBand(QStringLiteral("Tipo:"), banda, 495, 4005, true);
}

void BrowseForm::PintarFiltroTipo(QComboBox* tipos, KeyToolBar* botones, bool conFiltro) {
    botones->Button(QStringLiteral("AplicarFiltro"))->setEnabled(!conFiltro);
    botones->Button(QStringLiteral("AnularFiltro"))->setEnabled(conFiltro);
    QPalette p = tipos->palette();
    p.setColor(QPalette::Base, conFiltro ? kAmarilloFiltro : palette().color(QPalette::Base));
    p.setColor(QPalette::Button, conFiltro ? kAmarilloFiltro : palette().color(QPalette::Button));
    tipos->setPalette(p);
    ponerNegrita(tipos, conFiltro);
}

// ---- Layout ------------------------------------------------------------------------------------

void BrowseForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Evento("Form_Resize", [&] { Form_Resize(); });
}

void BrowseForm::showEvent(QShowEvent* event) {
    grdDataGrid->SetFillCol(ColumnaRelleno());
    QWidget::showEvent(event);
}

void BrowseForm::Form_Resize() {
    if (isMinimized()) return;
    const int minH = m_perfil.altoMinimo / kTwips, minW = m_perfil.anchoMinimo / kTwips;
    if (height() < minH && !isMaximized()) {
        resize(width(), minH);
        ajustarAreaGrid();
    }
    if (width() < minW && !isMaximized()) {
        resize(minW, height());
        ajustarAreaGrid();
    }
    ajustarAreaGrid();
}

// The grid area always reaches from under the upper strip down to the lower strip; the layout
// keeps it so, and this settles it at once when one of the strips changes its height.
void BrowseForm::ajustarAreaGrid() {
    if (m_layout) m_layout->activate();
}

void BrowseForm::cbTop_HeightChanged(int) { ajustarAreaGrid(); }
void BrowseForm::CBNotas_HeightChanged(int) { ajustarAreaGrid(); }

void BrowseForm::SoloFilaActual() {
    FlexGrid* g = grdDataGrid;
    if (g->RowSel() != g->Row()) g->SetRowSel(g->Row());
    txtToolTip->hide();
}

void BrowseForm::picGrid_Resize() { grdDataGrid->setGeometry(0, 0, picGrid->width(), picGrid->height()); }

void BrowseForm::PicNotas_Resize() {
    if (lblNotas) lblNotas->setGeometry(0, 0, PicNotas->width(), PicNotas->height());
}

void BrowseForm::PicCuenta_Resize() {
    if (lblCuenta) lblCuenta->setGeometry(0, 0, PicCuenta->width(), PicCuenta->height());
}

// ---- Grid events -------------------------------------------------------------------------------

void BrowseForm::grdDataGrid_RowColChange() {
    const int row = grdDataGrid->Row();
    const bool ok = row >= 0 && row < grdDataGrid->Rows();
    // Every fill ends here with its first row current, and every move the program makes comes
    // here too: the current row is always in view, wherever the grid was scrolled before, so that
    // the row a command acts on is the one the user sees selected.
    if (ok && row >= grdDataGrid->FixedRows()) grdDataGrid->EnsureRowVisible(row);
    if (const int columna = ColumnaCuenta(); lblCuenta && columna >= 0)
        lblCuenta->setText(ok ? grdDataGrid->TextMatrix(row, columna) : QString());
    if (const int columna = ColumnaNotas(); lblNotas && columna >= 0)
        lblNotas->setText(ok ? grdDataGrid->TextMatrix(row, columna) : QString());
}

void BrowseForm::grdDataGrid_SelChange() {
    if (!grdDataGrid->UserSelecting()) return;
    if (grdDataGrid->RowSel() != grdDataGrid->Row()) grdDataGrid->SetRowSel(grdDataGrid->Row());
}

void BrowseForm::grdDataGrid_MouseMove(int, int, int, int) {}
void BrowseForm::grdDataGrid_MouseUp(int, int, int, int) {}

void BrowseForm::grdDataGrid_DblClick() {
    if (grdDataGrid->MouseRow() != 0) {
        CmdEditar();
        return;
    }
    const int columna = grdDataGrid->MouseCol();
    if (columna < 0 || columna >= grdDataGrid->Cols()) return;
    const qint16 anterior = ColOrden;
    ColOrden = qint16(columna);
    if (OrdenarPorCabecera(columna)) return;
    if (ColOrden == anterior) {
        ++EstadoOrden;
        if (EstadoOrden > CicloOrden()) EstadoOrden = 1;
    } else {
        EstadoOrden = 1;
    }
    DoColumnSort();
}

// ---- Keys --------------------------------------------------------------------------------------

bool BrowseForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this || !isVisible()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A command that ended in an error the user was told of, or in Cancelar at another program's
    // lock, has handled its key all the same: the key must not reach the parent widgets, whose
    // delivery comes back here and would run the command a second time.
    bool handled = true;
    Evento("Form_KeyDown", [&] { handled = Form_KeyDown(key->key(), key->modifiers()); });
    return handled;
}

// Under key preview a control keeps only what it cannot do without: a date field or a text box
// the keys it edits and moves with (a date part is changed with the arrows and erased with
// Delete, a typed date read with Enter), a list the keys that open and close it, a button Enter;
// Insert is the window's everywhere.
bool BrowseForm::ControlUsaTecla(const QWidget* w, int keyCode, Qt::KeyboardModifiers mods) const {
    for (; w && w != this; w = w->parentWidget()) {
        if (w == grdDataGrid) return false;
        if (const auto* lista = qobject_cast<const QComboBox*>(w); lista && !lista->isEditable())
            return (mods & Qt::AltModifier) && (keyCode == Qt::Key_Up || keyCode == Qt::Key_Down);
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w))
            return keyCode != Qt::Key_Insert;
        if (qobject_cast<const QAbstractButton*>(w)) return keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter;
    }
    return false;
}

bool BrowseForm::Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift) {
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool soloCtrl = mods == Qt::ControlModifier;
    const bool entrada = keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == Qt::Key_Insert || keyCode == Qt::Key_Delete;
    if (keyCode == Qt::Key_Escape) {
        CmdCerrar();
        return true;
    }
    QWidget* foco = focusWidget();
    if (ControlUsaTecla(foco, keyCode, mods)) return false;
    if (entrada) {
        // Edit and delete act on the current row: that row alone stands highlighted first.
        if (keyCode != Qt::Key_Insert) SoloFilaActual();
        return TeclaEnGrid(keyCode);
    }
    switch (keyCode) {
        case Qt::Key_End:
            cmdLast();
            break;
        case Qt::Key_Home:
            cmdFirst();
            break;
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            soloCtrl ? cmdFirst() : cmdPrevious();
            break;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            soloCtrl ? cmdLast() : cmdNext();
            break;
        default:
            return false;
    }
    // The row has moved; a list with the focus takes the key as well where the window says so.
    for (const QWidget* w = foco; w && w != this; w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w)) return !m_perfil.listaSigueMovimientos;
    return true;
}

// ---- Commands ----------------------------------------------------------------------------------

void BrowseForm::TBMoveBt_ButtonClick(const QString& key) {
    if (!TBMoveBt->HasButton(key)) return;
    if (ButtonClick(key)) return;
    if (key == QLatin1String("MoveFirst")) cmdFirst();
    else if (key == QLatin1String("MovePrevious")) cmdPrevious();
    else if (key == QLatin1String("MoveNext")) cmdNext();
    else if (key == QLatin1String("MoveLast")) cmdLast();
    else if (key == QLatin1String("Nuevo")) cmdNuevo();
    else if (key == QLatin1String("Editar")) {
        SoloFilaActual();
        CmdEditar();
    } else if (key == QLatin1String("Borrar")) {
        SoloFilaActual();
        cmdBorrar();
    } else if (key == QLatin1String("Buscar")) SubBuscar();
    else if (key == QLatin1String("BuscarMas")) SubBuscarMas();
    else if (key == QLatin1String("calc")) Module1::ActivarCalculadora();
    else if (key == QLatin1String("Cerrar")) CmdCerrar();
}

bool BrowseForm::ButtonClick(const QString&) { return false; }
bool BrowseForm::TeclaEnGrid(int) { return false; }
bool BrowseForm::OrdenarPorCabecera(int) { return false; }
bool BrowseForm::OrdenRechazado() { return false; }

bool BrowseForm::TeclasDeApuntes(int keyCode) {
    switch (keyCode) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CmdEditar();
            return true;
        case Qt::Key_Insert:
            cmdNuevo();
            return true;
        case Qt::Key_Delete:
            cmdBorrar();
            return true;
        default:
            return false;
    }
}

void BrowseForm::cmdFirst() {
    ProcGuard guard(proc("cmdFirst"));
    Mod_Movi::IrPrimero(grdDataGrid);
}

void BrowseForm::cmdLast() {
    ProcGuard guard(proc("cmdLast"));
    Mod_Movi::IrUltimo(grdDataGrid);
}

void BrowseForm::cmdNext() {
    ProcGuard guard(proc("cmdNext"));
    Mod_Movi::IrSiguiente(grdDataGrid);
}

void BrowseForm::cmdPrevious() {
    ProcGuard guard(proc("cmdPrevious"));
    Mod_Movi::IrAnterior(grdDataGrid);
}

void BrowseForm::CmdCerrar() {
    ProcGuard guard(proc("CmdCerrar"));
    close();
}

void BrowseForm::DoColumnSort() {
    ProcGuard guard(proc("DoColumnSort"));
    FlexGrid* g = grdDataGrid;
    if (g->Rows() < 2 || ColOrden < 0 || ColOrden >= g->Cols()) return;
    g->SetRedraw(false);
    g->SetCol(ColOrden);
    g->SetRow(1);
    g->SetRowSel(g->Rows() - 1);
    try {
        try {
            g->SetSort(EstadoOrden);
        } catch (const VbError& e) {
            if (e.number() != ErrNum::InvalidPropertyValue || !OrdenRechazado()) throw;
        }
    } catch (...) {
        g->SetRedraw(true);
        throw;
    }
    DespuesDeOrdenar();
    g->SetRedraw(true);
    // The rows moved under the current row: the panels show the row that is current now.
    grdDataGrid_RowColChange();
}

void BrowseForm::SubBuscar() {
    ProcGuard guard(proc("SubBuscar"));
    frmBuscar& dlg = frmBuscar::instance();
    dlg.setWindowTitle(m_perfil.tituloBuscar);
    dlg.cmbCampo->clear();
    dlg.cmbCampo->addItem(QStringLiteral("Todos los Campos"), 0);
    for (int c = 1; c < grdDataGrid->Cols(); ++c)
        if (grdDataGrid->ColWidth(c) > 0) dlg.cmbCampo->addItem(grdDataGrid->TextMatrix(0, c), c);
    dlg.cmbCampo->setCurrentIndex(0);
    dlg.exec();
    if (!dlg.Ok()) return;
    if (QAction* mas = TBMoveBt->Button(QStringLiteral("BuscarMas"))) mas->setEnabled(true);
    // What this search looked for stays with this window: its find-next repeats it even when
    // another window has used the dialog meanwhile.
    m_criterio = Module1::CriterioDeBuscar();
    int fila = 1, columna = 1;
    if (!dlg.chkDesdePrimero->isChecked()) {
        fila = std::max(grdDataGrid->Row(), 1);
        columna = std::max(grdDataGrid->Col(), 1);
    }
    Module1::BuscarEnGrid(grdDataGrid, fila, columna, *m_criterio);
    grdDataGrid_RowColChange();
    DespuesDeBuscar();
}

void BrowseForm::SubBuscarMas() {
    ProcGuard guard(proc("SubBuscarMas"));
    if (!m_criterio) return;
    // Go on from the cell after the current one, so that the current match is never found again:
    // the next column of this row (the search passes on to the next row by itself), or, when one
    // column is searched, the next row.
    int fila = std::max(grdDataGrid->Row(), 1), columna = 1;
    if (m_criterio->columna != 0) {
        if (grdDataGrid->Row() >= 1) ++fila;
    } else if (grdDataGrid->Col() >= 1 && grdDataGrid->Row() >= 1) {
        columna = grdDataGrid->Col() + 1;
    }
    Module1::BuscarEnGrid(grdDataGrid, fila, columna, *m_criterio);
    grdDataGrid_RowColChange();
    Module1::CentrarGrid(grdDataGrid);
}

// ---- Closing -----------------------------------------------------------------------------------

void BrowseForm::closeEvent(QCloseEvent* event) {
    Evento("Form_Unload", [&] { Form_Unload(); });
    event->accept();
    if (m_bucleModal) m_bucleModal->quit();
}

void BrowseForm::EjecutarModal(const std::function<void()>& mostrar) {
    // The modality of a window can only change while it is hidden.
    if (isVisible()) hide();
    setWindowModality(Qt::ApplicationModal);
    QPointer<BrowseForm> vivo(this);
    QEventLoop bucle;
    connect(this, &QObject::destroyed, &bucle, &QEventLoop::quit);
    try {
        mostrar();
    } catch (...) {
        // An opening given up (Cancelar at another program's lock) leaves the window hidden and
        // modeless, as it was: the menu's next showing is not a modal window without its loop.
        if (vivo) {
            hide();
            setWindowModality(Qt::NonModal);
        }
        throw;
    }
    if (!vivo) return;
    m_bucleModal = &bucle;
    if (isVisible()) bucle.exec(QEventLoop::DialogExec);
    if (!vivo) return;
    m_bucleModal = nullptr;
    setWindowModality(Qt::NonModal);
}

void BrowseForm::Form_Unload() { Module1::GuardarEstado(this, grdDataGrid); }
