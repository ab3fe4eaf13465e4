#include "CarpetaSoloLectura.h"
#include "TextosDisco.h"
#include "data/db/SqliteResult.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>

// What each of the engine's result codes is to the program, extended codes included.
TEST(SqliteResultTest, TheEnginesCodesAsTheProgramReadsThem) {
    struct Caso {
        int rc;
        bool bloqueo;
        bool danada;
        qint32 disco;
    } casos[] = {
        {SQLITE_BUSY, true, false, 0},
        {SQLITE_BUSY_SNAPSHOT, true, false, 0},
        {SQLITE_LOCKED_SHAREDCACHE, true, false, 0},
        {SQLITE_CORRUPT, false, true, 0},
        {SQLITE_CORRUPT_INDEX, false, true, 0},
        {SQLITE_FULL, false, false, 3026},
        {SQLITE_READONLY, false, false, 3027},
        {SQLITE_READONLY_DBMOVED, false, false, 3027},
        {SQLITE_IOERR_WRITE, false, false, 3043},
        {SQLITE_READONLY_DIRECTORY, false, false, 3027},
        {SQLITE_CANTOPEN, false, false, 3043},
        {SQLITE_NOTADB, false, false, 0},
        {SQLITE_CONSTRAINT_UNIQUE, false, false, 0},
        {SQLITE_ERROR, false, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(sqlite3_errstr(c.rc));
        EXPECT_EQ(SqliteResult::EsBloqueo(c.rc), c.bloqueo);
        EXPECT_EQ(SqliteResult::EsDanada(c.rc), c.danada);
        EXPECT_EQ(SqliteResult::FalloDeDisco(c.rc), c.disco);
    }
}

// A journal the engine cannot make beside the database, and a read or write the disk refused, are
// what the system says they are, where it names a disk's refusal: a read-only disk is told as one,
// never as a permission the user could give; a permission refused for the journal names the
// journal. A journal not made for any other reason (too many files open) is a refusal all the
// same, with words of its own (see AJournalNotMadeIsToldAsTheSystemSaysWhy).
TEST(SqliteResultTest, ADiskRefusalIsWhatTheSystemSaysItIs) {
    const QString ruta = QStringLiteral("/datos/VMDB2.mdb");
    const QString base = QStringLiteral("la base de datos");
    const QString sinPermiso = QStringLiteral(
        "No se ha guardado nada en la base de datos /datos/VMDB2.mdb: para guardar tiene que crear a su lado el archivo "
        "/datos/VMDB2.mdb-journal, y el sistema no le da permiso para crearlo. Dé permiso de escritura en la carpeta de la base de "
        "datos, y vuelva a intentarlo.");
    const struct {
        int rc;
        int sistema;
        qint32 numero;
        QString descripcion;
    } casos[] = {
        {SQLITE_CANTOPEN, EROFS, ErrNum::DatabaseReadOnly, TextoDiscoEsperado(ErrNum::DatabaseReadOnly, ruta, base, EROFS)},
        {SQLITE_CANTOPEN, EACCES, ErrNum::DatabaseReadOnly, sinPermiso},
        {SQLITE_CANTOPEN, EPERM, ErrNum::DatabaseReadOnly, sinPermiso},
        {SQLITE_CANTOPEN, ENOSPC, ErrNum::DatabaseFull, TextoDiscoEsperado(ErrNum::DatabaseFull, ruta)},
        {SQLITE_CANTOPEN, EIO, ErrNum::DatabaseDiskError, TextoDiscoEsperado(ErrNum::DatabaseDiskError, ruta)},
        {SQLITE_IOERR_WRITE, EDQUOT, ErrNum::DatabaseFull, TextoDiscoEsperado(ErrNum::DatabaseFull, ruta)},
        {SQLITE_IOERR_WRITE, EROFS, ErrNum::DatabaseReadOnly, TextoDiscoEsperado(ErrNum::DatabaseReadOnly, ruta, base, EROFS)},
        {SQLITE_IOERR_WRITE, EIO, ErrNum::DatabaseDiskError, TextoDiscoEsperado(ErrNum::DatabaseDiskError, ruta)},
        {SQLITE_IOERR_DELETE, ENOENT, ErrNum::DatabaseDiskError, TextoDiscoEsperado(ErrNum::DatabaseDiskError, ruta)},
        {SQLITE_IOERR_FSYNC, 0, ErrNum::DatabaseDiskError, TextoDiscoEsperado(ErrNum::DatabaseDiskError, ruta)},
        {SQLITE_FULL, 0, ErrNum::DatabaseFull, TextoDiscoEsperado(ErrNum::DatabaseFull, ruta)},
        {SQLITE_ERROR, EROFS, 0, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(sqlite3_errstr(c.rc)) + ", " + std::strerror(c.sistema));
        EXPECT_EQ(SqliteResult::FalloDeDisco(c.rc, c.sistema), c.numero);
        if (c.numero) {
            const VbError e = SqliteResult::Error(c.rc, ruta, c.sistema);
            EXPECT_EQ(e.number(), c.numero);
            EXPECT_EQ(e.description().toStdString(), c.descripcion.toStdString());
        }
    }
}

// A journal not made for a reason the system names that is no disk's refusal is told with that
// reason, never as a read-only file, and never by the system's number: a folder or a link where
// the journal goes is said to be there. Where the system's last word is that there is no such file
// (the engine tried the journal again for reading only), the system is asked again about the
// folder; when the folder takes files, no reason is made up.
TEST(SqliteResultTest, AJournalNotMadeIsToldAsTheSystemSaysWhy) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString ruta = carpeta.filePath(QStringLiteral("VMDB2.mdb"));
    const QString antes = QStringLiteral("No se ha guardado nada en la base de datos ") + ruta +
                          QStringLiteral(": para guardar tiene que crear a su lado el archivo ") + ruta + QStringLiteral("-journal, y ");
    const QString otraVez = QStringLiteral(" Vuelva a intentarlo; si falla de nuevo, compruebe el disco y la carpeta de la base de datos.");
    const struct {
        int sistema;
        QString motivo;
    } casos[] = {
        {EMFILE, QStringLiteral("el sistema no deja a Velmora abrir más archivos (hay demasiados abiertos). Cierre las ventanas y los "
                                "programas que no use y vuelva a intentarlo.")},
        {ENFILE, QStringLiteral("el sistema no deja a Velmora abrir más archivos (hay demasiados abiertos). Cierre las ventanas y los "
                                "programas que no use y vuelva a intentarlo.")},
        {ENOMEM, QStringLiteral("no queda memoria libre. Cierre los programas que no use y vuelva a intentarlo.")},
        {ELOOP, QStringLiteral("en su lugar hay un enlace simbólico con ese nombre, que la base de datos no sigue. Quite ese enlace (no "
                               "es parte de la base de datos), y vuelva a intentarlo.")},
        {EISDIR, QStringLiteral("en su lugar hay una carpeta con ese nombre. Quite esa carpeta o cámbiele el nombre (no es parte de la "
                                "base de datos), y vuelva a intentarlo.")},
        {ENAMETOOLONG, QStringLiteral("ese nombre es más largo de lo que admite el sistema. Dé a la base de datos un nombre más corto, y "
                                      "vuelva a intentarlo.")},
        {EXDEV, QStringLiteral("el sistema no lo ha permitido.") + otraVez},
        // The folder takes files now: the reason is gone, and none is made up.
        {ENOENT, QStringLiteral("el sistema no lo ha permitido.") + otraVez},
        {0, QStringLiteral("el sistema no lo ha permitido.") + otraVez},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::strerror(c.sistema));
        const VbError e = SqliteResult::Error(SQLITE_CANTOPEN, ruta, c.sistema);
        EXPECT_EQ(e.number(), ErrNum::DatabaseDiskError);
        EXPECT_EQ(e.description(), antes + c.motivo);
    }
    // The folder the journal was to go in is on a disk turned read-only: the disk is, as the
    // system says.
    {
        CarpetaSoloLectura disco(carpeta.path());
        const VbError e = SqliteResult::Error(SQLITE_CANTOPEN, ruta, ENOENT);
        EXPECT_EQ(e.number(), ErrNum::DatabaseReadOnly);
        EXPECT_EQ(e.description(), TextoDiscoEsperado(ErrNum::DatabaseReadOnly, ruta, QStringLiteral("la base de datos"), EROFS));
        EXPECT_GT(disco.rechazos(), 0);
    }
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty()) << "the question left nothing behind";
}

