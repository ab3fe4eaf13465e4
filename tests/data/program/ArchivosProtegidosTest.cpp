// The files nothing the user saves may take the place of, however the target is named.

#include "CarpetasDePrueba.h"
#include "DispositivoFingido.h"
#include "NotAFile.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/program/ArchivosProtegidos.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kBase = QStringLiteral("es la propia base de datos");
const QString kDiario = QStringLiteral("es el diario de la base de datos");
const QString kConfiguracion = QStringLiteral("es un archivo de configuración del programa");
const QString kRegistro = QStringLiteral("es el registro de errores del programa");
const QString kAbierto = QStringLiteral("es un archivo que el programa tiene abierto");
const QString kVolcado = QStringLiteral("es el registro de volcado de una actualización de la base de datos");
const QString kPrimera = QStringLiteral("es la base de datos de la versión 1.1 del programa");

void escribir(const QString& ruta, const QByteArray& datos = "x") {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(datos);
}

}  // namespace

TEST(ArchivosProtegidosTest, TheDatabaseItsJournalsTheSettingsAndTheErrorLogAreRefusedHoweverNamed) {
    TestDatabase t;
    QTemporaryDir fuera;
    // The cases named "from the current folder" give bare relative names and expect the program
    // folder's files, so they rely on relative names reaching that folder while enPrograma is in
    // scope.
    const EnCarpeta enPrograma(t.programFolder());
    // Other names of the database and of a journal that does not exist yet.
    ASSERT_TRUE(QFile::link(t.dbPath(), fuera.filePath("enlace.pdf")));
    // Links to the journal's name while no journal file exists. The link dangles, so Motivo must
    // work out what a link names without needing the target to be there.
    ASSERT_TRUE(QFile::link(t.dbPath() + "-journal", fuera.filePath("diario.pdf")));
    // A link to the dangling link above: two hops, and it still ends at nothing.
    ASSERT_TRUE(QFile::link(fuera.filePath("diario.pdf"), fuera.filePath("enlace de enlace.pdf")));
    // A hard link gives the database a second name. Nothing in this path leads back to the
    // database, so "under a second name" passes only if the check compares the file itself and not
    // its path. ::link returns 0 on success.
    ASSERT_EQ(::link(QFile::encodeName(t.dbPath()).constData(), QFile::encodeName(fuera.filePath("duro.pdf")).constData()), 0);
    // "sub" must exist so that "./sub/../VMDB2.mdb" passes through a real folder before ".." steps
    // back out of it.
    ASSERT_TRUE(QDir(t.programFolder()).mkdir("sub"));
    // Links the whole program folder, so "carpeta/VMDB2.mdb" reaches the database through a linked
    // folder and not a linked file.
    ASSERT_TRUE(QFile::link(t.programFolder(), fuera.filePath("carpeta")));
    // The settings file must exist before the link to it is made, so that "the settings through a
    // link" follows a link to a real file.
    escribir(t.settingsFolder() + "/Velmora.ini", "[Settings]\n");
    // A dump log inside the program folder. The same name in another folder ("a dump log
    // elsewhere") is expected to pass, so the dump-log rule applies only in the program folder.
    escribir(t.programFolder() + "Volcado240615.log");
    ASSERT_TRUE(QFile::link(t.programFolder() + "Volcado240615.log", fuera.filePath("volcado.pdf")));
    // The older-generation database file. The hard link made just below gives it a second name, as
    // was done for the current database.
    escribir(t.programFolder() + "VMDB.mdb");
    ASSERT_EQ(
        ::link(QFile::encodeName(t.programFolder() + "VMDB.mdb").constData(), QFile::encodeName(fuera.filePath("vieja.pdf")).constData()),
        0);
    ASSERT_TRUE(QFile::link(t.settingsFolder() + "/Velmora.ini", fuera.filePath("ajustes.pdf")));

    // Each case holds a label for SCOPED_TRACE, the path given to Motivo and the exact reason
    // expected. An empty reason means the path is allowed; the last group covers near misses that
    // must pass.
    const struct {
        const char* name;
        QString ruta;
        QString motivo;
    } cases[] = {
        {"the database", t.dbPath(), kBase},
        {"the database from the current folder", "VMDB2.mdb", kBase},
        {"the database through ./ and ..", "./sub/../VMDB2.mdb", kBase},
        {"the database through a link", fuera.filePath("enlace.pdf"), kBase},
        {"the database through a linked folder", fuera.filePath("carpeta/VMDB2.mdb"), kBase},
        {"the database under a second name", fuera.filePath("duro.pdf"), kBase},
        {"its journal, not there yet", t.dbPath() + "-journal", kDiario},
        {"its journal through a link to nothing yet", fuera.filePath("diario.pdf"), kDiario},
        {"its journal through two links", fuera.filePath("enlace de enlace.pdf"), kDiario},
        {"its write-ahead log", "VMDB2.mdb-wal", "es el diario WAL de la base de datos"},
        {"its shared memory", t.dbPath() + "-shm", "es el índice de memoria compartida de la base de datos"},
        {"the settings", t.settingsFolder() + "/Velmora.ini", kConfiguracion},
        {"the settings through a link", fuera.filePath("ajustes.pdf"), kConfiguracion},
        {"the clean-close notes, not there yet", t.settingsFolder() + "/Velmora Cierres.ini", kConfiguracion},
        {"another settings file", t.settingsFolder() + "/CorreoSMTP.INI", kConfiguracion},
        {"an error log", "ErrLog_20240615.txt", kRegistro},
        {"an upgrade's dump log", "Volcado240615.log", kVolcado},
        {"an upgrade's dump log through a link", fuera.filePath("volcado.pdf"), kVolcado},
        {"the first generation's database", t.programFolder() + "VMDB.mdb", kPrimera},
        {"the first generation's database from the current folder", "VMDB.mdb", kPrimera},
        {"the first generation's database under a second name", fuera.filePath("vieja.pdf"), kPrimera},
        {"a dump log elsewhere", fuera.filePath("Volcado240615.log"), ""},
        {"a report beside the database", "VMDB2.pdf", ""},
        {"a name that only begins like the database", t.dbPath() + "-copia", ""},
        {"a text file in the settings folder", t.settingsFolder() + "/notas.txt", ""},
        {"a report elsewhere", fuera.filePath("informe.pdf"), ""},
        {"a folder that does not exist", fuera.filePath("no/hay/informe.pdf"), ""},
    };
    for (const auto& c : cases) {
        // Every case shares the one EXPECT below, so the label is what tells a failure apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchivosProtegidos::Motivo(c.ruta), c.motivo);
    }
}

