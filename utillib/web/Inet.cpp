#include "Inet.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

constexpr int kMaxRedirecciones = 5;

const QString kAgotado = QStringLiteral("Se ha agotado el tiempo de espera de la respuesta del servidor");
const QString kCerrada = QStringLiteral("El servidor ha cerrado la conexión");

// One answer to one GET, read as it comes: the status line and headers, then the body by its
// announced length, in chunks, or up to the end of the connection.
struct Respuesta {
    int status = 0;
    QByteArray motivo;
    QList<QPair<QByteArray, QByteArray>> cabeceras;  // names in small letters
    QByteArray cuerpo;

    QByteArray cabecera(const char* nombre) const {
        for (const auto& c : cabeceras)
            if (c.first == nombre) return c.second;
        return QByteArray();
    }
};

class Intercambio {
public:
    Intercambio(const Inet& limites, QElapsedTimer& reloj) : m_limites(limites), m_reloj(reloj) {}

    // The answer of the server at `url`, or a VbError with what went wrong.
    Respuesta Pedir(const QUrl& url) {
        const bool seguro = url.scheme() == QLatin1String("https");
        std::unique_ptr<QTcpSocket> socket = seguro ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
        m_socket = socket.get();
        QEventLoop loop;
        m_loop = &loop;
        const int restante = int(qMax<qint64>(0, m_limites.RequestTimeout - m_reloj.elapsed()));
        QTimer plazo;
        plazo.setSingleShot(true);
        QObject::connect(&plazo, &QTimer::timeout, &loop, [this] { fallar(kAgotado); });
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, [this, url, seguro] {
            if (!seguro) enviar(url);
        });
        if (seguro) QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::encrypted, &loop, [this, url] { enviar(url); });
        QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [this] { leer(); });
        QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [this] { cerrada(); });
        QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, [this, url](QAbstractSocket::SocketError error) {
            switch (error) {
                case QAbstractSocket::ConnectionRefusedError:
                    fallar(QStringLiteral("El servidor ha rechazado la conexión"));
                    break;
                case QAbstractSocket::HostNotFoundError:
                    fallar(QStringLiteral("No se ha encontrado el servidor"));
                    break;
                case QAbstractSocket::RemoteHostClosedError:
                    cerrada();
                    break;
                case QAbstractSocket::SocketTimeoutError:
                    fallar(kAgotado);
                    break;
                default:
                    fallar(QStringLiteral("No se ha podido descargar ") + url.toDisplayString() + QStringLiteral(": ") +
                           m_socket->errorString());
            }
        });
        const quint16 puerto = quint16(url.port(seguro ? 443 : 80));
        if (restante <= 0) {
            fallar(kAgotado);
        } else {
            plazo.start(restante);
            if (seguro) static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(url.host(), puerto);
            else socket->connectToHost(url.host(), puerto);
            if (!m_terminado) loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        plazo.stop();
        socket->disconnect();
        socket->abort();
        m_socket = nullptr;
        m_loop = nullptr;
        if (m_error) throw VbError(Inet::kErrorTransferencia, *m_error);
        return std::move(m_respuesta);
    }

