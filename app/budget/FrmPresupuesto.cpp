#include "FrmPresupuesto.h"

#include "Dialogos.h"
#include "Prompter.h"
#include "Regional.h"
#include "data/budget/FilasPresupuesto.h"
#include "data/db/DataRules.h"
#include "data/program/AvisoDatos.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "data/reports/SumaInforme.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {
const char* const kMeses[] = {"Enero:", "Febrero:", "Marzo:",      "Abril:",   "Mayo:",      "Junio:",
                              "Julio:", "Agosto:",  "Septiembre:", "Octubre:", "Noviembre:", "Diciembre:"};

Currency leer(const QLineEdit* caja) { return DataRules::LeerImporte(caja->text().trimmed()).value_or(Currency()); }

// The annual box's text for the twelve month boxes: their sum, which months another program
// stored may take past the money type ("más de ...").
QString totalDe(QLineEdit* const* cajas) {
    SumaInforme suma;
    for (int m = 1; m <= 12; ++m) suma.Sumar(leer(cajas[m]));
    if (const std::optional<Currency> valor = suma.Valor()) return Regional::formatCurrency(*valor);
    return suma.Texto(QStringLiteral("Currency"));
}
}  // namespace

FrmPresupuesto::FrmPresupuesto()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmPresupuesto"));
    setWindowTitle(QStringLiteral("Presupuesto por Conceptos Contables"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setProperty("HelpContextID", 12);
    // It opens over the window it is opened from, apart from another budget window there.
    Dialogos::ComoDialogo(this);

    Frame4 = new QGroupBox(QStringLiteral("Conceptos Contables:"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    CmbConceptos = new QComboBox(Frame4);
    CmbConceptos->setObjectName(QStringLiteral("CmbConceptos"));
    CmbConceptos->setToolTip(QStringLiteral("Seleccione el Concepto Contable para definir su presupuesto"));
    CmbConceptos->setMinimumWidth(150);
    TxtTipoCon = new QLineEdit(Frame4);
    TxtTipoCon->setObjectName(QStringLiteral("TxtTipoCon"));
    TxtTipoCon->setEnabled(false);
    TxtTipoCon->setMaximumWidth(90);
    TxtTipoCon->setMinimumWidth(std::min(90, TxtTipoCon->fontMetrics().horizontalAdvance(QStringLiteral("INGRESO")) + 16));
    TxtDescripcion = new QLineEdit(Frame4);
    TxtDescripcion->setObjectName(QStringLiteral("TxtDescripcion"));
    TxtDescripcion->setEnabled(false);
    auto* conceptos = new QHBoxLayout(Frame4);
    conceptos->addWidget(CmbConceptos);
    conceptos->addWidget(TxtTipoCon);
    conceptos->addWidget(TxtDescripcion, 1);

    Frame3 = new QGroupBox(QStringLiteral("Distribución Presupuestaria:"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    OptAno = new QRadioButton(QStringLiteral("Distribuir la cantidad anual en partes iguales en cada mes"), Frame3);
    OptAno->setObjectName(QStringLiteral("OptAno"));
    OptAno->setToolTip(QStringLiteral(
        "Con esta selección introducirá una cantidad en la casilla Total Anual que se repartirá a partes iguales entre los meses"));
    OptMes = new QRadioButton(QStringLiteral("Distribuir Cantidades distintas en cada mes"), Frame3);
    OptMes->setObjectName(QStringLiteral("OptMes"));
    OptMes->setToolTip(QStringLiteral("Con esta selección introducirá una cantidad en las casillas de cada mes."));
    OptAno->setChecked(true);
    auto* modos = new QVBoxLayout(Frame3);
    modos->addWidget(OptAno);
    modos->addWidget(OptMes);

    // Every box shows whole whatever the program writes in it, sign and symbol included: a month
    // any amount of the money type (another program may have stored one past the limit the program
    // admits), the annual box the sum of twelve of them, which says so when it passes the type
    // ("menos de -922.337.203.685.477,58 €"). A figure cut at its left would read as another.
    const auto ancho = [this](const QString& texto) { return std::max(110, fontMetrics().horizontalAdvance(texto) + 16); };
    const int anchoMes = ancho(Regional::formatCurrency(Currency::fromRaw(std::numeric_limits<qint64>::min())));
    const int anchoAnual =
        ancho(SumaInforme::DeDiezMilesimas(__int128(std::numeric_limits<qint64>::min()) * 12).Texto(QStringLiteral("Currency")));
    for (int i = 0; i <= 12; ++i) {
        TxtMes[i] = new QLineEdit;
        Poner(i, QStringLiteral("0,00"));
        TxtMes[i]->setObjectName(QStringLiteral("TxtMes_%1").arg(i));
        TxtMes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TxtMes[i]->setMinimumWidth(i == 0 ? anchoAnual : anchoMes);
        TxtMes[i]->setToolTip(i == 0 ? QStringLiteral("Introduzca el Total Anual Presupuestado, que se repartirá mensualmente")
                                     : QStringLiteral("Introduzca la cantidad presupuestada para este mes"));
        TxtMes[i]->installEventFilter(this);
        if (i > 0) connect(TxtMes[i], &QLineEdit::textEdited, this, [this, i] { m_ultimoMes = i; });
    }

    FmeDistAno = new QGroupBox(QStringLiteral("Distribución Anual:"), this);
    FmeDistAno->setObjectName(QStringLiteral("FmeDistAno"));
    LabelAno = new QLabel(QStringLiteral("Total Anual:"), FmeDistAno);
    LabelAno->setObjectName(QStringLiteral("LabelAno"));
    auto* anual = new QHBoxLayout(FmeDistAno);
    anual->addWidget(LabelAno);
    anual->addWidget(TxtMes[0]);
    anual->addStretch(1);

    FmeDistMes = new QGroupBox(QStringLiteral("Distribución Mensual:"), this);
    FmeDistMes->setObjectName(QStringLiteral("FmeDistMes"));
    auto* mensual = new QGridLayout(FmeDistMes);
    for (int m = 1; m <= 12; ++m) {
        LabelMes[m] = new QLabel(QString::fromLatin1(kMeses[m - 1]), FmeDistMes);
        LabelMes[m]->setObjectName(QStringLiteral("LabelMes_%1").arg(m));
        const int fila = (m - 1) % 6, columna = (m - 1) / 6 * 2;
        mensual->addWidget(LabelMes[m], fila, columna);
        mensual->addWidget(TxtMes[m], fila, columna + 1);
    }
    mensual->setColumnMinimumWidth(2, 90);
    FmeDistMes->setEnabled(false);

    CmdAplicar = new QPushButton(QStringLiteral("A&plicar"), this);
    CmdAplicar->setObjectName(QStringLiteral("CmdAplicar"));
    CmdAplicar->setToolTip(QStringLiteral("Guarda los cambios, y permite cambiar el Concepto Contable para introducir otro Presupuesto"));
    CmdAplicar->setEnabled(false);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setToolTip(QStringLiteral("Cancela y sale de esta ventana"));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setToolTip(QStringLiteral("Acepta los cambios y sale de esta ventana"));
    for (QPushButton* b : {CmdAplicar, CmdCancelar, CmdAceptar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAplicar);
    botones->addWidget(CmdCancelar);
    botones->addWidget(CmdAceptar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame4);
    layout->addWidget(Frame3);
    layout->addWidget(FmeDistAno);
    layout->addWidget(FmeDistMes);
    layout->addLayout(botones);

    // Tab order: the list, the options, the annual box, the months, then the buttons.
    QWidget* orden[] = {CmbConceptos, OptAno,     OptMes,     TxtMes[0],   TxtMes[1], TxtMes[2], TxtMes[3],
                        TxtMes[4],    TxtMes[5],  TxtMes[6],  TxtMes[7],   TxtMes[8], TxtMes[9], TxtMes[10],
                        TxtMes[11],   TxtMes[12], CmdAplicar, CmdCancelar, CmdAceptar};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    connect(CmbConceptos, &QComboBox::currentIndexChanged, this,
            [this] { Guarded("FrmPresupuesto.CmbConceptos_Click", [&] { CmbConceptos_Click(); }); });
    connect(OptAno, &QRadioButton::clicked, this, [this] { Guarded("FrmPresupuesto.OptAno_Click", [&] { OptAno_Click(); }); });
    connect(OptMes, &QRadioButton::clicked, this, [this] { Guarded("FrmPresupuesto.OptMes_Click", [&] { OptMes_Click(); }); });
    connect(CmdAplicar, &QPushButton::clicked, this, [this] { Guarded("FrmPresupuesto.CmdAplicar_Click", [&] { CmdAplicar_Click(); }); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { Guarded("FrmPresupuesto.CmdAceptar_Click", [&] { CmdAceptar_Click(); }); });
    connect(CmdCancelar, &QPushButton::clicked, this,
            [this] { Guarded("FrmPresupuesto.CmdCancelar_Click", [&] { CmdCancelar_Click(); }); });
    setFixedSize(sizeHint());
    // An opening given up at another program's lock (the user has been told) is not shown, as one
    // that found no concept is not.
    bool cargada = false;
    Guarded("FrmPresupuesto.Form_Load", [&] {
        Form_Load();
        cargada = true;
    });
    if (!cargada) CancelarCarga = true;
}

FrmPresupuesto::~FrmPresupuesto() = default;

void FrmPresupuesto::Form_Load() {
    // The year is the one active now, for reading and for writing, as long as the window is open.
    m_ejercicio = Module1::session().EjercicioActivo;
    const QVector<FilasPresupuesto::Concepto> conceptos = FilasPresupuesto::Conceptos();
    if (conceptos.isEmpty()) {
        Prompter::instance().MsgBox(QStringLiteral("Primero tiene que introducir los Conceptos Contables"), Vb::OKOnly);
        CancelarCarga = true;
        return;
    }
    LlenarLista(conceptos);
    CmbConceptos_Click();
    CmdAplicar->setEnabled(false);
    CmbConceptos->setFocus();
    connect(&AvisoDatos::instance(), &AvisoDatos::ConceptosCambiados, this, [this](const QString& renombrado, const QString& nombre) {
        Guarded("FrmPresupuesto.ConceptosCambiados", [&] { ConceptosCambiados(renombrado, nombre); });
    });
}

void FrmPresupuesto::LlenarLista(const QVector<FilasPresupuesto::Concepto>& conceptos) {
    const QSignalBlocker quieto(CmbConceptos);
    CmbConceptos->clear();
    m_descripciones.clear();
    m_tipos.clear();
    for (const auto& c : conceptos) {
        CmbConceptos->addItem(c.codigo);
        m_descripciones << c.descripcion;
        m_tipos << c.tipo;
    }
    CmbConceptos->setCurrentIndex(0);
    AnchoDescripcion();
}

void FrmPresupuesto::ConceptosCambiados(const QString& renombrado, const QString& nombre) {
    ProcGuard guard("FrmPresupuesto.ConceptosCambiados");
    const QVector<FilasPresupuesto::Concepto> conceptos = FilasPresupuesto::Conceptos();
    // Nothing left to budget (the database was emptied): the window has nothing to show.
    if (conceptos.isEmpty()) {
        close();
        return;
    }
    QString actual = m_anterior >= 0 ? CmbConceptos->itemText(m_anterior) : QString();
    // The concept shown was renamed: it is the same concept, and what the boxes hold is still its
    // budget, to be applied under its new name.
    if (!renombrado.isEmpty() && actual.compare(renombrado, Qt::CaseInsensitive) == 0) actual = nombre;
    const auto sigue = std::find_if(conceptos.cbegin(), conceptos.cend(), [&](const auto& c) { return c.codigo == actual; });
    // The first concept's months, when they are to show, are read before the list changes: a
    // reading that fails leaves the window as it was, never the boxes of a concept gone under
    // the name of another.
    const FilasPresupuesto::Meses primero =
        sigue == conceptos.cend() ? FilasPresupuesto::Leer(conceptos.first().codigo, m_ejercicio) : FilasPresupuesto::Meses{};
    LlenarLista(conceptos);
    if (sigue != conceptos.cend()) {
        // The concept shown is still there: its boxes, pending amounts included, stay as they are.
        const int i = int(sigue - conceptos.cbegin());
        {
            const QSignalBlocker quieto(CmbConceptos);
            CmbConceptos->setCurrentIndex(i);
        }
        MostrarConcepto(i);
        return;
    }
    // The concept shown has gone: what the boxes hold can be stored under no concept. The first
    // one shows, read afresh.
    CmdAplicar->setEnabled(false);
    m_caja = -1;
    MostrarConcepto(0);
    RellenarDatos(primero);
}

void FrmPresupuesto::MostrarConcepto(int i) {
    m_anterior = i;
    TxtDescripcion->setText(m_descripciones.value(i) + QLatin1Char(' '));
    TxtDescripcion->setCursorPosition(0);
    TxtDescripcion->setToolTip(m_descripciones.value(i));
    TxtTipoCon->setText(m_tipos.value(i));
}

void FrmPresupuesto::AnchoDescripcion() {
    const QFontMetrics fm(TxtDescripcion->font());
    int ancho = 0;
    for (const QString& d : m_descripciones) ancho = std::max(ancho, fm.horizontalAdvance(d + QLatin1Char(' ')));
    // The text margins and frame of the box; a description longer than a screen shows its start.
    TxtDescripcion->setMinimumWidth(std::min(ancho + 16, 720));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The frames' layouts take the new width at once, not at the next event loop.
    Frame4->layout()->activate();
    layout()->invalidate();
    layout()->activate();
    setFixedSize(sizeHint());
}

void FrmPresupuesto::CmbConceptos_Click() {
    ProcGuard guard("FrmPresupuesto.CmbConceptos_Click");
    const int i = CmbConceptos->currentIndex();
    if (i < 0) return;
    // The list goes back to the concept whose amounts the boxes hold.
    const auto volver = [this] {
        const QSignalBlocker quieto(CmbConceptos);
        CmbConceptos->setCurrentIndex(m_anterior);
    };
    // A box not checked yet (the list changed with the wheel, or after a visit to another
    // window) is checked first: what it holds belongs to the concept chosen before.
    if (m_anterior >= 0 && m_anterior != i && !Asentar()) {
        volver();
        return;
    }
    // Amounts not applied yet belong to the concept that was chosen before: they are offered for
    // it before the boxes take the new concept's months.
    bool descartar = false;
    if (CmdAplicar->isEnabled() && m_anterior >= 0 && m_anterior != i) {
        if (Prompter::instance().MsgBox(QStringLiteral("El presupuesto para este concepto ha cambiado, ¿desea actualizarlo?"), Vb::YesNo) ==
            Vb::Yes) {
            // A box that holds no amount, or one beyond the limit, is never stored as 0: the user
            // is told, and the list stays on the concept the boxes hold.
            if (!CajasValidas()) {
                volver();
                return;
            }
            bool aplicado = false;
            try {
                aplicado = Aplicar(CmbConceptos->itemText(m_anterior));
            } catch (...) {
                // Nothing was written: the list goes back to the concept the boxes still hold,
                // with its amounts pending.
                volver();
                throw;
            }
            if (!aplicado) {
                volver();
                return;
            }
        }
        descartar = true;
    }
    // The new concept's months are read before the boxes change: a reading that fails (given up
    // at another program's lock) leaves the list on the concept the boxes hold, amounts pending
    // included, so that nothing is ever applied under a concept whose months the boxes do not show.
    FilasPresupuesto::Meses meses;
    try {
        meses = FilasPresupuesto::Leer(CmbConceptos->itemText(i), m_ejercicio);
    } catch (...) {
        if (m_anterior >= 0) volver();
        throw;
    }
    if (descartar) CmdAplicar->setEnabled(false);
    MostrarConcepto(i);
    RellenarDatos(meses);
}

void FrmPresupuesto::PonerCero() {
    for (int i = 0; i <= 12; ++i) Poner(i, Regional::formatCurrency(Currency()));
}

void FrmPresupuesto::Poner(int i, const QString& texto) {
    m_escrito[i] = texto;
    TxtMes[i]->setText(texto);
}

bool FrmPresupuesto::Propio(int i) const {
    const QString texto = TxtMes[i]->text();
    if (texto != m_escrito[i]) return false;
    const std::optional<Currency> valor = DataRules::LeerImporte(texto.trimmed());
    return !valor || !DataRules::ImporteAdmitido(*valor);
}

void FrmPresupuesto::RellenarDatos(const FilasPresupuesto::Meses& meses) {
    ProcGuard guard("FrmPresupuesto.RellenarDatos");
    m_nuevo = !meses.presupuestado;
    if (m_nuevo) {
        PonerCero();
        return;
    }
    for (int m = 1; m <= 12; ++m) {
        const auto& importe = meses.importe[size_t(m - 1)];
        Poner(m, importe ? Regional::formatCurrency(*importe) : QStringLiteral("0"));
    }
    Poner(0, totalDe(TxtMes));
}

void FrmPresupuesto::OptAno_Click() {
    FmeDistMes->setEnabled(false);
    FmeDistAno->setEnabled(true);
}

void FrmPresupuesto::OptMes_Click() {
    FmeDistMes->setEnabled(true);
    FmeDistAno->setEnabled(false);
}

// Amounts beyond the program's limit are refused too: twelve admitted months always add up.
QString FrmPresupuesto::AvisoCaja(const QLineEdit* caja) {
    const std::optional<Currency> valor = DataRules::LeerImporte(caja->text().trimmed());
    if (!valor) return QStringLiteral("Ha de introducir un numero");
    if (!DataRules::ImporteAdmitido(*valor)) return DataRules::TextoImporteMaximo();
    return QString();
}

void FrmPresupuesto::Rechazar(QLineEdit* caja, const QString& aviso) {
    Prompter::instance().MsgBox(aviso, Vb::OKOnly);
    {
        // The control the focus went to gives it back unchecked; the mark is lifted even when an
        // error is raised while the focus moves.
        const QScopedValueRollback<bool> devolviendo(m_devolviendo, true);
        caja->setFocus(Qt::OtherFocusReason);
    }
    caja->selectAll();
}

bool FrmPresupuesto::TxtMes_Validate(int index) {
    ProcGuard guard("FrmPresupuesto.TxtMes_Validate");
    QLineEdit* caja = TxtMes[index];
    const QString aviso = AvisoCaja(caja);
    if (!aviso.isEmpty()) {
        Rechazar(caja, aviso);
        return false;
    }
    Poner(index, Regional::formatCurrency(*DataRules::LeerImporte(caja->text().trimmed())));
    return true;
}

void FrmPresupuesto::TxtMes_LostFocus(int index) {
    ProcGuard guard("FrmPresupuesto.TxtMes_LostFocus");
    CmdAplicar->setEnabled(true);
    if (index == 0) {
        const QString parte = Regional::formatCurrency(FilasPresupuesto::ParteMensual(leer(TxtMes[0])));
        for (int m = 1; m <= 12; ++m) Poner(m, parte);
    } else {
        Poner(0, totalDe(TxtMes));
    }
}

bool FrmPresupuesto::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i <= 12; ++i) {
        if (watched != TxtMes[i]) continue;
        if (event->type() == QEvent::KeyPress) {
            // Tab takes in what the box holds before the focus moves on, so a change has enabled
            // Aplicar by then and Tab lands on it; a box that holds no amount keeps the focus.
            const auto* tecla = static_cast<QKeyEvent*>(event);
            const bool tab = (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab) &&
                             !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (tab && m_caja == i) {
                bool tomado = false;
                Guarded("FrmPresupuesto.TxtMes_Validate", [&] { tomado = Asentar(); });
                if (!tomado) return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            m_caja = i;
            QTimer::singleShot(0, TxtMes[i], &QLineEdit::selectAll);
        } else if (event->type() == QEvent::FocusOut) {
            const auto razon = static_cast<QFocusEvent*>(event)->reason();
            // Checked when the focus moves to another control of this window, Tab landing on
            // Cancelar included. A click on Cancelar (or its key) checks nothing: the amounts are
            // being dropped. Leaving for another window or a popup checks nothing yet: the box
            // stays unchecked until the focus leaves it again or Aplicar, Aceptar or the concept
            // list needs it (Asentar).
            QWidget* destino = QApplication::focusWidget();
            const bool aCancelar = destino == CmdCancelar && (razon == Qt::MouseFocusReason || razon == Qt::ShortcutFocusReason);
            const bool dentro = !m_devolviendo && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && destino &&
                                destino->window() == this && !aCancelar;
            if (dentro) Guarded("FrmPresupuesto.TxtMes_Validate", [&] { Asentar(); });
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmPresupuesto::Asentar() {
    if (m_caja < 0) return true;
    const int i = m_caja;
    // The text the program wrote there, which the user could not have typed (a month another
    // program stored past the limit, a total past the money type), is not the user's: left as it
    // is, there is nothing to take in.
    if (!Propio(i)) {
        if (!TxtMes_Validate(i)) return false;
        TxtMes_LostFocus(i);
    }
    // A box that keeps the focus is checked again when it loses it.
    if (!TxtMes[i]->hasFocus()) m_caja = -1;
    return true;
}

bool FrmPresupuesto::Aplicar(const QString& codigo) {
    std::array<Currency, 12> importes;
    for (int m = 1; m <= 12; ++m) importes[size_t(m - 1)] = leer(TxtMes[m]);
    // Whether the twelve rows are added or rewritten is decided in the database, in the same
    // transaction, so a concept never gets a second set of twelve. When the disk refuses them the
    // user is told, and the amounts stay pending in the boxes.
    FilasPresupuesto::Grabado grabado{};
    if (!Guardar(QStringLiteral("No se ha podido guardar el presupuesto de ") + codigo + QLatin1Char('.'),
                 [&] { grabado = FilasPresupuesto::Grabar(codigo, m_ejercicio, importes); }))
        return false;
    if (grabado == FilasPresupuesto::Grabado::SinConcepto) {
        // Deleted meanwhile by another program (the program's own deletions refresh this window
        // at once): the user is told, and the list shows the concepts that are left.
        Prompter::instance().MsgBox(FilasPresupuesto::TextoSinConcepto(codigo), Vb::OKOnly + Vb::Exclamation);
        ConceptosCambiados();
        return false;
    }
    m_nuevo = false;
    CmdAplicar->setEnabled(false);
    return true;
}

// A box left holding something that is no amount, or one beyond the limit, keeps the focus (its
// check told the user), and nothing is written.
bool FrmPresupuesto::CajasValidas() {
    // Month by month, the annual box only adds up the months: the months are checked first, and
    // a sum beyond the limit is the total's fault, told as such, with the user sent back to the
    // month they were typing (the annual box cannot take the focus then).
    const bool porMeses = !FmeDistAno->isEnabled();
    for (int k = 0; k <= 12; ++k) {
        const int i = porMeses ? (k + 1) % 13 : k;
        QString aviso = AvisoCaja(TxtMes[i]);
        if (aviso.isEmpty()) continue;
        QLineEdit* caja = TxtMes[i];
        // The annual box's own text, a total past the money type, is no number the user typed: it
        // is the total that passes the limit.
        const bool propio = i == 0 && Propio(0);
        if (i == 0 && (porMeses || propio)) {
            if (propio || aviso == DataRules::TextoImporteMaximo())
                aviso = QStringLiteral("El total anual no puede pasar de 999.999.999.999,99.");
            if (porMeses) caja = TxtMes[std::clamp(m_ultimoMes, 1, 12)];
        }
        // A box left for Cancelar was never checked: it says why nothing is written.
        Rechazar(caja, aviso);
        return false;
    }
    return true;
}

void FrmPresupuesto::CmdAplicar_Click() { Aplicado(); }

bool FrmPresupuesto::Aplicado() {
    if (!Asentar() || !CajasValidas()) return false;
    ProcGuard guard(m_nuevo ? "FrmPresupuesto.GrabarNuevoPresupuesto" : "FrmPresupuesto.ModificarDatosPresupuesto");
    return Aplicar(CmbConceptos->currentText());
}

void FrmPresupuesto::CmdAceptar_Click() {
    // With nothing pending once the box the user was in is taken in, the boxes hold what the
    // program wrote there, and nothing is to be checked. Amounts the disk refused, or whose
    // concept has gone, keep the window open.
    if (!Asentar() || (CmdAplicar->isEnabled() && !Aplicado())) return;
    close();
}

void FrmPresupuesto::CmdCancelar_Click() { close(); }

void FrmPresupuesto::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Guarded("FrmPresupuesto.CmdCancelar_Click", [&] { CmdCancelar_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmPresupuesto::closeEvent(QCloseEvent* event) {
    // Form_Unload: nothing is asked and nothing applied; the window goes.
    event->accept();
    deleteLater();
}
