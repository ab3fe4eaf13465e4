#pragma once
// The table behind a chart: rows (categories) by columns (series), each cell the plain text of a
// number, with a label per row and per column and a title. Rows and columns count from 1, as the
// chart's cursor does. Growing the table keeps what it holds; new cells are empty.

#include "Currency.h"
#include "data/reports/SumaInforme.h"

#include <QString>
#include <QStringList>
#include <QVector>

class DatosGrafico {
public:
    int RowCount() const { return int(m_filas.size()); }
    void SetRowCount(int filas);
    int ColumnCount() const { return int(m_columnas.size()); }
    void SetColumnCount(int columnas);

    QString RowLabel(int fila) const { return m_filas.value(fila - 1); }
    void SetRowLabel(int fila, const QString& texto);
    QString ColumnLabel(int columna) const { return m_columnas.value(columna - 1); }
    void SetColumnLabel(int columna, const QString& texto);

    // A cell's text; "" when never written.
    QString Data(int fila, int columna) const;
    void SetData(int fila, int columna, const QString& texto);
    // A cell's value: its text read as a number ("8,33", "-12" or "1.5"); 0 when it is not one.
    double Valor(int fila, int columna) const;
    // A cell's value as the chart tells it to the user: its text, or, for a figure beyond the
    // money type, "más de " or "menos de " and the limit it passed in the same plain form
    // ("más de 922337203685477,5807").
    QString TextoValor(int fila, int columna) const;

    QString TitleText;

private:
    void comprobar(int fila, int columna) const;
    QStringList m_filas;
    QStringList m_columnas;
    QVector<QStringList> m_datos;  // by row, then column
};

// The plain text of an amount as charts and their point values show it: no currency symbol, no
// grouping, decimal comma only when there are decimals ("10", "8,3333", "-4,5").
QString TextoNumero(Currency valor);
// The same for a sum, whatever its size.
QString TextoNumero(const SumaInforme& valor);
