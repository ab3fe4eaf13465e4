#include "Inet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <cstddef>
#include <memory>

namespace {

constexpr int kMaxRedirecciones = 5;
// Bytes the connections may carry beyond the answer's cap: the heads of the answer and of its
// redirections, and the framing of a chunked body. Far more than they need, and far less than a
// line without end that Qt reads a byte at a time takes before the deadline (150 KB a second).
constexpr qint64 kHolgura = 4 * 1024 * 1024;
// Milliseconds between two counts of what was taken from the connections: at loopback speed a few
// megabytes arrive in between.
constexpr int kVigilancia = 5;

const QString kAgotado = QStringLiteral("Se ha agotado el tiempo de espera de la respuesta del servidor");

bool esWeb(const QUrl& u) {
    return u.isValid() && !u.isRelative() && !u.host().isEmpty() &&
           (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}

// The only piece of the transfer that is not Qt's. Qt reads a status line, a header line or a
// chunk's size line one byte at a time, on a thread of its own, for as long as bytes are waiting,
// and only then looks at its queue, where an abort waits. A server that sends such a line without
// a pause keeps that thread reading past the deadline, into a buffer without limit, and no call of
// Qt's reaches it. Measured on Qt 6.4 with a 3 s deadline and header lines sent without end: the
// check returned after 7.9 s (the manager's end waits 5 s for its thread, then leaves it), and the
// thread went on reading and growing, 150 KB a second here, for as long as the server sent. So
// at the deadline the connections this transfer opened are shut down under Qt: its next read finds
// the end of the connection, and the thread returns, dropping what it had read.
//
// An answer past the size cap is cut the same way. Its abort alone waits in the queue while the
// thread reads on: an endless chunked body kept a core busy and the check returned after 6 s. And
// the thread reads a chunk's data for as long as bytes wait, handing nothing over until they stop:
// one giant chunk sent at loopback speed took 1 GB before a byte of it reached the caller. So the
// bytes taken from these connections are counted here as well, from the kernel's own counts.
class ConexionesNuevas {
public:
    ConexionesNuevas() {
        paraCadaSocket([this](int, ino_t nodo) { m_antes.insert(nodo); });
    }

    // Shuts down every TCP connection opened since this object was made that leads to one of
    // `puertos`.
    void Cortar(const QSet<quint16>& puertos) const {
        paraCadaConexion(puertos, [](int fd) { ::shutdown(fd, SHUT_RDWR); });
    }

    // The bytes taken so far from the TCP connections opened since this object was made that lead
    // to one of `puertos`, heads and framing included: what they received less what still waits in
    // the system to be read.
    qint64 Leidos(const QSet<quint16>& puertos) const {
        qint64 total = 0;
        paraCadaConexion(puertos, [&](int fd) {
            tcp_info info{};
            socklen_t largo = sizeof info;
            int pendientes = 0;
            if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &largo) == 0 && largo > offsetof(tcp_info, tcpi_bytes_received) &&
                ::ioctl(fd, FIONREAD, &pendientes) == 0)
                total += qint64(info.tcpi_bytes_received) - pendientes;
        });
        return total;
    }

private:
    template <typename F>
    void paraCadaConexion(const QSet<quint16>& puertos, F&& f) const {
        paraCadaSocket([&](int fd, ino_t nodo) {
            if (m_antes.contains(nodo)) return;
            int tipo = 0;
            socklen_t largo = sizeof tipo;
            if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &tipo, &largo) != 0 || tipo != SOCK_STREAM) return;
            sockaddr_storage otro{};
            largo = sizeof otro;
            if (::getpeername(fd, reinterpret_cast<sockaddr*>(&otro), &largo) != 0) return;
            quint16 suPuerto = 0;
            if (otro.ss_family == AF_INET) suPuerto = ntohs(reinterpret_cast<const sockaddr_in&>(otro).sin_port);
            else if (otro.ss_family == AF_INET6) suPuerto = ntohs(reinterpret_cast<const sockaddr_in6&>(otro).sin6_port);
            if (puertos.contains(suPuerto)) f(fd);
        });
    }

    template <typename F>
    static void paraCadaSocket(F&& f) {
        DIR* dir = ::opendir("/proc/self/fd");
        if (!dir) return;
        while (const dirent* e = ::readdir(dir)) {
            bool ok = false;
            const int fd = QByteArray(e->d_name).toInt(&ok);
            struct stat st {};
            if (ok && fd != ::dirfd(dir) && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) f(fd, st.st_ino);
        }
        ::closedir(dir);
    }

    QSet<ino_t> m_antes;
};

