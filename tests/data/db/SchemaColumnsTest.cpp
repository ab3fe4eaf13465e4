// The one description of the program's tables. The text with which the program creates them is the
// file format: every file made keeps it in sqlite_master, the restore's definition check and the
// upgrades read it back; it stays byte for byte what every version wrote. Every column that a file
// of any version has, new or upgraded, is described, with what it holds.

#include "OldDatabases.h"
#include "TestEnvironment.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// The tables of a new file, as the program has written them since version 3.
const char* const kTablasVersion3 = R"SQL(
CREATE TABLE CUENTAS (
  NombreCUE TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  NumeroCUE TEXT,
  TipoCUE TEXT,
  NotasCUE TEXT
);
CREATE TABLE CONCEPTOS (
  CodigoCON TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  DescripcionCON TEXT,
  TipoCON TEXT,
  NotasCON TEXT
);
CREATE TABLE APUNTES (
  CodigoAPU INTEGER PRIMARY KEY AUTOINCREMENT,
  FechaAPU TEXT,
  ConceptoAPU TEXT COLLATE NOCASE,
  DescripcionAPU TEXT,
  ImporteAPU INTEGER,
  EjercicioAPU INTEGER,
  NotasAPU TEXT CHECK (length(NotasAPU) <= 255),
  CuentaAPU TEXT COLLATE NOCASE
);
CREATE TABLE APUPER (
  CodigoAPP INTEGER PRIMARY KEY AUTOINCREMENT,
  FechaAPP TEXT,
  ConceptoAPP TEXT COLLATE NOCASE,
  DescripcionAPP TEXT,
  ImporteAPP INTEGER,
  EjercicioAPP INTEGER,
  NotasAPP TEXT CHECK (length(NotasAPP) <= 255),
  CuentaAPP TEXT COLLATE NOCASE,
  CONSTRAINT Conceptos_Apuper FOREIGN KEY (ConceptoAPP) REFERENCES CONCEPTOS (CodigoCON)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE TABLE CONCEPTOSLINEAS (
  CodigoCONL INTEGER PRIMARY KEY AUTOINCREMENT,
  ConceptoCONL TEXT COLLATE NOCASE,
  ImporteCONL INTEGER,
  DescripcionCONL TEXT CHECK (length(DescripcionCONL) <= 100),
  NotasCONL TEXT CHECK (length(NotasCONL) <= 255),
  CuentaCONL TEXT COLLATE NOCASE CHECK (length(CuentaCONL) <= 50),
  CONSTRAINT ConceptosLineas_Cuentas FOREIGN KEY (CuentaCONL) REFERENCES CUENTAS (NombreCUE)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE TABLE EJERCICIOS (
  EjercicioEJE INTEGER
);
CREATE TABLE PRESUPUESTO (
  ConceptoPRE TEXT COLLATE NOCASE,
  ImportePRE INTEGER,
  FDesdePRE TEXT,
  EjercicioPRE INTEGER
);
CREATE TABLE USUARIOS (
  NombreUSU TEXT,
  PassUSU TEXT
);
CREATE TABLE VERSIONES (
  VersionVER INTEGER
);
CREATE TABLE EXTRACTO (
  CodigoAPU INTEGER,
  FechaAPU TEXT,
  ConceptoAPU TEXT COLLATE NOCASE,
  DescripcionAPU TEXT,
  ImporteAPU INTEGER,
  EjercicioAPU INTEGER,
  NotasAPU TEXT,
  CuentaAPU TEXT COLLATE NOCASE,
  EsSaldo INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE TMPPRINT (
  FechaTMP TEXT,
  ConceptoTMP TEXT,
  DescripcionTMP TEXT,
  ImporteTMP INTEGER,
  SaldoTMP INTEGER,
  CuentaTMP TEXT,
  NotasTMP TEXT
);
)SQL";

const char* const kColumnasExtracto = R"SQL(
  CodigoAPU INTEGER,
  FechaAPU TEXT,
  ConceptoAPU TEXT COLLATE NOCASE,
  DescripcionAPU TEXT,
  ImporteAPU INTEGER,
  EjercicioAPU INTEGER,
  NotasAPU TEXT,
  CuentaAPU TEXT COLLATE NOCASE,
  EsSaldo INTEGER NOT NULL DEFAULT 0
)SQL";

// The tables as earlier versions made them and as the upgrades leave them, with the versions whose
// files hold them so.
const struct {
    int desde;
    int hasta;
    const char* ddl;
} kTablasAnteriores[] = {
    {0, 0, R"SQL(CREATE TABLE CONCEPTOSLINEAS (
  CodigoCONL INTEGER PRIMARY KEY AUTOINCREMENT,
  ConceptoCONL TEXT COLLATE NOCASE,
  ImporteCONL INTEGER
))SQL"},
    {0, 1, R"SQL(CREATE TABLE APUPER (
  CodigoAPP INTEGER PRIMARY KEY AUTOINCREMENT,
  FechaAPP TEXT,
  ConceptoAPP TEXT COLLATE NOCASE,
  DescripcionAPP TEXT,
  ImporteAPP INTEGER,
  EjercicioAPP INTEGER,
  NotasAPP TEXT CHECK (length(NotasAPP) <= 255),
  CuentaAPP TEXT COLLATE NOCASE
))SQL"},
    {0, 2, R"SQL(CREATE TABLE TMPPRINT (
  FechaTMP TEXT,
  ConceptoTMP TEXT,
  DescripcionTMP TEXT,
  ImporteTMP REAL,
  SaldoTMP REAL,
  ImpAltTMP REAL,
  SdoAltTMP REAL,
  CuentaTMP TEXT,
  NotasTMP TEXT
))SQL"},
    {3, 3, R"SQL(CREATE TABLE TMPPRINT (
  FechaTMP TEXT,
  ConceptoTMP TEXT,
  DescripcionTMP TEXT,
  CuentaTMP TEXT,
  NotasTMP TEXT,
  ImporteTMP INTEGER,
  SaldoTMP INTEGER
))SQL"},
};