private:
    enum class Fase { Cabeceras, Cuerpo, Trozos, Fin };

    void enviar(const QUrl& url) {
        const QString anfitrion =
            url.port() >= 0 ? url.host(QUrl::FullyEncoded) + QLatin1Char(':') + QString::number(url.port()) : url.host(QUrl::FullyEncoded);
        QByteArray ruta = url.path(QUrl::FullyEncoded).toLatin1();
        if (ruta.isEmpty()) ruta = "/";
        if (url.hasQuery()) ruta += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        m_socket->write("GET " + ruta + " HTTP/1.1\r\nHost: " + anfitrion.toLatin1() +
                        "\r\nUser-Agent: Velmora\r\nAccept: */*\r\nConnection: close\r\n\r\n");
    }

    void terminar() {
        m_terminado = true;
        if (m_loop) m_loop->quit();
    }

    void fallar(const QString& texto) {
        if (m_terminado) return;
        m_error = texto;
        terminar();
    }

    void demasiadoGrande() {
        fallar(QStringLiteral("La respuesta del servidor es demasiado grande: pasa de ") + QString::number(m_limites.MaxAnswerSize / 1024) +
               QStringLiteral(" KB y no se ha leído."));
    }

    // The deadline is the whole exchange's, also for a server that sends without a pause (its
    // bytes would otherwise keep the timer from ever being served).
    bool aTiempo() {
        if (m_reloj.elapsed() < m_limites.RequestTimeout) return true;
        fallar(kAgotado);
        return false;
    }

    void leer() {
        if (m_terminado) return;
        m_pendiente += m_socket->readAll();
        if (!aTiempo()) return;
        procesar();
    }

    void procesar() {
        for (;;) {
            if (m_terminado) return;
            if (m_fase == Fase::Cabeceras) {
                if (!cabeceras()) return;
            } else if (m_fase == Fase::Cuerpo) {
                cuerpo();
                return;
            } else if (m_fase == Fase::Trozos) {
                if (!trozo()) return;
            } else {
                return;
            }
        }
    }

    // The status line and the headers, once they are whole. Headers that never end are refused as
    // soon as they pass their own limit.
    bool cabeceras() {
        qsizetype fin = m_pendiente.indexOf("\r\n\r\n");
        qsizetype salto = 4;
        if (const qsizetype lf = m_pendiente.indexOf("\n\n"); lf >= 0 && (fin < 0 || lf < fin)) {
            fin = lf;
            salto = 2;
        }
        if (fin < 0 || fin > m_limites.MaxHeaderSize) {
            if (m_pendiente.size() > m_limites.MaxHeaderSize || fin > m_limites.MaxHeaderSize)
                fallar(QStringLiteral("Las cabeceras de la respuesta del servidor pasan de ") +
                       QString::number(m_limites.MaxHeaderSize / 1024) + QStringLiteral(" KB y no se han leído."));
            return false;
        }
        const QList<QByteArray> lineas = m_pendiente.left(fin).split('\n');
        m_pendiente.remove(0, fin + salto);
        const QList<QByteArray> estado = lineas.value(0).trimmed().split(' ');
        bool ok = false;
        const int status = estado.value(1).toInt(&ok);
        if (!estado.value(0).startsWith("HTTP/") || !ok) {
            fallar(QStringLiteral("El servidor no ha respondido con HTTP"));
            return false;
        }
        m_respuesta = Respuesta{};
        m_respuesta.status = status;
        m_respuesta.motivo = lineas.value(0).trimmed().split(' ').mid(2).join(' ');
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const qsizetype dos = lineas[i].indexOf(':');
            if (dos > 0) m_respuesta.cabeceras.append({lineas[i].left(dos).trimmed().toLower(), lineas[i].mid(dos + 1).trimmed()});
        }
        if (status >= 100 && status < 200) return true;  // an interim answer: the real one follows
        if (m_respuesta.cabecera("transfer-encoding").toLower().contains("chunked")) {
            m_fase = Fase::Trozos;
            return true;
        }
        const QByteArray largo = m_respuesta.cabecera("content-length");
        if (!largo.isEmpty()) {
            bool numero = false;
            m_largo = largo.toLongLong(&numero);
            if (!numero || m_largo < 0) {
                fallar(QStringLiteral("El servidor ha anunciado una longitud que no es un número"));
                return false;
            }
            // Announced beyond the limit: refused at once, before a byte of it arrives.
            if (m_largo > m_limites.MaxAnswerSize) {
                demasiadoGrande();
                return false;
            }
        }
        m_fase = Fase::Cuerpo;
        return true;
    }

    void cuerpo() {
        m_respuesta.cuerpo += m_pendiente;
        m_pendiente.clear();
        if (m_respuesta.cuerpo.size() > m_limites.MaxAnswerSize) {
            demasiadoGrande();
        } else if (m_largo >= 0 && m_respuesta.cuerpo.size() >= m_largo) {
            m_respuesta.cuerpo.truncate(qsizetype(m_largo));
            m_fase = Fase::Fin;
            terminar();
        }
    }

    // One chunk of a chunked body: its size line, its bytes and their line end.
    bool trozo() {
        const qsizetype fin = m_pendiente.indexOf('\n');
        if (fin < 0) {
            if (m_pendiente.size() > 1024) fallar(QStringLiteral("El servidor ha enviado un trozo de respuesta mal formado"));
            return false;
        }
        bool ok = false;
        const qint64 tam = m_pendiente.left(fin).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || tam < 0) {
            fallar(QStringLiteral("El servidor ha enviado un trozo de respuesta mal formado"));
            return false;
        }
        if (m_respuesta.cuerpo.size() + tam > m_limites.MaxAnswerSize) {
            demasiadoGrande();
            return false;
        }
        if (tam == 0) {  // the last chunk; trailers are not read
            m_fase = Fase::Fin;
            terminar();
            return false;
        }
        if (m_pendiente.size() < fin + 1 + tam + 1) return false;
        m_respuesta.cuerpo += m_pendiente.mid(fin + 1, qsizetype(tam));
        qsizetype resto = fin + 1 + qsizetype(tam);
        if (m_pendiente.mid(resto, 2) == "\r\n") resto += 2;
        else if (m_pendiente.mid(resto, 1) == "\n") resto += 1;
        else if (m_pendiente.size() - resto < 2) return false;  // its line end has yet to come
        m_pendiente.remove(0, resto);
        return true;
    }

    void cerrada() {
        if (m_terminado) return;
        if (m_socket && m_socket->bytesAvailable() > 0) leer();
        if (m_terminado) return;
        // A body without a length ends with the connection; anything cut short is a failure.
        if (m_fase == Fase::Cuerpo && m_largo < 0) {
            m_fase = Fase::Fin;
            terminar();
            return;
        }
        fallar(kCerrada);
    }

    const Inet& m_limites;
    QElapsedTimer& m_reloj;
    QTcpSocket* m_socket = nullptr;
    QEventLoop* m_loop = nullptr;
    QByteArray m_pendiente;
    Fase m_fase = Fase::Cabeceras;
    qint64 m_largo = -1;
    Respuesta m_respuesta;
    std::optional<QString> m_error;
    bool m_terminado = false;
};

