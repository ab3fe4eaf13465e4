/*
 * The window that lists the accounting concepts, built on MasterDataForm with the profile from
 * perfilConceptos. FormatearGrid lays out five columns, and LlenarGrid fills them from
 * ModConceptos::Lista using the current filter. New, edit and delete each reread the stored
 * record, work through FrmNuevoConcepto, write through ModConceptos, and then refill the grid. The
 * menu opens a separate self-deleting window each time, while dialogs share one window held in
 * laCompartida. CerrarTodas closes both kinds.
 */
#include "FrmConceptos2.h"

#include "FrmNuevoConcepto.h"
#include "Prompter.h"
#include "data/db/DbConnection.h"
#include "data/ledger/ModConceptos.h"
#include "data/program/ErrorPolicy.h"
#include "data/reports/InformesMaestros.h"
#include "widgets/StatusLine.h"
#include "widgets/VisorInformes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The shared window, null until compartida creates it; Descargar hands this reference to
// DescargarUnica.
FrmConceptos2*& laCompartida() {
    static FrmConceptos2* w = nullptr;
    return w;
}

BrowseForm::Perfil perfilConceptos() {
    BrowseForm::Perfil p;
    p.nombre = QStringLiteral("FrmConceptos2");
    p.titulo = QStringLiteral("Conceptos Contables");
    p.anchoMinimo = 7650;
    p.altoMinimo = 4000;
    // Wide enough for every visible column as laid out.
    p.anchoDiseno = 8700;
    p.altoDiseno = 5115;
    p.contextoAyuda = 3;
    p.tituloBuscar = QStringLiteral("Buscar en Conceptos Contables");
    return p;
}

// Column 0 has no heading and is 120 wide.
constexpr int kColTipo = 1, kColNombre = 2, kColDescripcion = 3, kColNotas = 4;
constexpr int kModalSistema = 4096;
const QColor kAzul = VbColor(0xFF0000);
const QColor kRojo = VbColor(0x0000FF);
const QColor kNegro = VbColor(0);

// Shown when Alta or Modificar reports false, meaning the save refused the name.
void nombreRepetido() {
    Prompter::instance().MsgBox(QStringLiteral("El nombre del Concepto Contable ya existe.") + Vb::CrLf +
                                    QStringLiteral("No es posible tener 2 conceptos con el mismo nombre."),
                                Vb::OKOnly | Vb::Exclamation);
}

const QString kNoGuardado = QStringLiteral("No se ha podido guardar el Concepto Contable.");

// Reads the same boxes that CmdEditar fills from the stored concept.
ModConceptos::Concepto leerDialogo(const FrmNuevoConcepto& dlg) {
    return {dlg.txtfields_0->text(), dlg.txtfields_1->text(), dlg.CmbTipoCON->currentText(), dlg.txtfields_2->toPlainText()};
}
}  // namespace

FrmConceptos2::FrmConceptos2() : MasterDataForm(perfilConceptos(), true) {}

int FrmConceptos2::ColumnaNotas() const { return kColNotas; }
// Notes live in column 4 and the description column is 3.
int FrmConceptos2::ColumnaRelleno() const { return kColDescripcion; }

FrmConceptos2* FrmConceptos2::AbrirDesdeMenu() {
    StatusLine::Show(QStringLiteral("Conceptos Contables"));
    auto* w = new FrmConceptos2();
    // The menu window frees itself when closed; only the shared window outlives its closing.
    w->setAttribute(Qt::WA_DeleteOnClose);
    try {
        w->Mostrar();
    } catch (...) {
        // An opening given up at another program's lock leaves no window behind, shown or not.
        delete w;
        throw;
    }
    return w;
}

FrmConceptos2& FrmConceptos2::compartida() {
    if (!laCompartida()) laCompartida() = new FrmConceptos2();
    return *laCompartida();
}

void FrmConceptos2::MostrarDesdeDialogo() { compartida().MostrarModal(); }

