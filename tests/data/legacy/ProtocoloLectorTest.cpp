// The reader of first-generation files spoken to as ProtocoloLector.h describes it, byte by byte,
// without MdbSource: the description is what both sides follow, so a request built from it alone
// must be answered.

#include "OldFiles.h"
#include "TestEnvironment.h"
#include "data/legacy/ProtocoloLector.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

namespace P = ProtocoloLector;

// The real reader on `file`, with the program's end of its socket; the reader's end is its
// descriptor 3, as the header says.
class Lector {
public:
    explicit Lector(const QString& file) {
        int par[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par), 0);
        m_canal = par[0];
        const QByteArray programa = QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(P::Programa));
        const QByteArray ruta = QFile::encodeName(file);
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_adddup2(&acciones, par[1], P::Descriptor);
        char* argumentos[] = {const_cast<char*>(programa.constData()), const_cast<char*>(ruta.constData()), nullptr};
        char* entorno[] = {nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, programa.constData(), &acciones, nullptr, argumentos, entorno), 0);
        posix_spawn_file_actions_destroy(&acciones);
        close(par[1]);
    }
    ~Lector() {
        close(m_canal);
        int estado = 0;
        waitpid(m_pid, &estado, 0);
    }
    Lector(const Lector&) = delete;
    Lector& operator=(const Lector&) = delete;

    void Enviar(const QByteArray& bytes) { ASSERT_EQ(write(m_canal, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    // The next frame: its kind and its payload; kind 0 when the reader said nothing more.
    std::pair<char, QByteArray> Trama() {
        const QByteArray cabecera = Leer(5);
        if (cabecera.size() < 5) return {0, {}};
        const auto* c = reinterpret_cast<const uchar*>(cabecera.constData());
        const quint32 largo = c[1] | (c[2] << 8) | (c[3] << 16) | (quint32(c[4]) << 24);
        return {cabecera[0], Leer(largo)};
    }

private:
    QByteArray Leer(qsizetype n) {
        QByteArray datos;
        char trozo[4096];
        while (datos.size() < n) {
            const ssize_t r = read(m_canal, trozo, size_t(std::min<qsizetype>(n - datos.size(), sizeof trozo)));
            if (r <= 0) break;
            datos.append(trozo, r);
        }
        return datos;
    }

    int m_canal = -1;
    pid_t m_pid = 0;
};

// A request as the header describes it: one byte of kind, the name's length in two bytes, little
// endian, and the name in UTF-8.
QByteArray Peticion(char tipo, const QByteArray& nombre) {
    QByteArray p;
    p.append(tipo);
    p.append(char(nombre.size() & 0xff));
    p.append(char(nombre.size() >> 8));
    return p + nombre;
}

// The column names of a 'K' frame: the declared rows (four bytes), the number of columns (two
// bytes) and, for each, its type (one byte) and its name (two bytes of length and UTF-8).
QStringList Nombres(const QByteArray& k) {
    QStringList nombres;
    const auto* p = reinterpret_cast<const uchar*>(k.constData());
    const int columnas = p[4] | (p[5] << 8);
    qsizetype i = 6;
    for (int c = 0; c < columnas && i + 3 <= k.size(); ++c) {
        const int largo = p[i + 1] | (p[i + 2] << 8);
        nombres << QString::fromUtf8(k.mid(i + 3, largo));
        i += 3 + largo;
    }
    return nombres;
}

TEST(ProtocoloLectorTest, ARequestBuiltAsTheHeaderDescribesItIsAnswered) {
    TestEnvironment env;
    const QString file = MakeOldFile(env.path("VMDB.mdb"));
    Lector lector(file);
    EXPECT_EQ(lector.Trama().first, char(P::Hola));

    lector.Enviar(Peticion(P::PideColumnas, "APUNTES"));
    const auto [tipo, k] = lector.Trama();
    ASSERT_EQ(tipo, char(P::Columnas));
    EXPECT_EQ(Nombres(k),
              (QStringList{"CodigoAPU", "FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU", "EjercicioAPU", "NotasAPU"}));

    // The rows: 'K', one 'F' for each of the two years and 'Z' with their count.
    lector.Enviar(Peticion(P::PideFilas, "EJERCICIOS"));
    QList<char> tipos;
    QByteArray fin;
    for (auto trama = lector.Trama(); trama.first != 0; trama = lector.Trama()) {
        tipos << trama.first;
        if (trama.first == char(P::FinTabla)) {
            fin = trama.second;
            break;
        }
    }
    EXPECT_EQ(tipos, (QList<char>{char(P::Columnas), char(P::Fila), char(P::Fila), char(P::FinTabla)}));
    EXPECT_EQ(fin, QByteArray("\x02\x00\x00\x00", 4));

    // A decimal goes as its exact digits, with its column's four decimals: the concept line's
    // key, its concept and its amount, each present.
    Lector decimal(MakeOldFile(env.path("decimal.mdb"), {"--amounts", "decimal"}));
    EXPECT_EQ(decimal.Trama().first, char(P::Hola));
    decimal.Enviar(Peticion(P::PideFilas, "CONCEPTOSLINEAS"));
    EXPECT_EQ(decimal.Trama().first, char(P::Columnas));
    const auto [f, fila] = decimal.Trama();
    ASSERT_EQ(f, char(P::Fila));
    EXPECT_EQ(fila, QByteArray("\x01\x01\x00\x00\x00"
                               "\x01\x03\x00\x00\x00LUZ"
                               "\x01\x14\x00\x00\x00"
                               "922337203685477.5807",
                               5 + 8 + 25));
}

}  // namespace
