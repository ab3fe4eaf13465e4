// The version check's download: its arguments are the address and the cap on the answer's body,
// its standard input the authorities the program trusts beyond the system's; it answers on its
// standard output (see ProtocoloDescarga.h) and ends at once, without waiting for what Qt's
// threads are still doing.

#include "Descarga.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace {

#ifdef VELMORA_SANITIZED
// The sanitized test build: AddressSanitizer maps terabytes of shadow memory, which the system
// counts as data, as the process starts, so the program cannot bound its data before the start
// (nothing would start). The download bounds it here, on top of what it holds now.
bool AcotarMemoria() {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& linea : estado.readAll().split('\n')) {
        if (!linea.startsWith("VmData:")) continue;
        bool ok = false;
        const rlim_t datos = rlim_t(linea.mid(7).trimmed().split(' ').value(0).toULongLong(&ok)) * 1024;
        const rlimit memoria = {datos + ProtocoloDescarga::Memoria, datos + ProtocoloDescarga::Memoria};
        return ok && ::setrlimit(RLIMIT_DATA, &memoria) == 0;
    }
    return false;
}
#endif

void escribir(const char* datos, qsizetype largo) {
    while (largo > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, datos, size_t(largo));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(1);
        datos += n;
        largo -= n;
    }
}

// Memory that could not be had, on whichever thread: Qt held a growing answer whole. That is the
// answer's size, and is said so; anything else that ends the process stays a crash.
[[noreturn]] void alTerminar() {
    try {
        if (const std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        ::_exit(ProtocoloDescarga::SinMemoria);
    } catch (...) {
    }
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VELMORA_SANITIZED
    if (!AcotarMemoria()) return 127;
#endif
    std::set_terminate(alTerminar);
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    bool ok = false;
    const qint64 tope = QByteArray(argv[2]).toLongLong(&ok);
    if (!ok || tope < 0) return 2;
    // The authorities the program trusts beyond the system's, as it trusts them.
    QFile entrada;
    if (entrada.open(stdin, QIODevice::ReadOnly)) {
        const QList<QSslCertificate> autoridades = QSslCertificate::fromData(entrada.readAll());
        if (!autoridades.isEmpty()) {
            QSslConfiguration configuracion = QSslConfiguration::defaultConfiguration();
            configuracion.setCaCertificates(autoridades);
            QSslConfiguration::setDefaultConfiguration(configuracion);
        }
    }
    const Descarga::Resultado r = Descarga::Get(QUrl::fromEncoded(QByteArray(argv[1]), QUrl::StrictMode), tope);
    const char tipo = r.tipo;
    escribir(&tipo, 1);
    escribir(r.datos.constData(), r.datos.size());
    ::_exit(0);
}
