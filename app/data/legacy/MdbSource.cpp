/*
 * Reads an old Access/Jet database through a separate reader process that talks over a Unix socket
 * pair in length-prefixed frames. The constructor starts the reader and reads its greeting, which
 * gives the format version and the table names. Columns, ColumnTypes and Rows send a request and
 * parse the column frame that answers it; MdbCursor then takes one row frame per Next until the
 * end-of-table frame. Canal owns the socket, buffers the bytes it receives, limits both the wait
 * and the total bytes, and after a failure stops the reader and rethrows that error on every later
 * call. One table's rows are in flight at a time: a new request first discards any unread rows.
 */
#include "MdbSource.h"

#include "Currency.h"
#include "MotivoDelSistema.h"
#include "ProtocoloLector.h"
#include "VbError.h"
#include "data/program/ArchivosProtegidos.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace P = ProtocoloLector;

namespace {

// Every failure on the file's side becomes a provider error with a Spanish description.
VbError fileError(const QString& description) { return VbError(ErrNum::ProviderError, description); }

// Jet's calendar: serial numbers of 100-01-01 and of the day after 9999-12-31.
constexpr double kPrimeraSerie = -657434;
constexpr double kTrasUltimaSerie = 2958466;

QString lectorJuntoAlPrograma() {
    // Without an application object the folder is that of the running executable.
    const QString carpeta = QCoreApplication::instance()
                                ? QCoreApplication::applicationDirPath()
                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    return QDir(carpeta).filePath(QLatin1String(P::Programa));
}

// The reader as a process of its own: the path is its only argument, the socket its descriptor
// ProtocoloLector::Descriptor, its standard input, output and error lead nowhere (libmdb prints
// there); it inherits no environment (libmdb reads its character sets from it).
MdbSource::Lector arrancarProceso(const QString& programa, const QString& ruta) {
    int par[2];
    // SOCK_CLOEXEC keeps the program's end out of the reader; the reader's end reaches it only
    // through the dup2 below.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) throw VbError(ErrNum::OutOfMemory);
    // The reader's end must not sit where the reader's descriptors are laid, whose copy would keep
    // the close-on-exec mark.
    if (par[1] <= P::Descriptor) {
        // When no descriptor above P::Descriptor is free, alto is -1, and the spawn below is
        // skipped with EMFILE.
        const int alto = fcntl(par[1], F_DUPFD_CLOEXEC, P::Descriptor + 1);
        close(par[1]);
        par[1] = alto;
    }
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // dup2 leaves the copy without the close-on-exec mark, so the reader finds the socket at
    // P::Descriptor.
    if (par[1] >= 0) posix_spawn_file_actions_adddup2(&acciones, par[1], P::Descriptor);
    const QByteArray programaLocal = QFile::encodeName(programa);
    const QByteArray rutaLocal = QFile::encodeName(ruta);
    char* argumentos[] = {const_cast<char*>(programaLocal.constData()), const_cast<char*>(rutaLocal.constData()), nullptr};
    char* entorno[] = {nullptr};
    pid_t pid = 0;
    const int error = par[1] < 0 ? EMFILE : posix_spawn(&pid, programaLocal.constData(), &acciones, nullptr, argumentos, entorno);
    posix_spawn_file_actions_destroy(&acciones);
    // The program's copy of the reader's end is closed either way, so when the reader exits, recv
    // on par[0] sees the end of the stream.
    if (par[1] >= 0) close(par[1]);
    if (error != 0) {
        close(par[0]);
        // The system's own words are English.
        const QString porQue = error == ENOENT || error == ENOTDIR ? QStringLiteral("no se encuentra")
                               : error == EACCES || error == EPERM ? QStringLiteral("no tiene permiso de ejecución")
                                                                   : MotivoDelSistema::Breve(error);
        throw fileError(QStringLiteral("No se puede leer el archivo ") + ruta + QStringLiteral(": no se puede iniciar su lector ") +
                        programa + QStringLiteral(" (") + porQue + QStringLiteral(")."));
    }
    // The program's end, the child's pid and an empty terminar hook.
    return {par[0], pid, {}};
}

}  // namespace

