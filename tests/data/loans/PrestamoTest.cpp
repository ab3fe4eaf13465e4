// The loan arithmetic: payments to the ten-thousandth, the shape of the payment table, schedules
// that end where the roundings leave them, and what the input boxes accept.

#include "data/loans/Prestamo.h"

#include <gtest/gtest.h>

// Amounts in failure messages as the invariant text "1234.5".
static void PrintTo(const Currency& c, std::ostream* os) { *os << c.toInvariantString().toStdString(); }

namespace {

Currency M(const char* invariant) { return *Currency::parseInvariant(QString::fromLatin1(invariant)); }

// A simulator with the given inputs, each typed into its box as a user would.
Prestamo Con(const char* credito, const char* maximo, const char* minimo, const char* interesMax, const char* interesMin, int incremento) {
    Prestamo p;
    const char* textos[] = {credito, maximo, minimo, interesMax, interesMin};
    // Con hands the five texts to boxes 0 to 4 in order, so it relies on the box numbers running
    // credit, longest term, shortest term, highest rate, lowest rate. A refused text is reported
    // as a failure naming its box, and the simulator is still returned with that field at its
    // starting value.
    for (int caja = 0; caja < 5; ++caja) EXPECT_EQ(p.Validar(caja, QString::fromUtf8(textos[caja])), QString()) << "caja " << caja;
    // The increment is an index into Incrementos(), so 3 picks the step 1,00 and 0 picks 0,10.
    p.ElegirIncremento(incremento);
    return p;
}

}  // namespace

// With no box touched the simulator runs from 3 % to 7 % in steps of 0,5, which gives (7 − 3) /
// 0,5 + 1 = 9 rows, over 120 to 120 months, which gives a single column.
TEST(PrestamoTest, DefaultInputsGiveNineRatesOverOneDuration) {
    Prestamo p;
    EXPECT_EQ(p.ComprobarPagos(), Prestamo::Comprobacion::Correcta);
    p.CalculosPg();
    ASSERT_EQ(p.NumIntereses, 9);
    ASSERT_EQ(p.NumPeriodos, 1);
    EXPECT_EQ(p.Plazo(1), 120);
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(p.Interes(r), M("3") + M("0.5") * (r - 1)) << "fila " << r;
    // Worked example: 1,000,000 at 3 % a year is i = 0.0025 a month, and 1000000 · 0.0025 / (1 −
    // 1.0025^−120) comes to 9656.0745.
    EXPECT_EQ(p.Pago(1, 1), M("9656.0745"));
    EXPECT_EQ(p.Pago(2, 1), M("9888.5867"));
    EXPECT_EQ(p.Pago(9, 1), M("11610.8479"));
}

