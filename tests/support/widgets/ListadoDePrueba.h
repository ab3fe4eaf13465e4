#pragma once
// A journal listing of `rows` made-up rows, ready for the report window: the layout of the
// journal listings, dates, one concept, numbered descriptions and growing amounts.

#include "data/reports/ReportModel.h"
#include "data/reports/RptLstApu.h"

inline Informe ListadoDePrueba(int rows) {
    Informe i;
    i.Diseno = RptLstApu();
    i.Diseno.Control("lblTitulo").Caption = "Listado de Apuntes ordenado por Fechas";
    i.Datos = ReportData({"FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU"},
                         {FieldType::Date, FieldType::Text, FieldType::Text, FieldType::Money});
    for (int r = 0; r < rows; ++r)
        i.Datos.AddRow(
            {QDate(2024, 1, 1).addDays(r % 300), "LUZ", QString("fila %1").arg(r + 1), QVariant::fromValue(Currency::fromUnits(r))});
    return i;
}
