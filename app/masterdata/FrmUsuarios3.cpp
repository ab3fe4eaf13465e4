/*
 * Runs the users window: one object for the whole run, held in a function-local static pointer,
 * created on first request and shown from the main menu. Its grid lists the stored user names,
 * with the same mask in the password column for each. Adding and editing run the user dialog in a
 * loop: each accepted dialog goes through Guardar with a message naming what was left undone, and
 * a refused save reopens the dialog with what was typed. A save that returns false from
 * ModUsuarios is reported as a name already in use. Each completed change rereads the names
 * through LlenarGrid.
 */
#include "FrmUsuarios3.h"

#include "FrmNuevoUsuario.h"
#include "Prompter.h"
#include "data/ledger/ModUsuarios.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/NombreUsuario.h"
#include "data/reports/InformesMaestros.h"
#include "widgets/StatusLine.h"
#include "widgets/VisorInformes.h"

#include <QLineEdit>
#include <optional>

namespace {
// Returned by reference so that instance() can set the pointer and DescargarUnica can reset it to
// null when it deletes the window.
FrmUsuarios3*& laVentana() {
    static FrmUsuarios3* w = nullptr;
    return w;
}

// Profile handed to the base constructor; it uses no side panels, and its minimum size is smaller
// than its design size.
BrowseForm::Perfil perfilUsuarios() {
    BrowseForm::Perfil p;
    p.nombre = QStringLiteral("FrmUsuarios3");
    p.titulo = QStringLiteral("Usuarios de Velmora");
    p.anchoMinimo = 7650;
    p.altoMinimo = 4000;
    // The record count and the whole toolbar side by side.
    p.anchoDiseno = 9300;
    p.altoDiseno = 5115;
    p.contextoAyuda = 20;
    p.paneles = BrowseForm::Paneles::Ninguno;
    p.tituloBuscar = QStringLiteral("Buscar en Usuarios de Velmora");
    return p;
}

// Column 0 is the fixed column and FormatearGrid leaves it without a heading; names and masks fill
// columns 1 and 2.
constexpr int kColNombre = 1, kColContrasena = 2;
const QColor kAzul = VbColor(0xFF0000);

// What a refused save of the settings left undone (the settings' own words then say why).
QString noCreado(const QString& nombre) {
    // Only this message passes the typed name through NombreUsuario::Forma; the other two receive
    // a name already formed by Mostrado.
    return QStringLiteral("No se ha creado el usuario ") + NombreUsuario::Forma(nombre) + QLatin1Char('.');
}
QString noModificado(const QString& nombre) {
    return QStringLiteral("No se han guardado los cambios del usuario ") + nombre + QLatin1Char('.');
}
QString noBorrado(const QString& nombre) { return QStringLiteral("No se ha borrado el usuario ") + nombre + QLatin1Char('.'); }

// The name as the list keys it: a name typed with blanks or in lower case is told as the user it is.
void nombreRepetido(const QString& nombre) {
    Prompter::instance().MsgBox(QStringLiteral("El nombre de Usuario ") + NombreUsuario::Forma(nombre) + QStringLiteral(" ya existe.") +
                                    Vb::CrLf + QStringLiteral("No es posible tener 2 usuarios con el mismo nombre."),
                                Vb::OKOnly | Vb::Exclamation);
}
}  // namespace

const QString FrmUsuarios3::Mascara = QStringLiteral("********");

// false: this window gets no type filter band, so CmbTipoCON and tbFltCuentas stay null.
FrmUsuarios3::FrmUsuarios3() : MasterDataForm(perfilUsuarios(), false) {}

int FrmUsuarios3::ColumnaRelleno() const { return kColNombre; }

FrmUsuarios3& FrmUsuarios3::instance() {
    // Created without a parent and not loaded; loading waits for the first Mostrar.
    if (!laVentana()) laVentana() = new FrmUsuarios3();
    return *laVentana();
}

// False before the first instance() and again after a close, since closeEvent clears the loaded
// flag.
bool FrmUsuarios3::isLoaded() { return laVentana() && laVentana()->Cargado(); }

void FrmUsuarios3::Descargar() { DescargarUnica(laVentana()); }

void FrmUsuarios3::AbrirDesdeMenu() {
    StatusLine::Show(QStringLiteral("Mantenimiento de Usuarios"));
    instance().Mostrar();
}

void FrmUsuarios3::FormatearGrid() {
    ProcGuard guard(proc("FormatearGrid"));
    FlexGrid* g = grdDataGrid;
    AjustesComunesGrid();
    g->SetCols(3);
    // Column 0 stays without a heading because AjustesComunesGrid makes it the fixed column.
    const QString cabeceras[] = {QString(), QStringLiteral("Nombre"), QStringLiteral("Contraseña")};
    const int anchos[] = {120, 2100, 2100};
    for (int c = 0; c < 3; ++c) {
        g->SetTextMatrix(0, c, cabeceras[c]);
        g->SetColWidth(c, anchos[c]);
        g->SetColAlignment(c, FlexGrid::flexAlignLeftCenter);
    }
}

