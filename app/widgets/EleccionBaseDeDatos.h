#pragma once
// Choosing a database file, as the path dialog and the options dialog both do: the open-file
// dialog for database files and, for a file not named VMDB2.MDB (in any case), the question
// whether to use a database of another name all the same.

#include <QString>

struct EleccionBaseDeDatos {
    QString archivo;        // the file chosen; empty when the file dialog was cancelled
    bool aceptada = false;  // false also when the user declined a file of another name
};

EleccionBaseDeDatos ElegirBaseDeDatos(const QString& inicial);
