#pragma once
// A sum of amounts added without a limit of its own: amounts each within the money type may add
// up beyond it. The totals a report prints and the journal's totals and running balances are such
// sums; one beyond the money type is shown and printed as what it is ("más de
// 922.337.203.685.477,58 €") instead of being held silently at the limit or ending the program.

#include "Currency.h"
#include "Regional.h"

#include <QString>
#include <optional>

class SumaInforme {
public:
    SumaInforme() = default;
    SumaInforme(Currency importe) : m_suma(importe.raw()) {}  // NOLINT: a single amount is a sum
    // The sum of this many ten-thousandths.
    static SumaInforme DeDiezMilesimas(__int128 diezMilesimas) {
        SumaInforme s;
        s.m_suma = diezMilesimas;
        return s;
    }

    void Sumar(Currency importe) { m_suma += importe.raw(); }
    void SumarDiezMilesimas(__int128 diezMilesimas) { m_suma += diezMilesimas; }
    SumaInforme& operator+=(const SumaInforme& otra) {
        m_suma += otra.m_suma;
        return *this;
    }
    friend SumaInforme operator+(SumaInforme a, const SumaInforme& b) { return a += b; }
    bool operator==(const SumaInforme&) const = default;

    __int128 DiezMilesimas() const { return m_suma; }
    bool Negativa() const { return m_suma < 0; }
    // The sum, when the money type holds it.
    std::optional<Currency> Valor() const;
    // The sum converted into another currency by `factor`, exactly.
    Regional::Converted Convertida(double factor) const { return {m_suma, factor}; }
    // The text the report prints, in a format of the runtime: the sum, or beyond the money type
    // "más de " or "menos de " and the limit it passed.
    QString Texto(const QString& formato) const;

private:
    __int128 m_suma = 0;
};
