// A file written whole or not at all takes the place of the file its name leads to, with that
// file's permissions, and never of anything that is not a regular file; given up, it leaves the
// older file and nothing beside it. A disk that takes every byte and refuses a later step (the flush
// to the disk, the close, the rename) leaves the older file too. (What a full or failing disk does
// to its writes is tested with each of its users: the settings, the PDFs, an archive's entries.)
// So does a file system that refuses the file its permissions.

#include "DiscoQueFalla.h"
#include "NotAFile.h"
#include "WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace {

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

mode_t Modo(const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool Guardar(WholeFile& f, const QByteArray& bytes) { return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit(); }

}  // namespace

TEST(WholeFileTest, ReplacesTheFileItsNameLeadsToWithThatFilesPermissions) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.ini"), enlace = dir.filePath("enlace.ini");
    Escribir(real, "viejo");
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::link(real, enlace));

    WholeFile porEnlace(enlace);
    ASSERT_TRUE(Guardar(porEnlace, "nuevo"));
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(Leer(real), "nuevo");
    EXPECT_EQ(Modo(real), mode_t(0640));

    // Permissions set by the caller win; a new file otherwise gets the usual ones.
    WholeFile propio(real);
    propio.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(Guardar(propio, "otro"));
    EXPECT_EQ(Modo(real), mode_t(0600));
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    WholeFile nuevo(dir.filePath("nuevo.txt"));
    ASSERT_TRUE(Guardar(nuevo, "x"));
    EXPECT_EQ(Modo(dir.filePath("nuevo.txt")), mode_t(0666 & ~mascara));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), (QStringList{"enlace.ini", "nuevo.txt", "real.ini"}));
}

TEST(WholeFileTest, NeverTakesThePlaceOfAFolderOrAPipe) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta"));
    FifoAt fifo(dir.filePath("tuberia"), FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    const struct {
        const char* nombre;
        const char* motivo;
    } casos[] = {{"carpeta", "es una carpeta"}, {"tuberia", "no es un archivo normal"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        WholeFile f(dir.filePath(c.nombre));
        EXPECT_FALSE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.reason(), QString::fromUtf8(c.motivo));
        EXPECT_FALSE(f.commit());
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("carpeta")).isDir());
    EXPECT_FALSE(QFileInfo(dir.filePath("tuberia")).isFile());
    EXPECT_FALSE(fifo.opened());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"carpeta", "tuberia"}));
}

// Given up (cancelled, closed, or dropped) before its commit, a file leaves the older one as it
// was and no temporary file.
TEST(WholeFileTest, AFileGivenUpLeavesTheOlderOneAndNothingBeside) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("datos.txt");
    Escribir(ruta, "antiguo");
    for (const int manera : {0, 1, 2}) {
        SCOPED_TRACE(manera);
        {
            WholeFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(QByteArray(200000, 'n')), 200000);
            if (manera == 0) f.cancel();
            if (manera == 1) f.close();
        }
        EXPECT_EQ(Leer(ruta), "antiguo");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"datos.txt"});
    }
}

// Every byte went down, and then the disk refused the flush (a failing disk), the file's
// permissions (a file system that keeps none), the close (a network file system tells a lost
// write, or a spent quota, only there) or the rename that puts the file in place: the older file
// stays as it was, nothing is left beside it, and the reason is the disk's.
TEST(WholeFileTest, AStepRefusedAfterTheWritesLeavesTheOlderFile) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("datos.txt");
    Escribir(ruta, "antiguo");
    const struct {
        const char* nombre;
        DiscoQueFalla::Paso paso;
        int error;
        const char* motivo;
    } casos[] = {
        {"fsync", DiscoQueFalla::Paso::Sincronizar, EIO, "error de lectura o escritura del disco"},
        {"fchmod", DiscoQueFalla::Paso::Permisos, EPERM, "sin permiso de escritura"},
        {"close", DiscoQueFalla::Paso::Cerrar, EDQUOT, "cuota de disco agotada"},
        {"rename", DiscoQueFalla::Paso::Renombrar, EROFS, "disco de solo lectura"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        WholeFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(100000, 'n')), 100000);
        {
            DiscoQueFalla disco(dir.path(), c.paso, c.error);
            EXPECT_FALSE(f.commit());
            EXPECT_GT(disco.rechazos(), 0);
        }
        EXPECT_EQ(f.systemError(), c.error);
        EXPECT_EQ(f.reason(), QString::fromUtf8(c.motivo));
        EXPECT_EQ(Leer(ruta), "antiguo");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"datos.txt"});
    }
    // The disk sound again, the same write goes through.
    WholeFile f(ruta);
    ASSERT_TRUE(Guardar(f, "nuevo"));
    EXPECT_EQ(Leer(ruta), "nuevo");
}