TEST(PrestamoTest, ShapeOfThePaymentTable) {
    struct Case {
        const char* name;
        const char* maximo;
        const char* minimo;
        const char* interesMax;
        const char* interesMin;
        int incremento;  // index in the step list: 0,10 0,25 0,50 1,00
        int filas;
        int columnas;
        // The rate of the last row is written with a point, because it is read by M and not by a
        // box.
        const char* ultimoInteres;
    } cases[] = {
        {"equal durations and rates", "60", "60", "5", "5", 2, 1, 1, "5"},
        {"a range of months, one column per month", "24", "12", "5", "5", 3, 1, 13, "5"},
        {"2.5 rows round down to 2", "120", "120", "4,5", "3", 3, 2, 1, "4"},
        {"3.5 rows round up to 4, past the maximum", "120", "120", "5,5", "3", 3, 4, 1, "6"},
        {"step 0.1 from 3 to 7", "120", "120", "7", "3", 0, 41, 1, "7"},
        {"step 0.25", "120", "120", "4", "3", 1, 5, 1, "4"},
        {"rates below one percent", "12", "12", "1", "0,25", 1, 4, 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are (highest − lowest) / step + 1, rounded. (4,5 − 3) / 1 + 1 = 2.5 gives 2 rows,
        // and (5,5 − 3) / 1 + 1 = 3.5 gives 4. That is why the last rate, lowest + (rows − 1) ·
        // step = 3 + 3 = 6, can pass the highest. Columns are longest − shortest + 1, so 24 − 12 +
        // 1 = 13.
        Prestamo p = Con("1000", c.maximo, c.minimo, c.interesMax, c.interesMin, c.incremento);
        ASSERT_EQ(p.ComprobarPagos(), Prestamo::Comprobacion::Correcta);
        p.CalculosPg();
        EXPECT_EQ(p.NumIntereses, c.filas);
        EXPECT_EQ(p.NumPeriodos, c.columnas);
        EXPECT_EQ(p.Interes(p.NumIntereses), M(c.ultimoInteres));
        // The first column is always the shortest term and the last the longest, whatever the
        // count of columns in between.
        EXPECT_EQ(p.Plazo(1), p.PeriodoMin);
        EXPECT_EQ(p.Plazo(p.NumPeriodos), p.PeriodoMax);
        // Rows from the lowest rate up, columns from the shortest duration: payments fall to the
        // right and rise downwards.
        for (int r = 1; r <= p.NumIntereses; ++r)
            for (int col = 2; col <= p.NumPeriodos; ++col) EXPECT_LT(p.Pago(r, col), p.Pago(r, col - 1));
        // Only the first column is compared down the rows, since at any fixed term a higher rate
        // costs more.
        for (int r = 2; r <= p.NumIntereses; ++r) EXPECT_GT(p.Pago(r, 1), p.Pago(r - 1, 1));
    }
}

// Each payment is the annuity C·i / (1 − (1 + i)^−n) taken to four decimals, halves to even.
TEST(PrestamoTest, MonthlyPaymentToTheTenThousandth) {
    // The credit is a double, as PagoMensual takes it, and rates go through InteresMensualDe. For
    // example, 12 % a year over 12 months is i = 0.01, and 1000 · 0.01 / (1 − 1.01^−12) = 88.8488.
    struct Case {
        double credito;
        const char* anual;
        int meses;
        const char* pago;
    } cases[] = {
        {1000000, "3", 120, "9656.0745"}, {1000000, "3.5", 120, "9888.5867"}, {1000000, "7", 120, "11610.8479"},
        {1000, "12", 12, "88.8488"},      {100000, "3", 240, "554.5976"},     {200000, "6", 360, "1199.1011"},
        {1000, "0.75", 1, "1000.625"},    {12000, "0.1", 12, "1000.5417"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.anual) + "% " + std::to_string(c.meses));
        // With one month the annuity is the credit plus one month's interest: 1000 · (1 + 0.0075 /
        // 12) = 1000.625.
        EXPECT_EQ(Prestamo::PagoMensual(Prestamo::InteresMensualDe(M(c.anual)), c.meses, c.credito), M(c.pago));
    }
}

