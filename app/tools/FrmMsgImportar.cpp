#include "FrmMsgImportar.h"

#include "Prompter.h"
#include "Regional.h"
#include "data/ledger/NombreGuardado.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "masterdata/FrmConceptos2.h"
#include "masterdata/FrmCuentas2.h"
#include "widgets/ControlesDialogo.h"
#include "widgets/DatePicker.h"
#include "widgets/FilasApunte.h"
#include "widgets/ListaAlDia.h"
#include "widgets/Module1Ventanas.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr int kTwips = 15;
// Height of the notes box with the account row shown, and with the notes in its place.
constexpr int kNotasConCuenta = 615 / kTwips;
constexpr int kNotasSinCuenta = 990 / kTwips;

const QString kTraspaso = QStringLiteral("TRASPASO");

// The rows as the entry dialog has them, the date without its "Ir a hoy" button; the labels keep
// this dialog's own order of index, the lists the style's width and the type box is read-only:
// the posting signs the amount by it, so it comes from the concept alone.
FilasApunte::Forma formaImportacion() {
    using Fila = FilasApunte::Fila;
    FilasApunte::Forma forma;
    forma.marco = QStringLiteral("Datos del Apunte:");
    forma.etiquetas = {Fila::Concepto, Fila::Descripcion, Fila::Fecha, Fila::Importe, Fila::Notas, Fila::Cuenta};
    forma.botonHoy = false;
    forma.listas = FilasApunte::Listas::Fijas;
    forma.tipo = FilasApunte::Tipo::SoloLectura;
    return forma;
}
}  // namespace

FrmMsgImportar::FrmMsgImportar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmMsgImportar"));
    setWindowTitle(QStringLiteral("Comprobar Relación"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("HelpContextID", HelpContextID);

    const FilasApunte filas = FilasApunte::Crear(this, formaImportacion());
    filas.Repartir(*this);
    txtNotas->setToolTip(QStringLiteral("Texto del banco para el movimiento"));

    CmdParar = ControlesDialogo::Texto(QStringLiteral("CmdParar"), QStringLiteral("&Detener"),
                                       QStringLiteral("Parar la importación del Fichero"), this);
    CmdNoImportar = ControlesDialogo::Texto(QStringLiteral("CmdNoImportar"), QStringLiteral("No &Importar"),
                                            QStringLiteral("No Importar este Registro y pasar al siguiente"), this);
    CmdAceptar =
        ControlesDialogo::Texto(QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"),
                                QStringLiteral("Aceptar la Relación introducida entre el Concepto del Banco y el Concepto Contable"), this);
    // No default button: Enter in a box imports nothing; a movement is posted only by Aceptar.

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdParar);
    botones->addWidget(CmdNoImportar);
    botones->addWidget(CmdAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FraDatos, 1);
    layout->addLayout(botones);

    const QList<QWidget*> orden = filas.OrdenTab() << CmdParar << CmdNoImportar << CmdAceptar;
    for (qsizetype i = 0; i + 1 < orden.size(); ++i) setTabOrder(orden[i], orden[i + 1]);

    connect(cmbConceptos, &QComboBox::currentIndexChanged, this, [this] { cmbConceptos_Click(); });
    connect(CmbCuentas, &QComboBox::currentIndexChanged, this, [this] { CmbCuentas_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdNoImportar, &QPushButton::clicked, this, [this] { CmdNoImportar_Click(); });
    connect(CmdParar, &QPushButton::clicked, this, [this] { CmdParar_Click(); });
    connect(cmdConceptos, &QToolButton::clicked, this, [this] { cmdConceptos_Click(); });
    connect(cmdCuentas, &QToolButton::clicked, this, [this] { cmdCuentas_Click(); });
    connect(cmdCalculadora, &QToolButton::clicked, this, [this] { cmdCalculadora_Click(); });

    // The concept list is read afresh (both directions' concepts again) through its reading, which
    // a reading given up at another program's lock leaves out of date (ListaAlDia).
    ListaAlDia::Vigilar(cmbConceptos, [this] {
        m_conceptos.clear();
        QStringList codigos;
        for (const auto& c : Conceptos()) codigos << c.codigo;
        return codigos;
    });

    // Sized for the taller layout, with the account row shown.
    MostrarCuenta(true);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(6600 / kTwips, 4700 / kTwips)));
    MostrarCuenta(false);
}

// ---- Preparing a movement ------------------------------------------------------------------------

