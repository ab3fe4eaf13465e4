#pragma once
// The program-wide state of a session: what the start-up, the login and the options settle and
// every window reads (the active year, the user and the settings sections named after them, the
// program folder, the background's placing, the account types, the currency presentation). It is
// one value, `Module1::session()`, so that it can be saved and restored whole; the program's
// procedures read and write its members through it (`Module1::session().EjercicioActivo`).
//
// The two data formats that amount columns bind to (`Module1::FormatoDatosPrincipal()`,
// `FormatoDatosAlternativo()`) are objects with listeners, not values: they stay outside, and
// `Module1::FormatosMonedas()` gives them this value's format texts.

#include <QString>
#include <QStringList>

namespace Module1 {

struct Session {
    qint16 EjercicioActivo = 0;  // the active fiscal year
    QString UsuarioActual;       // login name as typed, or "DESCONOCIDO"
    QString SeccionGeneral;      // "Settings"
    QString SeccionUsuario;      // user in upper case + "\Settings"
    QString SeccionEstado;       // user in upper case + "\Estado"
    QString RutaAplicacion;      // the program folder, ending in "/"
    QString PosicionFondo;       // "Mosaico", "Centrado" or "Ajustado"
    QStringList TiposCuenta;     // indices 0..6, the last one empty

    // Currency presentation.
    QString FormatoMonedaPrincipal;
    QString SimboloMonedaPrincipal;
    QString FormatoMonedaAlternativa;
    QString SimboloMonedaAlternativa;
    double FactorMonedaAlternativa = 1.0;
    bool UsarMonedaAlternativa = false;

    bool operator==(const Session&) const = default;
};

// The session of this program: one value for the whole process.
Session& session();

}  // namespace Module1
