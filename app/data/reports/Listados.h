#pragma once
// The eighteen listings of the "Informes" menu as one table of definitions: nine of the journal
// entries and nine of the periodic entries, each of all entries, only income (amount above zero)
// or only expenses (amount below zero), sorted by date, by concept or by amount. One procedure
// turns a definition, the active year and a date range into the report: the rows of that year
// whose date lies in the range, both days included, sorted by the definition's column and then by
// the entry's code, so that equal keys always print in the same order. The year and the dates
// reach the database as bound values.

#include "ReportModel.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

class DbConnection;

namespace Listados {

enum class Familia { Apuntes, Periodicos };
enum class Signo { Todos, Ingresos, Gastos };
enum class Orden { Fechas, Conceptos, Importes };

struct Definicion {
    QString menu;     // objectName of the menu item
    QString caption;  // the menu item's caption
    QString titulo;   // written to the status bar and printed as the title
    Familia familia;
    Signo signo;
    Orden orden;
    bool descendente;  // amounts only: largest first
};

// The eighteen, in menu order: the journal's nine, then the periodic nine; in each family all
// entries, then income, then expenses, each by date, concept and amount.
const QVector<Definicion>& Definiciones();
// The definition of a menu item; none for an unknown name.
const Definicion* Buscar(const QString& menu);

struct Consulta {
    QString sql;
    QVariantList params;
};
Consulta ConsultaListado(const Definicion& definicion, int ejercicio, const QDate& desde, const QDate& hasta);

// The listing's report: its rows, the title, "Usuario: " + the user, and the amount and the sum in
// the main currency's data format.
Informe Preparar(DbConnection& db, const Definicion& definicion, int ejercicio, const QDate& desde, const QDate& hasta,
                 const QString& usuario, const QString& formatoDatosPrincipal);

}  // namespace Listados
