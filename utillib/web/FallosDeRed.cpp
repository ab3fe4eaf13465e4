/*
 * Turns Qt Network error codes into Spanish sentence fragments that name the server or the proxy
 * at fault. Transferencia first passes a transfer's error through DelProxy when a proxy is named,
 * then picks one sentence per NetworkError value. Conexion does the same for a socket's errors,
 * but it never remaps and takes no proxy name. Each function builds "el servidor " plus the given
 * name once and places it before or after the sentence. Nothing is shared between calls, so they
 * may be made in any order.
 */
#include "FallosDeRed.h"

namespace FallosDeRed {

namespace {
// An empty name gives just "el proxy", which is what a proxy error reads as when Qt reports one
// but the caller named no proxy. A name such as "p:8080" gives "el proxy p:8080".
QString elProxy(const QString& proxy) { return proxy.isEmpty() ? QStringLiteral("el proxy") : QStringLiteral("el proxy ") + proxy; }
}  // namespace

// Exactly five server-side codes are remapped. Every other code passes through unchanged,
// including codes that already belong to the proxy, so a second call returns the same value as the
// first.
QNetworkReply::NetworkError DelProxy(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return QNetworkReply::ProxyConnectionRefusedError;
        case QNetworkReply::RemoteHostClosedError:
            return QNetworkReply::ProxyConnectionClosedError;
        case QNetworkReply::HostNotFoundError:
            return QNetworkReply::ProxyNotFoundError;
        case QNetworkReply::TimeoutError:
            return QNetworkReply::ProxyTimeoutError;
        // A tunnel the proxy refused to open reaches here as an unknown network failure, so it is
        // blamed on the proxy rather than on the server.
        case QNetworkReply::UnknownNetworkError:
            return QNetworkReply::UnknownProxyError;
        default:
            return error;
    }
}

