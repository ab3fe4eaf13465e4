#pragma once
// The database schema: every table and column of every version, described once, and from that
// description the SQLite text of the current version (3) and of the earlier ones; the version a
// file declares, what a file holds besides the program's objects, and the making of a new file.
// Amounts are INTEGER ten-thousandths, dates TEXT "yyyy-MM-dd", Booleans -1/0, and the names of
// accounts and concepts NOCASE text keys.

#include <QString>
#include <QStringList>

#include <limits>
#include <span>
#include <string_view>

class DbConnection;

namespace Schema {

constexpr int CurrentVersion = 3;

// ---- Every column of every version, described once ----
// The tables' text (what a new file is given and what the restore compares a file's tables with),
// the restore's check of each value (ContenidoBD) and the import's conversion of each value it
// copies (ModBDImportar) all come from these descriptions.

// What a column holds, as every writer stores it.
enum class Clase {
    Numero,    // the row's own number, given by the table's autonumber
    Entero,    // a whole number: a year, a Boolean (-1/0), the schema version
    Importe,   // an amount in ten-thousandths (before version 3 the print buffer kept floating-point ones)
    Fecha,     // a date, "yyyy-MM-dd"
    Texto,     // a text
    Cuenta,    // an account's name, as every writer stores names (DataRules::NombreClave)
    Concepto,  // a concept's code, likewise
};

// A column whose account or concept is never looked up.
constexpr int SinRelacion = std::numeric_limits<int>::max();

struct Columna {
    std::string_view nombre;
    std::string_view definicion;  // what follows the name in its table's CREATE TABLE
    Clase clase;
    // An account or a concept that a row of another table names: the first schema version whose
    // files must hold it (in earlier ones the column may hold any text). The name in its own table,
    // and a name never looked up, have none.
    int relacionDesde = SinRelacion;
};

// What a table's rows are to the program.
enum class Uso {
    Hogar,    // the household's: the restore checks every value (ContenidoBD)
    Version,  // the schema version's one row (LeerVersion)
    Trabajo,  // a work table, emptied before each use: its values are never checked
};

// A table as one or more schema versions define it.
struct Tabla {
    std::string_view nombre;
    Uso uso;
    std::span<const Columna> columnas;
    std::span<const std::string_view> restricciones = {};  // after the columns, in their order
    // The schema versions whose files may hold the table so defined: its own and those whose
    // upgrades make it.
    int desde = 0;
    int hasta = CurrentVersion;
};

// The tables of a new file, in the order it creates them.
std::span<const Tabla> Tablas();
// The tables as earlier versions made them and as upgrades leave them, where they differ from
// those of a new file.
std::span<const Tabla> TablasAnteriores();
// The CREATE TABLE text of `tabla`, as the program writes it.
QString Ddl(const Tabla& tabla);
// Column `columna` of table `tabla` in any version (names compared as SQLite compares them);
// nullptr when the program never gave the table such a column.
const Columna* BuscarColumna(const QString& tabla, const QString& columna);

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