TEST(PrestamoTest, SchedulesEndWhereTheRoundingsLeaveThem) {
    struct Case {
        const char* credito;
        const char* anual;
        const char* meses;
        const char* pago;
        const char* interesMes1;
        const char* finalPendiente;
        const char* totalIntereses;
    } cases[] = {
        {"1000", "12", "12", "88.8488", "10", "-0.0003", "66.1853"},
        {"1000000", "7", "120", "11610.8479", "5833.3333", "0.0043", "393301.7523"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.credito) + " at " + c.anual + "%");
        // The same text in both term boxes and in both rate boxes gives a one-cell table, so cell
        // (1, 1) is the loan itself. With a single rate the step index does not matter.
        Prestamo p = Con(c.credito, c.meses, c.meses, c.anual, c.anual, 3);
        p.CalculosPg();
        ASSERT_TRUE(p.CalculosAm(1, 1));
        EXPECT_EQ(p.PagoElegido, M(c.pago));
        EXPECT_EQ(p.PlazoMeses, QString::fromLatin1(c.meses).toInt());
        EXPECT_EQ(p.Pendiente(0), M(c.credito));
        // A month's interest is the balance times i, taken to four decimals. Because the payment
        // itself was rounded, the balance after the last month is not zero but whatever the
        // roundings leave.
        EXPECT_EQ(p.InteresDelMes(1), M(c.interesMes1));
        EXPECT_EQ(p.Pendiente(p.PlazoMeses), M(c.finalPendiente));
        EXPECT_EQ(p.InteresAcumulado(p.PlazoMeses), M(c.totalIntereses));
        Currency suma;
        for (int k = 1; k <= p.PlazoMeses; ++k) {
            suma += p.InteresDelMes(k);
            // Each month's capital is the payment less that month's interest, and each balance is
            // the one before less that capital, with no separate rounding of its own.
            EXPECT_EQ(p.CapitalDelMes(k), p.PagoElegido - p.InteresDelMes(k));
            EXPECT_EQ(p.Pendiente(k), p.Pendiente(k - 1) - p.CapitalDelMes(k)) << "mes " << k;
        }
        // The accumulated interest is the plain sum of the monthly interests.
        EXPECT_EQ(suma, p.InteresAcumulado(p.PlazoMeses));
    }
    // The first months of the 12 % loan, as the worked example gives them.
    Prestamo p = Con("1000", "12", "12", "12", "12", 3);
    p.CalculosPg();
    ASSERT_TRUE(p.CalculosAm(1, 1));
    // Worked example: month 1 interest is 1000 · 0.01 = 10 and capital is 88.8488 − 10 = 78.8488,
    // leaving 921.1512. Month 2 interest is then 9.211512, which becomes 9.2115.
    EXPECT_EQ(p.CapitalDelMes(1), M("78.8488"));
    EXPECT_EQ(p.Pendiente(1), M("921.1512"));
    EXPECT_EQ(p.InteresDelMes(2), M("9.2115"));
}

// Well-known published loans (mortgage and car-loan calculators, bank simulators): the payment and
// the first months of their tables, in cents, agree with the schedule rounded to the cent.
TEST(PrestamoTest, PublishedAmortizationTablesAgreeToTheCent) {
    struct Mes {
        const char* interes;
        const char* capital;
        const char* pendiente;
    };
    struct Case {
        const char* credito;
        const char* anual;
        const char* meses;
        const char* cuota;
        Mes primeros[3];
    } cases[] = {
        {"100000",
         "6",
         "360",
         "599.55",
         {{"500.00", "99.55", "99900.45"}, {"499.50", "100.05", "99800.40"}, {"499.00", "100.55", "99699.85"}}},
        {"200000",
         "6",
         "360",
         "1199.10",
         {{"1000.00", "199.10", "199800.90"}, {"999.00", "200.10", "199600.80"}, {"998.00", "201.10", "199399.71"}}},
        {"100000",
         "4,5",
         "360",
         "506.69",
         {{"375.00", "131.69", "99868.31"}, {"374.51", "132.18", "99736.14"}, {"374.01", "132.67", "99603.46"}}},
        {"100000",
         "3",
         "240",
         "554.60",
         {{"250.00", "304.60", "99695.40"}, {"249.24", "305.36", "99390.04"}, {"248.48", "306.12", "99083.92"}}},
        {"20000", "5", "60", "377.42", {{"83.33", "294.09", "19705.91"}, {"82.11", "295.32", "19410.59"}, {"80.88", "296.55", "19114.04"}}},
        {"10000", "7", "36", "308.77", {{"58.33", "250.44", "9749.56"}, {"56.87", "251.90", "9497.66"}, {"55.40", "253.37", "9244.30"}}},
    };
    // Only the cent-rounded values are compared with the published tables, while the schedule
    // itself keeps four decimals.
    auto centimos = [](Currency c) { return c.roundedEven(2); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.credito) + " at " + c.anual + "% over " + c.meses);
        Prestamo p = Con(c.credito, c.meses, c.meses, c.anual, c.anual, 3);
        p.CalculosPg();
        ASSERT_TRUE(p.CalculosAm(1, 1));
        // The 360-month loans run the full 360 roundings, which is why the last check below allows
        // up to ten cents.
        EXPECT_EQ(centimos(p.PagoElegido), M(c.cuota));
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const Mes& m = c.primeros[k - 1];
            EXPECT_EQ(centimos(p.InteresDelMes(k)), M(m.interes));
            EXPECT_EQ(centimos(p.CapitalDelMes(k)), M(m.capital));
            EXPECT_EQ(centimos(p.Pendiente(k)), M(m.pendiente));
        }
        // Over 360 months the roundings of the payment and of each interest leave a few cents.
        EXPECT_LT(p.Pendiente(p.PlazoMeses).abs(), M("0.10"));
    }
}

