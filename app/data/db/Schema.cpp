#include "Schema.h"

#include "DbConnection.h"
#include "ModBD.h"

#include <QFile>

namespace Schema {

QString ExtractoColumns() {
    return QStringLiteral(R"SQL(
  CodigoAPU INTEGER,
  FechaAPU TEXT,
  ConceptoAPU TEXT COLLATE NOCASE,
  DescripcionAPU TEXT,
  ImporteAPU INTEGER,
  EjercicioAPU INTEGER,
  NotasAPU TEXT,
  CuentaAPU TEXT COLLATE NOCASE,
  EsSaldo INTEGER NOT NULL DEFAULT 0
)SQL");
}

QString CurrentDdl() {
    return QStringLiteral(R"SQL(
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
CREATE TABLE EXTRACTO ()SQL") + ExtractoColumns() + QStringLiteral(R"SQL();
CREATE TABLE TMPPRINT (
  FechaTMP TEXT,
  ConceptoTMP TEXT,
  DescripcionTMP TEXT,
  ImporteTMP INTEGER,
  SaldoTMP INTEGER,
  CuentaTMP TEXT,
  NotasTMP TEXT
);
)SQL");
}

QString IndexDdl() {
    // IX_APUNTES_Saldo holds the amount beside account and year, so that the journal's opening
    // balances are summed from the index alone.
    return QStringLiteral(R"SQL(
CREATE INDEX IF NOT EXISTS IX_APUNTES_Ejercicio ON APUNTES (EjercicioAPU, FechaAPU);
CREATE INDEX IF NOT EXISTS IX_APUNTES_Concepto ON APUNTES (ConceptoAPU, EjercicioAPU);
CREATE INDEX IF NOT EXISTS IX_APUNTES_Saldo ON APUNTES (CuentaAPU, EjercicioAPU, ImporteAPU);
CREATE INDEX IF NOT EXISTS IX_APUPER_Fecha ON APUPER (FechaAPP);
CREATE INDEX IF NOT EXISTS IX_APUPER_Concepto ON APUPER (ConceptoAPP);
CREATE INDEX IF NOT EXISTS IX_CONCEPTOSLINEAS_Cuenta ON CONCEPTOSLINEAS (CuentaCONL);
CREATE INDEX IF NOT EXISTS IX_PRESUPUESTO_Ejercicio ON PRESUPUESTO (EjercicioPRE, ConceptoPRE, FDesdePRE);
CREATE INDEX IF NOT EXISTS IX_EJERCICIOS ON EJERCICIOS (EjercicioEJE);
)SQL");
}

void InitialiseDatabase(DbConnection& db) {
    DbTransaction t(db);
    db.ExecuteScript(CurrentDdl());
    db.ExecuteScript(IndexDdl());
    db.Execute(QStringLiteral("INSERT INTO VERSIONES (VersionVER) VALUES (?)"), {CurrentVersion});
    ModBD::CrearDatosPorDefecto(db);
    t.Commit();
}

void CreateDatabase(DbConnection& db, const QString& path) {
    db.CreateAndOpen(path);
    try {
        InitialiseDatabase(db);
    } catch (...) {
        db.Close();
        QFile::remove(path);
        throw;
    }
}

}  // namespace Schema