const QVector<cFicheroBancario::Concepto>& FrmMsgImportar::Conceptos() {
    auto it = m_conceptos.find(m_tipoConceptos);
    if (it == m_conceptos.end()) it = m_conceptos.insert(m_tipoConceptos, cFicheroBancario::ConceptosPara(m_tipoConceptos));
    return *it;
}

void FrmMsgImportar::LlenarConceptos() {
    {
        // Read before the list is emptied: a reading given up at another program's lock leaves
        // the list, and the choice in it, as they were.
        const QVector<cFicheroBancario::Concepto>& conceptos = Conceptos();
        const QSignalBlocker quieto(cmbConceptos);
        cmbConceptos->clear();
        for (const auto& c : conceptos) cmbConceptos->addItem(c.codigo);
    }
    if (cmbConceptos->count() > 0) {
        cmbConceptos->setCurrentIndex(0);
        cmbConceptos_Click();
    }
}

void FrmMsgImportar::Preparar() {
    ProcGuard guard("FrmMsgImportar.Preparar");
    // Concepts whose reading was given up are read again before they are offered.
    if (!ListaAlDia::AlDia(cmbConceptos)) ListaAlDia::Leer(cmbConceptos);
    LlenarConceptos();
    TxtTipoCon->setText(m_tipoConceptos);
    if (!m_cargado) {
        m_cargado = true;
        Module1::CargarCombo(CmbCuentas, QStringLiteral("CUENTAS"), QStringLiteral("NombreCUE"));
    }
}