// A writer may follow links one by one further than the system does in one path: a chain longer
// than the system follows, or a loop, is refused for what it is, wherever it ends. Up to the
// system's limit a chain is followed to its end.
TEST(ArchivosProtegidosTest, LinksAreFollowedAsTheSystemFollowsThem) {
    TestDatabase t;
    QTemporaryDir fuera;
    // `n` links in a row, the last one to `destino`; the path of the first.
    auto cadena = [&](const QString& nombre, int n, const QString& destino) {
        // Builds the chain from its far end back. For n = 3 and name "d" it makes d3 → destino,
        // then d2 → d3, then d1.pdf → d2, and returns d1.pdf. That is n hops, and only the first
        // one carries ".pdf".
        QString siguiente = destino;
        for (int i = n; i >= 1; --i) {
            // All links share one folder, so each chain needs its own `nombre`. A reused name
            // would make QFile::link fail on the existing file, and the EXPECT_TRUE would report
            // it.
            const QString enlace = fuera.filePath(nombre + QString::number(i) + (i == 1 ? ".pdf" : ""));
            EXPECT_TRUE(QFile::link(siguiente, enlace)) << enlace.toStdString();
            siguiente = enlace;
        }
        return siguiente;
    };
    // ida.pdf first points at a name that does not exist yet. The next line creates that name as a
    // link back to ida.pdf, which closes a two-link loop.
    ASSERT_TRUE(QFile::link(fuera.filePath("vuelta"), fuera.filePath("ida.pdf")));
    ASSERT_TRUE(QFile::link(fuera.filePath("ida.pdf"), fuera.filePath("vuelta")));
    // The message names a limit of 40, and the cases sit at 40 and 41 links on either side of it.
    const QString kSinSalida = QStringLiteral(
        "es un enlace simbólico que el sistema no puede seguir (más de 40 enlaces seguidos, o enlaces que vuelven sobre sí "
        "mismos)");
    // "41 links to a report" is refused even though its end is an allowed file, while "40 links to
    // a report" passes. The length of the chain decides, not where it ends.
    const struct {
        const char* name;
        QString ruta;
        QString motivo;
    } cases[] = {
        {"40 links to the journal, not there yet", cadena("d", 40, t.dbPath() + "-journal"), kDiario},
        {"40 links to the write-ahead log", cadena("w", 40, t.dbPath() + "-wal"), "es el diario WAL de la base de datos"},
        {"40 links to the database", cadena("b", 40, t.dbPath()), kBase},
        {"41 links to the journal", cadena("dd", 41, t.dbPath() + "-journal"), kSinSalida},
        {"41 links to the write-ahead log", cadena("ww", 41, t.dbPath() + "-wal"), kSinSalida},
        {"41 links to the database", cadena("bb", 41, t.dbPath()), kSinSalida},
        {"41 links to a report", cadena("r", 41, fuera.filePath("informe.pdf")), kSinSalida},
        {"two links that lead to each other", fuera.filePath("ida.pdf"), kSinSalida},
        {"40 links to a report", cadena("rr", 40, fuera.filePath("informe2.pdf")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchivosProtegidos::Motivo(c.ruta), c.motivo);
    }
    // RutaReal follows 40 links to a journal that does not exist and returns its name. The
    // expected value is t.dbPath() with the suffix added and nothing else changed, so dbPath must
    // already be in the form RutaReal produces.
    EXPECT_EQ(ArchivosProtegidos::RutaReal(cadena("j", 40, t.dbPath() + "-journal")), t.dbPath() + "-journal");
}

TEST(ArchivosProtegidosTest, TheDatabaseTheSettingsNameCountsAsWellAsTheOpenOne) {
    TestDatabase t;
    QTemporaryDir fuera;
    // Stores a database name in the user's settings that points at a file that does not exist.
    // Motivo then protects that name and its journal as well as the database that is open.
    SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "BaseDeDatos", fuera.filePath("Casa.mdb"));
    EXPECT_EQ(ArchivosProtegidos::Motivo(fuera.filePath("Casa.mdb")), kBase);
    EXPECT_EQ(ArchivosProtegidos::Motivo(fuera.filePath("Casa.mdb-journal")), kDiario);
    EXPECT_EQ(ArchivosProtegidos::Motivo(t.dbPath()), kBase);
    // Once the connection is closed, the old database path becomes allowed. Its protection
    // depended on the open connection, while the stored setting now names a different file.
    Conexion().Close();
    EXPECT_EQ(ArchivosProtegidos::Motivo(t.dbPath()), "");
}

