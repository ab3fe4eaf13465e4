#include "VbError.h"
#include "data/db/ContenidoBD.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file of accounts whose table spans many pages, with a page in the middle of it overwritten.
void BaseConPaginaDanada(const QString& ruta) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size = 4096; CREATE TABLE CUENTAS (NombreCUE TEXT); "
                           "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                           "INSERT INTO CUENTAS SELECT 'CUENTA ' || x || ' ' || hex(zeroblob(40)) FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 4096 * 20);
    ASSERT_TRUE(f.seek(4096 * 10 + 16));
    ASSERT_EQ(f.write(QByteArray(1000, '\xab')), 1000);
}

}  // namespace

// A file the restore's reader cannot read is refused with its path and the engine's words, whether
// it fails at its opening, at its first statement or halfway through a table's rows.
TEST(ContenidoBDTest, AFileThatCannotBeReadIsRefusedWithItsPathAndTheEnginesWords) {
    QTemporaryDir dir;
    const QString falta = dir.filePath(QStringLiteral("falta.mdb"));
    const QString texto = dir.filePath(QStringLiteral("texto.mdb"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Esto no es una base de datos, sino un texto bastante largo para que tenga cabecera.\n").repeated(20));
    }
    const QString danada = dir.filePath(QStringLiteral("dañada.mdb"));
    BaseConPaginaDanada(danada);
    struct Caso {
        QString ruta;
        QString descripcion;
    } casos[] = {
        {falta, QStringLiteral("No se puede leer la base de datos ") + falta + QStringLiteral(": unable to open database file")},
        {texto, QStringLiteral("No se puede leer la base de datos ") + texto + QStringLiteral(": file is not a database")},
        {danada, QStringLiteral("No se puede leer la base de datos ") + danada + QStringLiteral(": database disk image is malformed")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        try {
            ContenidoBD::ValoresAjenos(c.ruta, 3);
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::ProviderError);
            EXPECT_EQ(e.description(), c.descripcion);
        }
    }
}