// Every code the engine gives has Spanish words of its own, with its number; none of them is the
// engine's English, and a rule's extended code says which rule was broken.
TEST(SqliteResultTest, EveryCodeHasItsSpanishWords) {
    const QString desconocido = SqliteResult::Motivo(999).section(QStringLiteral(" (código"), 0, 0);
    for (int rc = SQLITE_ERROR; rc <= SQLITE_NOTADB; ++rc) {
        if (rc == SQLITE_EMPTY || rc == SQLITE_FORMAT) continue;  // the engine never gives these
        SCOPED_TRACE(sqlite3_errstr(rc));
        const QString descripcion = SqliteResult::Descripcion(rc);
        EXPECT_TRUE(descripcion.startsWith(QStringLiteral("Error de la base de datos: "))) << descripcion.toStdString();
        EXPECT_TRUE(descripcion.endsWith(QStringLiteral(" (código ") + QString::number(rc) + QStringLiteral(" de SQLite).")));
        EXPECT_FALSE(descripcion.contains(QString::fromUtf8(sqlite3_errstr(rc)), Qt::CaseInsensitive));
        EXPECT_FALSE(descripcion.contains(desconocido)) << descripcion.toStdString();
    }
    const struct {
        int rc;
        const char* motivo;
    } reglas[] = {
        {SQLITE_CONSTRAINT_UNIQUE, "ya hay una fila con ese valor, que no puede repetirse (código 2067 de SQLite)"},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "ya hay una fila con ese valor, que no puede repetirse (código 1555 de SQLite)"},
        {SQLITE_CONSTRAINT_FOREIGNKEY,
         "una fila nombra otra que no existe, o se quitaría una fila que otras nombran (código 787 de SQLite)"},
        {SQLITE_CONSTRAINT_NOTNULL, "falta un valor que no puede quedar vacío (código 1299 de SQLite)"},
        {SQLITE_CONSTRAINT_CHECK, "un valor no cumple la condición de su columna (código 275 de SQLite)"},
        {SQLITE_CONSTRAINT_TRIGGER, "un valor no cumple las reglas de la base de datos (código 1811 de SQLite)"},
        {SQLITE_IOERR_FSYNC, "el disco ha dado un error de lectura o escritura (código 1034 de SQLite)"},
    };
    for (const auto& r : reglas) EXPECT_EQ(SqliteResult::Motivo(r.rc).toStdString(), r.motivo);
}

