#include "FrmApuPer2.h"

#include "charts/ModGraficosVentanas.h"
#include "frmNuevoApuPer.h"
#include "frmTraspasosPer.h"
#include "journal/frmNuevoApunte.h"

#include "Clock.h"
#include "Prompter.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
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
namespace AP = ApuntesPeriodicos;

FrmApuPer2::FrmApuPer2(QWidget* parent)
    : BrowseApuntes(PerfilApuntes(QStringLiteral("FrmApuPer2"), QStringLiteral("Apuntes Periódicos"), 8350, 11), false, parent) {
    Form_Load();
}

// ---- Opening -----------------------------------------------------------------------------------

void FrmApuPer2::Form_Load() {
    ProcGuard guard(proc("Form_Load"));
    HelpContextID = 11;
    setProperty("HelpContextID", HelpContextID);
    if (!Abrir(QStringLiteral("los apuntes periódicos."), [this] { LlenarGrid(); })) CancelarCarga = true;
    AmpliarFechas();
    // The earliest payment stays current, as the fill left it.
}

// Another fiscal year is active: the date pickers reach every payment again, and the list is read.
void FrmApuPer2::SeguirEjercicio() {
    AmpliarFechas();
    LlenarGrid();
}

void FrmApuPer2::AmpliarFechas() {
    const auto [primera, ultima] = AP::FechasExtremas(Conexion());
    if (primera.isValid() && primera < DTDesde->MinDate()) {
        DTDesde->SetMinDate(primera);
        DTHasta->SetMinDate(primera);
    }
    if (ultima.isValid() && ultima > DTHasta->MaxDate()) DTHasta->SetMaxDate(ultima);
}

// ---- Grid and filters --------------------------------------------------------------------------

void FrmApuPer2::LlenarGrid() {
    ProcGuard guard(proc("LlenarGrid"));
    const AP::Condicion condicion = FiltroTotal();
    MostrarFilas(AP::Listar(Conexion(), condicion), !condicion.isEmpty());
}

AP::Condicion FrmApuPer2::FiltroTotal() const {
    ProcGuard guard(proc("FiltroTotal"));
    return CombinarFiltros(FiltroFechas, FiltroCuentas, FiltroConceptos);
}

void FrmApuPer2::PonerCondicion(Filtro f, bool activo) {
    AP::Condicion& condicion = f == Filtro::Fechas ? FiltroFechas : f == Filtro::Cuentas ? FiltroCuentas : FiltroConceptos;
    condicion = activo ? CondicionDe(f) : AP::Condicion{};
}

AP::Condicion FrmApuPer2::CondicionDe(Filtro f) const {
    switch (f) {
        case Filtro::Fechas:
            return AP::CondicionFechas(DTDesde->Value(), DTHasta->Value());
        case Filtro::Cuentas:
            return AP::CondicionCuenta(CmbCuentas->currentText());
        default:
            return AP::CondicionConcepto(cmbConceptos->currentText());
    }
}

bool FrmApuPer2::ButtonClick(const QString& key) {
    if (key == QLatin1String("Traspasar")) {
        subTraspasar();
        return true;
    }
    if (key == QLatin1String("Imprimir")) {
        // What is printed is what the grid shows: its filters and its order.
        ImprimirGrid(grdDataGrid, QStringLiteral("Listado de Apuntes Periódicos"));
        return true;
    }
    if (key == QLatin1String("Graficos")) {
        ModGraficos::MostrarGraficos(grdDataGrid, this);
        return true;
    }
    return false;
}

// ---- Series ------------------------------------------------------------------------------------

