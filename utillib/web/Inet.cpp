#include "Inet.h"

#include "EsperaCancelable.h"
#include "ProtocoloDescarga.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace P = ProtocoloDescarga;

namespace {

const QString kAgotado = QStringLiteral("Se ha agotado el tiempo de espera de la respuesta del servidor");

bool esWeb(const QUrl& u) {
    return u.isValid() && !u.isRelative() && !u.host().isEmpty() &&
           (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}

QString& otraDescarga() {
    static QString programa;
    return programa;
}

QString descargaJuntoAlPrograma() {
    if (!otraDescarga().isEmpty()) return otraDescarga();
    const QString carpeta = QCoreApplication::instance()
                                ? QCoreApplication::applicationDirPath()
                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    return QDir(carpeta).filePath(QLatin1String(P::Programa));
}

// A bound the download is given: the one wanted, or the lower one this user has already (a hard
// limit of the system's, "ulimit -H"), which no process of the user can raise.
rlim_t limiteHeredado(int recurso, rlim_t deseado) {
    rlimit actual{};
    if (::getrlimit(recurso, &actual) != 0) return deseado;
    return std::min(deseado, actual.rlim_max);
}

}  // namespace

void Inet::setPrograma(const QString& programa) { otraDescarga() = programa; }

QByteArray Inet::OpenURL(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!esWeb(address)) throw VbError(kErrorTransferencia, QStringLiteral("La dirección no es válida: ") + url);
    const QString fallida = QStringLiteral("No se ha podido descargar ") + address.toDisplayString() + QStringLiteral(": ");
    const auto demasiado = [this] {
        return VbError(kErrorTransferencia, QStringLiteral("La respuesta del servidor es demasiado grande: pasa de ") +
                                                QString::number(MaxAnswerSize / 1024) + QStringLiteral(" KB y no se ha leído."));
    };

    // Qt leaves a descriptor open for every process that fails to start: a download that is
    // missing, or that cannot be run, is told without trying.
    const QFileInfo programa(descargaJuntoAlPrograma());
    if (!programa.isFile() || !programa.isExecutable())
        throw VbError(kErrorTransferencia, fallida + QStringLiteral("no se puede iniciar ") + programa.filePath() +
                                               (programa.exists() ? QStringLiteral(": no es un programa que se pueda ejecutar.")
                                                                  : QStringLiteral(": no existe.")));

    // The transfer runs in a process of its own, whatever road it takes (a proxy of the
    // environment included): the system bounds its memory and its processor time, and it is
    // killed at the deadline. Its output is read up to what a whole answer takes, no further.
    QProcess descarga;
    descarga.setProgram(programa.filePath());
    descarga.setArguments({QString::fromLatin1(address.toEncoded()), QString::number(MaxAnswerSize)});
    descarga.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Processor time beyond the deadline's own is never needed: the system stops a process that
    // the program could not. A user whose own limits are lower keeps them (the download takes
    // under a second and under 20 MB from a sound server).
    const rlim_t segundosDeseados = rlim_t(RequestTimeout) / 1000 + 1;
    const rlim_t segundos = limiteHeredado(RLIMIT_CPU, segundosDeseados);
    const rlim_t bytes = limiteHeredado(RLIMIT_DATA, P::Memoria);
    const pid_t padre = ::getpid();
    descarga.setChildProcessModifier([segundos, bytes, padre] {
        // Gone with the program, whatever it is doing; a program already gone by now gets no
        // download at all.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != padre) ::_exit(127);
        const rlimit procesador = {segundos, segundos};
        if (::setrlimit(RLIMIT_CPU, &procesador) != 0) ::_exit(127);
#ifndef VELMORA_SANITIZED
        // In the sanitized test build the download sets this bound itself, on top of what the
        // sanitizer reserves as it starts (velmora-descarga's main).
        const rlimit memoria = {bytes, bytes};
        if (::setrlimit(RLIMIT_DATA, &memoria) != 0) ::_exit(127);
#else
        (void)bytes;
#endif
    });
    const qint64 maximo = 1 + std::max<qint64>(MaxAnswerSize, P::MaxDescripcion);
    QByteArray salida;
    bool agotado = false, grande = false;