// Where the answer that was not followed pointed, for the message.
QString destino(const QNetworkReply& reply) {
    return reply.url().resolved(QUrl(QString::fromLatin1(reply.rawHeader("Location")))).toDisplayString();
}

// The server of an address as the messages name it: its host, and its port when one is given.
QString servidor(const QUrl& u) { return u.port() == -1 ? u.host() : u.host() + QLatin1Char(':') + QString::number(u.port()); }

// `certificado`: the secure connection's certificate was refused.
QString descripcion(const QNetworkReply& reply, bool certificado) {
    switch (reply.error()) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("El servidor ha rechazado la conexión");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("No se ha encontrado el servidor");
        case QNetworkReply::TimeoutError:
            return kAgotado;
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
    if (reply.error() > QNetworkReply::NoError && reply.error() < QNetworkReply::ContentAccessDenied)
        return QStringLiteral("No se ha podido descargar ") + reply.url().toDisplayString() + QStringLiteral(": ") + reply.errorString();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirection Qt did not follow: one that leads off the web.
    if (status >= 300 && status < 400 && reply.hasRawHeader("Location"))
        return QStringLiteral("El servidor ha redirigido la descarga a una dirección que no se sigue: ") + destino(reply);
    if (status >= 300) {
        const QString motivo = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        return QStringLiteral("El servidor ha respondido con el error HTTP ") + QString::number(status) +
               (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')'));
    }
    return QStringLiteral("No se ha podido descargar ") + reply.url().toDisplayString() + QStringLiteral(": ") + reply.errorString();
}

}  // namespace

QByteArray Inet::OpenURL(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!esWeb(address)) throw VbError(kErrorTransferencia, QStringLiteral("La dirección no es válida: ") + url);

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    // Never from https to http, and never without end.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirecciones);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Velmora"));
    // The answer as it comes, never unpacked: the limits count what the server sends, and a small
    // compressed answer cannot grow into a large one in memory.
    request.setRawHeader("Accept-Encoding", "identity");
    const ConexionesNuevas conexiones;
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QEventLoop loop;
    // The one deadline of the whole exchange, redirections included.
    QTimer plazo;
    plazo.setSingleShot(true);
    bool agotado = false;
    auto puerto = [](const QUrl& u) { return quint16(u.port(u.scheme() == QLatin1String("https") ? 443 : 80)); };
    QSet<quint16> puertos{puerto(address)};
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& hacia) { puertos.insert(puerto(hacia)); });
    QObject::connect(&plazo, &QTimer::timeout, &loop, [&] {
        agotado = true;
        conexiones.Cortar(puertos);
        reply->abort();
    });
    // The length the server announces, or what has come so far: either past the limit ends the
    // transfer at once, before the rest arrives, and cuts its connections as the deadline does.
    bool demasiado = false;
    auto medir = [&](qint64 recibido, qint64 total) {
        if (demasiado || (recibido <= MaxAnswerSize && total <= MaxAnswerSize)) return;
        demasiado = true;
        conexiones.Cortar(puertos);
        reply->abort();
    };
    // What has come is looked at on every arrival: Qt tells the progress only every so often.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] { medir(reply->bytesAvailable(), -1); });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, medir);
    // Once a head is in, what was taken from the connections is counted every few milliseconds as well,
    // for the data Qt's thread holds and does not hand over. Heads and the chunks' framing get
    // room of their own; the endless head is the deadline's.
    QTimer vigia;
    vigia.setInterval(kVigilancia);
    QObject::connect(&vigia, &QTimer::timeout, &loop, [&] {
        if (conexiones.Leidos(puertos) > MaxAnswerSize + kHolgura) medir(MaxAnswerSize + 1, -1);
    });
    // Qt tells the progress only once bytes of the body come; the announced length is looked at
    // as soon as the headers are in, so an answer that announces too much and sends nothing is
    // refused at once.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        if (!vigia.isActive()) vigia.start();
        const QVariant largo = reply->header(QNetworkRequest::ContentLengthHeader);
        if (largo.isValid()) medir(0, largo.toLongLong());
    });
    bool certificado = false;
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&] { certificado = true; });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    plazo.start(RequestTimeout);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    plazo.stop();

    if (demasiado || (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > MaxAnswerSize))
        throw VbError(kErrorTransferencia, QStringLiteral("La respuesta del servidor es demasiado grande: pasa de ") +
                                               QString::number(MaxAnswerSize / 1024) + QStringLiteral(" KB y no se ha leído."));
    if (agotado) throw VbError(kErrorTransferencia, kAgotado);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 300) throw VbError(kErrorTransferencia, descripcion(*reply, certificado));
    return reply->readAll();
}
