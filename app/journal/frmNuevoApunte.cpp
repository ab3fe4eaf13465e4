/*
 * The entry dialog: it asks for one accounting entry (date, concept, description, amount, notes,
 * account) and also serves as the edit form. The constructors build the rows, the three buttons
 * and their connections. Form_Load then fills the concept and account lists, or refuses the
 * opening when either is empty, and limits the date to the active fiscal year. Only after that
 * does a concept change look up its description and type. Accepting validates the input and hides
 * the dialog with the Ok flag set. The caller then reads Ok() and calls Contabilizar (or its own
 * writer) to store the entry.
 */
#include "frmNuevoApunte.h"

#include "widgets/ControlesDialogo.h"

#include "Clock.h"
#include "Prompter.h"
#include "VbError.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"
#include "data/ledger/NombreGuardado.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "masterdata/FrmConceptos2.h"
#include "masterdata/FrmCuentas2.h"
#include "widgets/DatePicker.h"
#include "widgets/ListaAlDia.h"
#include "widgets/Module1Ventanas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The sizes passed to Ajustar are divided by this to get widget sizes: 5655 by 4095 becomes at
// least 377 by 273.
constexpr int kTwips = 15;

// Only the frame caption is set; every other field of the form keeps its default.
FilasApunte::Forma formaApunte() {
    FilasApunte::Forma forma;
    forma.marco = QStringLiteral("Datos del Apunte:");
    return forma;
}
}  // namespace

// Delegates the building, then fixes the size with this dialog's own minimum.
frmNuevoApunte::frmNuevoApunte(QWidget* parent)
    : frmNuevoApunte(QStringLiteral("frmNuevoApunte"), QStringLiteral("Introducción de Apuntes"), formaApunte(), parent) {
    Ajustar(5655, 4095);
}

// The general constructor, which lets another dialog reuse the same rows with its own object name,
// title and form. The window flags leave only the title and the close button, on a fixed-size
// dialog.
frmNuevoApunte::frmNuevoApunte(const QString& nombre, const QString& titulo, const FilasApunte::Forma& forma, QWidget* parent)
    : QDialog(parent) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    construir(forma);
}

// Builds the name handed to ProcGuard and Guarded from the object name, so "Form_Load" becomes
// "frmNuevoApunte.Form_Load", or the derived dialog's name when one is used.
QByteArray frmNuevoApunte::proc(const char* procedimiento) const {
    return (objectName() + QLatin1Char('.') + QLatin1String(procedimiento)).toUtf8();
}

