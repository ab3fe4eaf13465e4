/*
 * Keeps one test's changes to the shared session value and to the two data formats from reaching
 * later tests. The constructor copies the whole `Module1::session()` value and both format texts
 * before it names the anonymous user, and the destructor writes all three back. The setters write
 * straight into the session and return the fixture, so calls can be chained. `euros` and
 * `monedaAlternativa` also push the format text into the matching data format. Those formats live
 * outside the session value, so they are saved and restored separately.
 */
#include "TestSession.h"

#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "data/program/NombreUsuario.h"

namespace {
Module1::Session& valor() { return Module1::session(); }

// A data format told its text only when it changes: columns still bound to it repaint once.
void devolver(DataFormat& formato, const QString& texto) {
    if (formato.Format() != texto) formato.SetFormat(texto);
}
}  // namespace

TestSession::TestSession(const QString& programFolder)
    : m_programFolder(programFolder),
      m_saved(valor()),
      m_formatoPrincipal(Module1::FormatoDatosPrincipal().Format()),
      m_formatoAlternativo(Module1::FormatoDatosAlternativo().Format()) {
    // This runs after `m_saved` has taken its copy, so the anonymous user it names is undone by
    // the destructor as well.
    anonymousUser();
}

TestSession::~TestSession() {
    valor() = m_saved;
    // The formats go back only after the session does, and `devolver` skips a text that has not
    // changed.
    devolver(Module1::FormatoDatosPrincipal(), m_formatoPrincipal);
    devolver(Module1::FormatoDatosAlternativo(), m_formatoAlternativo);
}

TestSession& TestSession::anonymousUser() {
    setSeccionGeneral(QStringLiteral("Settings"));
    user(QStringLiteral("DESCONOCIDO"));
    return setRutaAplicacion(m_programFolder);
}

void TestSession::startAsAnonymousUser() {
    // The connection is closed before the user is named, in the same order as the start-up.
    Conexion().Close();
    anonymousUser();
}

TestSession& TestSession::notStarted() {
    // A default-built `Session` replaces every member, including the program folder the
    // constructor set.
    valor() = Module1::Session();
    return *this;
}

TestSession& TestSession::user(const QString& nombre) {
    // The name goes through `NombreUsuario::EnLaSesion` instead of `set`, so the user's name is
    // written by that call and not here.
    NombreUsuario::EnLaSesion(nombre);
    return *this;
}

TestSession& TestSession::euros() {
    setFormatoMonedaPrincipal(QStringLiteral("Currency"));
    set(&Module1::Session::SimboloMonedaPrincipal, QString::fromUtf8("€"));
    // The data format reads the value just stored, so it gets exactly "Currency".
    Module1::FormatoDatosPrincipal().SetFormat(valor().FormatoMonedaPrincipal);
    return *this;
}

TestSession& TestSession::monedaAlternativa(bool usar, const QString& simbolo, double factor, const QString& formato) {
    setUsarMonedaAlternativa(usar).setSimboloMonedaAlternativa(simbolo);
    set(&Module1::Session::FactorMonedaAlternativa, factor);
    set(&Module1::Session::FormatoMonedaAlternativa, formato);
    Module1::FormatoDatosAlternativo().SetFormat(formato);
    return *this;
}

TestSession& TestSession::pesetas(bool usar) {
    // The factor is 166.386 pesetas per euro. The escaped `\P\t\s` prints "Pts" literally after an
    // amount with no decimals.
    return monedaAlternativa(usar, QStringLiteral("Pts"), 166.386, QStringLiteral("#,##0 \\P\\t\\s"));
}