cFicheroBancario::Decision FrmMsgImportar::Decidir(const Mov& mov, const QString& tipoConceptos) {
    ProcGuard guard("FrmMsgImportar.Decidir");
    setTipoConceptos(tipoConceptos);
    Preparar();
    try {
        dtFecha->SetValue(mov.Fecha());
    } catch (const VbError& e) {
        if (e.number() != ErrNum::DateOutOfRange) throw;
    }
    txtImporte->setText(Regional::formatCurrency(mov.Importe()));
    setCuentaImp(mov.CuentaDestino());
    QString notas = mov.Notas();
    txtNotas->setPlainText(notas.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cmbConceptos->setFocus();
    return Respuesta();
}

cFicheroBancario::Decision FrmMsgImportar::OtraVez() {
    ProcGuard guard("FrmMsgImportar.OtraVez");
    return Respuesta();
}

cFicheroBancario::Decision FrmMsgImportar::Respuesta() {
    m_importar = m_parar = false;
    exec();

    cFicheroBancario::Decision d;
    if (m_parar) {
        d.accion = cFicheroBancario::Decision::Detener;
        return d;
    }
    if (!m_importar) return d;
    d.accion = cFicheroBancario::Decision::Aceptar;
    d.fecha = dtFecha->Value();
    d.concepto = cmbConceptos->currentText();
    d.descripcion = txtDescripcion->text();
    d.tipo = TxtTipoCon->text();
    d.importe = DataRules::LeerImporte(txtImporte->text()).value();  // checked by Aceptar
    d.notas = txtNotas->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return d;
}

// ---- Concept and account -------------------------------------------------------------------------

void FrmMsgImportar::MostrarCuenta(bool visible) {
    lblLabels[5]->setVisible(visible);
    CmbCuentas->setVisible(visible);
    cmdCuentas->setVisible(visible);
    txtNotas->setFixedHeight(visible ? kNotasConCuenta : kNotasSinCuenta);
}

void FrmMsgImportar::cmbConceptos_Click() {
    Guarded("FrmMsgImportar.cmbConceptos_Click", [&] {
        const QString codigo = cmbConceptos->currentText();
        MostrarCuenta(codigo == kTraspaso);
        for (const auto& c : Conceptos()) {
            if (c.codigo != codigo) continue;
            txtDescripcion->setText(c.descripcion);
            TxtTipoCon->setText(c.tipo);
            break;
        }
    });
}

void FrmMsgImportar::CmbCuentas_Click() {
    Guarded("FrmMsgImportar.CmbCuentas_Click", [&] {
        if (CmbCuentas->currentIndex() >= 0 && CmbCuentas->currentText() == m_cuentaImp)
            Prompter::instance().MsgBox(QStringLiteral("La cuenta de destino no debe de ser la misma que la cuenta origen"),
                                        Vb::OKOnly | Vb::Exclamation);
    });
}

void FrmMsgImportar::cmdConceptos_Click() {
    Guarded("FrmMsgImportar.cmdConceptos_Click", [&] {
        FrmConceptos2::MostrarDesdeDialogo();
        // Concepts may have been added, changed or deleted: read them again. A reading that fails
        // keeps those read before, which the list still shows (out of date: the user's next reach
        // for it reads it again): a concept chosen afterwards shows its own description and type,
        // never those of the one chosen before.
        const auto leidos = m_conceptos;
        try {
            ListaAlDia::Leer(cmbConceptos);
        } catch (...) {
            m_conceptos = leidos;
            throw;
        }
        LlenarConceptos();
    });
}

void FrmMsgImportar::cmdCuentas_Click() {
    Guarded("FrmMsgImportar.cmdCuentas_Click", [&] {
        FrmCuentas2::MostrarDesdeDialogo();
        Module1::CargarCombo(CmbCuentas, QStringLiteral("CUENTAS"), QStringLiteral("NombreCUE"));
    });
}

void FrmMsgImportar::cmdCalculadora_Click() {
    Guarded("FrmMsgImportar.cmdCalculadora_Click", [&] {
        Module1::ActivarCalculadora();
        txtImporte->setFocus();
    });
}

// ---- Buttons -------------------------------------------------------------------------------------

bool FrmMsgImportar::Validar() {
    // A date typed and not yet read (Aceptar reached by its access key) is read first.
    if (!DatePicker::ConfirmarEn(this)) return false;
    // The date may be moved to any year; one the household does not keep yet is created for the
    // entry only when the user says so, or the entry would show in no journal.
    const QDate fecha = dtFecha->Value();
    if (fecha.year() != Module1::session().EjercicioActivo && !Module1::ExisteEjercicio(fecha.year())) {
        const QString anio = QString::number(fecha.year());
        if (Prompter::instance().MsgBox(QStringLiteral("La fecha ") + Regional::formatDate(fecha) + QStringLiteral(" es del ejercicio ") +
                                            anio + QStringLiteral(", que no existe: el apunte no se vería en ningún extracto.") + Vb::CrLf +
                                            QStringLiteral("¿Desea crear el ejercicio ") + anio +
                                            QStringLiteral(" y anotar en él el apunte?"),
                                        Vb::YesNo | Vb::Question | Vb::DefaultButton2) != Vb::Yes) {
            // Back to the date with its year chosen: digits typed replace the year alone.
            dtFecha->setFocus(Qt::OtherFocusReason);
            dtFecha->setCurrentSection(QDateTimeEdit::YearSection);
            dtFecha->setSelectedSection(QDateTimeEdit::YearSection);
            return false;
        }
    }
    // A list whose reading was given up at another program's lock is read again: a concept
    // deleted meanwhile is never posted.
    if (!ListaAlDia::Confirmar(cmbConceptos, &NombreGuardado::TextoConceptoDesaparecido)) return false;
    if (cmbConceptos->currentIndex() < 0 || cmbConceptos->currentText().isEmpty()) {
        Prompter::instance().MsgBox(QStringLiteral("Tiene que elegir un Concepto Contable"), Vb::OKOnly);
        cmbConceptos->setFocus();
        return false;
    }
    // As in the entry dialog: an amount beyond the limit is refused here, before it reaches the
    // posting (which would refuse it with an error the import cannot answer).
    const std::optional<Currency> importe = DataRules::LeerImporte(txtImporte->text());
    if (!importe || !DataRules::ImporteAdmitido(*importe)) {
        Prompter::instance().MsgBox(importe ? DataRules::TextoImporteMaximo() : QStringLiteral("El importe tiene que ser un Número"),
                                    Vb::OKOnly);
        txtImporte->setFocus();
        txtImporte->selectAll();
        return false;
    }
    return true;
}

void FrmMsgImportar::Cerrar(bool importar, bool parar) {
    m_importar = importar;
    m_parar = parar;
    hide();
}

void FrmMsgImportar::CmdAceptar_Click() {
    Guarded("FrmMsgImportar.CmdAceptar_Click", [&] {
        if (Validar()) Cerrar(true, false);
    });
}

void FrmMsgImportar::CmdNoImportar_Click() {
    Guarded("FrmMsgImportar.CmdNoImportar_Click", [&] { Cerrar(false, false); });
}

void FrmMsgImportar::CmdParar_Click() {
    Guarded("FrmMsgImportar.CmdParar_Click", [&] { Cerrar(false, true); });
}

void FrmMsgImportar::reject() {
    m_importar = false;
    m_parar = false;
    QDialog::reject();
}
