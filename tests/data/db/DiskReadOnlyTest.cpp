// The database's folder turns read-only while the program has the file open (its disk remounted
// read-only): the engine can no longer make the journal beside the database, and every write is
// refused in Spanish as a write on a read-only disk (not a permission to give); the file stays exactly as it was, the
// connection stays open, and once the disk can be written again the same work is done. A file
// that was read-only from the start is written as soon as the permission is given, as the words
// of its refusal promise.

#include "ArchivoSoloLectura.h"
#include "CarpetaSoloLectura.h"
#include "CraftedArchive.h"
#include "TestDatabase.h"
#include "TextosDisco.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

void llenar(TestDatabase& t) {
    t.addAccount("CAJA");
    t.addConcept("LUZ", "GASTO");
    for (int i = 0; i < 20; ++i) t.addEntry(QDate(2024, 1, 1).addDays(i), "LUZ", M("-12.5"), "CAJA", QString("Recibo %1").arg(i));
}

int apuntes() { return Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(); }

void anotar() {
    DbTransaction tr(Conexion());
    BDreg().AnadirApunte(QDate(2024, 3, 3), "LUZ", "Recibo", "GASTO", M("45.6"), QString(), "CAJA");
    tr.Commit();
}

// The writes tried: posting an entry and emptying the database.
struct Escritura {
    const char* nombre;
    std::function<void()> escritura;
};
const Escritura kEscrituras[] = {
    {"posting", anotar},
    {"emptying", [] { ModBD::Vaciar(Conexion(), {2025}); }},
};

}  // namespace

// Posting an entry and emptying the database: each is refused with the words of a read-only file,
// as a disk's refusal (the program goes on), and writes nothing.
TEST(DiskReadOnlyTest, AWriteAfterTheFolderTurnedReadOnlyIsRefusedInSpanishAndWritesNothing) {
    for (const Escritura& c : kEscrituras) {
        SCOPED_TRACE(c.nombre);
        TestDatabase t;
        llenar(t);
        const int antes = apuntes();
        const QByteArray archivo = ReadWholeFile(t.dbPath());
        {
            CarpetaSoloLectura disco(t.programFolder());
            try {
                c.escritura();
                ADD_FAILURE() << "written on a read-only disk";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::DatabaseReadOnly);
                // The disk is read-only: no permission the user could give would help.
                EXPECT_EQ(
                    e.description().toStdString(),
                    TextoDiscoEsperado(ErrNum::DatabaseReadOnly, t.dbPath(), QStringLiteral("la base de datos"), EROFS).toStdString());
                EXPECT_TRUE(EsFalloDeDisco(e));
            }
            EXPECT_GT(disco.rechazos(), 0);
            EXPECT_EQ(ReadWholeFile(t.dbPath()), archivo);
            EXPECT_FALSE(QFile::exists(t.dbPath() + "-journal"));
            // The connection reads on while the disk stays read-only.
            ASSERT_TRUE(Conexion().IsOpen());
            EXPECT_EQ(Conexion().TransactionDepth(), 0);
            EXPECT_EQ(apuntes(), antes);
        }
        // The disk can be written again: so can the database.
        c.escritura();
        EXPECT_NE(ReadWholeFile(t.dbPath()), archivo);
    }
}