bool FrmApuPer2::GrabarSerie(const std::function<QVector<AP::Pago>()>& filas) {
    try {
        AP::Grabar(Conexion(), filas());
        return true;
    } catch (const OperacionAbandonada&) {
        return false;
    } catch (const VbError& e) {
        // Cancelar at another program's lock: its question has told the user; nothing is stored.
        if (e.number() == ErrNum::DatabaseLocked) return false;
        // An account or a concept deleted meanwhile: the user is told which, and chooses another.
        if (EsNombreDesaparecido(e)) {
            AvisarNombreDesaparecido(QStringLiteral("No se ha podido grabar la serie de apuntes periódicos; no se ha grabado ninguno de "
                                                    "sus pagos."),
                                     e);
            return false;
        }
        if (e.number() != ErrNum::ProviderError && e.number() != ErrNum::Overflow && !EsFalloDeDisco(e)) throw;
        // The series is written whole or not at all: nothing of it is stored.
        Prompter::instance().MsgBox(QStringLiteral("No se ha podido grabar la serie de apuntes periódicos; no se ha grabado "
                                                   "ninguno de sus pagos.") +
                                        Vb::CrLf + e.description(),
                                    Vb::Critical | Vb::OKOnly);
        return false;
    }
}

void FrmApuPer2::cmdNuevo() {
    ProcGuard guard(proc("cmdNuevo"));
    frmNuevoApuPer dialogo;
    dialogo.Form_Load();
    if (dialogo.CancelarCarga()) return;
    frmNuevoApunte::PonerFecha(dialogo.dtFecha, Clock::instance().today());
    // The account and concept this window is filtered by are the likely ones.
    if (!FiltroConceptos.isEmpty()) dialogo.ElegirConcepto(cmbConceptos->currentText());
    if (!FiltroCuentas.isEmpty()) dialogo.ElegirCuenta(CmbCuentas->currentText());
    // A series that could not be written (the user has been told why) brings the dialog back as
    // the user left it, to try again or to cancel.
    do {
        dialogo.exec();
        if (!dialogo.Ok()) return;
    } while (!GrabarSerie(SerieDelDialogo(dialogo)));
    Prompter::instance().MsgBox(QStringLiteral("Se han introducido los datos"), Vb::OKOnly | Vb::Information);
    LlenarGrid();
    AmpliarFechas();
}

std::function<QVector<AP::Pago>()> FrmApuPer2::SerieDelDialogo(const frmNuevoApuPer& dialogo) {
    const QString tipo = dialogo.TxtTipoCon->text();
    AP::Serie serie;
    serie.primerPago = dialogo.dtFecha->Value();
    serie.concepto = dialogo.cmbConceptos->currentText();
    serie.descripcion = dialogo.txtDescripcion->text();
    serie.importe = AP::ImporteConSigno(tipo, frmNuevoApunte::LeerImporte(dialogo.txtImporte->text()).value(), false);
    serie.notas = dialogo.txtNotas->toPlainText();
    serie.cuenta = dialogo.CmbCuentas->currentText();
    serie.periodicidad = dialogo.Periodicidad();
    serie.pagos = dialogo.Pagos();
    serie.textoPagos = dialogo.TxtPagos->text();
    // A special concept's sign is asked for every payment; the series is still written whole.
    return [serie, tipo] {
        QVector<AP::Pago> pagos = AP::PagosDeSerie(serie);
        AP::FirmarEspecial(pagos, tipo, [] { return BDreg::EsGasto(Vb::Information); });
        return pagos;
    };
}

void FrmApuPer2::subTraspasar() {
    ProcGuard guard(proc("subTraspasar"));
    frmTraspasosPer dialogo;
    dialogo.Form_Load();
    if (dialogo.CancelarCarga()) return;
    // Yesterday, where the active fiscal year allows it; otherwise the pickers keep their dates.
    const QDate ayer = Clock::instance().today().addDays(-1);
    frmNuevoApunte::PonerFecha(dialogo.dtOrigen, ayer);
    frmNuevoApunte::PonerFecha(dialogo.dtDestino, ayer);
    do {
        dialogo.exec();
        if (!dialogo.Ok()) return;
    } while (!GrabarSerie(SerieDelDialogo(dialogo)));
    LlenarGrid();
    AmpliarFechas();
}