// ---- The reader's socket ----------------------------------------------------------------------

class MdbSource::Canal {
public:
    Canal(const QString& ruta, const Opciones& opciones) : m_ruta(ruta), m_espera(opciones.esperaMaximaMs), m_latido(opciones.latido) {
        // What a Jet file can hold, in the frames that carry it: texts grow from UCS-2 (or from
        // Jet 4's one-byte compression) to UTF-8 and each value takes a byte of its own; far
        // beyond that is a reader gone wrong.
        m_tope = (qint64(64) << 20) + 32 * QFileInfo(ruta).size();
        // A starter given in the options replaces the process; the terminar hook it returns is
        // called once when the channel stops.
        m_lector = opciones.arrancar ? opciones.arrancar(ruta)
                                     : arrancarProceso(opciones.programa.isEmpty() ? lectorJuntoAlPrograma() : opciones.programa, ruta);
    }
    ~Canal() { Detener(); }
    Canal(const Canal&) = delete;
    Canal& operator=(const Canal&) = delete;

    const QString& Ruta() const { return m_ruta; }
    void AlEsperar(std::function<void()> latido) { m_latido = std::move(latido); }
    // Output that breaks the protocol.
    [[noreturn]] void Roto() { Danada(QStringLiteral("su lectura ha devuelto datos que no se entienden.")); }

    // The next frame; an 'X' becomes the refusal it says, for `tabla` when a table is read.
    std::pair<quint8, QByteArray> Leer(const QString& tabla = {}) {
        // Once broken, the stored error is rethrown, so each call after a failure reports the
        // first cause instead of reading a closed socket.
        if (m_fallo) throw *m_fallo;
        unsigned char cabecera[5];
        Recibir(reinterpret_cast<char*>(cabecera), sizeof cabecera);
        const quint8 tipo = cabecera[0];
        // A frame is one type byte and a four-byte little-endian length, followed by the payload.
        const quint32 largo = qFromLittleEndian<quint32>(cabecera + 1);
        // Checked before allocating, so a garbled length cannot ask for a huge buffer.
        if (largo > P::MaxTrama) Danada(QStringLiteral("su lectura ha devuelto datos que no se entienden."));
        QByteArray datos(qsizetype(largo), Qt::Uninitialized);
        Recibir(datos.data(), largo);
        // Fallo never returns, so an error frame never reaches the caller.
        if (tipo == P::Error) Fallo(datos, tabla);
        return {tipo, datos};
    }