// The connections at the end use controls such as cmbConceptos and cmdHoy, so the rows must be
// created before anything is connected.
void frmNuevoApunte::construir(const FilasApunte::Forma& forma) {
    m_filas = FilasApunte::Crear(this, forma);
    m_filas.Repartir(*this);

    CmdCancelar = ControlesDialogo::Texto(QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"),
                                          QStringLiteral("Cancela la introducción del Apunte"), this);
    CmdSalir = ControlesDialogo::Texto(QStringLiteral("CmdSalir"), QStringLiteral("Aceptar y Salir"),
                                       QStringLiteral("Acepta este apunte y sale de la ventana de introducción de apuntes"), this);
    CmdAceptar = ControlesDialogo::Texto(QStringLiteral("CmdAceptar"), QStringLiteral("Aceptar y Otro"),
                                         QStringLiteral("Acepta este apunte y prepara la ventana para introducir otro apunte"), this);
    // Only one default button at a time: SoloAceptar moves this role to CmdSalir.
    CmdAceptar->setDefault(true);  // Enter; Esc is Cancelar (reject)

    m_botones = new QHBoxLayout;
    m_botones->addStretch(1);
    m_botones->addWidget(CmdCancelar);
    m_botones->addWidget(CmdSalir);
    m_botones->addWidget(CmdAceptar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(FraDatos, 1);
    layout->addLayout(m_botones);

    // The rows' own tab order comes first, then the three buttons. Each neighbouring pair is
    // chained, so n widgets take n-1 calls, and an empty list takes none.
    const QList<QWidget*> orden = m_filas.OrdenTab() << CmdCancelar << CmdSalir << CmdAceptar;
    for (qsizetype i = 0; i + 1 < orden.size(); ++i) setTabOrder(orden[i], orden[i + 1]);

    // This signal also fires on programmatic changes such as clear and addItems in Llenar.
    // MostrarConcepto ignores them until the loaded mark is set.
    connect(cmbConceptos, &QComboBox::currentIndexChanged, this, [this] { CmbConceptos_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdSalir, &QPushButton::clicked, this, [this] { CmdSalir_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdHoy, &QToolButton::clicked, this, [this] { cmdHoy_Click(); });
    connect(cmdCalculadora, &QToolButton::clicked, this, [this] { cmdCalculadora_Click(); });
    connect(cmdConceptos, &QToolButton::clicked, this, [this] { cmdConceptos_Click(); });
    connect(cmdCuentas, &QToolButton::clicked, this, [this] { cmdCuentas_Click(); });
}

// In each dimension the larger of the layout's size hint and the given minimum wins, and the
// result is fixed so the user cannot resize the dialog.
void frmNuevoApunte::Ajustar(int anchoTwips, int altoTwips) {
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(anchoTwips / kTwips, altoTwips / kTwips)));
}

// ---- Loading -----------------------------------------------------------------------------------

void frmNuevoApunte::Form_Load() {
    ProcGuard guard(proc("Form_Load").constData());
    HelpContextID = 5;
    setProperty("HelpContextID", HelpContextID);
    // Concepts, then accounts, then the date range. An empty list stops here with m_cargado still
    // false and the cancel mark set, so the caller must check CancelarCarga before showing the
    // dialog.
    if (!CargarConceptos(m_blancoTrasDescripcion)) return;
    if (!CargarCuentas()) return;
    LimitarFecha();
    ControlesDialogo::Crecer(this);
    // Set last: from now on, choosing a concept reads it and shows its description and type.
    m_cargado = true;
}

// On an empty list the user is warned and the combo is left untouched. Otherwise its contents are
// replaced and the first entry is made current.
bool frmNuevoApunte::Llenar(QComboBox* lista, const QStringList& valores, const QString& siVacia) {
    if (valores.isEmpty()) {
        Aviso(siVacia);
        m_cancelarCarga = true;
        return false;
    }
    lista->clear();
    lista->addItems(valores);
    lista->setCurrentIndex(0);
    return true;
}

bool frmNuevoApunte::CargarConceptos(bool blancoTrasDescripcion) {
    // The loaded mark is not set yet, so choosing the first concept looks nothing up: the first
    // row gives description and type.
    const QVector<ModConceptos::Concepto> conceptos = ModConceptos::ListaPorCodigo();
    QStringList codigos;
    for (const auto& c : conceptos) codigos << c.codigo;
    if (!Llenar(cmbConceptos, codigos, QStringLiteral("Ha de Introducir Algunos Conceptos Contables antes de poder introducir Apuntes")))
        return false;
    Module1::VigilarCombos({cmbConceptos}, QStringLiteral("Conceptos"), QStringLiteral("CodigoCON"));
    // Safe: Llenar returned true, so the codes, and with them the concepts, are not empty.
    const ModConceptos::Concepto& primero = conceptos.first();
    // Remembers whose type is on screen; MostrarConcepto falls back to it when a later read fails.
    m_conceptoMostrado = primero.codigo;
    txtDescripcion->setText(primero.descripcion + (blancoTrasDescripcion ? QStringLiteral(" ") : QString()));
    TxtTipoCon->setText(primero.tipo);
    return true;
}

bool frmNuevoApunte::CargarCuentas() {
    if (!Llenar(CmbCuentas, ModCuentas::Nombres(), QStringLiteral("Ha de Introducir Algunas Cuentas antes de poder introducir Apuntes")))
        return false;
    Module1::VigilarCombos({CmbCuentas}, QStringLiteral("cuentas"), QStringLiteral("NombreCUE"));
    return true;
}

// For an active year Y, the range runs from 1 January to 31 December of Y; Rellenar may widen it
// for an older entry.
void frmNuevoApunte::LimitarFecha() {
    const int ejercicio = Module1::session().EjercicioActivo;
    dtFecha->SetRange(QDate(ejercicio, 1, 1), QDate(ejercicio, 12, 31));
}

// ---- Presets -----------------------------------------------------------------------------------

void frmNuevoApunte::PonerFecha(DatePicker* picker, const QDate& fecha) {
    // A preset outside the picker's range is dropped and the picker keeps its value; any other
    // error still propagates.
    try {
        picker->SetValue(fecha);
    } catch (const VbError& e) {
        if (e.number() != ErrNum::DateOutOfRange) throw;
    }
}

namespace {
// The entry of a choice-only list that shows `texto` (names compare as the database compares them,
// without regard to case); -1 when none does.
int entradaDe(QComboBox* lista, const QString& texto) { return texto.isEmpty() ? -1 : lista->findText(texto, Qt::MatchFixedString); }

// Returns whether the text was already in the list. A missing name is appended and made current
// only when anadirSiFalta is set and the name is not empty; even then the result is false.
// Otherwise the list is left as it was.
bool elegir(QComboBox* lista, const QString& texto, bool anadirSiFalta) {
    int i = entradaDe(lista, texto);
    const bool estaba = i >= 0;
    if (!estaba) {
        if (!anadirSiFalta || texto.isEmpty()) return false;
        lista->addItem(texto);
        i = lista->count() - 1;
    }
    lista->setCurrentIndex(i);
    return estaba;
}
}  // namespace

bool frmNuevoApunte::ElegirConcepto(const QString& codigo, bool anadirSiFalta) {
    ProcGuard guard(proc("ElegirConcepto").constData());
    bool estaba = false;
    {
        // Blocked so that the list's signal does not run MostrarConcepto a second time, under
        // Guarded.
        const QSignalBlocker quieto(cmbConceptos);
        estaba = elegir(cmbConceptos, codigo, anadirSiFalta);
    }
    // The caller learns of a reading that fails, and shows no dialog.
    MostrarConcepto();
    return estaba;
}

// Nothing in this dialog listens to the account list, so no signals are blocked here.
bool frmNuevoApunte::ElegirCuenta(const QString& nombre, bool anadirSiFalta) { return elegir(CmbCuentas, nombre, anadirSiFalta); }

void frmNuevoApunte::SoloAceptar() {
    // With this button hidden, Aceptar(true) is never reached, so Otro stays false for the
    // single-entry callers.
    CmdAceptar->hide();
    CmdAceptar->setDefault(false);
    CmdSalir->setText(QStringLiteral("Aceptar"));
    // With "Aceptar y Otro" gone, Enter accepts the one entry.
    CmdSalir->setDefault(true);
}

void frmNuevoApunte::Rellenar(const QDate& fecha, const QString& concepto, const QString& descripcion, Currency importe,
                              const QString& notas, const QString& cuenta) {
    // An invalid date leaves the picker as it is. A date outside the year widens the range just
    // enough: a date in the previous year lowers only the minimum.
    if (fecha.isValid()) {
        if (fecha < dtFecha->MinDate() || fecha > dtFecha->MaxDate())
            dtFecha->SetRange(std::min(fecha, dtFecha->MinDate()), std::max(fecha, dtFecha->MaxDate()));
        dtFecha->SetValue(fecha);
    }
    // When the concept was not in the list (it is appended) or its data is not shown, the type is
    // guessed from the sign: a negative amount gives GASTO, anything else gives INGRESO.
    if (!ElegirConcepto(concepto, true)) TxtTipoCon->setText(importe.isNegative() ? QStringLiteral("GASTO") : QStringLiteral("INGRESO"));
    txtDescripcion->setText(descripcion);
    // Only the absolute value is shown; the caller keeps the old sign and passes it to
    // ImporteConSigno.
    txtImporte->setText(TextoImporte(importe));
    txtNotas->setPlainText(notas);
    ElegirCuenta(cuenta, true);
}

// ---- Concept change ----------------------------------------------------------------------------

void frmNuevoApunte::CmbConceptos_Click() {
    // Reached from the list's signal; MostrarConcepto runs under Guarded with this dialog's
    // procedure name.
    Guarded(proc("CmbConceptos_Click").constData(), [&] { MostrarConcepto(); });
}

void frmNuevoApunte::MostrarConcepto() {
    // Does nothing before loading has finished or when the list shows no text.
    if (!m_cargado) return;
    const QString codigo = cmbConceptos->currentText();
    if (codigo.isEmpty()) return;
    std::optional<ModConceptos::Concepto> concepto;
    try {
        concepto = ModConceptos::Leer(codigo);
    } catch (...) {
        // A reading that fails (given up at another program's lock) leaves the list on the
        // concept whose type the dialog holds, or on none when that one has gone from the list:
        // an entry is never signed by another concept's type.
        const QSignalBlocker quieto(cmbConceptos);
        cmbConceptos->setCurrentIndex(cmbConceptos->findText(m_conceptoMostrado, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        throw;
    }
    // Updated even when no concept is found, so a later failure falls back to the code now
    // selected.
    m_conceptoMostrado = codigo;
    // The list shows codes as stored: a code that differs in case is not this concept.
    if (!concepto || concepto->codigo != codigo) return;
    txtDescripcion->setText(concepto->descripcion + (m_blancoTrasDescripcion ? QStringLiteral(" ") : QString()));
    TxtTipoCon->setText(concepto->tipo);
}

// ---- Accepting and cancelling ------------------------------------------------------------------

std::optional<Currency> frmNuevoApunte::LeerImporte(const QString& texto) { return DataRules::LeerImporte(texto); }

QString frmNuevoApunte::AvisoImporteNoNumerico() {
    return QStringLiteral("El importe tiene que ser un Número") + Vb::CrLf + QStringLiteral("Los decimales se escriben con coma: 12,50");
}

// The sign is dropped and the dot of the invariant text becomes a comma, matching what LeerImporte
// accepts.
QString frmNuevoApunte::TextoImporte(Currency importe) {
    return importe.abs().toInvariantString().replace(QLatin1Char('.'), QLatin1Char(','));
}

Currency frmNuevoApunte::ImporteConSigno(const QString& tipo, Currency importe, bool gastoPorDefecto) {
    // The sign is the data layer's rule, the one every writer keeps; only the question, with its
    // default button, is this dialog's.
    const bool esGasto =
        DataRules::PreguntaSigno(tipo) && BDreg::EsGasto(Vb::Information | (gastoPorDefecto ? Vb::DefaultButton1 : Vb::DefaultButton2));
    return DataRules::ImporteConSigno(tipo, importe, esGasto);
}

// Call only after the dialog was accepted: value() relies on Validar having checked that the
// amount parses.
void frmNuevoApunte::Contabilizar() const {
    BDreg().AnadirApunte(dtFecha->Value(), cmbConceptos->currentText(), txtDescripcion->text(), TxtTipoCon->text(),
                         LeerImporte(txtImporte->text()).value(), txtNotas->toPlainText(), CmbCuentas->currentText());
}

void frmNuevoApunte::Aviso(const QString& texto) { Prompter::instance().MsgBox(texto, Vb::OKOnly); }

// The checks run in order and stop at the first failure, which the user is told about. The dialog
// then stays open.
bool frmNuevoApunte::Validar() {
    // A date typed and not yet read (Aceptar reached by its access key) is read first.
    if (!DatePicker::ConfirmarEn(this)) return false;
    if (!LeerImporte(txtImporte->text())) {
        Aviso(AvisoImporteNoNumerico());
        return false;
    }
    // Amounts stay where the sums of a whole journal still fit the money type.
    if (!DataRules::ImporteAdmitido(*LeerImporte(txtImporte->text()))) {
        Aviso(DataRules::TextoImporteMaximo());
        return false;
    }
    // A list whose reading was given up at another program's lock is read again: a name deleted
    // meanwhile is never accepted.
    if (!ListaAlDia::Confirmar(cmbConceptos, &NombreGuardado::TextoConceptoDesaparecido)) return false;
    if (!ListaAlDia::Confirmar(CmbCuentas, &NombreGuardado::TextoCuentaDesaparecida)) return false;
    // The lists are empty only when every concept or account was deleted from the dialog's own
    // buttons; an entry always names both.
    if (cmbConceptos->currentIndex() < 0 || cmbConceptos->currentText().isEmpty()) {
        Aviso(QStringLiteral("Tiene que elegir un Concepto Contable"));
        return false;
    }
    if (CmbCuentas->currentIndex() < 0 || CmbCuentas->currentText().isEmpty()) {
        Aviso(QStringLiteral("Tiene que elegir una Cuenta"));
        return false;
    }
    // A concept with a type of its own (an old file's) would leave the amount without a sign.
    const QString tipo = TxtTipoCon->text().trimmed().toUpper();
    if (tipo != QLatin1String("INGRESO") && tipo != QLatin1String("GASTO") && tipo != QLatin1String("ESPECIAL")) {
        Aviso(QStringLiteral("El Concepto Contable tiene un tipo no válido (") + TxtTipoCon->text() +
              QStringLiteral("). Ha de ser INGRESO, GASTO o ESPECIAL: corríjalo en los Conceptos Contables."));
        return false;
    }
    return true;
}

// Hiding ends exec() without accept(). Callers learn the outcome from the Ok flag, and Otro
// records whether another entry was asked for.
void frmNuevoApunte::Aceptar(bool otro) {
    if (!Validar()) return;
    m_ok = true;
    m_otro = otro;
    hide();
}

void frmNuevoApunte::CmdAceptar_Click() {
    Guarded(proc("CmdAceptar_Click").constData(), [&] { Aceptar(true); });
}

void frmNuevoApunte::CmdSalir_Click() {
    Guarded(proc("CmdSalir_Click").constData(), [&] { Aceptar(false); });
}

void frmNuevoApunte::cmdCancelar_Click() {
    Guarded(proc("cmdCancelar_Click").constData(), [&] {
        // Cancelling clears both flags, so a loop on Ok() in the caller ends.
        m_ok = false;
        m_otro = false;
        hide();
    });
}

// Esc and the close button reach this, with the same flags as Cancelar.
void frmNuevoApunte::reject() {
    m_ok = false;
    m_otro = false;
    QDialog::reject();
}

// ---- Picture buttons ---------------------------------------------------------------------------

void frmNuevoApunte::cmdHoy_Click() {
    Guarded(proc("cmdHoy_Click").constData(), [&] {
        try {
            // When today falls outside the active year, the user is told and the date stays as it
            // was.
            dtFecha->SetValue(Clock::instance().today());
        } catch (const VbError& e) {
            if (e.number() != ErrNum::DateOutOfRange) throw;
            Prompter::instance().MsgBox(QStringLiteral("La Fecha de Hoy no pertenece al ejercicio actual."), Vb::OKOnly | Vb::Exclamation);
        }
    });
}

void frmNuevoApunte::cmdCalculadora_Click() {
    Guarded(proc("cmdCalculadora_Click").constData(), [&] {
        Module1::ActivarCalculadora();
        // Focus returns to the amount so that a computed value can be typed there.
        txtImporte->setFocus();
    });
}

void frmNuevoApunte::cmdConceptos_Click() {
    Guarded(proc("cmdConceptos_Click").constData(), [&] {
        FrmConceptos2::MostrarDesdeDialogo();
        // Concepts may have been added, changed or deleted: the list starts again from the first.
        Module1::CargarCombo(cmbConceptos, QStringLiteral("Conceptos"), QStringLiteral("CodigoCON"));
        ControlesDialogo::Crecer(this);
        // Called directly so description and type follow the reloaded list. An emptied list shows
        // no text and keeps the old type, and Validar then refuses the entry.
        CmbConceptos_Click();
    });
}

void frmNuevoApunte::cmdCuentas_Click() {
    Guarded(proc("cmdCuentas_Click").constData(), [&] {
        FrmCuentas2::MostrarDesdeDialogo();
        // An emptied account list is caught by Validar.
        Module1::CargarCombo(CmbCuentas, QStringLiteral("cuentas"), QStringLiteral("NombreCUE"));
        ControlesDialogo::Crecer(this);
    });
}
