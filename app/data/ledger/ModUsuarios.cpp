#include "ModUsuarios.h"

#include "Regional.h"
#include "SettingsStore.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "data/program/PasswordHash.h"

#include <algorithm>

namespace ModUsuarios {

namespace {
using Pares = QList<QPair<QString, QString>>;

// Keys are found as the settings store finds them: without regard to case.
bool mismaClave(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Another key of the list than `clave` has the name `nombre`: the sections named from it are
// that user's too.
bool otraClaveDe(const Pares& lista, const QString& clave, const QString& nombre) {
    for (const auto& par : lista)
        if (!mismaClave(par.first, clave) && NombreUsuario::Forma(par.first) == nombre) return true;
    return false;
}

// The sections of the user of `clave` are its own to move or delete: no other key shares them,
// and its name can name sections (a key an earlier build let through, such as "SETTINGS", would
// name a shared one).
bool seccionesPropias(const Pares& lista, const QString& clave) {
    const QString nombre = NombreUsuario::Forma(clave);
    return NombreUsuario::Admisible(nombre) && !otraClaveDe(lista, clave, nombre);
}

// Copies every value of one section into another; the copied values win over those there.
void copiarSeccion(SettingsStore::Edit& cambio, const QString& de, const QString& a) {
    for (const auto& [clave, valor] : cambio.GetAllSettings(de)) cambio.SaveSetting(a, clave, valor);
}

// One step of a deletion: what is already gone is passed over.
template <typename F>
void sinFaltantes(F&& paso) {
    try {
        paso();
    } catch (const VbError& e) {
        if (e.number() != ErrNum::InvalidCall) throw;
    }
}
}  // namespace

QString Usuario::Mostrado() const {
    if (clave == nombre) return nombre;
    return nombre + QStringLiteral(" (guardado como «") + clave + QStringLiteral("»)");
}

QList<Usuario> Lista() {
    ProcGuard guard("ModUsuarios.Lista");
    QList<Usuario> out;
    for (const auto& par : SettingsStore::GetAllSettings(App::Title, Seccion)) out.append({par.first, NombreUsuario::Forma(par.first)});
    return out;
}

QStringList Nombres() {
    QStringList out;
    for (const Usuario& u : Lista()) out << u.Mostrado();
    return out;
}

std::optional<Usuario> DelMostrado(const QString& mostrado) {
    for (const Usuario& u : Lista())
        if (u.Mostrado() == mostrado) return u;
    return std::nullopt;
}

bool Existe(const QString& nombre) {
    const QString buscado = NombreUsuario::Forma(nombre);
    for (const Usuario& u : Lista())
        if (u.nombre == buscado) return true;
    return false;
}

bool Acceso(const QString& nombre, const QString& contrasena) {
    ProcGuard guard("ModUsuarios.Acceso");
    // Blanks alone name no user: their sections would be the shared ones. A name an earlier build
    // let through that the dialog now refuses ("Settings") still logs in, to sections of its own.
    const QString buscado = NombreUsuario::Forma(nombre);
    if (buscado.isEmpty()) return false;
    for (const auto& [clave, hash] : SettingsStore::GetAllSettings(App::Title, Seccion))
        if (NombreUsuario::Forma(clave) == buscado && PasswordHash::Verify(hash, contrasena)) return true;
    return false;
}

bool AccesoActivo() {
    ProcGuard guard("ModUsuarios.AccesoActivo");
    const QString valor =
        SettingsStore::GetSetting(App::Title, QStringLiteral("Settings"), QStringLiteral("Usuarios"), QStringLiteral("0"));
    return Regional::parseNumber(valor.trimmed()).value_or(0) == 1;
}

bool Alta(const QString& nombre, const QString& contrasena) {
    ProcGuard guard("ModUsuarios.Alta");
    if (Existe(nombre)) return false;
    SettingsStore::SaveSetting(App::Title, Seccion, NombreUsuario::Forma(nombre), PasswordHash::Hash(contrasena));
    return true;
}

// A change that touches several places of the settings is one save: a disk that refuses it leaves
// the file, and so every user, as it was.
bool Incorporar(const QString& nombre, const QString& hash, const QString& baseDeDatos) {
    return !Incorporar({{nombre, hash}}, baseDeDatos).isEmpty();
}

QStringList Incorporar(const QList<std::pair<QString, QString>>& usuarios, const QString& baseDeDatos) {
    ProcGuard guard("ModUsuarios.Incorporar");
    SettingsStore::Edit cambio(App::Title);
    QStringList hay, anadidos;
    for (const auto& par : cambio.GetAllSettings(Seccion)) hay << NombreUsuario::Forma(par.first);
    for (const auto& [nombre, hash] : usuarios) {
        // A name no user can have would name shared sections: the old file's row is passed over.
        const QString n = NombreUsuario::Forma(nombre);
        if (!NombreUsuario::Admisible(n) || hay.contains(n)) continue;
        hay << n;
        anadidos << n;
        cambio.SaveSetting(Seccion, n, hash);
        const QString ajustes = NombreUsuario::SeccionAjustes(n);
        if (cambio.GetSetting(ajustes, QStringLiteral("BaseDeDatos")).isEmpty())
            cambio.SaveSetting(ajustes, QStringLiteral("BaseDeDatos"), baseDeDatos);
    }
    if (!anadidos.isEmpty()) cambio.Save();
    return anadidos;
}

bool Modificar(const QString& clave, const QString& nombre, const std::optional<QString>& contrasena) {
    ProcGuard guard("ModUsuarios.Modificar");
    const QString viejo = NombreUsuario::Forma(clave), nuevo = NombreUsuario::Forma(nombre);
    SettingsStore::Edit cambio(App::Title);
    const Pares lista = cambio.GetAllSettings(Seccion);
    if (otraClaveDe(lista, clave, nuevo)) return false;
    const QString hash = contrasena ? PasswordHash::Hash(*contrasena) : cambio.GetSetting(Seccion, clave);
    // A key stored otherwise (another name, or the same one as an earlier build stored it) goes,
    // and the user takes its place at the end of the list.
    const bool otraClave = std::none_of(lista.cbegin(), lista.cend(), [&](const auto& par) { return par.first == nuevo; });
    if (otraClave) sinFaltantes([&] { cambio.DeleteSetting(Seccion, clave); });
    cambio.SaveSetting(Seccion, nuevo, hash);
    const bool mueve = viejo != nuevo && seccionesPropias(lista, clave);
    if (mueve) {
        copiarSeccion(cambio, NombreUsuario::SeccionAjustes(viejo), NombreUsuario::SeccionAjustes(nuevo));
        copiarSeccion(cambio, NombreUsuario::SeccionEstado(viejo), NombreUsuario::SeccionEstado(nuevo));
        sinFaltantes([&] { cambio.DeleteSection(viejo); });
    }
    cambio.Save();
    // A user renamed while logged in goes on with its sections under the new name.
    if (mueve && NombreUsuario::Forma(Module1::session().UsuarioActual) == viejo) NombreUsuario::EnLaSesion(nombre);
    return true;
}

bool PuedeBorrarse(const QString& clave) {
    ProcGuard guard("ModUsuarios.PuedeBorrarse");
    if (!AccesoActivo()) return true;
    for (const Usuario& otro : Lista())
        if (!mismaClave(otro.clave, clave)) return true;
    return false;
}

void Borrar(const QString& clave) {
    ProcGuard guard("ModUsuarios.Borrar");
    SettingsStore::Edit cambio(App::Title);
    const Pares lista = cambio.GetAllSettings(Seccion);
    bool borrado = false;
    sinFaltantes([&] {
        cambio.DeleteSetting(Seccion, clave);
        borrado = true;
    });
    // The user's sections, whatever is nested under its name.
    if (seccionesPropias(lista, clave))
        sinFaltantes([&] {
            cambio.DeleteSection(NombreUsuario::Forma(clave));
            borrado = true;
        });
    if (borrado) cambio.Save();
}

}  // namespace ModUsuarios
