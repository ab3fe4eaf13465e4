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

// What the database holds besides the objects this program creates, each as the user reads it
// ("el disparador «X»", "la vista «V»", "la tabla «T»", "la tabla «APUNTES» con la columna «NotasAPU»
// definida de otro modo", "el índice «I» con otra definición"...). Empty for a file of this program.
// Every table and index must be one of the program's with a definition that one of its schema
// versions 0-3, or an upgrade between them, gives it (read as SQLite reads it: case, quotes,
// blanks and the order of table constraints aside); a conflict clause, a default, a check, a key
// or a relation of its own would change what every posting does. The work tables of earlier builds
// may hold plain columns only. A trigger or a view is never the program's: either would run or
// answer behind its back.
QStringList ObjetosAjenos(DbConnection& db);

// Makes a new database file at version 3 with its default data; fails when the file exists.
// Leaves `db` open on the new file.
void CreateDatabase(DbConnection& db, const QString& path);

// Gives an open, empty database the tables of version 3, the version row and the default data
// (in one transaction).
void InitialiseDatabase(DbConnection& db);

}  // namespace Schema
