// The text with which the program creates its tables is the file format: every file made keeps it
// in sqlite_master, the restore's definition check and the upgrades read it back. It stays byte for
// byte what every version wrote.

#include "data/db/Schema.h"

#include <gtest/gtest.h>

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

}  // namespace

TEST(SchemaColumnsTest, ANewFileGetsTheTablesEveryVersion3FileHas) {
    EXPECT_EQ(Schema::CurrentDdl().toStdString(), kTablasVersion3);
    EXPECT_EQ(Schema::ExtractoColumns().toStdString(), kColumnasExtracto);
}
