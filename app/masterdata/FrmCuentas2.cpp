#include "FrmCuentas2.h"

#include "FrmNuevaCuenta.h"
#include "Prompter.h"
#include "Regional.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/DataFormat.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "data/reports/InformesMaestros.h"
#include "widgets/VisorInformes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
FrmCuentas2*& laVentana() {
    static FrmCuentas2* w = nullptr;
    return w;
}

BrowseForm::Perfil perfilCuentas() {
    BrowseForm::Perfil p;
    p.nombre = QStringLiteral("FrmCuentas2");
    p.titulo = QStringLiteral("Cuentas Bancarias");
    p.anchoMinimo = 7650;
    p.altoMinimo = 4000;
    // Wide enough for every visible column as laid out.
    p.anchoDiseno = 11700;
    p.altoDiseno = 5115;
    p.contextoAyuda = 4;
    p.tituloBuscar = QStringLiteral("Buscar en Cuentas Bancarias");
    return p;
}

constexpr int kColTipo = 1, kColNombre = 2, kColNumero = 3, kColNotas = 4, kColSaldo = 5, kColSaldoAlt = 6;
const QColor kAzul = VbColor(0xFF0000);
const QColor kRojo = VbColor(0x0000FF);
const QColor kNegro = VbColor(0);

// A balance rounded to the main currency's decimals, halves away from zero, whatever its size.
SumaInforme redondeado(const SumaInforme& saldo) { return saldo.Redondeada(Regional::currencyDecimals); }
}  // namespace

FrmCuentas2::FrmCuentas2() : MasterDataForm(perfilCuentas(), true) {
    // The options dialog gives the shared data formats their texts again after it changed the
    // currencies: the open window shows them at once, as the entries browsers do.
    for (DataFormat* formato : {&Module1::FormatoDatosPrincipal(), &Module1::FormatoDatosAlternativo()})
        connect(formato, &DataFormat::formatChanged, this, [this] { Evento("MostrarMonedas", [this] { MostrarMonedas(); }); });
}

int FrmCuentas2::ColumnaNotas() const { return kColNotas; }
int FrmCuentas2::ColumnaRelleno() const { return kColNombre; }

QStringList FrmCuentas2::TiposFiltro() const { return ModCuentas::Tipos(); }

FrmCuentas2& FrmCuentas2::instance() {
    if (!laVentana()) laVentana() = new FrmCuentas2();
    return *laVentana();
}

bool FrmCuentas2::isLoaded() { return laVentana() && laVentana()->Cargado(); }

void FrmCuentas2::Descargar() { DescargarUnica(laVentana()); }

void FrmCuentas2::AbrirDesdeMenu() { instance().Mostrar(); }

void FrmCuentas2::MostrarDesdeDialogo() {
    // The menu's window is open: it stays as it is, and goes when the user closes it. A fresh
    // window, the shared one from now on, is shown modal.
    if (FrmCuentas2* abierta = laVentana(); abierta && abierta->Cargado()) {
        abierta->setAttribute(Qt::WA_DeleteOnClose);
        laVentana() = nullptr;
    }
    instance().MostrarModal();
}

void FrmCuentas2::FormatearGrid() {
    ProcGuard guard(proc("FormatearGrid"));
    FlexGrid* g = grdDataGrid;
    AjustesComunesGrid();
    g->SetCols(7);
    const QString cabeceras[] = {
        QString(), QStringLiteral("Tipo"), QStringLiteral("Nombre"), QStringLiteral("Número"), QStringLiteral("Notas"), QString(),
        QString()};
    const int anchos[] = {120, 2100, 2300, 2800, 0, 1800, 1800};
    const int alineaciones[] = {FlexGrid::flexAlignLeftCenter,  FlexGrid::flexAlignLeftCenter, FlexGrid::flexAlignLeftCenter,
                                FlexGrid::flexAlignRightCenter, FlexGrid::flexAlignLeftCenter, FlexGrid::flexAlignRightCenter,
                                FlexGrid::flexAlignRightCenter};
    for (int c = 0; c < 7; ++c) {
        g->SetTextMatrix(0, c, cabeceras[c]);
        g->SetColWidth(c, anchos[c]);
        g->SetColAlignment(c, alineaciones[c]);
    }
    CabecerasDeMoneda();
    // The balances are written out from their amounts when shown, and their columns are never
    // narrower than their widest balance, so that a large one is not cut. A balance beyond the
    // money type says so ("más de ..."); its conversion is exact whatever its size.
    g->SetColFormatter(kColSaldo, [](FlexGrid::Clave clave) {
        return SumaInforme::DeDiezMilesimas(clave).Texto(Module1::session().FormatoMonedaPrincipal);
    });
    g->SetColFormatter(kColSaldoAlt, [](FlexGrid::Clave clave) {
        return Regional::format(Regional::Converted{clave, Module1::session().FactorMonedaAlternativa},
                                Module1::session().FormatoMonedaAlternativa);
    });
    g->SetColFitsValues(kColSaldo, true);
    g->SetColFitsValues(kColSaldoAlt, true);
}

