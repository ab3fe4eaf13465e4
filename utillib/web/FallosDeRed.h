#pragma once
// The Spanish words of a failure of the network, for every error Qt Network can give: a transfer's
// (QNetworkReply), through a proxy or not, and a connection's (QAbstractSocket). Qt's own
// descriptions are English and never reach the user; these take their place. Each is the part of
// a sentence that says what went wrong, starting in lower case ("el servidor ... ha rechazado la
// conexión"), for the caller to put after what could not be done. The version check's download
// and the mail client use them.

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QString>

namespace FallosDeRed {

// `servidor`: the server the transfer went to, as the words name it (its host, and its port when
// one is given); `proxy`: the proxy it went through, likewise, or "" when none. Through a proxy
// the connection is the proxy's, and so is what failed in it (DelProxy).
QString Transferencia(QNetworkReply::NetworkError error, const QString& servidor, const QString& proxy = QString());

// The error of a transfer through a proxy, as the proxy's: a connection refused, closed, timed out
// or failed, and a name not found. Qt tells them as the server's when the proxy carries plain
// http, and gives a tunnel the proxy would not open (https) as an unknown failure of the network.
QNetworkReply::NetworkError DelProxy(QNetworkReply::NetworkError error);

// `servidor`: the server of the connection, as the words name it.
QString Conexion(QAbstractSocket::SocketError error, const QString& servidor);

}  // namespace FallosDeRed