void FrmConceptos2::Descargar() { DescargarUnica(laCompartida()); }

void FrmConceptos2::CerrarTodas() {
    for (QWidget* v : QApplication::topLevelWidgets()) {
        auto* w = qobject_cast<FrmConceptos2*>(v);
        // Skips the shared window and any window whose Cargado() is false; the shared one is
        // unloaded last, by Descargar.
        if (w && w != laCompartida() && w->Cargado()) w->close();
    }
    Descargar();
}

QStringList FrmConceptos2::TiposFiltro() const { return {QStringLiteral("INGRESO"), QStringLiteral("GASTO"), ModConceptos::TipoEspecial}; }

void FrmConceptos2::FormatearGrid() {
    ProcGuard guard(proc("FormatearGrid"));
    FlexGrid* g = grdDataGrid;
    AjustesComunesGrid();
    g->SetCols(5);
    const QString cabeceras[] = {QString(), QStringLiteral("Tipo"), QStringLiteral("Nombre"), QStringLiteral("Descripción"),
                                 QStringLiteral("Notas")};
    // The widths add up to 7990, which is within anchoDiseno's 8700. Notas is 0 wide: it is filled
    // but not shown.
    const int anchos[] = {120, 1170, 2200, 4500, 0};
    for (int c = 0; c < 5; ++c) {
        g->SetTextMatrix(0, c, cabeceras[c]);
        g->SetColWidth(c, anchos[c]);
        g->SetColAlignment(c, FlexGrid::flexAlignLeftCenter);
    }
}

void FrmConceptos2::LlenarGrid() {
    ProcGuard guard(proc("LlenarGrid"));
    FlexGrid* g = grdDataGrid;
    const QVector<ModConceptos::Concepto> conceptos = ModConceptos::Lista(Filtro);
    const int n = int(conceptos.size());
    EmpezarLlenado(n);
    for (int i = 0; i < n; ++i) {
        const ModConceptos::Concepto& c = conceptos[i];
        // Row 0 holds the headings, so concept i goes in row i + 1.
        const int r = i + 1;
        g->SetTextMatrix(r, kColTipo, c.tipo);
        g->SetTextMatrix(r, kColNombre, c.codigo);
        g->SetTextMatrix(r, kColDescripcion, c.descripcion + QLatin1Char(' '));
        g->SetTextMatrix(r, kColNotas, c.notas + QLatin1Char(' '));
        // The whole row from column 1 is coloured first, then only the type cell changes: GASTO
        // becomes kRojo, the special type kNegro, and any other type stays kAzul.
        g->SetForeColorRange(r, 1, r, g->Cols() - 1, kAzul);
        if (c.tipo == QLatin1String("GASTO")) g->SetCellForeColorAt(r, kColTipo, kRojo);
        else if (c.tipo == ModConceptos::TipoEspecial) g->SetCellForeColorAt(r, kColTipo, kNegro);
    }
    TerminarLlenado(n);
}

void FrmConceptos2::cmdNuevo() {
    ProcGuard guard(proc("cmdNuevo"));
    FrmNuevoConcepto dlg(this);
    dlg.exec();
    // A concept the disk refused: the user is told, and the dialog comes back with it.
    bool hecho = false;
    // The dialog is shown again for as long as the user accepts and Guardar returns false. hecho
    // keeps Alta's own answer; if Guardar succeeds while hecho is false, the name was refused.
    while (dlg.Ok() && !Guardar(kNoGuardado, [&] { hecho = ModConceptos::Alta(leerDialogo(dlg), Module1::session().EjercicioActivo); }))
        dlg.exec();
    // Cancelling a repeated dialog leaves without saving anything.
    if (!dlg.Ok()) return;
    if (!hecho) {
        nombreRepetido();
        return;
    }
    LlenarGrid();
}