QString Texto(std::string_view v) { return QString::fromLatin1(v.data(), qsizetype(v.size())); }

// Every column of every table the open database has, read back as SQLite declares it: each must be
// described, its class agreeing with the type the file gives it (an amount of the print buffer of
// before version 3 is a floating-point one).
void ExpectColumnasDescritas(DbConnection& db, const char* cuando) {
    SCOPED_TRACE(cuando);
    const Recordset tablas = db.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    ASSERT_GE(tablas.RecordCount(), 10);  // VERSIONES came with upgrade 1
    for (const auto& fila : tablas.Rows()) {
        const QString tabla = fila[0].toString();
        const Recordset info = db.Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {tabla});
        ASSERT_GT(info.RecordCount(), 0);
        for (const auto& columna : info.Rows()) {
            const QString nombre = columna[0].toString(), tipo = columna[1].toString();
            SCOPED_TRACE((tabla + QLatin1Char('.') + nombre + QLatin1Char(' ') + tipo).toStdString());
            const Schema::Columna* c = Schema::BuscarColumna(tabla, nombre);
            ASSERT_NE(c, nullptr) << "a column without its description";
            switch (c->clase) {
                case Schema::Clase::Numero:
                case Schema::Clase::Entero:
                    EXPECT_EQ(tipo, QStringLiteral("INTEGER"));
                    break;
                case Schema::Clase::Importe:
                    EXPECT_TRUE(tipo == QLatin1String("INTEGER") || (tabla == QLatin1String("TMPPRINT") && tipo == QLatin1String("REAL")));
                    break;
                case Schema::Clase::Texto:
                case Schema::Clase::Fecha:
                case Schema::Clase::Cuenta:
                case Schema::Clase::Concepto:
                    EXPECT_EQ(tipo, QStringLiteral("TEXT"));
                    break;
            }
        }
    }
}

}  // namespace

TEST(SchemaColumnsTest, ANewFileGetsTheTablesEveryVersion3FileHas) {
    EXPECT_EQ(Schema::CurrentDdl().toStdString(), kTablasVersion3);
    EXPECT_EQ(Schema::ExtractoColumns().toStdString(), kColumnasExtracto);
    // The first version whose files have each table as a new file has it.
    QStringList desde;
    for (const Schema::Tabla& t : Schema::Tablas()) {
        EXPECT_EQ(t.hasta, 3);
        if (t.desde > 0)
            desde << QString::fromLatin1(t.nombre.data(), qsizetype(t.nombre.size())) + QLatin1Char(' ') + QString::number(t.desde);
    }
    EXPECT_EQ(desde, QStringList({"APUPER 2", "CONCEPTOSLINEAS 1", "TMPPRINT 3"}));
}

