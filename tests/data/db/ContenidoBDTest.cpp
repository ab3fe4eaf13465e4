// What the restore checks of a file's values: every column of the household's tables but their
// autonumbers, each by what its writers store there, and the accounts and concepts looked up from
// the schema version whose files relate them.

#include "TestEnvironment.h"
#include "VbError.h"
#include "data/db/ContenidoBD.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The kind of value a finding says the column should have held.
QString Esperado(const QString& motivo) {
    const struct {
        const char* final;
        const char* palabra;
    } motivos[] = {
        {" en lugar de un texto", "texto"}, {" no es un número entero", "entero"},        {" no es un importe", "importe"},
        {" no es una fecha", "fecha"},      {" no es el nombre de una cuenta", "cuenta"}, {" no es el código de un concepto", "concepto"},
    };
    for (const auto& m : motivos)
        if (motivo.endsWith(QString::fromUtf8(m.final))) return QString::fromUtf8(m.palabra);
    return motivo;
}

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

// A row of one table holds binary data, which no writer stores anywhere, in every column the
// table has (its autonumber aside, which SQLite keeps a whole number): each column checked is named
// with what it should have held.
TEST(ContenidoBDTest, EveryColumnOfTheHouseholdsTablesIsCheckedForWhatItsWritersStore) {
    TestEnvironment env;
    QTemporaryDir trabajo;
    const struct {
        const char* tabla;
        int version;
        const char* comprobadas;
    } cases[] = {
        {"APUNTES", 3,
         "FechaAPU fecha, ConceptoAPU texto, DescripcionAPU texto, ImporteAPU importe, EjercicioAPU entero, NotasAPU texto, "
         "CuentaAPU cuenta"},
        {"APUPER", 3,
         "FechaAPP fecha, ConceptoAPP concepto, DescripcionAPP texto, ImporteAPP importe, EjercicioAPP entero, NotasAPP texto, "
         "CuentaAPP cuenta"},
        {"APUPER", 1,
         "FechaAPP fecha, ConceptoAPP texto, DescripcionAPP texto, ImporteAPP importe, EjercicioAPP entero, NotasAPP texto, "
         "CuentaAPP cuenta"},
        {"CONCEPTOSLINEAS", 3, "ConceptoCONL texto, ImporteCONL importe, DescripcionCONL texto, NotasCONL texto, CuentaCONL cuenta"},
        {"CONCEPTOSLINEAS", 0, "ConceptoCONL texto, ImporteCONL importe, DescripcionCONL texto, NotasCONL texto, CuentaCONL texto"},
        {"CONCEPTOS", 3, "CodigoCON texto, DescripcionCON texto, TipoCON texto, NotasCON texto"},
        {"CUENTAS", 3, "NombreCUE texto, NumeroCUE texto, TipoCUE texto, NotasCUE texto"},
        {"EJERCICIOS", 3, "EjercicioEJE entero"},
        {"PRESUPUESTO", 3, "ConceptoPRE texto, ImportePRE importe, FDesdePRE fecha, EjercicioPRE entero"},
        {"USUARIOS", 3, "NombreUSU texto, PassUSU texto"},
        {"VERSIONES", 3, ""},
        {"EXTRACTO", 3, ""},
        {"TMPPRINT", 3, ""},
    };
    static const QRegularExpression hallazgo(QStringLiteral("^(\\w+), fila \\d+, (\\w+): (.*)$"));
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tabla) + " " + std::to_string(c.version));
        const QString tabla = QString::fromLatin1(c.tabla);
        const QString ruta = trabajo.filePath(QStringLiteral("binario%1.mdb").arg(++k));
        {
            DbConnection db(QStringLiteral("binario"));
            Schema::CreateDatabase(db, ruta);
            db.SetForeignKeys(false);
            QStringList columnas, valores;
            const Recordset info = db.Query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {tabla});
            for (const auto& f : info.Rows()) {
                if (f[2].toInt() > 0 && f[1].toString() == QLatin1String("INTEGER")) continue;
                columnas << f[0].toString();
                valores << QStringLiteral("x'00'");
            }
            ASSERT_FALSE(columnas.isEmpty());
            db.Execute(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
            db.Close();
        }
        const ContenidoBD::Hallazgos h = ContenidoBD::ValoresAjenos(ruta, c.version);
        QStringList comprobadas;
        for (const QString& texto : h.primeros) {
            const QRegularExpressionMatch m = hallazgo.match(texto);
            ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
            EXPECT_EQ(m.captured(1), tabla);
            EXPECT_TRUE(m.captured(3).startsWith(QStringLiteral("un dato binario de 1 byte"))) << texto.toStdString();
            comprobadas << m.captured(2) + QLatin1Char(' ') + Esperado(m.captured(3));
        }
        EXPECT_EQ(comprobadas.join(QStringLiteral(", ")).toStdString(), c.comprobadas);
        EXPECT_EQ(h.total, h.primeros.size());
    }
}

// Findings are listed table by table: the entries, the periodic entries and the concept lines
// first, then the other tables by name.
TEST(ContenidoBDTest, FindingsAreListedTableByTable) {
    TestEnvironment env;
    QTemporaryDir trabajo;
    const QString ruta = trabajo.filePath(QStringLiteral("binarios.mdb"));
    {
        DbConnection db(QStringLiteral("binarios"));
        Schema::CreateDatabase(db, ruta);
        db.SetForeignKeys(false);
        db.ExecuteScript(QStringLiteral(
            "INSERT INTO USUARIOS (NombreUSU) VALUES (x'00'); INSERT INTO PRESUPUESTO (ImportePRE) VALUES (x'00'); "
            "INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (x'00'); INSERT INTO CUENTAS (NombreCUE, NumeroCUE) VALUES ('CAJA', x'00'); "
            "UPDATE CONCEPTOS SET DescripcionCON = x'00'; INSERT INTO CONCEPTOSLINEAS (DescripcionCONL) VALUES (x'00'); "
            "INSERT INTO APUPER (DescripcionAPP) VALUES (x'00'); INSERT INTO APUNTES (DescripcionAPU) VALUES (x'00')"));
        db.Close();
    }
    QStringList tablas;
    for (const QString& texto : ContenidoBD::ValoresAjenos(ruta, 3).primeros) tablas << texto.section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(tablas,
              QStringList({"APUNTES", "APUPER", "CONCEPTOSLINEAS", "CONCEPTOS", "CUENTAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS"}));
}

// A file the restore's reader cannot read is refused with its path and the Spanish words of the
// engine's code, whether it fails at its opening, at its first statement or halfway through a
// table's rows.
TEST(ContenidoBDTest, AFileThatCannotBeReadIsRefusedWithItsPathAndTheReason) {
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
        {falta, QStringLiteral("No se puede leer la base de datos ") + falta +
                    QStringLiteral(": no se puede abrir o crear un archivo de la base de datos (código 14 de SQLite).")},
        {texto, QStringLiteral("No se puede leer la base de datos ") + texto +
                    QStringLiteral(": el archivo no es una base de datos (código 26 de SQLite).")},
        {danada,
         QStringLiteral("No se puede leer la base de datos ") + danada + QStringLiteral(": el archivo está dañado (código 11 de SQLite).")},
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
