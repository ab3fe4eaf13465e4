#pragma once
// A sum of amounts added without a limit of its own: amounts each within the money type may add
// up beyond it. The totals a report prints and the journal's totals and running balances are such
// sums; one beyond the money type is shown and printed as what it is ("más de
// 922.337.203.685.477,58 €") instead of being held silently at the limit or ending the program.

#include "Currency.h"
#include "Regional.h"

#include <QString>
#include <QVariant>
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
    bool operator<(const SumaInforme& otra) const { return m_suma < otra.m_suma; }

    // The database adds a column of amounts in two ways. SUM() of the program's connection adds
    // whole numbers exactly but holds a sum beyond the money type at its limit (and adds reals as
    // reals); the column added in two parts, its multiples of ten thousand million and what is
    // left, never passes the limit however many rows it adds. PartesSql is the two parts as two
    // result columns named `alta` and `baja`; DeLaBase makes the exact sum of `suma` (the SUM() of
    // the column) and its parts, empty when `suma` is (no value added).
    static QString PartesSql(const QString& columna, const QString& alta, const QString& baja);
    static SumaInforme DePartes(qint64 alta, qint64 baja);
    static std::optional<SumaInforme> DeLaBase(const QVariant& suma, const QVariant& alta, const QVariant& baja);

    __int128 DiezMilesimas() const { return m_suma; }
    bool Negativa() const { return m_suma < 0; }
    SumaInforme Absoluta() const { return DeDiezMilesimas(m_suma < 0 ? -m_suma : m_suma); }
    // Rounded to `decimales` (0 to 4), halves away from zero, as a figure is shown.
    SumaInforme Redondeada(int decimales) const;
    // The sum, when the money type holds it.
    std::optional<Currency> Valor() const;
    // The sum held within the money type: itself, or beyond the type the limit it passed (the same
    // on both sides, one ten-thousandth short of the lowest value on the negative one).
    Currency Acotada() const;
    // "más de " or "menos de " before a sum beyond the money type; empty for one the type holds.
    QString Prefijo() const;
    // The sum converted into another currency by `factor`, exactly.
    Regional::Converted Convertida(double factor) const { return {m_suma, factor}; }
    // The text the report prints, in a format of the runtime: the sum, or beyond the money type
    // "más de " or "menos de " and the limit it passed.
    QString Texto(const QString& formato) const;

private:
    __int128 m_suma = 0;
};