void FrmConceptos2::CmdEditar() {
    ProcGuard guard(proc("CmdEditar"));
    // With an empty grid there is no row to act on.
    if (Vacio) return;
    const QString codigo = grdDataGrid->TextMatrix(grdDataGrid->Row(), kColNombre);
    // Transfers are told apart by this concept: it stays as the program made it.
    if (codigo.compare(ModConceptos::Traspaso, Qt::CaseInsensitive) == 0) {
        Prompter::instance().MsgBox(QStringLiteral("Este Concepto Contable es del Sistema y no se puede editar"),
                                    Vb::OKOnly | Vb::Critical | kModalSistema);
        return;
    }
    // Reread from storage, because the grid row may be older than the data.
    const std::optional<ModConceptos::Concepto> guardado = ModConceptos::Leer(codigo);
    if (!guardado) {
        RegistroDesaparecido();
        return;
    }
    FrmNuevoConcepto dlg(this);
    dlg.setWindowTitle(QStringLiteral("Editar Concepto Contable"));
    dlg.txtfields_0->setText(guardado->codigo);
    dlg.txtfields_1->setText(guardado->descripcion);
    dlg.PonerTipo(guardado->tipo);
    dlg.txtfields_2->setPlainText(guardado->notas);
    dlg.exec();
    bool hecho = false;
    while (dlg.Ok() && !Guardar(kNoGuardado, [&] { hecho = ModConceptos::Modificar(guardado->codigo, leerDialogo(dlg)); })) dlg.exec();
    if (!dlg.Ok()) return;
    if (!hecho) {
        nombreRepetido();
        return;
    }
    LlenarGrid();
}

// Says what keeps the concept from being deleted, if anything does.
bool FrmConceptos2::Impedido(NombreGuardado::Impedimento impedimento) {
    using I = NombreGuardado::Impedimento;
    if (impedimento == I::Ninguno) return false;
    Prompter::instance().MsgBox(
        (impedimento == I::Apuntes ? QStringLiteral("El Concepto Seleccionado tiene Apuntes asignados. No se puede borrar ")
                                   : QStringLiteral("El Concepto Seleccionado tiene Apuntes Periódicos asignados. No se puede borrar ")) +
            Vb::CrLf + QStringLiteral("el Concepto hasta que no se borren o cambien todos los apuntes relacionados."),
        Vb::OKOnly | Vb::Critical);
    return true;
}

void FrmConceptos2::cmdBorrar() {
    ProcGuard guard(proc("cmdBorrar"));
    if (Vacio) return;
    Prompter& p = Prompter::instance();
    const QString codigo = grdDataGrid->TextMatrix(grdDataGrid->Row(), kColNombre);
    // The usage check comes before the confirmation, so the user is not asked about a deletion
    // that cannot happen.
    if (Impedido(ModConceptos::QueImpideBorrar(codigo))) return;
    if (!ConfirmarBorrado()) return;
    const std::optional<ModConceptos::Concepto> guardado = ModConceptos::Leer(codigo);
    if (!guardado) {
        RegistroDesaparecido();
        return;
    }
    // The special type is checked on the freshly read record, after the confirmation.
    if (guardado->tipo == ModConceptos::TipoEspecial) {
        p.MsgBox(QStringLiteral("Este Concepto Contable es del Sistema y no se puede Borrar"), Vb::OKOnly | Vb::Critical | kModalSistema);
        return;
    }
    // Entries posted meanwhile (by another program) keep it as well.
    Impedido(ModConceptos::Borrar(codigo));
    // The grid is refilled whether or not the delete went through.
    LlenarGrid();
}

void FrmConceptos2::ImprimirConceptos() {
    ProcGuard guard(proc("ImprimirConceptos"));
    // The report is built from the connection and the current user, not from the grid's rows.
    VisorInformes::instance().Mostrar(InformesMaestros::Conceptos(Conexion(), Module1::session().UsuarioActual), this);
}
