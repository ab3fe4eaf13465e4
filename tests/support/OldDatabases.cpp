/*
 * Builds fixture databases in older schema layouts by taking the current DDL and swapping or
 * trimming the tables that the upgrades change, then filling them with a fixed set of rows through
 * DbConnection. ddlOfVersion chooses each table's statement by version; Create runs that script,
 * writes the VERSIONES row and inserts the data in one transaction, deleting some rows afterwards
 * so their codes leave gaps. Amounts go through Currency::parseInvariant, so they are stored as
 * the program's currency values.
 */
#include "OldDatabases.h"

#include "Currency.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"

#include <QDate>
#include <QRegularExpression>

namespace OldDatabase {

namespace {

// CONCEPTOSLINEAS before its description, notes and account columns and its relation.
const char* kLinesBefore1 = R"SQL(
CREATE TABLE CONCEPTOSLINEAS (
  CodigoCONL INTEGER PRIMARY KEY AUTOINCREMENT,
  ConceptoCONL TEXT COLLATE NOCASE,
  ImporteCONL INTEGER
))SQL";

// Amounts of the print buffer were floating-point columns, with their alternative-currency twins.
const char* kPrintBefore3 = R"SQL(
CREATE TABLE TMPPRINT (
  FechaTMP TEXT,
  ConceptoTMP TEXT,
  DescripcionTMP TEXT,
  ImporteTMP REAL,
  SaldoTMP REAL,
  ImpAltTMP REAL,
  SdoAltTMP REAL,
  CuentaTMP TEXT,
  NotasTMP TEXT
))SQL";

// Returns the table name of a CREATE TABLE statement, or an empty string for anything else, such
// as an index statement, which ddlOfVersion then skips.
QString tableOf(const QString& statement) {
    static const QRegularExpression name(QStringLiteral("CREATE TABLE (\\w+)"));
    return name.match(statement).captured(1);
}

// The tables of an older version: those of the current schema with the differences that the
// upgrades undo.
QString ddlOfVersion(int version, VersionRow versionRow) {
    QStringList out;
    // Splitting at every semicolon gives one statement per piece only while no statement holds a
    // semicolon of its own.
    for (const QString& statement : Schema::CurrentDdl().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString table = tableOf(statement);
        if (table.isEmpty()) continue;
        // TMPPRINT takes its old layout in every version made here, 1 and 2 included.
        if (table == QLatin1String("TMPPRINT")) {
            out << QString::fromLatin1(kPrintBefore3);
        } else if (table == QLatin1String("CONCEPTOSLINEAS") && version < 1) {
            out << QString::fromLatin1(kLinesBefore1);
        } else if (table == QLatin1String("APUPER") && version < 2) {
            // Removes from the comma before CONSTRAINT Conceptos_Apuper up to, not including, the
            // newline before the closing parenthesis, so the statement stays valid while that
            // constraint is the table's last clause.
            static const QRegularExpression relation(QStringLiteral(",\\s*CONSTRAINT Conceptos_Apuper.*(?=\\n\\))"),
                                                     QRegularExpression::DotMatchesEverythingOption);
            QString withoutRelation = statement;
            withoutRelation.remove(relation);
            out << withoutRelation;
        } else if (table != QLatin1String("VERSIONES") || version >= 1 || versionRow != VersionRow::Missing) {
            out << statement;
        }
    }
    // The current DDL's index statements were skipped above, so these two are the only indexes the
    // file gets.
    out << QStringLiteral("CREATE INDEX IX_APUNTES_Ejercicio ON APUNTES (EjercicioAPU, FechaAPU)");
    out << QStringLiteral("CREATE INDEX IX_APUPER_Fecha ON APUPER (FechaAPP)");
    return out.join(QStringLiteral(";\n")) + QLatin1Char(';');
}

// The parse result is dereferenced, so each amount literal here must be one parseInvariant
// accepts, written with a dot as in "-45.5".
QVariant money(const char* text) { return QVariant::fromValue(*Currency::parseInvariant(QString::fromLatin1(text))); }

// Each periodic entry's EjercicioAPP is the year of its date, 2024 for every row made here.
void addPeriodic(DbConnection& db, int code, const QDate& date, const QVariant& conceptCode, const QString& description, const char* amount,
                 const QVariant& notes, const QVariant& account) {
    db.Execute(
        "INSERT INTO APUPER (CodigoAPP, FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {code, date, conceptCode, description, money(amount), date.year(), notes, account});
}

}  // namespace

