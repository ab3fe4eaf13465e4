#include "CifrasInforme.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CifrasInforme {

namespace {

// The figures of a column whose format prints a fixed number of decimals that can be the widest:
// in each of the format's cases (negative, zero, positive) the one of largest magnitude, as only
// the count of digits and the signs around them make a figure wider (every digit of the report's
// font is as wide as any other). A column of a hundred thousand figures is measured from a few.
// Anything else the field holds (the words of a sum beyond the money type) is kept to be measured
// as it is.
class Extremos {
public:
    void Anadir(const QVariant& v, FieldType tipo) {
        if (tipo == FieldType::Money && v.metaType() == QMetaType::fromType<Currency>()) {
            const qint64 raw = v.value<Currency>().raw();
            anadir(v, raw < 0 ? Caso::Negativo : raw == 0 ? Caso::Cero : Caso::Positivo, magnitud(raw), 1.0);
        } else if (tipo == FieldType::Conversion && v.metaType() == QMetaType::fromType<Regional::Converted>()) {
            const auto& c = *static_cast<const Regional::Converted*>(v.constData());
            // As Regional::format tells them apart; the magnitude compares only at one factor.
            const bool cero = c.tenThousandths == 0 || c.factor == 0 || !std::isfinite(c.factor);
            const bool negativo = !cero && ((c.tenThousandths < 0) != (c.factor < 0));
            anadir(v, cero ? Caso::Cero : negativo ? Caso::Negativo : Caso::Positivo, magnitud(c.tenThousandths), c.factor);
        } else {
            m_otros.push_back(&v);
        }
    }

    template <typename F>
    void Medir(F&& medir) const {
        for (const Candidato& c : m_candidatos) medir(*c.valor);
        for (const QVariant* v : m_otros) medir(*v);
    }

private:
    enum class Caso { Negativo, Cero, Positivo };
    struct Candidato {
        Caso caso;
        double factor;
        unsigned __int128 magnitud;
        const QVariant* valor;
    };

    static unsigned __int128 magnitud(__int128 n) { return n < 0 ? (unsigned __int128)0 - (unsigned __int128)n : (unsigned __int128)n; }

    void anadir(const QVariant& v, Caso caso, unsigned __int128 m, double factor) {
        for (Candidato& c : m_candidatos)
            if (c.caso == caso && (c.factor == factor || (std::isnan(c.factor) && std::isnan(factor)))) {
                if (m > c.magnitud) {
                    c.magnitud = m;
                    c.valor = &v;
                }
                return;
            }
        m_candidatos.push_back({caso, factor, m, &v});
    }

    std::vector<Candidato> m_candidatos;
    std::vector<const QVariant*> m_otros;
};

// Whether every digit of a font is as wide as the others, which the figures' widths rest on.
bool cifrasIguales(const ReportFont& fuente) {
    const double cero = TextMetrics::Width(QStringLiteral("0"), fuente);
    for (char d = '1'; d <= '9'; ++d)
        if (TextMetrics::Width(QString(QLatin1Char(d)), fuente) != cero) return false;
    return true;
}

}  // namespace

int AnchoMayor(const ReportControl& c, const ReportData& datos) {
    double ancho = 0;
    if (c.Kind == ControlKind::Label) {
        ancho = TextMetrics::Width(c.Caption, c.Font);
    } else if (const int campo = datos.FieldIndex(c.DataField); campo >= 0) {
        const FieldType tipo = datos.Type(campo);
        const auto medir = [&](const QVariant& v) {
            ancho = std::max(ancho, TextMetrics::Width(ReportData::Format(v, tipo, c.DataFormat), c.Font));
        };
        if ((tipo == FieldType::Money || tipo == FieldType::Conversion) && Regional::fixedDecimals(c.DataFormat) && cifrasIguales(c.Font)) {
            Extremos extremos;
            for (int fila = 0; fila < datos.RowCount(); ++fila)
                if (const QVariant& v = datos.Value(fila, campo); v.isValid() && !v.isNull()) extremos.Anadir(v, tipo);
            extremos.Medir(medir);
        } else {
            for (int fila = 0; fila < datos.RowCount(); ++fila) medir(datos.Value(fila, campo));
        }
    }
    return int(std::ceil(ancho - 1e-6));
}

int AnchoNecesario(const ReportControl& c, const ReportData& datos) { return std::max(c.Width, AnchoMayor(c, datos)); }

}  // namespace CifrasInforme
