#include "FrmApuntes.h"

#include "frmNuevoApunte.h"

#include "Clock.h"
#include "Module1Traspasos.h"
#include "Prompter.h"
#include "VbError.h"
#include "charts/ModGraficosVentanas.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Apuntes.h"
#include "data/ledger/Extracto.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/DatePicker.h"
#include "widgets/Module1Imprimir.h"
#include "widgets/Module1Ventanas.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Module1;

namespace {
FrmApuntes*& theWindow() {
    static FrmApuntes* w = nullptr;
    return w;
}
}  // namespace

// ---- The one window ----------------------------------------------------------------------------

FrmApuntes& FrmApuntes::instance() {
    if (!theWindow()) {
        theWindow() = new FrmApuntes();
        try {
            theWindow()->Form_Load();
        } catch (...) {
            // An opening given up (Cancelar at another program's lock) or refused leaves no
            // window: the next request opens a whole one. Its half-made layout is never saved.
            FrmApuntes* w = theWindow();
            theWindow() = nullptr;
            delete w;
            throw;
        }
    }
    return *theWindow();
}

bool FrmApuntes::isLoaded() { return theWindow() != nullptr; }

void FrmApuntes::unload() {
    if (FrmApuntes* w = theWindow()) {
        w->close();
        delete w;
    }
}

bool FrmApuntes::VerApuntes() {
    FrmApuntes& w = instance();
    if (w.CancelarCarga()) {
        // Refused: the user has been told; the next request runs the whole opening again.
        theWindow() = nullptr;
        delete &w;
        return false;
    }
    w.show();
    w.raise();
    w.activateWindow();
    return true;
}

