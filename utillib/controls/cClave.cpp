/*
 * Runs the login prompt: Acceso builds a request from the users, mode and caption, hands it to the
 * prompt instance() finds, and copies an accepted answer into a new cUser. An installed prompt
 * takes precedence over the library's default; with neither, the call throws. cUser creates its
 * cClave on first read.
 */
#include "cClave.h"

#include "VbError.h"

namespace {
// Separate slots let setInstance(nullptr) fall back to the default without losing it.
PedirClave*& instalado() {
    static PedirClave* p = nullptr;
    return p;
}
PedirClave*& porDefecto() {
    static PedirClave* p = nullptr;
    return p;
}
}  // namespace

std::shared_ptr<cClave> cUser::cClave() {
    if (!m_clave) m_clave = std::make_shared<::cClave>();
    return m_clave;
}

PedirClave& PedirClave::instance() {
    if (instalado()) return *instalado();
    if (porDefecto()) return *porDefecto();
    throw VbError(ErrNum::ComponentMissing);
}

void PedirClave::setInstance(PedirClave* prompt) { instalado() = prompt; }
void PedirClave::setPorDefecto(PedirClave* prompt) { porDefecto() = prompt; }

cUser cClave::Acceso(const QList<cUser>& Usuarios, qint16 Modo, const std::optional<QString>& Usuario,
                     const std::optional<QString>& msgClave) {
    PeticionClave peticion;
    peticion.titulo = msgClave.value_or(QStringLiteral("Clave de Acceso"));
    // With no name given, an empty list has no first user to preselect.
    if (!Usuario && Usuarios.isEmpty()) throw VbError(ErrNum::SubscriptOutOfRange);
    const QString preseleccion = Usuario ? *Usuario : Usuarios.constFirst().Nombre;
    for (qsizetype i = 0; i < Usuarios.size(); ++i) {
        peticion.nombres << Usuarios[i].Nombre;
        // When no name matches, seleccion stays 0, the first user.
        if (Usuarios[i].Nombre == preseleccion) peticion.seleccion = int(i);  // the last one wins
    }
    // Reached only when a name was given but the list is empty.
    if (peticion.nombres.isEmpty()) throw VbError(ErrNum::InvalidPropertyValue);
    peticion.claveHabilitada = Modo != 1;
    peticion.listaHabilitada = Modo != 2;

    const RespuestaClave respuesta = PedirClave::instance().Pedir(peticion);
    cUser usuario;
    // A cancelled answer leaves the user default-constructed: empty name and password,
    // ClaveTecleada false.
    if (!respuesta.cancelado) {
        usuario.Nombre = respuesta.nombre;
        usuario.Clave = respuesta.clave;
        usuario.ClaveTecleada = respuesta.claveTecleada;
    }
    return usuario;
}
