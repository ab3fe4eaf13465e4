#pragma once
// The version check's transfer itself, in the download's own process (see ProtocoloDescarga.h):
// one GET of one http or https address through Qt Network's QNetworkAccessManager, which honours
// the proxies of the environment (http_proxy, https_proxy, no_proxy). Up to five redirections are
// followed, never from https to http; the answer is taken as it comes, never unpacked. An answer
// whose announced length, or what has come of it, passes the cap is given up at once.
//
// Nothing here bounds time or memory: the process runs under the program's deadline and the
// system's limits, and is killed at either, whatever Qt's thread is still reading.

#include "ProtocoloDescarga.h"

#include <QByteArray>
#include <QUrl>

namespace Descarga {

struct Resultado {
    ProtocoloDescarga::Respuesta tipo;
    // The body, or the description of the failure.
    QByteArray datos;
};

Resultado Get(const QUrl& direccion, qint64 tope);

}  // namespace Descarga
