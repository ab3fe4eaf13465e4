#pragma once
// Prestamo: the loan simulator's arithmetic, without a window. It keeps the inputs as the simulator
// stores them (the credit, the shortest and longest duration in months, the lowest and highest
// annual rate in percent and the step between two rates), reads the text of the input boxes into
// them, and computes the two results the simulator shows: the table of level monthly payments by
// rate and duration, and the amortisation schedule of one payment of that table.
//
// Amounts are Currency: a double becomes one rounded to the nearest ten-thousandth, halves to
// even. The payment follows the annuity formula in one fixed order of double operations, because
// that order decides the last bit and, rarely, the fourth decimal. Nothing here reads or writes the
// database or the settings.
//
// Inputs are bounded so that nothing overflows and the grid stays usable: a credit of at most
// 2.147.483.647, durations of 1 to 1.200 months, rates above 0 and at most 1.000 %, and a payment
// table of at most 1.000.000 cells. A value outside them is refused with a message and not stored.

#include "Currency.h"

#include <QString>
#include <QStringList>
#include <vector>

class Prestamo {
public:
    static constexpr qint64 CreditoMaximo = 2147483647;
    static constexpr int MesesMaximo = 1200;
    static constexpr qint64 CeldasMaximo = 1000000;
    static constexpr qint64 InteresMaximo = 1000;  // percent a year

    // The input boxes, by their index in the simulator's box array.
    enum CajaPrestamo { CajaCredito = 0, CajaPeriodoMax = 1, CajaPeriodoMin = 2, CajaInteresMax = 3, CajaInteresMin = 4 };

    // Title of every message about the loan's inputs.
    static const QString TituloError;  // "Error préstamo bancario"

    // ---- Stored inputs (the defaults are those of a fresh simulator) ----
    qint32 Credito = 1000000;
    qint32 PeriodoMax = 120;
    qint32 PeriodoMin = 120;
    Currency InteresMax = Currency::fromUnits(7);
    Currency InteresMin = Currency::fromUnits(3);
    Currency IncInteres = Currency::fromRaw(5000);  // 0,50: the third step of the list

    // The text each box shows when the simulator opens ("1000000", "120", "120", "7,00", "3,00").
    static QString TextoInicial(int caja);
    // Whether a typed character is kept in a box: digits in every box, the comma too in the two
    // rate boxes. Backspace is left to the caller (it is always kept).
    static bool CaracterAdmitido(int caja, QChar c);

    // Reads the text of a box when the focus leaves it. On success the value is stored and the
    // result is empty; otherwise nothing is stored and the result is the message to show (the box
    // keeps the focus): "Dato no válido" for an empty, zero, negative or unreadable value, or the
    // message of the bound that the value passes.
    QString Validar(int caja, const QString& texto);

    // The rate steps of the list, as shown ("0,10", "0,25", "0,50", "1,00"), and the choice of one.
    static QStringList Incrementos();
    static constexpr int IncrementoInicial = 2;
    void ElegirIncremento(int indice);

    // ---- Payment table ----
    // The checks of a payment-table request, in this order, and the message of the one that fails.
    enum class Comprobacion { Correcta, PeriodoInvertido, InteresInvertido, TablaDemasiadoGrande };
    Comprobacion ComprobarPagos() const;
    QString MensajeComprobacion(Comprobacion c) const;
    // Rows and columns the table of the stored inputs would have.
    qint64 FilasPedidas() const;
    qint64 ColumnasPedidas() const { return qint64(PeriodoMax) - PeriodoMin + 1; }

    // The level monthly payment of `credito` at the monthly rate `interes` (a fraction) over
    // `plazo` months.
    static Currency PagoMensual(double interes, int plazo, double credito);
    // The same for the stored credit.
    Currency PagoMensual(double interes, int plazo) const { return PagoMensual(interes, plazo, double(Credito)); }
    // The monthly rate of an annual rate in percent: divided by 100, then by 12.
    static double InteresMensualDe(Currency anual);

    // Builds the payment table from the stored inputs (after ComprobarPagos said Correcta). A table
    // of hundreds of thousands of cells is computed by a few threads at once (Hilos: 0 lets the
    // machine decide, at most 4; 1 keeps it on the caller's thread); the figures do not depend on it.
    void CalculosPg();
    int Hilos = 0;
    bool HayTabla() const { return m_hayTabla; }
    int NumIntereses = 16;  // rate rows
    int NumPeriodos = 3;    // duration columns
    // The table in grid coordinates: row r (1..NumIntereses), column c (1..NumPeriodos).
    Currency Interes(int fila) const { return m_intereses.at(fila - 1); }
    int Plazo(int columna) const { return PeriodoTabla + columna - 1; }
    Currency Pago(int fila, int columna) const { return Currency::fromRaw(m_pagos.at(size_t(columna - 1) * NumIntereses + (fila - 1))); }
    // The payments of one column (1..NumPeriodos), rows 1 to NumIntereses in order, in
    // ten-thousandths (Currency::raw), ready to be copied whole.
    const qint64* PagosDeColumna(int columna) const { return m_pagos.data() + size_t(columna - 1) * NumIntereses; }
    // The credit and shortest duration the table was built with.
    qint32 CreditoTabla = 0;
    qint32 PeriodoTabla = 0;

    // ---- Amortisation schedule ----
    // Builds the schedule of the payment at (fila, columna) of the table, from the credit the
    // table was built with. False, and nothing changes, when there is no table or the cell lies
    // outside its body.
    bool CalculosAm(int fila, int columna);
    bool HayAmortizacion() const { return !m_pendiente.empty(); }
    Currency PagoElegido;
    double InteresMensual = 0.0;
    int PlazoMeses = 0;
    // Month k from 1 to PlazoMeses; Pendiente(0) is the credit.
    Currency Pendiente(int mes) const { return m_pendiente.at(mes); }
    Currency InteresDelMes(int mes) const { return m_interes.at(mes); }
    Currency CapitalDelMes(int mes) const { return PagoElegido - m_interes.at(mes); }
    // Interest of months 1 to k.
    Currency InteresAcumulado(int mes) const { return m_acumulado.at(mes); }

private:
    bool m_hayTabla = false;
    std::vector<Currency> m_intereses;
    std::vector<qint64> m_pagos;  // column by column, in ten-thousandths
    std::vector<Currency> m_pendiente;
    std::vector<Currency> m_interes;
    std::vector<Currency> m_acumulado;
};