TEST(PrestamoTest, WhatTheBoxesAccept) {
    struct Case {
        int caja;
        const char* texto;
        const char* mensaje;  // "" when the value is stored
    } cases[] = {
        {Prestamo::CajaCredito, "250000", ""},
        {Prestamo::CajaCredito, "2147483647", ""},
        {Prestamo::CajaCredito, "2147483648", "El crédito no puede ser mayor que 2.147.483.647."},
        {Prestamo::CajaCredito, "99999999999999999999999", "El crédito no puede ser mayor que 2.147.483.647."},
        {Prestamo::CajaCredito, "", "Dato no válido"},
        {Prestamo::CajaCredito, "0", "Dato no válido"},
        {Prestamo::CajaCredito, "000", "Dato no válido"},
        {Prestamo::CajaCredito, "-5000", "Dato no válido"},
        {Prestamo::CajaCredito, "1.000", "Dato no válido"},
        {Prestamo::CajaPeriodoMax, "007", ""},
        {Prestamo::CajaPeriodoMax, "1200", ""},
        {Prestamo::CajaPeriodoMax, "1201", "El plazo del préstamo no puede pasar de 1.200 meses."},
        {Prestamo::CajaPeriodoMin, "40000", "El plazo del préstamo no puede pasar de 1.200 meses."},
        {Prestamo::CajaPeriodoMin, "0", "Dato no válido"},
        {Prestamo::CajaPeriodoMin, "12a", "Dato no válido"},
        {Prestamo::CajaInteresMax, "3,5", ""},
        {Prestamo::CajaInteresMax, "0,75", ""},
        {Prestamo::CajaInteresMax, "0,0001", ""},
        {Prestamo::CajaInteresMax, "1000", ""},
        {Prestamo::CajaInteresMax, "1000,01", "El tipo de interés no puede pasar del 1.000 %."},
        {Prestamo::CajaInteresMax, "99999999999999999999", "El tipo de interés no puede pasar del 1.000 %."},
        {Prestamo::CajaInteresMin, "0", "Dato no válido"},
        {Prestamo::CajaInteresMin, "0,00", "Dato no válido"},
        {Prestamo::CajaInteresMin, "0,00004", "Dato no válido"},
        {Prestamo::CajaInteresMin, ",", "Dato no válido"},
        {Prestamo::CajaInteresMin, "3,5,1", "Dato no válido"},
        {Prestamo::CajaInteresMin, "-3", "Dato no válido"},
        {Prestamo::CajaInteresMin, "abc", "Dato no válido"},
    };
    // From these cases, the credit takes digits only, from 1 up to 2147483647 (the largest 32-bit
    // int), so '1.000' with its point and '-5000' are refused. The terms take 1 to 1200 months,
    // leading zeros allowed. The rates take a decimal comma, from 0,0001 up to 1000, so '0,00004'
    // is refused like zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.caja) + " '" + c.texto + "'");
        Prestamo p;
        // A freshly built simulator gives the value a refused text must leave in place.
        const Prestamo antes;
        const QString mensaje = p.Validar(c.caja, QString::fromUtf8(c.texto));
        EXPECT_EQ(mensaje, QString::fromUtf8(c.mensaje));
        const QString t = QString::fromUtf8(c.texto);
        switch (c.caja) {
            case Prestamo::CajaCredito:
                EXPECT_EQ(p.Credito, mensaje.isEmpty() ? t.toLongLong() : antes.Credito);
                break;
            case Prestamo::CajaPeriodoMax:
                EXPECT_EQ(p.PeriodoMax, mensaje.isEmpty() ? t.toInt() : antes.PeriodoMax);
                break;
            case Prestamo::CajaPeriodoMin:
                EXPECT_EQ(p.PeriodoMin, mensaje.isEmpty() ? t.toInt() : antes.PeriodoMin);
                break;
            case Prestamo::CajaInteresMax:
                // Currency::parse reads the comma form that the rate boxes take.
                EXPECT_EQ(p.InteresMax, mensaje.isEmpty() ? *Currency::parse(t) : antes.InteresMax);
                break;
            case Prestamo::CajaInteresMin:
                EXPECT_EQ(p.InteresMin, mensaje.isEmpty() ? *Currency::parse(t) : antes.InteresMin);
                break;
        }
    }
}