// A failed statement becomes the program's error: the disk's refusals and a damaged file with the
// words the user reads of them, anything else the provider's error with the code's words.
TEST(SqliteResultTest, AFailedStatementIsTheProgramsErrorWithItsSpanishReason) {
    const QString ruta = QStringLiteral("/datos/VMDB2.mdb");
    const struct {
        int rc;
        qint32 numero;
        QString descripcion;
    } casos[] = {
        {SQLITE_FULL, ErrNum::DatabaseFull, TextoDiscoEsperado(ErrNum::DatabaseFull, ruta)},
        {SQLITE_READONLY, ErrNum::DatabaseReadOnly, TextoDiscoEsperado(ErrNum::DatabaseReadOnly, ruta)},
        {SQLITE_IOERR_WRITE, ErrNum::DatabaseDiskError, TextoDiscoEsperado(ErrNum::DatabaseDiskError, ruta)},
        {SQLITE_READONLY_DBMOVED, ErrNum::DatabaseReadOnly,
         QStringLiteral("La base de datos /datos/VMDB2.mdb ha sido sustituida o movida por otro programa mientras Velmora la tenía "
                        "abierta: no se ha guardado nada en ella. Salga de Velmora y vuelva a entrar para usar el archivo que hay "
                        "ahora en su lugar.")},
        {SQLITE_CORRUPT_INDEX, ErrNum::ProviderError,
         QStringLiteral("La base de datos /datos/VMDB2.mdb está dañada y no se usará. Restaure su última copia de seguridad "
                        "(Herramientas, Restaurar Copia de Seguridad) o indique otra base de datos.")},
        {SQLITE_NOTADB, ErrNum::ProviderError,
         QStringLiteral("Error de la base de datos: el archivo no es una base de datos (código 26 de SQLite).")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(sqlite3_errstr(c.rc));
        const VbError e = SqliteResult::Error(c.rc, ruta);
        EXPECT_EQ(e.number(), c.numero);
        EXPECT_EQ(e.description().toStdString(), c.descripcion.toStdString());
    }
}
