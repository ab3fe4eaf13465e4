#pragma once
// The database schema at its current version (3), as SQLite text, and the making of a new file.
// Amounts are INTEGER ten-thousandths, dates TEXT "yyyy-MM-dd", Booleans -1/0, and the names of
// accounts and concepts NOCASE text keys.

#include <QString>
#include <QStringList>

class DbConnection;

namespace Schema {

constexpr int CurrentVersion = 3;

// The tables of a version-3 file, without any rows.
QString CurrentDdl();
// The column definitions of the journal's work table EXTRACTO (the text between its parentheses).
QString ExtractoColumns();
// The indexes that the journal, balances and budgets read through.
QString IndexDdl();

// The schema version a file declares: the first row of VERSIONES, as it is stored.
struct VersionDeclarada {
    enum Estado {
        SinTabla,  // no VERSIONES table: a file of before upgrade 1
        SinFila,   // the table holds no row
        Nula,      // its value is empty: taken for the current version
        Entera,    // a whole number, in `entera`
        Decimal,   // a number with a fraction, in `decimal`
        Otra,      // a text or a binary value, shown by `texto`
    };
    Estado estado = SinTabla;
    qint64 entera = 0;
    double decimal = 0;
    QString texto;  // the value as a message shows it (Decimal, Otra)
    qint64 filas = 0;
};
VersionDeclarada LeerVersion(DbConnection& db);
// The version the upgrades take a file for: no table or no row is the oldest (0), a number below
// 1 too, a whole number itself, a fraction above 1 and an empty value or a text the current one.
// Below CurrentVersion the user is asked about the upgrades (ModBD::ComprobarVersionBD).
qint64 VersionParaActualizar(const VersionDeclarada& v);

// What the database holds besides the objects this program creates, each as the user reads it
// ("el disparador «X»", "la vista «V»", "la tabla «T»", "la tabla «APUNTES» con la columna «NotasAPU»
// definida de otro modo", "el índice «I» con otra definición"...; names without their control
// characters, see TextoMensaje). Empty for a file of this program. Every table and index must be
// one of the program's with a definition that the schema version `version` the file declares, or
// one of the upgrades after it, gives it (read as SQLite reads it: case, quotes, blanks and the
// order of table constraints aside): a table of an earlier version in a file that declares a
// later one would never be upgraded. A conflict clause, a default, a check, a key or a relation
// of its own would change what every posting does. The work tables of earlier builds may hold
// plain columns only. A trigger or a view is never the program's: either would run or answer
// behind its back.
QStringList ObjetosAjenos(DbConnection& db, int version = 0);

// Accounts or concepts whose names this program cannot tell apart, since it stores names
// upper-cased with Unicode's rules ("Año" and "AÑO"), said as the end of a sentence about the
// file ("tiene dos conceptos, «Año» y «AÑO», que ..."); empty when there are none. A file of an
// earlier build may hold them, which compared names by its own rules.
QString NombresRepetidos(DbConnection& db);

// Makes a new database file at version 3 with its default data; fails when the file exists.
// Leaves `db` open on the new file.
void CreateDatabase(DbConnection& db, const QString& path);

// Gives an open, empty database the tables of version 3, the version row and the default data
// (in one transaction).
void InitialiseDatabase(DbConnection& db);

}  // namespace Schema
