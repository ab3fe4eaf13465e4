#pragma once
// The printed lists of the master-data windows, without their windows: every concept from the
// database, grouped by type and sorted by name within each; the accounts as the accounts window
// shows them (its filter, its order, its column headings); the program's users by name.

#include "ReportModel.h"

#include <QString>
#include <QStringList>
#include <QVector>

class DbConnection;

namespace InformesMaestros {

// Every concept, whatever the window shows, by type and then by name.
Informe Conceptos(DbConnection& db, const QString& usuario);

// The accounts grid as shown: `cabeceras` are the headings of its columns from "Tipo" on
// (type, name, number, notes, main balance, alternative balance), `filas` the texts of each row
// in the same columns. With the alternative currency off, its balance is neither read nor printed.
// Two columns with the same heading (both currencies with one symbol) stay apart.
Informe Cuentas(const QStringList& cabeceras, const QVector<QStringList>& filas, bool monedaAlternativa,
                const QString& formatoDatosPrincipal, const QString& formatoDatosAlternativo, const QString& usuario);

// The users' names in the order given.
Informe Usuarios(const QStringList& nombres, const QString& usuario);

}  // namespace InformesMaestros