// Every value of the enumeration has its case and there is no default: a value a later Qt adds
// stops the build (-Wswitch) until it has words of its own.
QString Transferencia(QNetworkReply::NetworkError error, const QString& servidor, const QString& proxy) {
    // The server's name is built once because most cases below put it at the start or at the end
    // of their sentence.
    const QString elServidor = QStringLiteral("el servidor ") + servidor;
    // The remapping happens only when a proxy is named. With proxy "" a refused connection stays
    // the server's ("el servidor h ha rechazado la conexión"). With proxy "p:8080" it becomes
    // ProxyConnectionRefusedError and reads "el proxy p:8080 ha rechazado la conexión".
    if (!proxy.isEmpty()) error = DelProxy(error);
    switch (error) {
        // NoError has no sentence of its own: it leaves the switch and gets the general sentence
        // at the end.
        case QNetworkReply::NoError:
            break;
        case QNetworkReply::ConnectionRefusedError:
            return elServidor + QStringLiteral(" ha rechazado la conexión");
        case QNetworkReply::RemoteHostClosedError:
            return elServidor + QStringLiteral(" ha cerrado la conexión antes de terminar su respuesta");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("no se ha encontrado ") + elServidor;
        case QNetworkReply::TimeoutError:
            return QStringLiteral("se ha agotado el tiempo de espera de la respuesta de ") + elServidor;
        case QNetworkReply::OperationCanceledError:
            return QStringLiteral("la transferencia se ha cancelado antes de terminar");
        case QNetworkReply::SslHandshakeFailedError:
            return QStringLiteral("no se ha podido establecer la conexión segura con ") + elServidor;
        case QNetworkReply::TemporaryNetworkFailureError:
            return QStringLiteral("la red no está disponible en este momento");
        case QNetworkReply::NetworkSessionFailedError:
            return QStringLiteral("se ha perdido la conexión a la red");
        case QNetworkReply::BackgroundRequestNotAllowedError:
            return QStringLiteral("el sistema no permite la transferencia en segundo plano");
        case QNetworkReply::TooManyRedirectsError:
            return elServidor + QStringLiteral(" ha redirigido la transferencia demasiadas veces");
        case QNetworkReply::InsecureRedirectError:
            return elServidor + QStringLiteral(" ha redirigido la transferencia de una dirección segura (https) a otra que no lo es");
        case QNetworkReply::UnknownNetworkError:
            return QStringLiteral("ha fallado la red en la comunicación con ") + elServidor;
        // The proxy cases are reached either through DelProxy above or directly from Qt, for
        // example an authentication the proxy asks for. In the second case the proxy name may be
        // empty.
        case QNetworkReply::ProxyConnectionRefusedError:
            return elProxy(proxy) + QStringLiteral(" ha rechazado la conexión");
        case QNetworkReply::ProxyConnectionClosedError:
            return elProxy(proxy) + QStringLiteral(" ha cerrado la conexión antes de terminar su respuesta");
        case QNetworkReply::ProxyNotFoundError:
            return QStringLiteral("no se ha encontrado ") + elProxy(proxy);
        case QNetworkReply::ProxyTimeoutError:
            return QStringLiteral("se ha agotado el tiempo de espera de la respuesta de ") + elProxy(proxy);
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return elProxy(proxy) + QStringLiteral(" pide un usuario y una contraseña");
        case QNetworkReply::UnknownProxyError:
            return QStringLiteral("ha fallado la comunicación con ") + elProxy(proxy);
        // From here on the errors are the server's answers about the requested file, so they name
        // the server even when a proxy carried the transfer; DelProxy leaves these codes alone.
        case QNetworkReply::ContentAccessDenied:
            return elServidor + QStringLiteral(" no permite el acceso al archivo");
        case QNetworkReply::ContentOperationNotPermittedError:
            return elServidor + QStringLiteral(" no permite esta operación con el archivo");
        case QNetworkReply::ContentNotFoundError:
            return QStringLiteral("el archivo no está en ") + elServidor;
        case QNetworkReply::AuthenticationRequiredError:
            return elServidor + QStringLiteral(" pide un usuario y una contraseña");
        case QNetworkReply::ContentReSendError:
            return elServidor + QStringLiteral(" pedía que la petición se enviara de nuevo, y no ha podido hacerse");
        case QNetworkReply::ContentConflictError:
            return QStringLiteral("el archivo está en conflicto con su estado en ") + elServidor;
        case QNetworkReply::ContentGoneError:
            return QStringLiteral("el archivo ya no está en ") + elServidor;
        case QNetworkReply::UnknownContentError:
            return elServidor + QStringLiteral(" ha rechazado la petición del archivo");
        // These sentences name neither server nor proxy, because the fault lies in the address
        // itself and not in either party.
        case QNetworkReply::ProtocolUnknownError:
            return QStringLiteral("la dirección no es de un protocolo que se pueda usar");
        case QNetworkReply::ProtocolInvalidOperationError:
            return QStringLiteral("la operación no es válida para el protocolo de la dirección");
        case QNetworkReply::ProtocolFailure:
            return elServidor + QStringLiteral(" ha respondido algo que no se entiende");
        case QNetworkReply::InternalServerError:
            return elServidor + QStringLiteral(" ha tenido un error interno");
        case QNetworkReply::OperationNotImplementedError:
            return elServidor + QStringLiteral(" no admite la operación pedida");
        case QNetworkReply::ServiceUnavailableError:
            return elServidor + QStringLiteral(" no está disponible en este momento");
        case QNetworkReply::UnknownServerError:
            return elServidor + QStringLiteral(" ha respondido con un error");
    }
    // This line is reached by NoError, and by any integer cast to the enumeration that matches
    // none of its named values. For server "h" it gives "ha fallado la comunicación con el
    // servidor h".
    return QStringLiteral("ha fallado la comunicación con ") + elServidor;
}

