#pragma once
// The session's value (`Module1::session()`) for one test. Made, it saves the value whole and names
// the anonymous user as the start-up does, with the test's program folder; gone, it puts the value
// back and gives the two data formats that columns bind to the texts they had. A test sets what
// it needs through this fixture, so that nothing it sets outlives it. `TestEnvironment` holds one.

#include "data/program/Session.h"

#include <QString>
#include <QStringList>

class TestSession {
public:
    explicit TestSession(const QString& programFolder);
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    // As the start-up names them for the anonymous user: sections "Settings",
    // "DESCONOCIDO\Settings" and "DESCONOCIDO\Estado", user "DESCONOCIDO", the program folder.
    TestSession& anonymousUser();
    // As a program is when its start-up opens the database: the program's connection closed, the
    // anonymous user named.
    void startAsAnonymousUser();
    // As a program is before its start-up ran: nothing named, year 0, factor 1.
    TestSession& notStarted();
    // A user who logged in, as the start-up names it: the name as typed, without the blanks around
    // it, and the user's sections named from its one form.
    TestSession& user(const QString& nombre);
    // The main currency as the start-up reads it here (format "Currency", symbol "€"), and the
    // main data format showing it.
    TestSession& euros();
    // An alternative currency, shown or not: its symbol, what one unit of the main currency is
    // worth in it, its format text; and the alternative data format showing it.
    TestSession& monedaAlternativa(bool usar, const QString& simbolo, double factor, const QString& formato);
    // The alternative currency of most tests: pesetas at 166,386 to the euro, without decimals,
    // the symbol after the amount.
    TestSession& pesetas(bool usar);

    // One member each, as a test needs it.
    TestSession& setEjercicioActivo(int ejercicio) { return set(&Module1::Session::EjercicioActivo, qint16(ejercicio)); }
    TestSession& setUsuarioActual(const QString& usuario) { return set(&Module1::Session::UsuarioActual, usuario); }
    TestSession& setSeccionGeneral(const QString& seccion) { return set(&Module1::Session::SeccionGeneral, seccion); }
    TestSession& setSeccionUsuario(const QString& seccion) { return set(&Module1::Session::SeccionUsuario, seccion); }
    TestSession& setSeccionEstado(const QString& seccion) { return set(&Module1::Session::SeccionEstado, seccion); }
    TestSession& setRutaAplicacion(const QString& ruta) { return set(&Module1::Session::RutaAplicacion, ruta); }
    TestSession& setPosicionFondo(const QString& posicion) { return set(&Module1::Session::PosicionFondo, posicion); }
    TestSession& setTiposCuenta(const QStringList& tipos) { return set(&Module1::Session::TiposCuenta, tipos); }
    TestSession& setFormatoMonedaPrincipal(const QString& formato) { return set(&Module1::Session::FormatoMonedaPrincipal, formato); }
    TestSession& setSimboloMonedaAlternativa(const QString& simbolo) { return set(&Module1::Session::SimboloMonedaAlternativa, simbolo); }
    TestSession& setUsarMonedaAlternativa(bool usar) { return set(&Module1::Session::UsarMonedaAlternativa, usar); }

private:
    template <typename T>
    TestSession& set(T Module1::Session::*miembro, const T& valor) {
        Module1::session().*miembro = valor;
        return *this;
    }

    QString m_programFolder;
    Module1::Session m_saved;
    QString m_formatoPrincipal;
    QString m_formatoAlternativo;
};