bool redireccion(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

}  // namespace

QByteArray Inet::OpenURL(const QString& url) {
    QUrl address(url, QUrl::StrictMode);
    auto valida = [](const QUrl& u) {
        return u.isValid() && !u.isRelative() && !u.host().isEmpty() &&
               (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
    };
    if (!valida(address)) throw VbError(kErrorTransferencia, QStringLiteral("La dirección no es válida: ") + url);

    QElapsedTimer reloj;
    reloj.start();
    for (int redirecciones = 0;; ++redirecciones) {
        Intercambio intercambio(*this, reloj);
        const Respuesta r = intercambio.Pedir(address);
        if (redireccion(r.status) && !r.cabecera("location").isEmpty()) {
            const QUrl destino = address.resolved(QUrl(QString::fromLatin1(r.cabecera("location")), QUrl::StrictMode));
            // Never from an encrypted address to a plain one, and never without end.
            const bool peor = address.scheme() == QLatin1String("https") && destino.scheme() != QLatin1String("https");
            if (redirecciones >= kMaxRedirecciones || !valida(destino) || peor)
                throw VbError(
                    kErrorTransferencia,
                    QStringLiteral("El servidor ha redirigido la descarga a una dirección que no se sigue: ") + destino.toDisplayString());
            address = destino;
            continue;
        }
        if (r.status >= 300) {
            const QString motivo = QString::fromLatin1(r.motivo).trimmed();
            throw VbError(kErrorTransferencia, QStringLiteral("El servidor ha respondido con el error HTTP ") + QString::number(r.status) +
                                                   (motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')')));
        }
        return r.cuerpo;
    }
}