// The journal cannot be made for another reason than a read-only disk: the process is out of file
// descriptors, or the disk fails. The write is refused with that reason, never as a read-only file,
// and writes nothing; once the system lets it, the same write is done.
TEST(DiskReadOnlyTest, AJournalTheSystemWillNotMakeForAnotherReasonIsToldWithThatReason) {
    const struct {
        int error;
        qint32 numero;
        QString final;  // the words after the database's path
    } casos[] = {
        {EMFILE, ErrNum::DatabaseDiskError,
         QStringLiteral("-journal, y el sistema no deja a Velmora abrir más archivos (hay demasiados abiertos). Cierre las ventanas y los "
                        "programas que no use y vuelva a intentarlo.")},
        {EIO, ErrNum::DatabaseDiskError,
         QStringLiteral(" ha dado un error de lectura o escritura. Compruebe el disco y vuelva a intentarlo.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::strerror(c.error));
        TestDatabase t;
        llenar(t);
        const int antes = apuntes();
        const QByteArray archivo = ReadWholeFile(t.dbPath());
        {
            CarpetaSoloLectura disco(t.programFolder(), c.error);
            try {
                anotar();
                ADD_FAILURE() << "written without a journal";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), c.numero);
                EXPECT_TRUE(e.description().endsWith(t.dbPath() + c.final)) << e.description().toStdString();
                EXPECT_FALSE(e.description().contains(QStringLiteral("solo lectura"))) << e.description().toStdString();
                EXPECT_TRUE(EsFalloDeDisco(e));
            }
            EXPECT_GT(disco.rechazos(), 0);
            ASSERT_TRUE(Conexion().IsOpen());
            EXPECT_EQ(Conexion().TransactionDepth(), 0);
            EXPECT_EQ(apuntes(), antes);
        }
        EXPECT_EQ(ReadWholeFile(t.dbPath()), archivo);
        anotar();
        EXPECT_EQ(apuntes(), antes + 1);
    }
}

// Only the journal cannot be made beside the database, whose folder takes every other file: a rule
// of the system refuses that one name, or a folder or a link stands where the journal goes. The
// engine tries the name again for reading only and keeps only that answer ("no such file"); the
// user is told the true cause, never a system number, and nothing is written. Once the cause is
// gone, the same write is done.
TEST(DiskReadOnlyTest, AJournalOnlyItsNameRefusesIsToldWithItsTrueCause) {
    const QString permiso = QStringLiteral(
        "-journal, y el sistema no le da permiso para crearlo. Dé permiso de escritura en la carpeta de la base de datos, y vuelva a "
        "intentarlo.");
    const struct {
        const char* nombre;
        int error;  // of a rule for the journal's name; 0 for what stands in its place
        std::function<void(const QString&)> poner, quitar;
        qint32 numero;
        QString final;  // the words after the journal's path
    } casos[] = {
        {"a rule refuses it (EPERM)", EPERM, {}, {}, ErrNum::DatabaseReadOnly, permiso},
        {"a rule refuses it (EACCES)", EACCES, {}, {}, ErrNum::DatabaseReadOnly, permiso},
        {"a folder of its name", 0, [](const QString& d) { QDir().mkdir(d); }, [](const QString& d) { QDir().rmdir(d); },
         ErrNum::DatabaseDiskError,
         QStringLiteral("-journal, y en su lugar hay una carpeta con ese nombre. Quite esa carpeta o cámbiele el nombre (no es parte de "
                        "la base de datos), y vuelva a intentarlo.")},
        {"a link of its name", 0, [](const QString& d) { QFile::link(QStringLiteral("/no/existe"), d); },
         [](const QString& d) { QFile::remove(d); }, ErrNum::DatabaseDiskError,
         QStringLiteral("-journal, y en su lugar hay un enlace simbólico con ese nombre, que la base de datos no sigue. Quite ese enlace "
                        "(no es parte de la base de datos), y vuelva a intentarlo.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TestDatabase t;
        llenar(t);
        const int antes = apuntes();
        const QByteArray archivo = ReadWholeFile(t.dbPath());
        const QString diario = t.dbPath() + QStringLiteral("-journal");
        {
            std::unique_ptr<CarpetaSoloLectura> regla;
            if (c.error) regla = std::make_unique<CarpetaSoloLectura>(CarpetaSoloLectura::SoloElArchivo{diario}, c.error);
            if (c.poner) c.poner(diario);
            try {
                anotar();
                ADD_FAILURE() << "written without a journal";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), c.numero);
                const QString esperada = QStringLiteral("No se ha guardado nada en la base de datos ") + t.dbPath() +
                                         QStringLiteral(": para guardar tiene que crear a su lado el archivo ") + t.dbPath() + c.final;
                EXPECT_EQ(e.description().toStdString(), esperada.toStdString());
                EXPECT_FALSE(e.description().contains(QStringLiteral("del sistema"))) << e.description().toStdString();
                EXPECT_TRUE(EsFalloDeDisco(e));
            }
            if (regla) {
                EXPECT_GT(regla->rechazos(), 0);
            }
            if (c.quitar) c.quitar(diario);
        }
        ASSERT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        EXPECT_EQ(ReadWholeFile(t.dbPath()), archivo);
        anotar();
        EXPECT_EQ(apuntes(), antes + 1);
    }
}