void FrmCuentas2::CabecerasDeMoneda() {
    grdDataGrid->SetTextMatrix(0, kColSaldo, QStringLiteral("Saldo (") + Module1::session().SimboloMonedaPrincipal + QLatin1Char(')'));
    grdDataGrid->SetTextMatrix(0, kColSaldoAlt, QStringLiteral("Saldo (") + Module1::session().SimboloMonedaAlternativa + QLatin1Char(')'));
}

void FrmCuentas2::MostrarMonedaAlternativa() {
    ProcGuard guard(proc("MostrarMonedaAlternativa"));
    if (!Module1::session().UsarMonedaAlternativa) grdDataGrid->SetColWidth(kColSaldoAlt, 0);
    else if (grdDataGrid->ColWidth(kColSaldoAlt) < 1) grdDataGrid->SetColWidth(kColSaldoAlt, 1800);
}

void FrmCuentas2::MostrarMonedas() {
    ProcGuard guard(proc("MostrarMonedas"));
    FlexGrid* g = grdDataGrid;
    if (g->Cols() != 7) return;  // not laid out yet
    g->SetRedraw(false);
    CabecerasDeMoneda();
    MostrarMonedaAlternativa();
    // Drawn again in the new formats, the balance columns widen to their widest figure.
    g->SetRedraw(true);
}

void FrmCuentas2::LlenarGrid() {
    ProcGuard guard(proc("LlenarGrid"));
    FlexGrid* g = grdDataGrid;
    const QVector<ModCuentas::Cuenta> cuentas = ModCuentas::Lista(Filtro);
    const int n = int(cuentas.size());
    EmpezarLlenado(n);
    const QString efectivo = Module1::session().TiposCuenta.value(0), tarjeta = Module1::session().TiposCuenta.value(2);
    for (int i = 0; i < n; ++i) {
        const ModCuentas::Cuenta& c = cuentas[i];
        const int r = i + 1;
        // The balance as shown; the alternative one is worked out from it, so that both agree,
        // exactly and beyond the money type, as the journal does.
        const SumaInforme saldo = redondeado(c.saldo);
        g->SetTextMatrix(r, kColTipo, c.tipo);
        g->SetTextMatrix(r, kColNombre, c.nombre);
        g->SetTextMatrix(r, kColNumero, c.numero);
        g->SetTextMatrix(r, kColNotas, c.notas + QLatin1Char(' '));
        // Balances are shown from, and sort as, their amounts (see FormatearGrid).
        g->SetSortKey(r, kColSaldo, saldo.DiezMilesimas());
        g->SetSortKey(r, kColSaldoAlt, saldo.DiezMilesimas());
        g->SetForeColorRange(r, 1, r, g->Cols() - 1, kAzul);
        if (c.tipo == efectivo) g->SetCellForeColorAt(r, kColTipo, kNegro);
        else if (c.tipo == tarjeta) g->SetCellForeColorAt(r, kColTipo, kRojo);
        if (saldo.Negativa()) g->SetForeColorRange(r, kColSaldo, r, kColSaldoAlt, kRojo);
    }
    TerminarLlenado(n);
}

namespace {
const QString kNoGuardada = QStringLiteral("No se ha podido guardar la Cuenta.");

ModCuentas::Cuenta leerDialogo(const FrmNuevaCuenta& dlg) {
    return {dlg.txtfields_0->text(), dlg.txtfields_1->text(), dlg.cmbTipocuenta->currentText(), dlg.txtfields_2->toPlainText(), Currency()};
}
}  // namespace

