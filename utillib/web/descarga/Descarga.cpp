#include "Descarga.h"

#include "FallosDeRed.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

constexpr int kMaxRedirecciones = 5;
// How far Qt's thread reads ahead of what this process has taken.
constexpr qint64 kLeerPorDelante = 64 * 1024;

// Where the answer that was not followed pointed, for the message.
QString destino(const QNetworkReply& reply) {
    return reply.url().resolved(QUrl(QString::fromLatin1(reply.rawHeader("Location")))).toDisplayString();
}

// The server of an address as the messages name it: its host, and its port when one is given.
QString servidor(const QUrl& u) { return u.port() == -1 ? u.host() : u.host() + QLatin1Char(':') + QString::number(u.port()); }

// The proxy of the environment that a transfer to `u` goes through, as the messages name it; ""
// for none.
QString proxyDe(const QUrl& u) {
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(u));
    if (proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy) return QString();
    const QNetworkProxy& p = proxies.first();
    return p.port() == 0 ? p.hostName() : p.hostName() + QLatin1Char(':') + QString::number(p.port());
}

// What went wrong, in Spanish words of this program's own, never Qt's English.
QString noDescargada(const QNetworkReply& reply, const QString& proxy) {
    return QStringLiteral("No se ha podido descargar ") + reply.url().toDisplayString() + QStringLiteral(": ") +
           FallosDeRed::Transferencia(reply.error(), servidor(reply.url()), proxy) + QLatin1Char('.');
}

// `certificado`: the secure connection's certificate was refused.
QString descripcion(const QNetworkReply& reply, bool certificado) {
    // Through a proxy the connection that failed is the proxy's, and the words name it.
    const QString proxy = proxyDe(reply.url());
    if (!proxy.isEmpty() && FallosDeRed::DelProxy(reply.error()) != reply.error()) return noDescargada(reply, proxy);
    switch (reply.error()) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("El servidor ha rechazado la conexión");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("No se ha encontrado el servidor");
        case QNetworkReply::TimeoutError:
            return QStringLiteral("Se ha agotado el tiempo de espera de la respuesta del servidor");
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("El servidor ha cerrado la conexión");
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            return QStringLiteral("El servidor ha redirigido la descarga a una dirección que no se sigue: ") + destino(reply);
        case QNetworkReply::SslHandshakeFailedError:
            return QStringLiteral("No se ha podido establecer la conexión segura con el servidor ") + servidor(reply.url()) +
                   (certificado ? QStringLiteral(": el certificado del servidor no es válido o no es de confianza") : QString()) +
                   QLatin1Char('.');
        default:
            break;
    }
    // A connection that failed is not the status of an answer: after a redirection the status is
    // the redirection's own ("302"), which led to the failure and is not it.
    if (reply.error() > QNetworkReply::NoError && reply.error() < QNetworkReply::ContentAccessDenied) return noDescargada(reply, proxy);
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirection Qt did not follow: one that leads off the web.
    if (status >= 300 && status < 400 && reply.hasRawHeader("Location"))
        return QStringLiteral("El servidor ha redirigido la descarga a una dirección que no se sigue: ") + destino(reply);
    if (status >= 300) {
        const QString motivo = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        return QStringLiteral("El servidor ha respondido con el error HTTP ") + QString::number(status) +
               (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')'));
    }
    return noDescargada(reply, proxy);
}

// A description as it is sent: whole characters, at most the protocol's bytes.
QByteArray comoFallo(const QString& texto) {
    QByteArray utf8 = texto.toUtf8();
    if (utf8.size() <= ProtocoloDescarga::MaxDescripcion) return utf8;
    qsizetype corte = ProtocoloDescarga::MaxDescripcion - 3;
    while (corte > 0 && (quint8(utf8[corte]) & 0xC0) == 0x80) --corte;
    return utf8.left(corte) + "...";
}

}  // namespace

namespace Descarga {

Resultado Get(const QUrl& direccion, qint64 tope) {
    QNetworkAccessManager manager;
    QNetworkRequest request(direccion);
    // Never from https to http, and never without end.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirecciones);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Velmora"));
    // The answer as it comes, never unpacked: the cap counts what the server sends, and a small
    // compressed answer cannot grow into a large one in memory.
    request.setRawHeader("Accept-Encoding", "identity");
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // The body is taken from Qt as it comes, and Qt's thread reads ahead of what was taken only
    // this far: what the server sends beyond waits in the system, not in this process.
    reply->setReadBufferSize(kLeerPorDelante);

    QEventLoop loop;
    QByteArray cuerpo;
    // The length the server announces, or what has come so far: either past the cap ends the
    // transfer at once, before the rest arrives.
    bool grande = false;
    auto medir = [&](qint64 recibido, qint64 total) {
        if (grande || (recibido <= tope && total <= tope)) return;
        grande = true;
        loop.quit();
    };
    auto tomar = [&] {
        cuerpo += reply->read(tope + 1 - cuerpo.size());
        medir(cuerpo.size(), -1);
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, tomar);
    // Qt tells the progress only once bytes of the body come; the announced length is looked at
    // as soon as the headers are in, so an answer that announces too much and sends nothing is
    // refused at once.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant largo = reply->header(QNetworkRequest::ContentLengthHeader);
        if (largo.isValid()) medir(0, largo.toLongLong());
    });
    bool certificado = false;
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&] { certificado = true; });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    if (!grande) tomar();

    if (grande) return {ProtocoloDescarga::Grande, {}};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 300)
        return {ProtocoloDescarga::Fallo, comoFallo(descripcion(*reply, certificado))};
    return {ProtocoloDescarga::Cuerpo, cuerpo};
}

}  // namespace Descarga
