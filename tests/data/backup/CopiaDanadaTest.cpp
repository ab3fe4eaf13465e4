// A database damaged in place after a normal close (bit rot, a writer that kept the modification
// time) passes the start-up that trusts the note of that close. Whoever finds the damage first,
// the backup's check of its snapshot or any read, the program acts on it: no archive is replaced,
// nothing more is written, and no note is left, so the next start reads the file whole.

#include "CraftedArchive.h"
#include "NumeroDeError.h"
#include "SqliteTool.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/CierreLimpio.h"
#include "data/db/DbConnection.h"
#include "data/db/SqliteResult.h"
#include "data/ledger/Apuntes.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/Extracto.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A household of a few thousand entries, so that its tables span many pages.
void llenar(int apuntes) {
    DbTransaction t(Conexion());
    for (int i = 0; i < apuntes; ++i)
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
            "VALUES (?, 'LUZ', ?, ?, 2024, ?, 'CAJA')",
            {QDate(2024, 1, 1).addDays(i % 366), QString("Recibo %1").arg(i), -1000 * (i + 1), QString(120, QChar('n'))});
    t.Commit();
}

void ponerFecha(const QString& ruta, const QDateTime& fecha) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(fecha, QFileDevice::FileModificationTime));
}

// A page in the middle of the file (the journal's table) loses its header in place: same size,
// same header, same modification time.
void danarEnSuSitio(const QString& ruta, const QDateTime& fecha) {
    const int pagina = SqliteTool::Run(ruta, "PRAGMA page_size;").toInt();
    const int paginas = SqliteTool::Run(ruta, "PRAGMA page_count;").toInt();
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(paginas / 2) * pagina));
        f.write(QByteArray(64, char(0xA5)));
    }
    ponerFecha(ruta, fecha);
}

// A normal close, long after the file's last write, so that the next start trusts the note; then
// a page is damaged in place, and the database opened again: nothing tells it from the file noted.
void danarTrasCierreNormal(TestDatabase& t) {
    const QString ruta = t.dbPath();
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-3600);
    Conexion().Close();
    ASSERT_NO_FATAL_FAILURE(ponerFecha(ruta, antes));
    Conexion().Open(ruta);
    Conexion().Close();
    ASSERT_NO_FATAL_FAILURE(danarEnSuSitio(ruta, antes));
    t.expectDamaged(ruta);
    ASSERT_TRUE(CierreLimpio::SinCambios(ruta)) << "the damage kept everything the note holds";
    Conexion().Open(ruta);
    ASSERT_FALSE(Conexion().ComprobadoEntero()) << "the note of the normal close spared the whole-file read";
}

}  // namespace