void FrmCuentas2::cmdNuevo() {
    ProcGuard guard(proc("cmdNuevo"));
    FrmNuevaCuenta dlg(this);
    dlg.exec();
    // An account the disk refused: the user is told, and the dialog comes back with it.
    bool hecho = false;
    while (dlg.Ok() && !Guardar(kNoGuardada, [&] { hecho = ModCuentas::Alta(leerDialogo(dlg)); })) dlg.exec();
    if (!dlg.Ok()) return;
    if (!hecho) {
        Prompter::instance().MsgBox(QStringLiteral("El nombre de la Cuenta ya existe.") + Vb::CrLf +
                                        QStringLiteral("No es posible tener 2 cuentas con el mismo nombre."),
                                    Vb::OKOnly | Vb::Exclamation);
        return;
    }
    LlenarGrid();
}

void FrmCuentas2::CmdEditar() {
    ProcGuard guard(proc("CmdEditar"));
    if (Vacio) return;
    const QString nombre = grdDataGrid->TextMatrix(grdDataGrid->Row(), kColNombre);
    const std::optional<ModCuentas::Cuenta> guardada = ModCuentas::Leer(nombre);
    if (!guardada) {
        RegistroDesaparecido();
        return;
    }
    FrmNuevaCuenta dlg(this);
    dlg.setWindowTitle(QStringLiteral("Editar Cuenta Bancaria"));
    dlg.txtfields_0->setText(guardada->nombre);
    dlg.txtfields_1->setText(guardada->numero);
    dlg.txtfields_2->setPlainText(guardada->notas);
    dlg.PonerTipo(guardada->tipo);
    dlg.exec();
    bool hecho = false;
    while (dlg.Ok() && !Guardar(kNoGuardada, [&] { hecho = ModCuentas::Modificar(guardada->nombre, leerDialogo(dlg)); })) dlg.exec();
    if (!dlg.Ok()) return;
    if (!hecho) {
        Prompter::instance().MsgBox(QStringLiteral("El nombre de la cuenta ya existe.") + Vb::CrLf +
                                        QStringLiteral("No es posible tener 2 cuentas con el mismo nombre."),
                                    Vb::OKOnly | Vb::Exclamation);
        return;
    }
    LlenarGrid();
}

// Says what keeps the account from being deleted, if anything does.
bool FrmCuentas2::Impedido(NombreGuardado::Impedimento impedimento) {
    using I = NombreGuardado::Impedimento;
    if (impedimento == I::Ninguno) return false;
    Prompter::instance().MsgBox(impedimento == I::Apuntes
                                    ? QStringLiteral("La cuenta Seleccionada tiene Apuntes asignados. No se puede borrar ") + Vb::CrLf +
                                          QStringLiteral("la cuenta hasta que borre todos los apuntes relacionados.")
                                    : QStringLiteral("La cuenta Seleccionada tiene Apuntes Periódicos asignados. No se puede borrar ") +
                                          Vb::CrLf + QStringLiteral(" la cuenta hasta que borre todos los apuntes relacionados."),
                                Vb::OKOnly | Vb::Critical);
    return true;
}

void FrmCuentas2::cmdBorrar() {
    ProcGuard guard(proc("cmdBorrar"));
    if (Vacio) return;
    const QString nombre = grdDataGrid->TextMatrix(grdDataGrid->Row(), kColNombre);
    if (Impedido(ModCuentas::QueImpideBorrar(nombre))) return;
    if (!ConfirmarBorrado()) return;
    // Entries posted meanwhile (by another program) keep it as well; the grid shows their balance.
    Impedido(ModCuentas::Borrar(nombre));
    LlenarGrid();
}

void FrmCuentas2::ImprimirCuentas() {
    ProcGuard guard(proc("ImprimirCuentas"));
    const FlexGrid* g = grdDataGrid;
    QStringList cabeceras;
    for (int c = kColTipo; c < g->Cols(); ++c) cabeceras << g->TextMatrix(0, c);
    QVector<QStringList> filas;
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList fila;
        for (int c = kColTipo; c < g->Cols(); ++c) fila << g->TextMatrix(r, c);
        filas << fila;
    }
    const Informe informe =
        InformesMaestros::Cuentas(cabeceras, filas, Module1::session().UsarMonedaAlternativa, Module1::FormatoDatosPrincipal().Format(),
                                  Module1::FormatoDatosAlternativo().Format(), Module1::session().UsuarioActual);
    VisorInformes::instance().Mostrar(informe, this);
}