TEST(ArchivosProtegidosTest, AFileTheProgramHoldsOpenIsRefusedWhileItIsOpen) {
    TestEnvironment env;
    QTemporaryDir fuera;
    QFile abierto(fuera.filePath("abierto.dat"));
    ASSERT_TRUE(abierto.open(QIODevice::WriteOnly));
    // A second name for the open file, reached through a symbolic link.
    ASSERT_TRUE(QFile::link(abierto.fileName(), fuera.filePath("otro nombre.pdf")));
    EXPECT_EQ(ArchivosProtegidos::Motivo(abierto.fileName()), kAbierto);
    EXPECT_EQ(ArchivosProtegidos::Motivo(fuera.filePath("otro nombre.pdf")), kAbierto);
    // Once the file is closed it is allowed again. The check looks at what the program holds open
    // when it is called and keeps no memory of earlier calls.
    abierto.close();
    EXPECT_EQ(ArchivosProtegidos::Motivo(abierto.fileName()), "");
}

// Whatever is there but is not a regular file takes no document: a write would wait on a pipe for
// ever, or go to a device. Nothing is opened to find out.
TEST(ArchivosProtegidosTest, WhatIsNotARegularFileIsRefusedForWhatItIs) {
    TestEnvironment env;
    QTemporaryDir dir;
    const QString tuberia = dir.filePath("tuberia");
    // A named pipe with mode 0600. The test relies on the check not opening it, since opening a
    // pipe that has no writer would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(tuberia, dir.filePath("enlace a la tuberia.pdf")));
    const QString conector = dir.filePath("conector");
    const SocketAt enEscucha(conector);
    ASSERT_TRUE(enEscucha.made());
    escribir(dir.filePath("informe.pdf"));
    // A device of the test's own: a file that the program is told is one.
    escribir(dir.filePath("dispositivo"));
    const DispositivoFingido dispositivo(dir.filePath("dispositivo"));
    ASSERT_TRUE(dispositivo.hecho());
    const QString kTuberia = QStringLiteral("es una tubería con nombre (FIFO), no un archivo normal");
    const struct {
        const char* name;
        QString ruta;
        QString motivo;
    } cases[] = {
        {"a named pipe", tuberia, kTuberia},
        {"a link to it", dir.filePath("enlace a la tuberia.pdf"), kTuberia},
        {"a character device", dir.filePath("dispositivo"), "es un dispositivo, no un archivo normal"},
        {"a socket", conector, "es un socket, no un archivo normal"},
        {"a folder", dir.path(), "es una carpeta, no un archivo"},
        {"a folder named with a slash", dir.path() + "/", "es una carpeta, no un archivo"},
        {"a file", dir.filePath("informe.pdf"), ""},
        {"nothing yet", dir.filePath("nuevo.pdf"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchivosProtegidos::Motivo(c.ruta), c.motivo);
        // NoEsArchivo gives, for each of these paths, the same reason as Motivo. Both return ""
        // for a regular file and for a path that does not exist yet.
        EXPECT_EQ(ArchivosProtegidos::NoEsArchivo(c.ruta), c.motivo);
    }
}