TEST(CopiaDanadaTest, ADatabaseDamagedAfterANormalCloseNeverReplacesAGoodArchiveNorIsWrittenOrNoted) {
    enum Quien { LaCopia, UnaLectura };
    for (const Quien quien : {LaCopia, UnaLectura}) {
        SCOPED_TRACE(quien == LaCopia ? "found by the backup's check" : "found by a read");
        TestDatabase t;
        QTemporaryDir copias;
        const QString ruta = t.dbPath();
        const QString archivo = copias.filePath("copia.bak");
        llenar(3000);
        CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb"));
        const QByteArray buena = ReadWholeFile(archivo);

        ASSERT_NO_FATAL_FAILURE(danarTrasCierreNormal(t));
        const QByteArray base = ReadWholeFile(ruta);

        QString descripcion;
        if (quien == UnaLectura) {
            EXPECT_EQ(NumeroDeError([] { Conexion().Query(QStringLiteral("SELECT sum(length(NotasAPU)) FROM APUNTES")); }, &descripcion),
                      ErrNum::ProviderError);
            EXPECT_TRUE(descripcion.startsWith(SqliteResult::TextoDanada(ruta))) << descripcion.toStdString();
        }
        EXPECT_EQ(NumeroDeError([&] { CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb")); }, &descripcion),
                  ErrNum::ProviderError);
        EXPECT_EQ(descripcion, SqliteResult::TextoDanada(ruta)) << "the user is told to restore";
        EXPECT_EQ(ReadWholeFile(archivo), buena) << "the good archive survives byte for byte";
        EXPECT_EQ(FilesBelow(copias.path()), QStringList{"copia.bak"});
        EXPECT_TRUE(Conexion().Danada());

        // Nothing more is written into it, and what was is refused with the same reason.
        EXPECT_EQ(
            NumeroDeError([] { Conexion().Execute(QStringLiteral("INSERT INTO CUENTAS (NombreCUE) VALUES ('NUEVA')")); }, &descripcion),
            ErrNum::DatabaseDiskError);
        EXPECT_EQ(descripcion, SqliteResult::TextoDanada(ruta));
        EXPECT_EQ(NumeroDeError([] {
                      DbTransaction tr(Conexion());
                      Conexion().Execute(QStringLiteral("DELETE FROM APUNTES WHERE CodigoAPU = 1"));
                      tr.Commit();
                  }),
                  ErrNum::DatabaseDiskError);
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        EXPECT_EQ(ReadWholeFile(ruta), base);

        // Its close leaves no note: the next start reads it whole, and refuses it.
        Conexion().Close();
        EXPECT_FALSE(CierreLimpio::SinCambios(ruta));
        DbConnection siguiente(QStringLiteral("siguiente"));
        EXPECT_EQ(NumeroDeError([&] { siguiente.Open(ruta); }, &descripcion), ErrNum::ProviderError);
        EXPECT_TRUE(descripcion.startsWith(SqliteResult::TextoDanada(ruta))) << descripcion.toStdString();
        EXPECT_TRUE(siguiente.ComprobadoEntero());
        EXPECT_EQ(ReadWholeFile(ruta), base);
    }
}

// No backup comes first here: the journal's read of the year is the only thing that reads the damaged page.
// That read alone puts the connection in its damaged mode: a posting, an edit of an entry and a
// compaction are refused with the reason, the file is not written, and its close leaves no note.
TEST(CopiaDanadaTest, ADamagedPageFoundByAReadAloneStopsEveryWriteAndTheNote) {
    TestDatabase t;
    const QString ruta = t.dbPath();
    llenar(3000);
    ASSERT_NO_FATAL_FAILURE(danarTrasCierreNormal(t));
    const QByteArray base = ReadWholeFile(ruta);

    QString descripcion;
    EXPECT_EQ(NumeroDeError([] { Extracto::Diario::Leer(Conexion(), 2024); }, &descripcion), ErrNum::ProviderError);
    EXPECT_TRUE(descripcion.startsWith(SqliteResult::TextoDanada(ruta))) << descripcion.toStdString();
    EXPECT_TRUE(Conexion().Danada());

    EXPECT_EQ(
        NumeroDeError([] { BDreg().AnadirApunte(QDate(2024, 5, 1), "LUZ", "nuevo", "GASTO", M("10"), QString(), "CAJA"); }, &descripcion),
        ErrNum::DatabaseDiskError);
    EXPECT_EQ(descripcion, SqliteResult::TextoDanada(ruta));
    EXPECT_EQ(NumeroDeError(
                  [] {
                      Apuntes::Modificar(Conexion(), 1, {QDate(2024, 1, 1), "LUZ", "cambiado", M("-1"), QString(), QStringLiteral("CAJA")});
                  },
                  &descripcion),
              ErrNum::DatabaseDiskError);
    EXPECT_EQ(descripcion, SqliteResult::TextoDanada(ruta));
    t.prompter.clear();
    t.prompter.answer(Vb::Yes);  // should it ask whether to compact
    EXPECT_EQ(NumeroDeError([] { ModBD::CompactarDB(); }), 0);
    ASSERT_FALSE(t.prompter.messages().isEmpty());
    EXPECT_TRUE(t.prompter.messages().last().contains(SqliteResult::TextoDanada(ruta))) << t.prompter.messages().join("\n").toStdString();
    EXPECT_TRUE(Conexion().IsOpen() && Conexion().Danada()) << "the connection stays as it was";
    EXPECT_EQ(ReadWholeFile(ruta), base) << "nothing was written into the file";

    Conexion().Close();
    EXPECT_FALSE(CierreLimpio::SinCambios(ruta)) << "no note of a normal close: the next start reads it whole";
    EXPECT_EQ(ReadWholeFile(ruta), base);
}

// A sound file stays as it was: the check of the snapshot refuses nothing, and the next opening
// of a file closed normally is spared the whole-file read as before.
TEST(CopiaDanadaTest, ASoundDatabaseIsBackedUpAndNotedAsBefore) {
    TestDatabase t;
    QTemporaryDir copias;
    llenar(500);
    const QString ruta = t.dbPath();
    CopiaSeguridad::Crear(Conexion(), copias.filePath("copia.bak"), QStringLiteral("VMDB2.mdb"));
    EXPECT_FALSE(Conexion().Danada());
    Conexion().Close();
    ASSERT_NO_FATAL_FAILURE(ponerFecha(ruta, QDateTime::currentDateTime().addSecs(-3600)));
    Conexion().Open(ruta);
    Conexion().Close();
    EXPECT_TRUE(CierreLimpio::SinCambios(ruta));
    Conexion().Open(ruta);
    EXPECT_FALSE(Conexion().ComprobadoEntero());
}