std::function<QVector<AP::Pago>()> FrmApuPer2::SerieDelDialogo(const frmTraspasosPer& dialogo) {
    AP::SerieTraspaso serie;
    serie.origen = dialogo.dtOrigen->Value();
    serie.destino = dialogo.dtDestino->Value();
    serie.cuentaOrigen = dialogo.cmbCuentaOrigen->currentText();
    serie.cuentaDestino = dialogo.cmbCuentaDestino->currentText();
    serie.importe = dialogo.Importe();
    serie.descripcion = dialogo.txtDescripcion->text();
    serie.notas = dialogo.txtNotas->toPlainText();
    serie.periodicidad = dialogo.Periodicidad();
    serie.pagos = dialogo.Pagos();
    serie.textoPagos = dialogo.TxtPagos->text();
    return [serie] { return AP::PagosDeTraspaso(serie); };
}

// ---- One payment -------------------------------------------------------------------------------

void FrmApuPer2::pagoDesaparecido(int fila) {
    Prompter::instance().MsgBox(QStringLiteral("El apunte periódico seleccionado ya no existe: se ha borrado desde otra ventana.") +
                                    Vb::CrLf + QStringLiteral("La lista de apuntes periódicos se vuelve a cargar."),
                                Vb::OKOnly | Vb::Exclamation);
    LlenarGrid();
    VolverA(0, QString(), fila);
}

void FrmApuPer2::CmdEditar() {
    ProcGuard guard(proc("CmdEditar"));
    if (Vacio) return;
    frmNuevoApunte dialogo;
    dialogo.Form_Load();
    if (dialogo.CancelarCarga()) return;

    const int fila = grdDataGrid->Row();
    const qint64 codigo = codigoDeFila(fila);
    if (codigo == 0) return;
    const std::optional<AP::Pago> pago = AP::Leer(Conexion(), codigo);
    if (!pago) {
        pagoDesaparecido(fila);
        return;
    }

    dialogo.setWindowTitle(QStringLiteral("Editar Apunte Periódico"));
    dialogo.SoloAceptar();
    // A payment of any year can be shown and moved; one dated outside these years widens the
    // range further to reach it.
    dialogo.dtFecha->SetRange(QDate(1950, 1, 1), QDate(2500, 12, 31));
    dialogo.Rellenar(pago->fecha, pago->concepto, pago->descripcion, pago->importe, pago->notas, pago->cuenta);
    const auto leer = [&] {
        AP::Pago nuevo = *pago;
        nuevo.fecha = dialogo.dtFecha->Value();
        nuevo.concepto = dialogo.cmbConceptos->currentText();
        nuevo.descripcion = dialogo.txtDescripcion->text();
        // The sign follows the concept's type; for a special concept the payment's own sign is
        // the answer offered, so accepting a transfer row unchanged keeps it.
        nuevo.importe = frmNuevoApunte::ImporteConSigno(
            dialogo.TxtTipoCon->text(), frmNuevoApunte::LeerImporte(dialogo.txtImporte->text()).value(), pago->importe.isNegative());
        nuevo.notas = dialogo.txtNotas->toPlainText();
        nuevo.cuenta = dialogo.CmbCuentas->currentText();
        return nuevo;
    };
    // A change the disk refuses brings the dialog back with what was typed.
    bool hecho = false;
    do {
        dialogo.exec();
        if (!dialogo.Ok()) return;
    } while (!Guardar(QStringLiteral("No se ha podido guardar el apunte periódico."), [&] { hecho = AP::Actualizar(Conexion(), leer()); }));
    if (!hecho) {
        pagoDesaparecido(fila);
        return;
    }
    // The refilled list starts again at its first row.
    LlenarGrid();
    AmpliarFechas();
}

void FrmApuPer2::cmdBorrar() {
    ProcGuard guard(proc("cmdBorrar"));
    if (Vacio) return;
    if (Prompter::instance().MsgBox(QStringLiteral("¿Seguro que quiere BORRAR el Registro Seleccionado?"), Vb::YesNo | Vb::Question) !=
        Vb::Yes)
        return;
    const int fila = grdDataGrid->Row();
    const qint64 codigo = codigoDeFila(fila);
    if (codigo == 0) return;
    if (!AP::Borrar(Conexion(), codigo)) {
        pagoDesaparecido(fila);
        return;
    }
    // The refilled list starts again at its first row.
    LlenarGrid();
}
