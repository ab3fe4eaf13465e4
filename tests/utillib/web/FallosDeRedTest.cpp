// The Spanish words of every failure of the network a user can meet: each error Qt Network can give
// a transfer or a connection, and the failures of the version check's download through a proxy of
// the environment, against real peers on this machine. Qt's own descriptions are English.

#include "FallosDeRed.h"
#include "FloodPeer.h"
#include "PalabrasInglesas.h"
#include "ProxyDelEntorno.h"
#include "ServidorMudo.h"
#include "TestEnvironment.h"
#include "cCheckVer.h"

#include <gtest/gtest.h>
#include <QMetaEnum>

#include <memory>

// Every value of the two enumerations, through a proxy or not: Spanish words, and every one its
// own (two failures told alike would send the user the wrong way).
TEST(FallosDeRedTest, EveryErrorOfQtNetworkHasSpanishWords) {
    const QString servidor = QStringLiteral("actualizaciones.velmora.example");
    const QMetaEnum transferencia = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    for (const QString& proxy : {QString(), QStringLiteral("127.0.0.1:3128")}) {
        QStringList dichas;
        for (int i = 0; i < transferencia.keyCount(); ++i) {
            const auto error = QNetworkReply::NetworkError(transferencia.value(i));
            if (error == QNetworkReply::NoError) continue;
            SCOPED_TRACE(std::string(transferencia.key(i)) + (proxy.isEmpty() ? "" : ", through a proxy"));
            const QString texto = FallosDeRed::Transferencia(error, servidor, proxy);
            EXPECT_FALSE(texto.isEmpty());
            EXPECT_EQ(PalabrasInglesas(texto), QStringList()) << texto.toStdString();
            // Through a proxy, what failed in the connection is the proxy's, and it is named.
            if (FallosDeRed::DelProxy(error) != error && !proxy.isEmpty()) {
                EXPECT_TRUE(texto.contains(proxy)) << texto.toStdString();
            }
            if (FallosDeRed::DelProxy(error) == error) dichas << texto;
        }
        const qsizetype todas = dichas.size();
        dichas.removeDuplicates();
        EXPECT_EQ(dichas.size(), todas) << "two errors told alike";
    }
    const QMetaEnum conexion = QMetaEnum::fromType<QAbstractSocket::SocketError>();
    QStringList dichas;
    for (int i = 0; i < conexion.keyCount(); ++i) {
        SCOPED_TRACE(conexion.key(i));
        const QString texto = FallosDeRed::Conexion(QAbstractSocket::SocketError(conexion.value(i)), servidor);
        EXPECT_FALSE(texto.isEmpty());
        EXPECT_EQ(PalabrasInglesas(texto), QStringList()) << texto.toStdString();
        dichas << texto;
    }
    const qsizetype todas = dichas.size();
    dichas.removeDuplicates();
    EXPECT_EQ(dichas.size(), todas) << "two errors told alike";
}

// A proxy of the environment that refuses the connection, asks for a login, will not open the
// tunnel of an https address, answers what is not HTTP or closes the tunnel it opened: the check
// fails in Spanish words that name the proxy, never in Qt's English ("Proxy requires
// authentication", "Error communicating with HTTP proxy", "Proxy connection closed prematurely").
TEST(FallosDeRedTest, AFailingProxyIsToldInSpanishNamingIt) {
    const QByteArray login =
        "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n";
    const struct {
        const char* name;
        bool https;
        QList<FloodPeer::Step> guion;  // empty: nobody listens at the proxy's port
        const char* dice;              // after "No se ha podido descargar <address>: "; {proxy} is the proxy
    } rows[] = {
        {"nobody listens, http", false, {}, "el proxy {proxy} ha rechazado la conexión."},
        {"nobody listens, https", true, {}, "ha fallado la comunicación con el proxy {proxy}."},
        {"a login asked for, http",
         false,
         {FloodPeer::AwaitHead(), FloodPeer::Send(login)},
         "el proxy {proxy} pide un usuario y una contraseña."},
        {"a login asked for, https",
         true,
         {FloodPeer::AwaitHead(), FloodPeer::Send(login)},
         "el proxy {proxy} pide un usuario y una contraseña."},
        {"the tunnel refused",
         true,
         {FloodPeer::AwaitHead(), FloodPeer::Send("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")},
         "ha fallado la comunicación con el proxy {proxy}."},
        {"not HTTP, https",
         true,
         {FloodPeer::AwaitHead(), FloodPeer::Send("hola\r\n\r\n")},
         "ha fallado la comunicación con el proxy {proxy}."},
        {"the tunnel closed once open",
         true,
         {FloodPeer::AwaitHead(), FloodPeer::Send("HTTP/1.1 200 Connection established\r\n\r\n")},
         "el proxy {proxy} ha cerrado la conexión antes de terminar su respuesta."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestEnvironment env;
        std::unique_ptr<FloodPeer> proxy;
        quint16 puerto = 0;
        if (row.guion.isEmpty()) {
            puerto = PuertoCerrado();
        } else {
            proxy = std::make_unique<FloodPeer>(row.guion);
            ASSERT_TRUE(proxy->started()) << proxy->log().toStdString();
            puerto = proxy->port();
        }
        ProxyDelEntorno entorno(puerto);
        // A server of a reserved name that no one resolves: only the proxy can answer for it.
        const QString base = QString::fromLatin1(row.https ? "https" : "http") + QStringLiteral("://actualizaciones.velmora.example/");
        cCheckVer::setDireccionBase(base);
        cCheckVer::setTiempoMaximo(10000);
        cCheckVer check;
        EXPECT_EQ(check.CheckVer(QStringLiteral("Velmora"), 2, 1, 13), qr_error);
        const QStringList dichos = env.prompter.messages();
        EXPECT_EQ(dichos, QStringList{QStringLiteral("No se ha podido descargar ") + base + QStringLiteral("soft/versiones.ini: ") +
                                      QString::fromUtf8(row.dice).replace(QStringLiteral("{proxy}"),
                                                                          QStringLiteral("127.0.0.1:") + QString::number(puerto))});
        EXPECT_EQ(PalabrasInglesas(dichos.join(QLatin1Char(' '))), QStringList());
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
    }
}