TEST(PrestamoTest, KeyFilterOfTheBoxes) {
    for (int caja = 0; caja < 5; ++caja) {
        SCOPED_TRACE(caja);
        // The rate boxes are the ones numbered from CajaInteresMax on, and only they take the
        // decimal comma.
        const bool tasa = caja >= Prestamo::CajaInteresMax;
        for (QChar c : QStringLiteral("0123456789")) EXPECT_TRUE(Prestamo::CaracterAdmitido(caja, c));
        EXPECT_EQ(Prestamo::CaracterAdmitido(caja, QLatin1Char(',')), tasa);
        // Point, signs, space, the exponent letter and the control characters listed are refused
        // in every box.
        for (QChar c : QStringLiteral(".-+ e\r\t\x03\x16")) EXPECT_FALSE(Prestamo::CaracterAdmitido(caja, c)) << int(c.unicode());
    }
}

TEST(PrestamoTest, StartingTextsAndSteps) {
    EXPECT_EQ(Prestamo::TextoInicial(Prestamo::CajaCredito), QStringLiteral("1000000"));
    EXPECT_EQ(Prestamo::TextoInicial(Prestamo::CajaPeriodoMax), QStringLiteral("120"));
    EXPECT_EQ(Prestamo::TextoInicial(Prestamo::CajaPeriodoMin), QStringLiteral("120"));
    EXPECT_EQ(Prestamo::TextoInicial(Prestamo::CajaInteresMax), QStringLiteral("7,00"));
    EXPECT_EQ(Prestamo::TextoInicial(Prestamo::CajaInteresMin), QStringLiteral("3,00"));
    EXPECT_EQ(Prestamo::Incrementos(), (QStringList{"0,10", "0,25", "0,50", "1,00"}));
    // The texts shown are the values the simulator starts from.
    Prestamo p;
    const Prestamo fresco;
    // Feeding each starting text back through Validar must reproduce the fresh values, so
    // TextoInicial and the simulator's starting fields have to change together.
    for (int caja = 0; caja < 5; ++caja) EXPECT_EQ(p.Validar(caja, Prestamo::TextoInicial(caja)), QString());
    EXPECT_EQ(p.Credito, fresco.Credito);
    EXPECT_EQ(p.InteresMax, fresco.InteresMax);
    EXPECT_EQ(p.InteresMin, fresco.InteresMin);
    const QStringList pasos = Prestamo::Incrementos();
    for (int i = 0; i < pasos.size(); ++i) {
        p.ElegirIncremento(i);
        // Each index picks the step whose text sits at that position in Incrementos().
        EXPECT_EQ(p.IncInteres, *Currency::parse(pasos[i]));
    }
    // IncrementoInicial is the step index that a fresh simulator holds.
    p.ElegirIncremento(Prestamo::IncrementoInicial);
    EXPECT_EQ(p.IncInteres, fresco.IncInteres);
}

