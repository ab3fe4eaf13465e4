#include "CifrasInforme.h"

#include <algorithm>
#include <cmath>

namespace CifrasInforme {

int AnchoMayor(const ReportControl& c, const ReportData& datos) {
    double ancho = 0;
    if (c.Kind == ControlKind::Label) {
        ancho = TextMetrics::Width(c.Caption, c.Font);
    } else if (const int campo = datos.FieldIndex(c.DataField); campo >= 0) {
        const FieldType tipo = datos.Type(campo);
        for (int fila = 0; fila < datos.RowCount(); ++fila)
            ancho = std::max(ancho, TextMetrics::Width(ReportData::Format(datos.Value(fila, campo), tipo, c.DataFormat), c.Font));
    }
    return int(std::ceil(ancho - 1e-6));
}

int AnchoNecesario(const ReportControl& c, const ReportData& datos) { return std::max(c.Width, AnchoMayor(c, datos)); }

}  // namespace CifrasInforme
