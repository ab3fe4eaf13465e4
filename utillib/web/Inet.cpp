#include "Inet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
QString descripcion(QNetworkReply& reply, bool agotado) {
    if (agotado) return QStringLiteral("Se ha agotado el tiempo de espera de la respuesta del servidor");
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        const QString motivo = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QStringLiteral("El servidor ha respondido con el error HTTP ") + QString::number(status) +
               (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')'));
    }
    switch (reply.error()) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("El servidor ha rechazado la conexión");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("No se ha encontrado el servidor");
        case QNetworkReply::TimeoutError:
            return QStringLiteral("Se ha agotado el tiempo de espera de la respuesta del servidor");
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("El servidor ha cerrado la conexión");
        default:
            return QStringLiteral("No se ha podido descargar ") + reply.url().toDisplayString() + QStringLiteral(": ") +
                   reply.errorString();
    }
}
}  // namespace

QByteArray Inet::OpenURL(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative()) throw VbError(kErrorTransferencia, QStringLiteral("La dirección no es válida: ") + url);

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    QNetworkReply* reply = manager.get(request);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool agotado = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        agotado = true;
        reply->abort();
    });
    // The size the server announces, or what has come so far: either past the limit ends the
    // transfer at once.
    bool demasiado = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 recibido, qint64 total) {
        if (demasiado || (recibido <= MaxAnswerSize && total <= MaxAnswerSize)) return;
        demasiado = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(RequestTimeout);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (demasiado || (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > MaxAnswerSize)) {
        delete reply;
        throw VbError(kErrorTransferencia, QStringLiteral("La respuesta del servidor es demasiado grande: pasa de ") +
                                               QString::number(MaxAnswerSize / 1024) + QStringLiteral(" KB y no se ha leído."));
    }
    if (agotado || reply->error() != QNetworkReply::NoError || status >= 400) {
        const QString texto = descripcion(*reply, agotado);
        delete reply;
        throw VbError(kErrorTransferencia, texto);
    }
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}