TEST(PrestamoTest, ChecksOfAPaymentTableRequest) {
    struct Case {
        const char* name;
        const char* maximo;
        const char* minimo;
        const char* interesMax;
        const char* interesMin;
        int incremento;
        Prestamo::Comprobacion esperada;
    } cases[] = {
        {"equal bounds", "120", "120", "5", "5", 3, Prestamo::Comprobacion::Correcta},
        {"months the wrong way round", "100", "120", "7", "3", 2, Prestamo::Comprobacion::PeriodoInvertido},
        {"months checked before rates", "100", "120", "2", "3", 2, Prestamo::Comprobacion::PeriodoInvertido},
        {"rates the wrong way round", "120", "120", "2,99", "3", 2, Prestamo::Comprobacion::InteresInvertido},
        {"exactly a million cells", "1000", "1", "100", "0,1", 0, Prestamo::Comprobacion::Correcta},
        {"one column too many", "1001", "1", "100", "0,1", 0, Prestamo::Comprobacion::TablaDemasiadoGrande},
        {"longest and widest", "1200", "1", "1000", "0,1", 0, Prestamo::Comprobacion::TablaDemasiadoGrande},
    };
    // The term check runs before the rate check, so a request wrong in both reports
    // PeriodoInvertido. The size limit is a million cells: months 1 to 1000 against (100 − 0,1) /
    // 0,1 + 1 = 1000 rates is allowed, while 1001 months is not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Prestamo p = Con("1000", c.maximo, c.minimo, c.interesMax, c.interesMin, c.incremento);
        EXPECT_EQ(p.ComprobarPagos(), c.esperada);
    }
    const Prestamo grande = Con("1000", "1200", "1", "1000", "0,1", 0);
    // The message counts 1200 months against (1000 − 0,1) / 0,1 + 1 = 10000 rates, with dots as
    // thousands separators and a CRLF between its two sentences.
    EXPECT_EQ(grande.MensajeComprobacion(Prestamo::Comprobacion::TablaDemasiadoGrande),
              QStringLiteral("La tabla de pagos tendría 10.000 filas y 1.200 columnas, más de 1.000.000 de celdas.\r\n"
                             "Reduzca los márgenes de meses o de interés, o aumente el incremento."));
    EXPECT_EQ(grande.MensajeComprobacion(Prestamo::Comprobacion::PeriodoInvertido),
              QStringLiteral("El período máximo debe ser igual o mayor que el mínimo"));
    EXPECT_EQ(grande.MensajeComprobacion(Prestamo::Comprobacion::InteresInvertido),
              QStringLiteral("El interés máximo debe ser igual o mayor que el mínimo"));
}

// The schedule starts from the credit its payment was computed for, even when the credit box was
// changed after the table was built.
TEST(PrestamoTest, ScheduleUsesTheCreditOfItsTable) {
    Prestamo p = Con("1000", "12", "12", "12", "12", 3);
    p.CalculosPg();
    // The credit changes after the table is built. The schedule must keep the 1000 that the
    // table's payment of 88.8488 was computed for, because that payment against a 5000 balance
    // would not end near zero.
    ASSERT_EQ(p.Validar(Prestamo::CajaCredito, QStringLiteral("5000")), QString());
    ASSERT_TRUE(p.CalculosAm(1, 1));
    EXPECT_EQ(p.Pendiente(0), M("1000"));
    EXPECT_EQ(p.Pendiente(12), M("-0.0003"));
    // A new table takes the new credit.
    p.CalculosPg();
    ASSERT_TRUE(p.CalculosAm(1, 1));
    EXPECT_EQ(p.Pendiente(0), M("5000"));
    // With 5000 the payment is computed again, so the final balance is once more within a cent of
    // zero.
    EXPECT_LT(p.Pendiente(12).abs(), M("0.01"));
}

TEST(PrestamoTest, ScheduleNeedsACellOfTheTable) {
    Prestamo p;
    EXPECT_FALSE(p.CalculosAm(1, 1));  // no table yet
    EXPECT_FALSE(p.HayAmortizacion());
    p.CalculosPg();  // 9 rows, 1 column
    // Rows run from 1 to NumIntereses (9) and columns from 1 to NumPeriodos (1). Any zero,
    // negative or past-the-end index is refused, and no schedule is produced.
    for (auto [fila, columna] : {std::pair{0, 1}, {1, 0}, {10, 1}, {1, 2}, {-1, 1}}) {
        SCOPED_TRACE(std::to_string(fila) + "," + std::to_string(columna));
        EXPECT_FALSE(p.CalculosAm(fila, columna));
        EXPECT_FALSE(p.HayAmortizacion());
    }
    // Row 9 is 7 %, which matches the 11610.8479 of the default table.
    ASSERT_TRUE(p.CalculosAm(9, 1));
    EXPECT_EQ(p.PagoElegido, M("11610.8479"));
    EXPECT_EQ(p.PlazoMeses, 120);
    // A refused cell keeps the schedule there is.
    EXPECT_FALSE(p.CalculosAm(10, 1));
    EXPECT_EQ(p.PagoElegido, M("11610.8479"));
}