    QTimer plazo;
    plazo.setSingleShot(true);
    QObject::connect(&plazo, &QTimer::timeout, [&] { agotado = true; });
    QObject::connect(&descarga, &QProcess::readyReadStandardOutput, [&] {
        salida += descarga.read(maximo + 1 - salida.size());
        grande = salida.size() > maximo;
    });
    bool terminada = false;
    QObject::connect(&descarga, &QProcess::finished, [&] { terminada = true; });
    QObject::connect(&descarga, &QProcess::errorOccurred, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) terminada = true;
    });
    plazo.start(RequestTimeout);
    descarga.start();
    // The authorities this program trusts beyond the system's own, which the system's store does
    // not give the download: none, unless someone added them.
    for (const QSslCertificate& autoridad : QSslConfiguration::defaultConfiguration().caCertificates()) descarga.write(autoridad.toPem());
    descarga.closeWriteChannel();
    const bool esperada = EsperaCancelable::instance().Esperar(Aviso, [&] { return agotado || grande || terminada; });
    plazo.stop();
    if (descarga.state() != QProcess::NotRunning) {
        descarga.kill();
        descarga.waitForFinished(-1);
    }

    if (!esperada) throw VbError(kErrorCancelada, QStringLiteral("Se ha cancelado la descarga de ") + address.toDisplayString());
    if (descarga.error() == QProcess::FailedToStart)
        throw VbError(kErrorTransferencia, fallida + QStringLiteral("no se puede iniciar ") + programa.filePath() + QLatin1Char('.'));
    if (grande) throw demasiado();
    if (agotado) throw VbError(kErrorTransferencia, kAgotado);
    salida += descarga.read(maximo + 1 - salida.size());
    const bool caida = descarga.exitStatus() == QProcess::CrashExit;
    // Where the user's own limit is lower than the download's, and that limit is what stopped it,
    // the words say so: the server is not to blame.
    if (!caida && descarga.exitCode() == P::SinMemoria) {
        if (bytes < P::Memoria)
            throw VbError(kErrorTransferencia, fallida +
                                                   QStringLiteral("la descarga se ha quedado sin memoria; el límite de memoria de "
                                                                  "este usuario (") +
                                                   QString::number(bytes >> 20) +
                                                   QStringLiteral(" MB) es menor que el que puede necesitar (") +
                                                   QString::number(P::Memoria >> 20) + QStringLiteral(" MB)."));
        throw demasiado();
    }
    // The system stops a process at its hard limit of processor time with SIGKILL (SIGXCPU at a
    // lower soft one).
    if (caida && segundos < segundosDeseados && (descarga.exitCode() == SIGKILL || descarga.exitCode() == SIGXCPU))
        throw VbError(kErrorTransferencia, fallida +
                                               QStringLiteral("la descarga ha agotado su tiempo de procesador; el límite de tiempo "
                                                              "de procesador de este usuario (") +
                                               QString::number(segundos) + QStringLiteral(" s) es menor que el que puede necesitar (") +
                                               QString::number(segundosDeseados) + QStringLiteral(" s)."));
    if (!caida && descarga.exitCode() == 0 && !salida.isEmpty()) {
        switch (salida[0]) {
            case P::Cuerpo:
                if (salida.size() - 1 > MaxAnswerSize) throw demasiado();
                return salida.mid(1);
            case P::Grande:
                throw demasiado();
            case P::Fallo:
                throw VbError(kErrorTransferencia, QString::fromUtf8(salida.mid(1)));
            default:
                break;
        }
    }
    // A download stopped by a signal (a crash, or the system's bound on its processor time) is told
    // apart from one that ended without an answer.
    throw VbError(kErrorTransferencia, fallida + (caida ? QStringLiteral("la descarga se ha interrumpido antes de terminar.")
                                                        : QStringLiteral("la descarga ha terminado sin respuesta.")));
}
