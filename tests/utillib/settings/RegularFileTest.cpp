// Files read only when they are regular files: whole up to a cap, or only their start; whatever
// else is there is refused for what it is, without being opened.

#include "DispositivoFingido.h"
#include "NotAFile.h"
#include "RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>

namespace {
void escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    ASSERT_EQ(f.write(datos), datos.size());
}
}  // namespace

TEST(RegularFileTest, AFileIsReadWholeUpToItsCapOrOnlyItsStart) {
    QTemporaryDir dir;
    const QByteArray mil(1000, 'a');
    ASSERT_NO_FATAL_FAILURE(escribir(dir.filePath("mil.txt"), mil));

    RegularFile::Contents c = RegularFile::read(dir.filePath("mil.txt"), 1000);
    EXPECT_EQ(c.status, RegularFile::Status::Ok);
    EXPECT_EQ(c.bytes, mil);
    EXPECT_EQ(c.reason, QString());

    c = RegularFile::read(dir.filePath("mil.txt"), 999);
    EXPECT_EQ(c.status, RegularFile::Status::TooLarge);
    EXPECT_EQ(c.reason, QStringLiteral("ocupa 1000 bytes y no puede pasar de 999 bytes"));
    EXPECT_TRUE(c.bytes.isEmpty());

    c = RegularFile::readStart(dir.filePath("mil.txt"), 10);
    EXPECT_EQ(c.status, RegularFile::Status::Ok);
    EXPECT_EQ(c.bytes, QByteArray(10, 'a'));
    c = RegularFile::readStart(dir.filePath("mil.txt"), 4096);
    EXPECT_EQ(c.status, RegularFile::Status::Ok);
    EXPECT_EQ(c.bytes, mil);

    for (const RegularFile::Contents& nada :
         {RegularFile::read(dir.filePath("no hay.txt"), 1000), RegularFile::readStart(dir.filePath("no hay.txt"), 10),
          RegularFile::read(dir.filePath("no hay/nada.txt"), 1000)}) {
        EXPECT_EQ(nada.status, RegularFile::Status::Missing);
        EXPECT_EQ(nada.reason, QString());
    }
}

// A pipe that nobody writes to would hold an open for ever: it is refused before any open, as are
// folders and sockets, and a link counts as what it leads to.
TEST(RegularFileTest, WhatIsNotARegularFileIsRefusedForWhatItIs) {
    QTemporaryDir dir;
    const QString tuberia = dir.filePath("tuberia");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(tuberia, dir.filePath("enlace")));
    const QString conector = dir.filePath("conector");
    const SocketAt enEscucha(conector);
    ASSERT_TRUE(enEscucha.made());
    const struct {
        const char* name;
        QString ruta;
        QString motivo;
    } cases[] = {
        {"a named pipe", tuberia, "es una tubería con nombre (FIFO), no un archivo normal"},
        {"a link to it", dir.filePath("enlace"), "es una tubería con nombre (FIFO), no un archivo normal"},
        {"a folder", dir.path(), "es una carpeta, no un archivo"},
        {"a socket", conector, "es un socket, no un archivo normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const RegularFile::Contents& r : {RegularFile::read(c.ruta, 1000), RegularFile::readStart(c.ruta, 100)}) {
            EXPECT_EQ(r.status, RegularFile::Status::NotRegular);
            EXPECT_EQ(r.reason, c.motivo);
            EXPECT_TRUE(r.bytes.isEmpty());
        }
        EXPECT_EQ(RegularFile::notRegularReason(c.ruta), c.motivo);
    }
}

// The name led to a regular file when it was looked at, and what the open reached is a device: a
// device put in the file's place in between. The second look, at what was opened, refuses it
// before a byte is read.
TEST(RegularFileTest, ADeviceSwappedInBetweenTheLookAndTheOpenIsRefused) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ajustes.ini");
    ASSERT_NO_FATAL_FAILURE(escribir(ruta, "[S]\nk=v\n"));
    const DispositivoFingido dispositivo(ruta, DispositivoFingido::Mirada::AlAbrirlo);
    ASSERT_TRUE(dispositivo.hecho());
    EXPECT_EQ(RegularFile::notRegularReason(ruta), QString()) << "the name still leads to a regular file";
    for (const RegularFile::Contents& r : {RegularFile::read(ruta, 1000), RegularFile::readStart(ruta, 100)}) {
        EXPECT_EQ(r.status, RegularFile::Status::NotRegular);
        EXPECT_EQ(r.reason, QStringLiteral("es un dispositivo, no un archivo normal"));
        EXPECT_TRUE(r.bytes.isEmpty());
    }
}