// A compaction in that state goes on with its own message, which gives the same words, and leaves
// the file as it was.
TEST(DiskReadOnlyTest, ACompactionAfterTheFolderTurnedReadOnlyIsRefusedInSpanish) {
    TestDatabase t;
    llenar(t);
    Conexion().Execute("DELETE FROM APUNTES WHERE CodigoAPU % 2 = 0");  // room to give back
    const QByteArray archivo = ReadWholeFile(t.dbPath());
    t.prompter.onMessage = [](const PromptCall& p) { return p.style == (Vb::YesNo | Vb::Question) ? Vb::Yes : Vb::OK; };
    {
        CarpetaSoloLectura disco(t.programFolder());
        ModBD::CompactarDB();
        EXPECT_GT(disco.rechazos(), 0);
    }
    ASSERT_EQ(t.prompter.messageCount(), 2);
    EXPECT_EQ(t.prompter.messages().at(1).toStdString(),
              (QString::fromUtf8("Error al compactar la base de datos:\r\n") +
               TextoDiscoEsperado(ErrNum::DatabaseReadOnly, t.dbPath(), QStringLiteral("la base de datos"), EROFS))
                  .toStdString());
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(ReadWholeFile(t.dbPath()), archivo);
}

// A database that could not be written when it was opened: each write is refused with the words of
// a read-only file ("Dé permiso ... y vuelva a intentarlo") and writes nothing; once the permission
// is given, the next try is written, without a new start.
TEST(DiskReadOnlyTest, ADatabaseOpenedReadOnlyIsWrittenOnceThePermissionIsGiven) {
    for (const Escritura& c : kEscrituras) {
        SCOPED_TRACE(c.nombre);
        TestDatabase t;
        llenar(t);
        const int antes = apuntes();
        Conexion().Close();
        const QByteArray archivo = ReadWholeFile(t.dbPath());
        ArchivoSoloLectura soloLectura(t.dbPath());
        ASSERT_TRUE(soloLectura.ok()) << "the file can still be written";
        Conexion().Open(t.dbPath());
        ASSERT_TRUE(Conexion().SoloLectura());
        for (int intento = 1; intento <= 2; ++intento) {
            SCOPED_TRACE(intento);
            try {
                c.escritura();
                ADD_FAILURE() << "written into a read-only file";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::DatabaseReadOnly);
                EXPECT_EQ(e.description().toStdString(), TextoDiscoEsperado(ErrNum::DatabaseReadOnly, t.dbPath(),
                                                                            QStringLiteral("la base de datos"), soloLectura.sistema())
                                                             .toStdString());
            }
            EXPECT_EQ(Conexion().TransactionDepth(), 0);
            EXPECT_EQ(apuntes(), antes);
        }
        EXPECT_EQ(ReadWholeFile(t.dbPath()), archivo);

        soloLectura.DarPermiso();
        c.escritura();
        EXPECT_FALSE(Conexion().SoloLectura());
        EXPECT_NE(ReadWholeFile(t.dbPath()), archivo);
        EXPECT_EQ(Conexion().Scalar("PRAGMA foreign_keys").toInt(), 1) << "the connection is set up as at its opening";
        Conexion().Close();
    }
}
