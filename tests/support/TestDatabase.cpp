/*
 * Builds a TestDatabase by closing the program's shared connection and creating a fresh schema at
 * dbPath, then writes rows through that same connection; the free functions read the open
 * database, and restaurar swaps the file under the connection in the order the program uses.
 */
#include "TestDatabase.h"

#include "data/backup/CopiaSeguridad.h"

#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/program/ModBD.h"

TestDatabase::TestDatabase(const QDateTime& now) : TestEnvironment(now) {
    Conexion().Close();
    Schema::CreateDatabase(Conexion(), dbPath());
}

// Closing here, before the base destructor runs its integrity check, leaves the file without the
// program's connection.
TestDatabase::~TestDatabase() { Conexion().Close(); }

void TestDatabase::addAccount(const QString& name, const QString& type, const QString& number) {
    Conexion().Execute(QStringLiteral("INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES (?, ?, ?, ?)"),
                       {name, number, type, QString()});
}

void TestDatabase::addConcept(const QString& code, const QString& type, const QString& description) {
    // Only a null description falls back to the code; an empty one is stored empty.
    Conexion().Execute(QStringLiteral("INSERT INTO CONCEPTOS (CodigoCON, DescripcionCON, TipoCON, NotasCON) VALUES (?, ?, ?, ?)"),
                       {code, description.isNull() ? code : description, type, QString()});
}

qint64 TestDatabase::addEntry(const QDate& date, const QString& conceptCode, Currency amount, const QString& account,
                              const QString& description, const QString& notes) {
    // The year column is taken from the date: 2024-03-01 gives 2024.
    Conexion().Execute(QStringLiteral("INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, "
                                      "NotasAPU, CuentaAPU) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {date, conceptCode, description, QVariant::fromValue(amount), date.year(), notes, account});
    return Conexion().LastInsertId();
}

void TestDatabase::restaurar(const QString& archivo) {
    // Made before the connection closes, so the backup is checked first; the file is replaced only
    // while closed, then reopened and its names checked.
    CopiaSeguridad::Restauracion r(archivo, dbPath());
    Conexion().Close();
    r.Sustituir();
    Conexion().Open(dbPath());
    ModBD::ComprobarNombres(Conexion());
}

void TestDatabase::addYear(int year) { Conexion().Execute(QStringLiteral("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (?)"), {year}); }

QStringList FilasApuper() {
    QStringList out;
    const Recordset rs =
        Conexion().Query(QStringLiteral("SELECT FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, "
                                        "NotasAPP, CuentaAPP FROM APUPER ORDER BY CodigoAPP"));
    for (const auto& f : rs.Rows())
        out << QStringList{Recordset::toText(f[0]), Recordset::toText(f[1]),
                           Recordset::toText(f[2]), Recordset::toMoney(f[3]).toInvariantString(),
                           Recordset::toText(f[4]), Recordset::toText(f[5]),
                           Recordset::toText(f[6])}
                   .join(QLatin1Char('|'));
    return out;
}

QStringList cuentas() {
    QStringList names;
    const Recordset rs = Conexion().Query(QStringLiteral("SELECT NombreCUE FROM CUENTAS ORDER BY NombreCUE"));
    // The single column NombreCUE, as text.
    for (const auto& row : rs.Rows()) names << row.first().toString();
    return names;
}

// The text must be one that parseInvariant accepts, since its result is dereferenced directly.
Currency M(const char* text) { return *Currency::parseInvariant(QString::fromLatin1(text)); }
