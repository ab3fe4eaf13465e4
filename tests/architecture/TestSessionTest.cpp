// The session's value is the program-wide state every procedure reads through `session()`, and
// what a test sets of it through its fixture does not outlive the test: the value and the two data
// formats bound to its currency come back as they were, fixture within fixture.

#include "TestEnvironment.h"
#include "TestSession.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>

namespace Module1 {
// A failed comparison of two values shows them member by member.
void PrintTo(const Session& s, std::ostream* os) {
    const QStringList texts = {QString::number(s.EjercicioActivo),
                               s.UsuarioActual,
                               s.SeccionGeneral,
                               s.SeccionUsuario,
                               s.SeccionEstado,
                               s.RutaAplicacion,
                               s.PosicionFondo,
                               s.TiposCuenta.join(QLatin1Char(',')),
                               s.FormatoMonedaPrincipal,
                               s.SimboloMonedaPrincipal,
                               s.FormatoMonedaAlternativa,
                               s.SimboloMonedaAlternativa,
                               QString::number(s.FactorMonedaAlternativa),
                               QString::number(s.UsarMonedaAlternativa)};
    *os << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}
}  // namespace Module1

namespace {

TEST(TestSessionTest, WhatATestSetsComesBackAsItWasWhenItsFixtureGoes) {
    const Module1::Session inicial = Module1::session();
    const QString principalInicial = Module1::FormatoDatosPrincipal().Format();
    const QString alternativoInicial = Module1::FormatoDatosAlternativo().Format();
    {
        // An outer fixture gives every member a value a test might have left.
        TestSession fuera(QStringLiteral("/fuera/"));
        fuera.user(QStringLiteral("Luis")).setEjercicioActivo(2019).setPosicionFondo(QStringLiteral("Mosaico"));
        fuera.setTiposCuenta({QStringLiteral("Efectivo")}).pesetas(false);
        Module1::FormatoDatosPrincipal().SetFormat(QStringLiteral("#,##0"));
        const Module1::Session antes = Module1::session();
        EXPECT_EQ(Module1::session().UsuarioActual, QStringLiteral("Luis"));
        EXPECT_EQ(Module1::session().SeccionUsuario, QStringLiteral("LUIS\\Settings"));
        EXPECT_EQ(Module1::session().SeccionEstado, QStringLiteral("LUIS\\Estado"));
        EXPECT_EQ(Module1::session().RutaAplicacion, QStringLiteral("/fuera/"));
        {
            TestEnvironment env;
            // It starts as the anonymous user in its own folder, and keeps the rest.
            EXPECT_EQ(Module1::session().SeccionGeneral, QStringLiteral("Settings"));
            EXPECT_EQ(Module1::session().UsuarioActual, QStringLiteral("DESCONOCIDO"));
            EXPECT_EQ(Module1::session().SeccionUsuario, QStringLiteral("DESCONOCIDO\\Settings"));
            EXPECT_EQ(Module1::session().SeccionEstado, QStringLiteral("DESCONOCIDO\\Estado"));
            EXPECT_EQ(Module1::session().RutaAplicacion, env.programFolder());
            EXPECT_EQ(Module1::session().EjercicioActivo, 2019);
            env.session.setEjercicioActivo(2024).setSeccionEstado(QStringLiteral("PRUEBA\\Estado")).euros().pesetas(true);
            env.session.setPosicionFondo(QStringLiteral("Centrado")).setTiposCuenta({}).setSimboloMonedaAlternativa("US$");
            EXPECT_EQ(Module1::session().EjercicioActivo, 2024);
            EXPECT_EQ(Module1::session().SimboloMonedaPrincipal, QString::fromUtf8("€"));
            EXPECT_TRUE(Module1::session().UsarMonedaAlternativa);
            EXPECT_DOUBLE_EQ(Module1::session().FactorMonedaAlternativa, 166.386);
            EXPECT_EQ(Module1::FormatoDatosPrincipal().Format(), QStringLiteral("Currency"));
            EXPECT_EQ(Module1::FormatoDatosAlternativo().Format(), QStringLiteral("#,##0 \\P\\t\\s"));
            env.session.notStarted();
            EXPECT_EQ(Module1::session(), Module1::Session());
        }
        EXPECT_EQ(Module1::session(), antes);
        EXPECT_EQ(Module1::FormatoDatosPrincipal().Format(), QStringLiteral("#,##0"));
        EXPECT_EQ(Module1::FormatoDatosAlternativo().Format(), QStringLiteral("#,##0 \\P\\t\\s"));
    }
    EXPECT_EQ(Module1::session(), inicial);
    EXPECT_EQ(Module1::FormatoDatosPrincipal().Format(), principalInicial);
    EXPECT_EQ(Module1::FormatoDatosAlternativo().Format(), alternativoInicial);
}

}  // namespace