void FrmUsuarios3::LlenarGrid() {
    ProcGuard guard(proc("LlenarGrid"));
    FlexGrid* g = grdDataGrid;
    const QStringList nombres = ModUsuarios::Nombres();
    const int n = int(nombres.size());
    EmpezarLlenado(n);
    for (int i = 0; i < n; ++i) {
        g->SetTextMatrix(i + 1, kColNombre, nombres[i]);
        g->SetTextMatrix(i + 1, kColContrasena, Mascara);
    }
    // Colours only the data cells, from row 1 and column 1 to the last column; with no users the
    // single blank row keeps the default colour that EmpezarLlenado set.
    if (n > 0) g->SetForeColorRange(1, 1, n, g->Cols() - 1, kAzul);
    TerminarLlenado(n);
}

void FrmUsuarios3::cmdNuevo() {
    ProcGuard guard(proc("cmdNuevo"));
    FrmNuevoUsuario dlg(this);
    dlg.exec();
    // A user the settings file would not take: the user is told it was not created and why, and
    // the dialog comes back with what was typed.
    bool hecho = false;
    // Guardar returns false when the save is refused, and the dialog then reopens. The loop ends
    // once the dialog is cancelled or a save goes through; hecho records whether Alta stored the
    // user.
    while (dlg.Ok() && !Guardar(noCreado(dlg.txtfields_0->text()),
                                [&] { hecho = ModUsuarios::Alta(dlg.txtfields_0->text(), dlg.txtfields_1->text()); }))
        dlg.exec();
    // Reached after a cancel, whether at the first showing or after a refused save: nothing is
    // stored and the grid is left as it is.
    if (!dlg.Ok()) return;
    // An existing user keeps its password: adding one under a name in use is refused.
    if (!hecho) {
        nombreRepetido(dlg.txtfields_0->text());
        return;
    }
    LlenarGrid();
}

void FrmUsuarios3::CmdEditar() {
    ProcGuard guard(proc("CmdEditar"));
    if (Vacio) return;
    // The user is found from the name shown in the selected row; a user gone since the last fill
    // gives no value.
    const std::optional<ModUsuarios::Usuario> usuario = ModUsuarios::DelMostrado(grdDataGrid->TextMatrix(grdDataGrid->Row(), kColNombre));
    if (!usuario) {
        RegistroDesaparecido();
        return;
    }
    FrmNuevoUsuario dlg(this);
    dlg.PrepararEdicion(usuario->nombre);
    dlg.exec();
    bool hecho = false;
    while (dlg.Ok() && !Guardar(noModificado(usuario->Mostrado()), [&] {
               const std::optional<QString> contrasena =
                   dlg.CambiaContrasena() ? std::optional<QString>(dlg.txtfields_1->text()) : std::nullopt;
               // The key read before the dialog opened identifies the user, so the name typed in
               // the dialog may differ from the stored one.
               hecho = ModUsuarios::Modificar(usuario->clave, dlg.txtfields_0->text(), contrasena);
           }))
        dlg.exec();
    if (!dlg.Ok()) return;
    if (!hecho) {
        nombreRepetido(dlg.txtfields_0->text());
        return;
    }
    LlenarGrid();
}

void FrmUsuarios3::cmdBorrar() {
    ProcGuard guard(proc("cmdBorrar"));
    if (Vacio) return;
    Prompter& p = Prompter::instance();
    const std::optional<ModUsuarios::Usuario> usuario = ModUsuarios::DelMostrado(grdDataGrid->TextMatrix(grdDataGrid->Row(), kColNombre));
    if (!usuario) {
        RegistroDesaparecido();
        return;
    }
    // With logins on, the last user is the only way into the program.
    if (!ModUsuarios::PuedeBorrarse(usuario->clave)) {
        p.MsgBox(QStringLiteral("No se puede borrar el usuario ") + usuario->Mostrado() +
                     QStringLiteral(": es el último, y está activada la restricción de Acceso Mediante Usuarios.") + Vb::CrLf +
                     QStringLiteral("Desactívela antes en Archivo, Opciones."),
                 Vb::OKOnly | Vb::Exclamation);
        return;
    }
    // Asked only after the last-user check, so the user is never asked to confirm a deletion that
    // would then be refused.
    if (!ConfirmarBorrado()) return;
    // A refused save leaves the grid unchanged.
    if (!Guardar(noBorrado(usuario->Mostrado()), [&] { ModUsuarios::Borrar(usuario->clave); })) return;
    LlenarGrid();
}

void FrmUsuarios3::ImprimirUsuarios() {
    ProcGuard guard(proc("ImprimirUsuarios"));
    const QStringList nombres = ModUsuarios::Nombres();
    if (nombres.isEmpty()) return;
    // The report receives the names and the session's current user.
    VisorInformes::instance().Mostrar(InformesMaestros::Usuarios(nombres, Module1::session().UsuarioActual), this);
}