// No proxy name is taken and nothing is remapped. The socket's own proxy codes always read as "el
// proxy" without a name, and a refused connection is always blamed on the server.
QString Conexion(QAbstractSocket::SocketError error, const QString& servidor) {
    const QString elServidor = QStringLiteral("el servidor ") + servidor;
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return elServidor + QStringLiteral(" ha rechazado la conexión");
        case QAbstractSocket::RemoteHostClosedError:
            // Unlike the transfer's wording, this one does not say the answer was cut short, since
            // a socket closed by the peer may have had no answer pending.
            return elServidor + QStringLiteral(" ha cerrado la conexión");
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("no se ha encontrado ") + elServidor;
        case QAbstractSocket::SocketAccessError:
            return QStringLiteral("el sistema no permite la conexión con ") + elServidor;
        case QAbstractSocket::SocketResourceError:
            return QStringLiteral("el sistema no tiene recursos para otra conexión");
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral("se ha agotado el tiempo de espera de la conexión con ") + elServidor;
        case QAbstractSocket::DatagramTooLargeError:
            return QStringLiteral("el paquete es más grande de lo que admite el sistema");
        case QAbstractSocket::NetworkError:
            return QStringLiteral("ha fallado la red en la conexión con ") + elServidor;
        case QAbstractSocket::AddressInUseError:
            return QStringLiteral("la dirección local de la conexión ya está en uso");
        case QAbstractSocket::SocketAddressNotAvailableError:
            return QStringLiteral("la dirección local de la conexión no es de este equipo");
        case QAbstractSocket::UnsupportedSocketOperationError:
            return QStringLiteral("el sistema no admite este tipo de conexión");
        case QAbstractSocket::UnfinishedSocketOperationError:
            // The server is named here inside the sentence rather than at its start, so the
            // fragment still begins in lower case with "la conexión".
            return QStringLiteral("la conexión con ") + elServidor + QStringLiteral(" tenía aún una operación en curso");
        case QAbstractSocket::ProxyAuthenticationRequiredError:
            return QStringLiteral("el proxy pide un usuario y una contraseña");
        case QAbstractSocket::SslHandshakeFailedError:
            return QStringLiteral("no se ha podido establecer la conexión segura con ") + elServidor;
        case QAbstractSocket::ProxyConnectionRefusedError:
            return QStringLiteral("el proxy ha rechazado la conexión");
        case QAbstractSocket::ProxyConnectionClosedError:
            return QStringLiteral("el proxy ha cerrado la conexión antes de tiempo");
        case QAbstractSocket::ProxyConnectionTimeoutError:
            return QStringLiteral("se ha agotado el tiempo de espera de la respuesta del proxy");
        case QAbstractSocket::ProxyNotFoundError:
            return QStringLiteral("no se ha encontrado el proxy");
        case QAbstractSocket::ProxyProtocolError:
            return QStringLiteral("ha fallado la comunicación con el proxy");
        case QAbstractSocket::OperationError:
            return QStringLiteral("la conexión con ") + elServidor + QStringLiteral(" no está en un estado que permita la operación");
        case QAbstractSocket::SslInternalError:
            return QStringLiteral("ha fallado la biblioteca de cifrado en la conexión con ") + elServidor;
        case QAbstractSocket::SslInvalidUserDataError:
            return QStringLiteral("los datos de cifrado de la conexión con ") + elServidor + QStringLiteral(" no son válidos");
        case QAbstractSocket::TemporaryError:
            return QStringLiteral("ha habido un fallo pasajero en la conexión con ") + elServidor;
        // UnknownSocketError joins any unlisted value in the general sentence below. This switch
        // has no default either, so a value added to the enumeration shows up as a -Wswitch
        // warning.
        case QAbstractSocket::UnknownSocketError:
            break;
    }
    // For server "h:25" this gives "ha fallado la conexión con el servidor h:25".
    return QStringLiteral("ha fallado la conexión con ") + elServidor;
}

}  // namespace FallosDeRed