TEST(SchemaColumnsTest, TheTablesOfEarlierVersionsAndOfTheUpgradesAreThoseTheyMade) {
    const std::span<const Schema::Tabla> anteriores = Schema::TablasAnteriores();
    ASSERT_EQ(anteriores.size(), std::size(kTablasAnteriores));
    for (size_t i = 0; i < anteriores.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Schema::Ddl(anteriores[i]).toStdString(), kTablasAnteriores[i].ddl);
        EXPECT_EQ(anteriores[i].desde, kTablasAnteriores[i].desde);
        EXPECT_EQ(anteriores[i].hasta, kTablasAnteriores[i].hasta);
    }
}

// A column has one class and one relation in every definition of its table, and the columns the
// restore reads of a household's table, those of a new file's, hold every column the table ever had.
TEST(SchemaColumnsTest, EachColumnIsDescribedAlikeInEveryVersion) {
    QHash<QString, const Schema::Columna*> vistas;
    QHash<QString, QStringList> nuevas;
    for (const Schema::Tabla& t : Schema::Tablas())
        for (const Schema::Columna& c : t.columnas) nuevas[Texto(t.nombre)] << Texto(c.nombre);
    for (const std::span<const Schema::Tabla> tablas : {Schema::Tablas(), Schema::TablasAnteriores()})
        for (const Schema::Tabla& t : tablas)
            for (const Schema::Columna& c : t.columnas) {
                const QString clave = Texto(t.nombre) + QLatin1Char('.') + Texto(c.nombre);
                SCOPED_TRACE(clave.toStdString());
                if (t.uso == Schema::Uso::Hogar) {
                    EXPECT_TRUE(nuevas[Texto(t.nombre)].contains(Texto(c.nombre)));
                }
                const Schema::Columna* antes = vistas.value(clave);
                if (!antes) {
                    vistas.insert(clave, &c);
                    continue;
                }
                EXPECT_EQ(antes->clase, c.clase);
                EXPECT_EQ(antes->relacionDesde, c.relacionDesde);
            }
}

// Files as each version made them, and as each upgrade leaves them: a new file, every table of
// every version's definition, the files earlier versions left (their rows too) and each of them
// after every upgrade it gets.
TEST(SchemaColumnsTest, EveryColumnOfEveryVersionAndUpgradeIsDescribed) {
    TestEnvironment env;
    QTemporaryDir trabajo;
    {
        DbConnection db(QStringLiteral("nueva"));
        Schema::CreateDatabase(db, trabajo.filePath(QStringLiteral("nueva.mdb")));
        ExpectColumnasDescritas(db, "a new file");
        // Each earlier definition in place of the current one of its table.
        for (const Schema::Tabla& t : Schema::TablasAnteriores()) {
            db.ExecuteScript(QStringLiteral("DROP TABLE ") + Texto(t.nombre) + QLatin1Char(';') + Schema::Ddl(t));
            ExpectColumnasDescritas(db, "the tables of earlier versions and upgrades");
        }
        db.Close();
    }
    for (int version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        const QString ruta = trabajo.filePath(QStringLiteral("version%1.mdb").arg(version));
        OldDatabase::Create(ruta, version);
        Conexion().Open(ruta);
        ExpectColumnasDescritas(Conexion(), "as the version left it");
        if (version < 1) {
            ModBD::ActualizarDBa1();
            ExpectColumnasDescritas(Conexion(), "after upgrade 1");
        }
        if (version < 2) {
            ModBD::ActualizarDBa2();
            ExpectColumnasDescritas(Conexion(), "after upgrade 2");
        }
        ModBD::ActualizarDBa3();
        ExpectColumnasDescritas(Conexion(), "after upgrade 3");
        EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT VersionVER FROM VERSIONES")).toInt(), 3);
        Conexion().Close();
    }
}