    void Pedir(P::Peticion peticion, const QString& tabla) {
        if (m_fallo) throw *m_fallo;
        // The name is cut to fit the 16-bit length; the request is a type byte, that length and
        // the UTF-8 name.
        const QByteArray nombre = tabla.toUtf8().left(0xffff);
        QByteArray mensaje(3, '\0');
        mensaje[0] = char(peticion);
        qToLittleEndian<quint16>(quint16(nombre.size()), mensaje.data() + 1);
        mensaje += nombre;
        qsizetype hecho = 0;
        while (hecho < mensaje.size()) {
            // MSG_NOSIGNAL makes a dead reader show as an error here instead of a SIGPIPE that
            // would end the program.
            const ssize_t n = send(m_lector.canal, mensaje.constData() + hecho, size_t(mensaje.size() - hecho), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes sent, or any error other than an interruption, means the reader is gone.
            if (n <= 0) Interrumpida();
            hecho += n;
        }
    }

    // Stops the reader and refuses: the file is damaged, for `motivo`.
    [[noreturn]] void Danada(const QString& motivo) {
        Romper(fileError(QStringLiteral("La base de datos antigua ") + m_ruta + QStringLiteral(" está dañada: ") + motivo));
    }
    [[noreturn]] void Romper(const VbError& e) {
        // The reader is stopped before the error is stored and thrown, so no later call talks to
        // it.
        Detener();
        m_fallo = e;
        throw e;
    }

    // Rows of an earlier table that nobody read to the end go unread.
    bool filasPendientes = false;

private:
    void Recibir(char* destino, qsizetype n) {
        while (n > 0) {
            // The buffer is refilled only when it is used up; one recv may carry several frames or
            // only part of one.
            if (m_pos == m_buffer.size()) Llenar();
            const qsizetype tomar = std::min(n, m_buffer.size() - m_pos);
            std::memcpy(destino, m_buffer.constData() + m_pos, size_t(tomar));
            m_pos += tomar;
            destino += tomar;
            n -= tomar;
        }
    }

    void Llenar() {
        pollfd espera = {m_lector.canal, POLLIN, 0};
        int listo = 0;
        // Waited in tenths of a second while someone wants to hear of the wait.
        for (int esperado = 0; esperado < m_espera;) {
            // Without a heartbeat a single poll covers the whole wait. With one and a 250 ms
            // limit, the polls are 100, 100 and 50 ms, and latido runs after the first two only.
            const int tramo = m_latido ? std::min(100, m_espera - esperado) : m_espera - esperado;
            listo = poll(&espera, 1, tramo);
            // An interrupted poll restarts its slice without counting it.
            if (listo < 0 && errno == EINTR) continue;
            if (listo != 0) break;
            esperado += tramo;
            if (m_latido && esperado < m_espera) m_latido();
        }
        if (listo == 0) {
            // Rounded up: 1500 ms reads "2 segundos".
            const int segundos = (m_espera + 999) / 1000;
            Danada(QStringLiteral("su lectura no ha avanzado en ") + QString::number(segundos) +
                   (segundos == 1 ? QStringLiteral(" segundo") : QStringLiteral(" segundos")) + QStringLiteral(" y se ha detenido."));
        }
        // The buffer is sized to 64 KiB for recv, then cut to what arrived.
        m_buffer.resize(64 * 1024);
        ssize_t n = 0;
        do n = recv(m_lector.canal, m_buffer.data(), size_t(m_buffer.size()), 0);
        while (n < 0 && errno == EINTR);
        // Zero is the end of the stream: the reader closed its end or died. The buffer is emptied
        // so no stale bytes remain.
        if (n <= 0) {
            m_buffer.clear();
            m_pos = 0;
            Interrumpida();
        }
        m_buffer.resize(n);
        m_pos = 0;
        m_recibidos += n;
        // The count runs across every frame of the session, not per table.
        if (m_recibidos > m_tope) Danada(QStringLiteral("su lectura ha devuelto más datos de los que el archivo puede contener."));
    }

    // The reader ended before its answer did: it crashed, or gave up.
    [[noreturn]] void Interrumpida() { Danada(QStringLiteral("su lectura se ha interrumpido antes de terminar.")); }

    [[noreturn]] void Fallo(const QByteArray& datos, const QString& tabla);

    void Detener() {
        if (m_lector.canal >= 0) {
            // shutdown before close ends the stream for both directions.
            shutdown(m_lector.canal, SHUT_RDWR);
            close(m_lector.canal);
            m_lector.canal = -1;
        }
        if (m_lector.pid > 0) {
            // Its work is over, whatever it was doing: nothing it does now can reach the program.
            kill(m_lector.pid, SIGKILL);
            // The child is reaped so it leaves no zombie; the wait is retried when interrupted.
            while (waitpid(m_lector.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            m_lector.pid = 0;
        }
        // exchange empties the hook before calling it, so a second Detener (from Romper and then
        // the destructor) does not call it again.
        if (m_lector.terminar) std::exchange(m_lector.terminar, {})();
    }

    QString m_ruta;
    // Longest wait for data, in milliseconds.
    int m_espera;
    std::function<void()> m_latido;
    // Byte cap for the session, set in the constructor from the file's size.
    qint64 m_tope = 0;
    qint64 m_recibidos = 0;
    Lector m_lector;
    // Bytes received and not yet consumed start at m_pos.
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    // The error that broke the channel, rethrown by Leer and Pedir.
    std::optional<VbError> m_fallo;
};

namespace {

// Bounds-checked reading of a frame's payload; what does not fit is output that breaks the
// protocol.
class Carga {
public:
    Carga(const QByteArray& datos, MdbSource::Canal& canal) : m_datos(datos), m_canal(canal) {}
    const char* Tomar(qsizetype n) {
        // Roto never returns, so the pointer handed back always lies inside the payload.
        if (n < 0 || n > m_datos.size() - m_pos) m_canal.Roto();
        const char* p = m_datos.constData() + m_pos;
        m_pos += n;
        return p;
    }
    quint8 U8() { return quint8(*Tomar(1)); }
    quint16 U16() { return qFromLittleEndian<quint16>(Tomar(2)); }
    quint32 U32() { return qFromLittleEndian<quint32>(Tomar(4)); }
    QString Texto() {
        // A text is a 16-bit length followed by that many UTF-8 bytes.
        const quint16 n = U16();
        return QString::fromUtf8(Tomar(n), n);
    }
    void Fin() {
        // Bytes left over at the end of a frame break the protocol as much as missing ones.
        if (m_pos != m_datos.size()) m_canal.Roto();
    }

private:
    // A reference: the frame must outlive the Carga.
    const QByteArray& m_datos;
    MdbSource::Canal& m_canal;
    qsizetype m_pos = 0;
};

}  // namespace

void MdbSource::Canal::Fallo(const QByteArray& datos, const QString& tabla) {
    // The payload is a code byte, two 32-bit numbers and a text, each code reading what it needs:
    // FilasDeMenos with a = 3 and b = 5 reads "se han leído 3 de sus 5 filas".
    Carga c(datos, *this);
    const quint8 fallo = c.U8();
    const quint32 a = c.U32();
    const quint32 b = c.U32();
    const QString texto = c.Texto();
    c.Fin();
    const QString laTabla = QStringLiteral("La tabla ") + tabla + QStringLiteral(" del archivo antiguo");
    const QString laFila = QStringLiteral("La fila ") + QString::number(a) + QStringLiteral(" de la tabla ") + tabla;
    QString d;
    switch (fallo) {
        case P::NoEsAccess:
            d = QStringLiteral("El archivo ") + m_ruta + QStringLiteral(" no es una base de datos de Access legible.");
            break;
        case P::PaginasSueltas:
            d = QStringLiteral("El archivo ") + m_ruta + QStringLiteral(" está incompleto o dañado: no termina en una página entera.");
            break;
        case P::SinCatalogo:
            d = QStringLiteral("No se puede leer el catálogo de tablas del archivo ") + m_ruta + QLatin1Char('.');
            break;
        case P::CatalogoDoble:
            d = QStringLiteral("El catálogo de tablas del archivo ") + m_ruta + QStringLiteral(" está dañado: la tabla ") + texto +
                QStringLiteral(" se lee de la definición de otra.");
            break;
        case P::TablaIlegible:
            d = QStringLiteral("La tabla ") + tabla + QStringLiteral(" del archivo ") + m_ruta +
                QStringLiteral(" está dañada y no se puede leer.");
            break;
        case P::FilaIlegible:
            d = laFila + QStringLiteral(" del archivo antiguo está dañada y no se puede leer.");
            break;
        case P::FilasDeMas:
            d = laTabla + QStringLiteral(" está dañada: tiene más filas de las ") + QString::number(b) + QStringLiteral(" que declara.");
            break;
        case P::FilasDeMenos:
            d = laTabla + QStringLiteral(" está dañada o incompleta: se han leído ") + QString::number(a) + QStringLiteral(" de sus ") +
                QString::number(b) + QStringLiteral(" filas.");
            break;
        case P::TamanoMalo:
            d = laFila + QStringLiteral(" del archivo antiguo está dañada: la columna ") + texto +
                QStringLiteral(" no tiene el tamaño de su tipo.");
            break;
        case P::TextoIlegible:
            d = laFila + QStringLiteral(" del archivo antiguo está dañada: la columna ") + texto +
                QStringLiteral(" tiene un texto que no se puede leer entero.");
            break;
        case P::VaciaConDatos:
            d = laFila + QStringLiteral(" del archivo antiguo está dañada: la columna ") + texto +
                QStringLiteral(" está marcada como vacía y tiene un valor.");
            break;
        case P::ColumnasDescuadradas:
            d = laTabla + QStringLiteral(" está dañada: su definición cuenta ") + QString::number(a) +
                QStringLiteral(" columnas, y no son las columnas que describe.");
            break;
        case P::DecimalImposible:
            d = laTabla + QStringLiteral(" está dañada: la columna ") + texto + QStringLiteral(" es un número decimal de ") +
                QString::number(b) + QStringLiteral(" decimales en ") + QString::number(a) +
                QStringLiteral(" cifras, y un decimal no puede tener más de 28 cifras ni más decimales que cifras.");
            break;
        case P::DecimalDeMasCifras:
            d = laFila + QStringLiteral(" del archivo antiguo está dañada: la columna ") + texto +
                QStringLiteral(" tiene un número decimal de más de las ") + QString::number(b) +
                QStringLiteral(" cifras que admite su definición.");
            break;
        default:
            // An unknown code is output the program cannot understand.
            Roto();
    }
    // Every known code stops the reader and throws its description.
    Romper(fileError(d));
}

// ---- Rows ---------------------------------------------------------------------------------------

namespace {

// A 'K' frame's content: the declared row count, then a type code and a name for each column, in
// table order.
struct Cabecera {
    quint32 declaradas = 0;
    QStringList nombres;
    QList<int> tipos;
};

// A table's 'K' frame; a column of a type the program does not read refuses the table.
Cabecera leerColumnas(MdbSource::Canal& canal, const QString& tabla) {
    const auto [tipo, datos] = canal.Leer(tabla);
    if (tipo != P::Columnas) canal.Roto();
    Carga c(datos, canal);
    Cabecera k;
    k.declaradas = c.U32();
    const quint16 n = c.U16();
    for (int i = 0; i < n; ++i) {
        k.tipos << c.U8();
        k.nombres << c.Texto();
    }
    c.Fin();
    // A negative TamanoFijo marks a type with no known encoding; the table is refused with the
    // column's name and type code.
    for (int i = 0; i < n; ++i)
        if (P::TamanoFijo(k.tipos[i]) < 0)
            throw fileError(QStringLiteral("La tabla ") + tabla + QStringLiteral(" del archivo antiguo tiene la columna ") + k.nombres[i] +
                            QStringLiteral(" de un tipo que esta versión no sabe leer (tipo ") + QString::number(k.tipos[i]) +
                            QStringLiteral(")."));
    return k;
}

// The shortest decimal that gives back a single-precision number, as the old program showed it.
double simple(float f) {
    char texto[32];
    // to_chars without a precision writes the shortest text that gives the float back, so 0.1f
    // becomes the double 0.1 instead of 0.100000001490116...
    const auto fin = std::to_chars(texto, texto + sizeof texto, f).ptr;
    double d = f;
    std::from_chars(texto, fin, d);
    return d;
}

class MdbCursor : public LegacyCursor {
public:
    MdbCursor(MdbSource::Canal& canal, const QString& tabla, Cabecera cabecera)
        : m_canal(canal), m_tabla(tabla), m_cabecera(std::move(cabecera)) {
        // One slot per column, reused for every row.
        m_values.resize(m_cabecera.tipos.size());
        // Set from the start, so a later request first discards this table's unread frames.
        m_canal.filasPendientes = true;
    }
    ~MdbCursor() override = default;
    MdbCursor(const MdbCursor&) = delete;
    MdbCursor& operator=(const MdbCursor&) = delete;

    bool Next() override {
        if (m_fin) return false;
        const auto [tipo, datos] = m_canal.Leer(m_tabla);
        Carga c(datos, m_canal);
        if (tipo == P::FinTabla) {
            const quint32 enviadas = c.U32();
            c.Fin();
            // The end frame's count must equal both the rows received and the declared count: 5
            // declared and 4 received breaks the protocol.
            if (enviadas != m_filas || m_filas != m_cabecera.declaradas) m_canal.Roto();
            m_fin = true;
            m_canal.filasPendientes = false;
            return false;
        }
        // A row past the declared count is refused before it is decoded.
        if (tipo != P::Fila || m_filas >= m_cabecera.declaradas) m_canal.Roto();
        ++m_filas;
        for (qsizetype i = 0; i < m_values.size(); ++i) m_values[i] = valor(c, i);
        c.Fin();
        return true;
    }
    const QVariantList& Values() const override { return m_values; }

private:
    QVariant valor(Carga& c, qsizetype i) {
        // Each value begins with a presence byte: 0 is null, 1 a value, anything else breaks the
        // protocol.
        const quint8 presente = c.U8();
        if (presente == 0) return QVariant();
        if (presente != 1) m_canal.Roto();
        const int tipo = m_cabecera.tipos[i];
        const int tamano = P::TamanoFijo(tipo);
        // Size 0 marks a variable-length value with its own 32-bit length.
        if (tamano == 0) {
            const quint32 largo = c.U32();
            // A view of the frame, which goes with the row: every value made of it owns its bytes.
            const QByteArrayView bytes(c.Tomar(largo), largo);
            switch (tipo) {
                case P::SiNo:
                    // Only the text "1" is true; any other bytes give false.
                    return QVariant(bytes == "1");
                case P::Numerico:
                    return QVariant::fromValue(decimal(bytes));
                default:
                    return QVariant(QString::fromUtf8(bytes));
            }
        }
        // Fixed-size values straight from the row's little-endian bytes: money as the stored
        // whole ten-thousandths (exact by construction), numbers without a trip through text.
        const char* p = c.Tomar(tamano);
        switch (tipo) {
            case P::Byte:
                return QVariant(qint64(quint8(p[0])));
            case P::Entero:
                return QVariant(qint64(qFromLittleEndian<qint16>(p)));
            case P::EnteroLargo:
                return QVariant(qint64(qFromLittleEndian<qint32>(p)));
            case P::Simple:
                return QVariant(simple(std::bit_cast<float>(qFromLittleEndian<quint32>(p))));
            case P::Moneda:
                // Currency::fromRaw takes the stored 64-bit integer as it is.
                return QVariant::fromValue(Currency::fromRaw(qFromLittleEndian<qint64>(p)));
            case P::Doble:
                return QVariant(std::bit_cast<double>(qFromLittleEndian<quint64>(p)));
            // Any other fixed-size type is read as a Jet date serial.
            default: {
                const double serie = std::bit_cast<double>(qFromLittleEndian<quint64>(p));
                const QVariant fecha = MdbSource::FechaJet(serie);
                if (!fecha.isValid())
                    throw fileError(QStringLiteral("La fila ") + QString::number(m_filas) + QStringLiteral(" de la tabla ") + m_tabla +
                                    QStringLiteral(" del archivo antiguo está dañada: la columna ") + m_cabecera.nombres[i] +
                                    QStringLiteral(" tiene una fecha fuera del calendario, del año 100 al 9999 (número de serie ") +
                                    QString::number(serie, 'g', 17) + QStringLiteral(")."));
                return fecha;
            }
        }
    }

    // A decimal as the reader writes it: an optional minus, digits, and a point with the
    // decimals when it has any.
    LegacyDecimal decimal(QByteArrayView texto) {
        LegacyDecimal d;
        // "-12.50" gives negative, digits "1250" and scale 2. Refused are a point with nothing
        // after it ("1."), a point first (".5"), a non-digit, and no digits at all ("" or "-").
        d.negative = texto.startsWith('-');
        const QByteArrayView sinSigno = texto.sliced(d.negative ? 1 : 0);
        const qsizetype punto = sinSigno.indexOf('.');
        d.scale = punto < 0 ? 0 : int(sinSigno.size() - punto - 1);
        d.digits = punto < 0 ? sinSigno.toByteArray() : sinSigno.first(punto).toByteArray().append(sinSigno.sliced(punto + 1));
        const bool cifras = std::all_of(d.digits.cbegin(), d.digits.cend(), [](char c) { return c >= '0' && c <= '9'; });
        if (!cifras || punto == 0 || (punto >= 0 && d.scale == 0) || d.digits.size() <= d.scale) m_canal.Roto();
        return d;
    }

    MdbSource::Canal& m_canal;
    QString m_tabla;
    Cabecera m_cabecera;
    QVariantList m_values;
    quint32 m_filas = 0;
    bool m_fin = false;
};

}  // namespace

// ---- The source ---------------------------------------------------------------------------------

MdbSource::MdbSource(const QString& path) : MdbSource(path, Opciones()) {}

MdbSource::MdbSource(const QString& path, Opciones opciones) {
    // A pipe or a device is no old database, and is said to be what it is: it exists.
    const QString noEsArchivo = ArchivosProtegidos::NoEsArchivo(path);
    if (!noEsArchivo.isEmpty())
        throw fileError(QStringLiteral("No se puede leer el archivo ") + path + QStringLiteral(": ") + noEsArchivo + QLatin1Char('.'));
    // Missing paths and folders land here.
    if (!QFileInfo(path).isFile()) throw fileError(QStringLiteral("No se encuentra el archivo ") + path + QLatin1Char('.'));
    // The reader starts here, so a constructed source always has a running reader.
    m_canal = std::make_unique<Canal>(path, opciones);
    // The first frame must be the greeting: a version byte, a table count and the names.
    const auto [tipo, datos] = m_canal->Leer();
    if (tipo != P::Hola) m_canal->Roto();
    Carga c(datos, *m_canal);
    m_version = c.U8();
    const quint16 n = c.U16();
    for (int i = 0; i < n; ++i) m_tablas << c.Texto();
    c.Fin();
}

MdbSource::~MdbSource() = default;

QString MdbSource::Version() const {
    // Any version byte other than 0 or 1 reads as ACCDB.
    switch (m_version) {
        case 0:
            return QStringLiteral("JET3");
        case 1:
            return QStringLiteral("JET4");
        default:
            return QStringLiteral("ACCDB");
    }
}

// The match ignores case and returns the catalogue's spelling, the one the reader is asked for; an
// unknown table raises TableNotFound before any request is sent.
QString MdbSource::nombreEnCatalogo(const QString& table) const {
    for (const QString& t : m_tablas)
        if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
    throw VbError(ErrNum::TableNotFound,
                  QStringLiteral("El archivo ") + m_canal->Ruta() + QStringLiteral(" no tiene la tabla ") + table + QLatin1Char('.'));
}

void MdbSource::AlEsperar(std::function<void()> latido) { m_canal->AlEsperar(std::move(latido)); }

bool MdbSource::HasTable(const QString& table) {
    return std::any_of(m_tablas.cbegin(), m_tablas.cend(), [&](const QString& t) { return t.compare(table, Qt::CaseInsensitive) == 0; });
}

void MdbSource::terminarFilas() {
    // Frames are discarded until the end of the table; any other frame type breaks the protocol,
    // and an error frame throws from Leer.
    while (m_canal->filasPendientes) {
        const auto [tipo, datos] = m_canal->Leer();
        if (tipo == P::FinTabla) m_canal->filasPendientes = false;
        else if (tipo != P::Fila) m_canal->Roto();
    }
}

namespace {

// Maps the reader's type codes to LegacyType; any unlisted code is Other.
LegacyType Tipo(int tipo) {
    switch (tipo) {
        case P::Texto:
        case P::Memo:
            return LegacyType::Text;
        case P::Moneda:
            return LegacyType::Money;
        case P::FechaHora:
            return LegacyType::Date;
        case P::Byte:
        case P::Entero:
        case P::EnteroLargo:
            return LegacyType::Integer;
        case P::Simple:
            return LegacyType::Single;
        case P::Doble:
            return LegacyType::Double;
        case P::Numerico:
            return LegacyType::Decimal;
        case P::SiNo:
            return LegacyType::YesNo;
        default:
            return LegacyType::Other;
    }
}

QList<LegacyType> Tipos(const QList<int>& tipos) {
    QList<LegacyType> t;
    for (const int tipo : tipos) t << Tipo(tipo);
    return t;
}

}  // namespace

QStringList MdbSource::Columns(const QString& table) {
    const QString nombre = nombreEnCatalogo(table);
    terminarFilas();
    m_canal->Pedir(P::PideColumnas, nombre);
    // The caller's spelling goes into messages; the types are cached under the catalogue's name.
    const Cabecera k = leerColumnas(*m_canal, table);
    m_tipos.insert(nombre, Tipos(k.tipos));
    return k.nombres;
}

QList<LegacyType> MdbSource::ColumnTypes(const QString& table) {
    const QString nombre = nombreEnCatalogo(table);
    // Types come from the cache, or from a Columns request that fills it.
    if (!m_tipos.contains(nombre)) Columns(table);
    return m_tipos.value(nombre);
}

std::unique_ptr<LegacyCursor> MdbSource::Rows(const QString& table) {
    const QString nombre = nombreEnCatalogo(table);
    terminarFilas();
    // The reader answers a rows request with the column frame first, then the row frames.
    m_canal->Pedir(P::PideFilas, nombre);
    Cabecera k = leerColumnas(*m_canal, table);
    m_tipos.insert(nombre, Tipos(k.tipos));
    // The cursor refers to this source's channel and must not outlive the source.
    return std::make_unique<MdbCursor>(*m_canal, table, std::move(k));
}

QVariant MdbSource::FechaJet(double serie) {
    // Every instant of the first day passes: before day zero the time of day counts away from
    // zero, so that noon of 100-01-01 is -657434.5.
    if (!std::isfinite(serie) || serie <= kPrimeraSerie - 1 || serie >= kTrasUltimaSerie) return QVariant();
    // The whole days count from 1899-12-30 either way; the fraction is the time of day, whatever
    // the sign: -1.25 is 1899-12-29 at six.
    const double dias = std::trunc(serie);
    // The fraction is rounded to whole seconds; one that rounds to a full day gives 86400 and
    // moves to the next midnight below.
    const auto segundos = qint64(std::llround(std::fabs(serie - dias) * 86400.0));
    // 2.5 gives 1900-01-01 at 12:00.
    QDate fecha = QDate(1899, 12, 30).addDays(qint64(dias));
    QTime hora = QTime(0, 0).addSecs(int(segundos % 86400));
    if (segundos >= 86400) fecha = fecha.addDays(1);
    // Catches a rounding that passes 9999-12-31.
    if (!fecha.isValid() || fecha.year() > 9999) return QVariant();
    // An exact midnight gives a QDate, with no time of day.
    if (hora == QTime(0, 0)) return QVariant(fecha);
    return QVariant(QDateTime(fecha, hora, Qt::UTC));
}