FrmApuntes::FrmApuntes(QWidget* parent)
    : BrowseApuntes(PerfilApuntes(QStringLiteral("FrmApuntes"), QStringLiteral("Apuntes Contables"), 9045, 7), true, parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

FrmApuntes::~FrmApuntes() {
    if (theWindow() == this) theWindow() = nullptr;
}

// ---- Where the journal differs from the other entries browser ---------------------------------

int FrmApuntes::CicloOrden() const { return 3; }

void FrmApuntes::DespuesDeBuscar() { Module1::CentrarGrid(grdDataGrid); }

bool FrmApuntes::CancelarCarga() const {
    ProcGuard guard("FrmApuntes.CancelarCarga");
    return m_cancelarCarga;
}

// ---- Opening -----------------------------------------------------------------------------------

void FrmApuntes::Form_Load() {
    ProcGuard guard("FrmApuntes.Form_Load");
    HelpContextID = 7;
    setProperty("HelpContextID", HelpContextID);  // what F1 reads, from any control of the window
    // The year's rows are read, then listed.
    if (!Abrir(QStringLiteral("apuntes."), [this] { Refrescar(); })) m_cancelarCarga = true;
    cmdLast();
}

// ---- The year's rows ---------------------------------------------------------------------------

// Another fiscal year is active: its rows are read and listed as on opening, the last one current.
void FrmApuntes::SeguirEjercicio() {
    CrearRegistros();
    LlenarGrid();
    cmdLast();
}

void FrmApuntes::CrearRegistros() {
    ProcGuard guard("FrmApuntes.CrearRegistros");
    try {
        m_diario = Extracto::Diario::Leer(Conexion(), session().EjercicioActivo);
    } catch (const VbError& e) {
        if (e.number() != ErrNum::ProviderError) throw;
        // The read is all or nothing: the list keeps the rows it had.
        Prompter::instance().MsgBox(QStringLiteral("No se han podido preparar los apuntes del ejercicio ") +
                                        QString::number(session().EjercicioActivo) + QLatin1Char('.') + Vb::CrLf + e.description() +
                                        Vb::CrLf + QStringLiteral("La lista sigue mostrando los apuntes que tenía."),
                                    Vb::Critical | Vb::OKOnly);
    }
}

// ---- Grid --------------------------------------------------------------------------------------

bool FrmApuntes::duplicados() const { return TBMoveBt->Button(QStringLiteral("duplicados"))->isChecked(); }

void FrmApuntes::LlenarGrid() {
    ProcGuard guard("FrmApuntes.LlenarGrid");
    MostrarFilas(Extracto::Listar(m_diario, FiltroFechas, FiltroCuentas, FiltroConceptos, duplicados()), !FiltroTotal().isEmpty());
}

bool FrmApuntes::ButtonClick(const QString& key) {
    if (key == QLatin1String("duplicados")) {
        LlenarGrid();
        return true;
    }
    if (key == QLatin1String("Traspasar")) {
        subTraspasar();
        return true;
    }
    if (key == QLatin1String("Imprimir")) {
        // What is printed is what the grid shows: its filter, its order, its duplicates mode.
        Module1::ImprimirGrid(grdDataGrid, QStringLiteral("Listado de Apuntes"));
        return true;
    }
    if (key == QLatin1String("Graficos")) {
        ModGraficos::MostrarGraficos(grdDataGrid, this);
        return true;
    }
    return false;
}

// ---- Commands that change entries ---------------------------------------------------------------

namespace {
constexpr int kModalSistema = 4096;
}

bool FrmApuntes::esSaldoInicial(qint64 codigo) { return m_diario.EsSaldoInicial(codigo); }

// After a command has written: the year is read again and the grid refilled, with its
// first row current, as after every refill of the journal (filters and the duplicates mode stay).
void FrmApuntes::Refrescar() {
    CrearRegistros();
    LlenarGrid();
}

void FrmApuntes::apunteDesaparecido(int fila) {
    Prompter::instance().MsgBox(QStringLiteral("El apunte seleccionado ya no existe: se ha borrado desde otra ventana.") + Vb::CrLf +
                                    QStringLiteral("La lista de apuntes se vuelve a cargar."),
                                Vb::OKOnly | Vb::Exclamation);
    Refrescar();
    VolverA(0, QString(), fila);
}

void FrmApuntes::cmdNuevo() {
    ProcGuard guard("FrmApuntes.cmdNuevo");
    frmNuevoApunte dialogo;
    dialogo.Form_Load();
    if (dialogo.CancelarCarga()) return;
    dialogo.SoloAceptar();
    frmNuevoApunte::PonerFecha(dialogo.dtFecha, Clock::instance().today().addDays(-1));
    // The account and concept this window is filtered by are the likely ones.
    if (!FiltroConceptos.isEmpty()) dialogo.ElegirConcepto(cmbConceptos->currentText());
    if (!FiltroCuentas.isEmpty()) dialogo.ElegirCuenta(CmbCuentas->currentText());
    dialogo.exec();
    // An entry the disk refused: the user is told, and the dialog comes back with it.
    while (dialogo.Ok() && !Guardar(frmNuevoApunte::AvisoNoGuardado(), [&] { dialogo.Contabilizar(); })) dialogo.exec();
    if (!dialogo.Ok()) return;
    Refrescar();
}

namespace {
// The entry as the edit dialog holds it. The sign follows the concept's type; for a special
// concept the entry's own sign is the answer offered, so accepting a transfer leg unchanged
// keeps it.
Apuntes::Apunte leerEdicion(const frmNuevoApunte& dialogo, Currency anterior) {
    const Currency importe = frmNuevoApunte::ImporteConSigno(
        dialogo.TxtTipoCon->text(), frmNuevoApunte::LeerImporte(dialogo.txtImporte->text()).value(), anterior.isNegative());
    return {dialogo.dtFecha->Value(),        dialogo.cmbConceptos->currentText(), dialogo.txtDescripcion->text(), importe,
            dialogo.txtNotas->toPlainText(), dialogo.CmbCuentas->currentText()};
}
}  // namespace

void FrmApuntes::CmdEditar() {
    ProcGuard guard("FrmApuntes.CmdEditar");
    if (Vacio) return;
    frmNuevoApunte dialogo;
    dialogo.Form_Load();
    if (dialogo.CancelarCarga()) return;

    const int fila = grdDataGrid->Row();
    const qint64 codigo = codigoDeFila(fila);
    if (codigo == 0) return;
    if (esSaldoInicial(codigo)) {
        Prompter::instance().MsgBox(QStringLiteral("Los Saldos Iniciales no se pueden editar"), Vb::Critical | Vb::OKOnly | kModalSistema);
        return;
    }
    const std::optional<Apuntes::Apunte> guardado = Apuntes::Leer(Conexion(), codigo);
    if (!guardado) {
        apunteDesaparecido(fila);
        return;
    }

    dialogo.setWindowTitle(QStringLiteral("Editar Apunte Contable"));
    dialogo.SoloAceptar();
    // An entry of the active year's journal dated in another year (an old import) is shown with
    // its own date: the range widens to reach it.
    const Currency anterior = guardado->importe;
    dialogo.Rellenar(guardado->fecha, guardado->concepto, guardado->descripcion, anterior, guardado->notas, guardado->cuenta);
    // A change the disk refuses brings the dialog back with what was typed.
    bool hecho = false;
    do {
        dialogo.exec();
        if (!dialogo.Ok()) return;
    } while (!Guardar(frmNuevoApunte::AvisoNoGuardado(),
                      [&] { hecho = Apuntes::Modificar(Conexion(), codigo, leerEdicion(dialogo, anterior)); }));
    if (!hecho) {
        apunteDesaparecido(fila);
        return;
    }
    Refrescar();
}

void FrmApuntes::cmdBorrar() {
    ProcGuard guard("FrmApuntes.cmdBorrar");
    if (Vacio) return;
    const int fila = grdDataGrid->Row();
    const qint64 codigo = codigoDeFila(fila);
    if (codigo == 0) return;
    Prompter& p = Prompter::instance();
    if (esSaldoInicial(codigo)) {
        p.MsgBox(QStringLiteral("Los Saldos Iniciales no se pueden Borrar"), Vb::Critical | Vb::OKOnly | kModalSistema);
        return;
    }
    if (p.MsgBox(QStringLiteral("¿Seguro que quiere BORRAR el Registro Seleccionado?"), Vb::YesNo | Vb::Question) != Vb::Yes) return;
    if (!Apuntes::Borrar(Conexion(), codigo)) {
        apunteDesaparecido(fila);
        return;
    }
    Refrescar();
}

void FrmApuntes::subTraspasar() {
    ProcGuard guard("FrmApuntes.subTraspasar");
    // Whether the transfer was posted, cancelled or refused, the list is read again from the
    // database (entries written meanwhile from elsewhere show up) and starts at its first row.
    Traspasar();
    Refrescar();
}

// ---- Filters -----------------------------------------------------------------------------------

Extracto::Condicion FrmApuntes::FiltroTotal() const {
    ProcGuard guard("FrmApuntes.FiltroTotal");
    return Extracto::Combinar(FiltroFechas, FiltroCuentas, FiltroConceptos);
}

void FrmApuntes::PonerCondicion(Filtro f, bool activo) {
    Extracto::Condicion& condicion = f == Filtro::Fechas ? FiltroFechas : f == Filtro::Cuentas ? FiltroCuentas : FiltroConceptos;
    condicion = activo ? CondicionDe(f) : Extracto::Condicion{};
}

Extracto::Condicion FrmApuntes::CondicionDe(Filtro f) const {
    switch (f) {
        case Filtro::Fechas:
            return Extracto::CondicionFechas(DTDesde->Value(), DTHasta->Value());
        case Filtro::Cuentas:
            return Extracto::CondicionCuenta(CmbCuentas->currentText());
        default:
            return Extracto::CondicionConcepto(cmbConceptos->currentText());
    }
}

// ---- Closing -----------------------------------------------------------------------------------

void FrmApuntes::Form_Unload() {
    BrowseForm::Form_Unload();
    FiltroFechas = {};
    FiltroCuentas = {};
    FiltroConceptos = {};
    if (theWindow() == this) theWindow() = nullptr;
}
