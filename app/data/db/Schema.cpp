#include "Schema.h"

#include "DbConnection.h"
#include "ModBD.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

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

QStringList ObjetosAjenos(DbConnection& db) {
    static const QRegularExpression tablaCreada(QStringLiteral("CREATE TABLE (\\w+)"));
    static const QRegularExpression indiceCreado(QStringLiteral("CREATE INDEX IF NOT EXISTS (\\w+)"));
    QSet<QString> tablas, indices;
    for (auto it = tablaCreada.globalMatch(CurrentDdl()); it.hasNext();) tablas.insert(it.next().captured(1).toUpper());
    for (auto it = indiceCreado.globalMatch(IndexDdl()); it.hasNext();) indices.insert(it.next().captured(1).toUpper());
    // The index of earlier versions that IX_APUNTES_Saldo replaced, and the work tables the budget
    // deviation and the charts fill (a program killed while they existed leaves them behind).
    indices.insert(QStringLiteral("IX_APUNTES_CUENTA"));
    for (const char* t : {"TEMPAPU", "TEMPPRE", "TABLATMP"}) tablas.insert(QString::fromLatin1(t));
    QStringList ajenos;
    const Recordset objetos = db.Query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    for (const auto& fila : objetos.Rows()) {
        const QString tipo = fila.value(0).toString(), nombre = fila.value(1).toString(), tabla = fila.value(2).toString();
        const QString sql = fila.value(3).toString();
        const QString citado = QStringLiteral(" «") + nombre + QStringLiteral("»");
        const bool interno = nombre.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        if (tipo == QLatin1String("table")) {
            const bool propia = interno ? (nombre.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0 ||
                                           nombre.startsWith(QLatin1String("sqlite_stat"), Qt::CaseInsensitive))
                                        : tablas.contains(nombre.toUpper());
            if (!propia || sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) {
                ajenos << QStringLiteral("la tabla") + citado;
                continue;
            }
            // A computed or hidden column is never one of the program's.
            if (!interno && db.Scalar(QStringLiteral("SELECT count(*) FROM pragma_table_xinfo(?) WHERE hidden <> 0"), {nombre}).toInt() > 0)
                ajenos << QStringLiteral("la tabla") + citado + QStringLiteral(" (con columnas calculadas)");
        } else if (tipo == QLatin1String("index")) {
            const bool automatico = interno && sql.isEmpty() && tablas.contains(tabla.toUpper());
            if (!automatico && !(indices.contains(nombre.toUpper()) && tablas.contains(tabla.toUpper())))
                ajenos << QStringLiteral("el índice") + citado;
        } else if (tipo == QLatin1String("trigger")) {
            ajenos << QStringLiteral("el disparador") + citado;
        } else if (tipo == QLatin1String("view")) {
            ajenos << QStringLiteral("la vista") + citado;
        } else {
            ajenos << tipo + citado;
        }
    }
    return ajenos;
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
