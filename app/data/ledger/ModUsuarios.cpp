#include "ModUsuarios.h"

#include "Regional.h"
#include "SettingsStore.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "data/program/PasswordHash.h"

namespace ModUsuarios {

namespace {
QString ajustes(const QString& usuario) { return usuario + QStringLiteral("\\Settings"); }
QString estado(const QString& usuario) { return usuario + QStringLiteral("\\Estado"); }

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

QStringList Nombres() {
    ProcGuard guard("ModUsuarios.Nombres");
    QStringList out;
    for (const auto& par : SettingsStore::GetAllSettings(App::Title, Seccion)) out << par.first;
    return out;
}

bool Existe(const QString& nombre) {
    const QString buscado = nombre.toUpper();
    for (const QString& n : Nombres())
        if (n.toUpper() == buscado) return true;
    return false;
}

bool AccesoActivo() {
    ProcGuard guard("ModUsuarios.AccesoActivo");
    const QString valor =
        SettingsStore::GetSetting(App::Title, QStringLiteral("Settings"), QStringLiteral("Usuarios"), QStringLiteral("0"));
    return Regional::parseNumber(valor.trimmed()).value_or(0) == 1;
}

bool NombreAdmisible(const QString& nombre) { return MotivoNoAdmisible(nombre).isEmpty(); }

QString MotivoNoAdmisible(const QString& nombre) {
    const QString n = nombre.trimmed();
    if (nombre.contains(QLatin1Char('\\')) || n.compare(QLatin1String("Settings"), Qt::CaseInsensitive) == 0 ||
        n.compare(Seccion, Qt::CaseInsensitive) == 0)
        return QStringLiteral("El nombre de Usuario no puede contener \"\\\" ni llamarse \"Settings\" o \"Usuarios\".");
    // The name is a key of the settings file: a line that starts so is a comment there.
    if (n.startsWith(QLatin1Char(';')) || n.startsWith(QLatin1Char('#')))
        return QStringLiteral(
            "El nombre de Usuario no puede empezar por \";\" ni por \"#\": el archivo de configuración lo tomaría por "
            "un comentario y el usuario se perdería.");
    return QString();
}

bool Alta(const QString& nombre, const QString& contrasena) {
    ProcGuard guard("ModUsuarios.Alta");
    if (Existe(nombre)) return false;
    SettingsStore::SaveSetting(App::Title, Seccion, nombre.toUpper(), PasswordHash::Hash(contrasena));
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
    for (const auto& par : cambio.GetAllSettings(Seccion)) hay << par.first.toUpper();
    for (const auto& [nombre, hash] : usuarios) {
        const QString n = nombre.toUpper();
        if (hay.contains(n)) continue;
        hay << n;
        anadidos << n;
        cambio.SaveSetting(Seccion, n, hash);
        if (cambio.GetSetting(ajustes(n), QStringLiteral("BaseDeDatos")).isEmpty())
            cambio.SaveSetting(ajustes(n), QStringLiteral("BaseDeDatos"), baseDeDatos);
    }
    if (!anadidos.isEmpty()) cambio.Save();
    return anadidos;
}

bool Modificar(const QString& anterior, const QString& nombre, const std::optional<QString>& contrasena) {
    ProcGuard guard("ModUsuarios.Modificar");
    const QString viejo = anterior.toUpper(), nuevo = nombre.toUpper();
    const bool renombra = viejo != nuevo;
    if (renombra && Existe(nuevo)) return false;
    SettingsStore::Edit cambio(App::Title);
    const QString hash = contrasena ? PasswordHash::Hash(*contrasena) : cambio.GetSetting(Seccion, viejo);
    cambio.SaveSetting(Seccion, nuevo, hash);
    if (renombra) {
        sinFaltantes([&] { cambio.DeleteSetting(Seccion, viejo); });
        copiarSeccion(cambio, ajustes(viejo), ajustes(nuevo));
        copiarSeccion(cambio, estado(viejo), estado(nuevo));
        sinFaltantes([&] { cambio.DeleteSection(viejo); });
    }
    cambio.Save();
    // A user renamed while logged in goes on with its sections under the new name.
    if (renombra && Module1::session().UsuarioActual.toUpper() == viejo) {
        Module1::session().UsuarioActual = nombre;
        Module1::session().SeccionUsuario = ajustes(nuevo);
        Module1::session().SeccionEstado = estado(nuevo);
    }
    return true;
}

bool PuedeBorrarse(const QString& nombre) {
    ProcGuard guard("ModUsuarios.PuedeBorrarse");
    if (!AccesoActivo()) return true;
    const QString n = nombre.toUpper();
    for (const QString& otro : Nombres())
        if (otro.toUpper() != n) return true;
    return false;
}

void Borrar(const QString& nombre) {
    ProcGuard guard("ModUsuarios.Borrar");
    const QString n = nombre.toUpper();
    SettingsStore::Edit cambio(App::Title);
    bool borrado = false;
    sinFaltantes([&] {
        cambio.DeleteSetting(Seccion, n);
        borrado = true;
    });
    // The user's sections, whatever is nested under its name.
    sinFaltantes([&] {
        cambio.DeleteSection(n);
        borrado = true;
    });
    if (borrado) cambio.Save();
}

}  // namespace ModUsuarios