void Create(const QString& path, int version, VersionRow versionRow) {
    DbConnection db(QStringLiteral("fixture"));
    db.CreateAndOpen(path);
    db.ExecuteScript(ddlOfVersion(version, versionRow));
    // Versions 1 and 2 store their own number; version 0 stores 0, NULL or nothing, according to
    // versionRow.
    if (version >= 1) db.Execute("INSERT INTO VERSIONES (VersionVER) VALUES (?)", {version});
    else if (versionRow == VersionRow::Zero) db.Execute("INSERT INTO VERSIONES (VersionVER) VALUES (0)");
    else if (versionRow == VersionRow::Null) db.Execute("INSERT INTO VERSIONES (VersionVER) VALUES (NULL)");

    DbTransaction t(db);
    db.Execute(
        "INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES ('BANCO', '2100-0001-11-1234567890', "
        "'Cuenta Corriente', ''), ('CAJA', '', 'Efectivo', '')");
    db.Execute(
        "INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON, NotasCON) VALUES ('TRASPASO', 'Traspaso entre cuentas', "
        "'ESPECIAL', ''), ('LUZ', 'Electricidad', 'GASTO', ''), ('NOMINA', 'Nómina', 'INGRESO', '')");
    // Four entries dated the 10th of January to April, each -30.25, of which entry 3 is deleted to
    // leave a gap in the codes.
    for (int code : {1, 2, 3, 4})
        db.Execute(
            "INSERT INTO APUNTES (CodigoAPU, FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, "
            "CuentaAPU) VALUES (?, ?, 'LUZ', 'Recibo', ?, 2024, '', 'BANCO')",
            {code, QDate(2024, code, 10), money("-30.25")});
    db.Execute("DELETE FROM APUNTES WHERE CodigoAPU = 3");
    db.Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (2024)");

    addPeriodic(db, 1, QDate(2024, 7, 1), "LUZ", "Recibo de la luz", "-60", "", "BANCO");
    // The concept "luz" differs from the LUZ of CONCEPTOS only in case.
    addPeriodic(db, 2, QDate(2024, 8, 1), "luz", "Recibo de la luz", "-61", "", "BANCO");
    // GAS and AGUA are not in CONCEPTOS; they are made only below version 2, because from version
    // 2 APUPER keeps its relation to CONCEPTOS.
    if (version < 2) addPeriodic(db, 3, QDate(2024, 7, 1), "GAS", "Gas \"natural\"", "-45.5", "nota", "BANCO");
    // An empty QVariant stores a null concept code.
    addPeriodic(db, 4, QDate(2024, 9, 1), QVariant(), "Sin concepto", "-5", "", "CAJA");
    if (version < 2) addPeriodic(db, 5, QDate(2024, 8, 1), "AGUA", "Agua", "-12", QVariant(), QVariant());
    addPeriodic(db, 6, QDate(2024, 12, 1), "NOMINA", "Paga extra", "1500", "", "BANCO");
    // Inserted and then deleted, so code 6 has been used while no row holds it.
    db.Execute("DELETE FROM APUPER WHERE CodigoAPP = 6");

    // Version 0's CONCEPTOSLINEAS lacks the description, notes and account columns, so its rows
    // give only concept and amount.
    if (version >= 1)
        db.Execute(
            "INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL, DescripcionCONL, NotasCONL, CuentaCONL) VALUES "
            "('LUZ', 10, 'uno', '', 'BANCO'), ('LUZ', 20, 'dos', '', 'CAJA')");
    else db.Execute("INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL) VALUES ('LUZ', 10), ('NOMINA', 20)");
    // These amounts are plain floating-point numbers to match the REAL columns of the old
    // TMPPRINT, alternative-currency columns included.
    db.Execute(
        "INSERT INTO TMPPRINT (FechaTMP, ConceptoTMP, DescripcionTMP, ImporteTMP, SaldoTMP, ImpAltTMP, SdoAltTMP, CuentaTMP, "
        "NotasTMP) VALUES ('01/07/2024', 'LUZ', 'x', 1.5, 2.5, 249.58, 415.97, 'BANCO', ''), "
        "('02/07/2024', 'LUZ', 'y', 3.5, 6, 582.35, 998.32, 'BANCO', '')");
    db.Execute("INSERT INTO USUARIOS (NombreUSU, PassUSU) VALUES ('ana', 'secreto'), ('Luis', 'clave')");
    t.Commit();
    db.Close();
}

}  // namespace OldDatabase