TEST(PrestamoTest, LongestScheduleAndLargestTableStayExact) {
    // The largest credit over 1200 months: what the roundings leave after the last month is a
    // few units, and nothing overflows.
    Prestamo p = Con("2147483647", "1200", "1200", "7", "7", 3);
    p.CalculosPg();
    ASSERT_TRUE(p.CalculosAm(1, 1));
    EXPECT_EQ(p.PlazoMeses, 1200);
    EXPECT_EQ(p.PagoElegido, M("12538656.6321"));
    // After 1200 rounded months on a credit of 2147483647, the balance left is 2.5752, a few units
    // against a payment of over twelve million.
    EXPECT_EQ(p.Pendiente(1200), M("2.5752"));
    EXPECT_EQ(p.InteresAcumulado(1200), M("12898904314.0952"));
    // At the highest rate (1 + i)^n leaves the range of a double: the payment is then the interest
    // alone and the schedule still computes.
    Prestamo caro = Con("2147483647", "1200", "1200", "1000", "1000", 3);
    caro.CalculosPg();
    ASSERT_TRUE(caro.CalculosAm(1, 1));
    // Once (1 + i)^n overflows, the term (1 + i)^−n in the annuity falls to zero, leaving credit ·
    // i with i = 1000 / 100 / 12.
    EXPECT_EQ(caro.PagoElegido, Currency::fromDouble(2147483647.0 * (1000.0 / 100 / 12)));
    // A million cells.
    Prestamo q = Con("2147483647", "1000", "1", "100", "0,1", 0);
    q.CalculosPg();
    EXPECT_EQ(q.NumIntereses, 1000);
    EXPECT_EQ(q.NumPeriodos, 1000);
    EXPECT_EQ(q.Interes(1000), M("100"));
    // The first cell of this million-cell table is 0,1 % over one month, checked directly against
    // PagoMensual.
    EXPECT_EQ(q.Pago(1, 1), Prestamo::PagoMensual(Prestamo::InteresMensualDe(M("0.1")), 1, 2147483647.0));
}

// A large table is computed by several threads; each cell is the same as one thread computes it,
// however the columns are shared out (an odd count of columns, more threads than are useful).
TEST(PrestamoTest, AComputedTableDoesNotDependOnTheThreads) {
    Prestamo uno = Con("250000", "1000", "1", "100", "0,1", 0);  // 1.000 rates over 1.000 months
    // A table computed with Hilos = 1 is the reference that the other thread counts are compared
    // against.
    uno.Hilos = 1;
    uno.CalculosPg();
    ASSERT_EQ(uno.NumIntereses, 1000);
    ASSERT_EQ(uno.NumPeriodos, 1000);
    // Neither 3 nor 7 divides the 1000 columns evenly, so some thread gets an uneven share.
    for (int hilos : {0, 3, 4, 7}) {
        SCOPED_TRACE(hilos);
        Prestamo varios = Con("250000", "1000", "1", "100", "0,1", 0);
        varios.Hilos = hilos;
        varios.CalculosPg();
        ASSERT_EQ(varios.NumPeriodos, uno.NumPeriodos);
        int distintas = 0;
        for (int c = 1; c <= uno.NumPeriodos; ++c)
            for (int r = 1; r <= uno.NumIntereses; ++r) distintas += varios.Pago(r, c) != uno.Pago(r, c);
        EXPECT_EQ(distintas, 0);
    }
    // The first and last cells, against the formula for one payment.
    EXPECT_EQ(uno.Pago(1, 1), Prestamo::PagoMensual(Prestamo::InteresMensualDe(uno.Interes(1)), 1, 250000));
    EXPECT_EQ(uno.Pago(1000, 1000), Prestamo::PagoMensual(Prestamo::InteresMensualDe(uno.Interes(1000)), 1000, 250000));
}
