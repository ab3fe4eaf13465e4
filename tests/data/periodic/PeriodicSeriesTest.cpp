// Periodic series: the cadence of the payment dates, the number of payments, the signs, the rows
// of a series and of a transfer series, their writing as one whole, and the browser's queries and
// the edit and delete of one payment.

#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/periodic/ApuntesPeriodicos.h"
#include "data/periodic/Cadencia.h"

#include <gtest/gtest.h>

using namespace ApuntesPeriodicos;

namespace {

QDate D(int y, int m, int d) { return QDate(y, m, d); }

QList<QDate> fechas(const QDate& primera, int periodicidad, int pagos) {
    QList<QDate> out;
    // The index i is 0-based, so the first payment falls on the first date itself.
    for (int i = 0; i < pagos; ++i) out << Cadencia::FechaDePago(primera, periodicidad, i);
    return out;
}

// Counts all the rows of APUPER, whatever their year.
int filas() { return Conexion().Scalar("SELECT count(*) FROM APUPER").toInt(); }

class SeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with the accounts CAJA and BANCO, an expense concept ALQUILER with a
        // description, and an income concept NOMINA.
        for (const char* c : {"CAJA", "BANCO"}) db.addAccount(c);
        db.addConcept("ALQUILER", "GASTO", "Alquiler del piso");
        db.addConcept("NOMINA", "INGRESO");
    }
    TestDatabase db;
};

}  // namespace

// ---- Cadence ------------------------------------------------------------------------------------

TEST(CadenciaTest, PaymentDatesCountFromTheFirstDate) {
    using namespace Cadencia;
    struct Case {
        const char* name;
        QDate primera;
        int periodicidad;
        QList<QDate> esperadas;
    } cases[] = {
        {"31 January monthly, common year", D(2023, 1, 31), Mensual, {D(2023, 1, 31), D(2023, 2, 28), D(2023, 3, 31), D(2023, 4, 30)}},
        {"31 January monthly, leap year", D(2024, 1, 31), Mensual, {D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 31), D(2024, 4, 30)}},
        {"31 October quarterly across the year end",
         D(2023, 10, 31),
         Trimestral,
         {D(2023, 10, 31), D(2024, 1, 31), D(2024, 4, 30), D(2024, 7, 31)}},
        {"31 August half-yearly", D(2023, 8, 31), Semestral, {D(2023, 8, 31), D(2024, 2, 29), D(2024, 8, 31)}},
        {"29 February yearly", D(2008, 2, 29), Anual, {D(2008, 2, 29), D(2009, 2, 28), D(2010, 2, 28), D(2011, 2, 28), D(2012, 2, 29)}},
        {"29 February yearly over a century that is not leap",
         D(2096, 2, 29),
         Anual,
         {D(2096, 2, 29), D(2097, 2, 28), D(2098, 2, 28), D(2099, 2, 28), D(2100, 2, 28), D(2101, 2, 28), D(2102, 2, 28), D(2103, 2, 28),
          D(2104, 2, 29)}},
        {"29 February yearly over a century that is leap",
         D(1996, 2, 29),
         Anual,
         {D(1996, 2, 29), D(1997, 2, 28), D(1998, 2, 28), D(1999, 2, 28), D(2000, 2, 29)}},
        {"fortnightly is fifteen days", D(2024, 1, 1), Quincenal, {D(2024, 1, 1), D(2024, 1, 16), D(2024, 1, 31), D(2024, 2, 15)}},
        {"weekly", D(2024, 1, 1), Semanal, {D(2024, 1, 1), D(2024, 1, 8), D(2024, 1, 15)}},
        {"weekly across the year end", D(2023, 12, 25), Semanal, {D(2023, 12, 25), D(2024, 1, 1), D(2024, 1, 8)}},
        {"daily across the year end", D(2023, 12, 31), Diaria, {D(2023, 12, 31), D(2024, 1, 1), D(2024, 1, 2)}},
        {"every two months from the 30th", D(2023, 12, 30), Bimensual, {D(2023, 12, 30), D(2024, 2, 29), D(2024, 4, 30), D(2024, 6, 30)}},
        {"monthly across the year end", D(2023, 11, 15), Mensual, {D(2023, 11, 15), D(2023, 12, 15), D(2024, 1, 15), D(2024, 2, 15)}},
    };
    // Each date counts from the first date, not from the payment before it. So 31 January gives 28
    // February and then 31 March again, not 28 March. Yearly from 29 February falls on 28 February
    // until the next leap year, and 2100 is not one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fechas(c.primera, c.periodicidad, int(c.esperadas.size())), c.esperadas);
    }
}

TEST(CadenciaTest, NoDateAfterTheLastDayADateHoldsNorForAnUnknownCadence) {
    EXPECT_EQ(Cadencia::FechaDePago(D(9999, 12, 31), Cadencia::Diaria, 0), D(9999, 12, 31));
    // FechaDePago gives an invalid QDate for a payment past 31 December 9999; 9990 plus 10 years
    // reaches 10000.
    EXPECT_FALSE(Cadencia::FechaDePago(D(9999, 12, 31), Cadencia::Diaria, 1).isValid());
    EXPECT_FALSE(Cadencia::FechaDePago(D(9990, 6, 1), Cadencia::Anual, 10).isValid());
    // The unknown cadences 8 and −1 also give an invalid date, even for index 0.
    EXPECT_FALSE(Cadencia::FechaDePago(D(2024, 1, 1), 8, 0).isValid());
    EXPECT_FALSE(Cadencia::FechaDePago(D(2024, 1, 1), -1, 0).isValid());
    EXPECT_EQ(Cadencia::Nombres(),
              (QStringList{"Diaria", "Semanal", "Quincenal", "Mensual", "Bimensual", "Trimestral", "Semestral", "Anual"}));
}

TEST(CadenciaTest, TheNumberOfPaymentsIsAWholeNumberFromOneToTheMaximum) {
    struct Case {
        const char* texto;
        std::optional<int> pagos;
    } cases[] = {
        {"12", 12},
        {"1", 1},
        {"012", 12},
        {" 7 ", 7},
        {"1201", 1201},
        {"4682", 4682},
        {"4.682", 4682},
        {"0", std::nullopt},
        {"-3", std::nullopt},
        {"4683", std::nullopt},
        {"2,5", std::nullopt},
        {"0,5", std::nullopt},
        {"", std::nullopt},
        {"doce", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        // NumeroDePagos trims spaces, reads leading zeros and a dot as thousands separator
        // ('4.682'). It refuses a decimal comma, zero, negatives, counts above the maximum passed
        // (4682 here) and the 20-digit text.
        EXPECT_EQ(Cadencia::NumeroDePagos(QString::fromUtf8(c.texto), 4682), c.pagos);
    }
}

// The ordinal and the step offset of a payment stay within 32.767, and its date within the year 9999.
TEST(CadenciaTest, EachCadenceHoldsWhatItsStepAndTheCalendarAllow) {
    using namespace Cadencia;
    struct Case {
        const char* name;
        int periodicidad;
        QDate primera;
        int maximo;
        bool porCalendario;  // the payment after the last would fall after 31 December 9999
    } cases[] = {
        {"daily", Diaria, D(2026, 6, 15), 32767, false},
        {"weekly", Semanal, D(2026, 6, 15), 4682, false},
        {"fortnightly", Quincenal, D(2026, 6, 15), 2185, false},
        {"monthly", Mensual, D(2026, 6, 15), 32767, false},
        {"every two months", Bimensual, D(2026, 6, 15), 16384, false},
        {"quarterly", Trimestral, D(2026, 6, 15), 10923, false},
        {"half-yearly", Semestral, D(2026, 6, 15), 5462, false},
        {"yearly up to 9999", Anual, D(2026, 6, 15), 7974, true},
        {"yearly from 31 December", Anual, D(2026, 12, 31), 7974, true},
        {"yearly in the last year", Anual, D(9999, 1, 1), 1, true},
        {"daily near the end of the calendar", Diaria, D(9999, 12, 1), 31, true},
        {"monthly from a 31st near the end", Mensual, D(9990, 1, 31), 120, true},
        {"quarterly near the end", Trimestral, D(9999, 10, 1), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last payment is index maximo − 1, and its offset must stay within 32767. Weekly:
        // 4681 · 7 = 32767 days, while 4682 · 7 would be 32774. Fortnightly: 2184 · 15 = 32760.
        // Every two months: 16383 · 2 = 32766. Daily and monthly are held by the ordinal 32767
        // itself. Yearly from 2026, the 7974th payment lands in 9999.
        EXPECT_EQ(MaximoPagos(c.periodicidad, c.primera), c.maximo);
        EXPECT_TRUE(FechaDePago(c.primera, c.periodicidad, c.maximo - 1).isValid());
        // Where the step is what bounds the count, the date after the last payment still exists;
        // only the calendar bound leaves it invalid.
        EXPECT_EQ(FechaDePago(c.primera, c.periodicidad, c.maximo).isValid(), !c.porCalendario);
    }
    // An unknown cadence or an invalid first date allows no payments at all.
    EXPECT_EQ(MaximoPagos(8, D(2026, 1, 1)), 0);
    EXPECT_EQ(MaximoPagos(Mensual, QDate()), 0);

    EXPECT_EQ(TextoPagos(Semanal, D(2026, 6, 15)),
              QString::fromUtf8("El Nº de pagos tiene que ser un número entero entre 1 y 4.682 con la periodicidad Semanal."));
    // The text adds the first date and the 31/12/9999 clause only when the calendar is what bounds
    // the count.
    EXPECT_EQ(TextoPagos(Anual, D(2026, 6, 15)),
              QString::fromUtf8("El Nº de pagos tiene que ser un número entero entre 1 y 7.974 con la periodicidad Anual desde el "
                                "15/06/2026: ningún pago puede caer después del 31/12/9999."));
}

// ---- Signs and rows -----------------------------------------------------------------------------

TEST(PeriodicSeriesTest, TheSignFollowsTheConceptTypeAndTheAnswerForASpecialOne) {
    struct Case {
        const char* tipo;
        const char* importe;
        bool esGasto;
        const char* guardado;
    } cases[] = {
        {"GASTO", "12.34", false, "-12.34"}, {"GASTO", "-12.34", true, "-12.34"},
        {"INGRESO", "-50", true, "50"},      {"INGRESO", "50", false, "50"},
        {"ESPECIAL", "50", true, "-50"},     {"ESPECIAL", "-50", false, "50"},
        {"especial", "7", true, "-7"},       {"", "7", true, "7"},
        {"GASTO", "0", false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.tipo, c.importe).arg(c.esGasto).toStdString());
        // GASTO stores the amount negative and INGRESO positive, whatever sign was typed. A
        // special type, matched without regard to case, takes the answer instead. An empty type
        // leaves 7 as typed even when the answer says expense. Zero stays zero.
        EXPECT_EQ(ImporteConSigno(c.tipo, M(c.importe), c.esGasto), M(c.guardado));
    }
    // Of the types shown, only the special one asks for the sign.
    EXPECT_TRUE(PreguntaSigno("ESPECIAL"));
    EXPECT_FALSE(PreguntaSigno("GASTO"));
    EXPECT_FALSE(PreguntaSigno("INGRESO"));
}

TEST(PeriodicSeriesTest, EveryPaymentCarriesItsOrdinalItsOwnYearAndTheSharedFields) {
    Serie s;
    s.primerPago = D(2023, 11, 15);
    s.concepto = "ALQUILER";
    s.descripcion = "Alquiler";
    s.importe = M("-500");
    s.notas = QString(300, QLatin1Char('n'));
    s.cuenta = "BANCO";
    s.periodicidad = Cadencia::Mensual;
    s.pagos = 4;
    // The 300-character notes are cut to 255. Each payment gets ' (k de n)' after its description
    // and the year of its own date, so the payments dated 2024 carry 2024 even though the series
    // starts in 2023. The code is 0 in every row built.
    const QVector<Pago> p = PagosDeSerie(s);
    ASSERT_EQ(p.size(), 4);
    const QString notas(255, QLatin1Char('n'));
    EXPECT_EQ(p[0], (Pago{0, D(2023, 11, 15), "ALQUILER", "Alquiler (1 de 4)", M("-500"), 2023, notas, "BANCO"}));
    EXPECT_EQ(p[1], (Pago{0, D(2023, 12, 15), "ALQUILER", "Alquiler (2 de 4)", M("-500"), 2023, notas, "BANCO"}));
    EXPECT_EQ(p[2], (Pago{0, D(2024, 1, 15), "ALQUILER", "Alquiler (3 de 4)", M("-500"), 2024, notas, "BANCO"}));
    EXPECT_EQ(p[3], (Pago{0, D(2024, 2, 15), "ALQUILER", "Alquiler (4 de 4)", M("-500"), 2024, notas, "BANCO"}));

    s.pagos = 1;
    s.descripcion.clear();
    const QVector<Pago> uno = PagosDeSerie(s);
    ASSERT_EQ(uno.size(), 1);
    // An empty description still gets the suffix, leading space included.
    EXPECT_EQ(uno[0].descripcion, " (1 de 1)");
}

TEST(PeriodicSeriesTest, ACountBeyondItsCadencesLimitBuildsNothing) {
    struct Case {
        const char* name;
        int periodicidad;
        QDate primera;
        int maximo;
    } cases[] = {
        {"weekly", Cadencia::Semanal, D(2024, 1, 1), 4682},
        {"monthly", Cadencia::Mensual, D(2024, 1, 1), 32767},
        {"yearly, bounded by the calendar", Cadencia::Anual, D(9000, 1, 1), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serie s;
        s.primerPago = c.primera;
        s.concepto = "NOMINA";
        s.cuenta = "CAJA";
        s.periodicidad = c.periodicidad;
        for (int pagos : {0, -3, c.maximo + 1}) {
            s.pagos = pagos;
            try {
                // Zero, a negative count and one past the maximum each throw InvalidCall carrying
                // the same text that TextoPagos gives.
                PagosDeSerie(s);
                ADD_FAILURE() << pagos << " payments were accepted";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::InvalidCall) << pagos;
                EXPECT_EQ(e.description(), Cadencia::TextoPagos(c.periodicidad, c.primera));
            }
        }
        s.pagos = c.maximo;
        const QVector<Pago> p = PagosDeSerie(s);
        ASSERT_EQ(p.size(), c.maximo);
        EXPECT_EQ(p.last().fecha, Cadencia::FechaDePago(c.primera, c.periodicidad, c.maximo - 1));
        EXPECT_TRUE(p.last().descripcion.endsWith(QStringLiteral(" (%1 de %1)").arg(c.maximo)));
    }
    // A transfer series is bounded by the later of its two first dates.
    SerieTraspaso t{D(9999, 12, 1), D(9999, 12, 20), "CAJA", "BANCO", M("5"), "x", "", Cadencia::Diaria, 12, ""};
    EXPECT_EQ(PagosDeTraspaso(t).size(), 24);
    t.pagos = 13;
    EXPECT_THROW(PagosDeTraspaso(t), VbError);
}

TEST(PeriodicSeriesTest, TheSuffixCarriesTheCountAsTyped) {
    // The last field is the count as typed, and when it is set the suffix uses it as written:
    // '04', not 4.
    Serie s{D(2024, 1, 31), "ALQUILER", "Alquiler", M("-500"), "", "BANCO", Cadencia::Mensual, 4, "04"};
    QStringList descripciones;
    for (const Pago& p : PagosDeSerie(s)) descripciones << p.descripcion;
    EXPECT_EQ(descripciones, (QStringList{"Alquiler (1 de 04)", "Alquiler (2 de 04)", "Alquiler (3 de 04)", "Alquiler (4 de 04)"}));
    SerieTraspaso t{D(2024, 1, 1), D(2024, 1, 2), "CAJA", "BANCO", M("5"), "Ahorro", "", Cadencia::Mensual, 2, "02"};
    descripciones.clear();
    for (const Pago& p : PagosDeTraspaso(t)) descripciones << p.descripcion;
    // Both rows of a transfer pair carry the same ordinal.
    EXPECT_EQ(descripciones, (QStringList{"Ahorro (1 de 02)", "Ahorro (1 de 02)", "Ahorro (2 de 02)", "Ahorro (2 de 02)"}));
}

// A special concept's sign is asked for every payment, each answer signing its own row.
TEST(PeriodicSeriesTest, ASpecialConceptIsSignedPaymentByPayment) {
    Serie s{D(2024, 1, 1), "VARIOS", "Varios", M("50"), "", "CAJA", Cadencia::Mensual, 3, ""};
    QVector<Pago> p = PagosDeSerie(s);
    QList<bool> respuestas = {true, false, true};
    int preguntas = 0;
    // Each call consumes the next answer, and QList::value gives false once the list runs out.
    const auto esGasto = [&] { return respuestas.value(preguntas++); };
    FirmarEspecial(p, "ESPECIAL", esGasto);
    EXPECT_EQ(preguntas, 3);
    // An answer of true makes the payment negative, and false makes it positive.
    EXPECT_EQ((QList<Currency>{p[0].importe, p[1].importe, p[2].importe}), (QList<Currency>{M("-50"), M("50"), M("-50")}));
    // Other types keep the series' sign and ask nothing.
    preguntas = 0;
    QVector<Pago> gasto = PagosDeSerie({D(2024, 1, 1), "ALQUILER", "x", M("-50"), "", "CAJA", Cadencia::Mensual, 2, ""});
    FirmarEspecial(gasto, "GASTO", esGasto);
    EXPECT_EQ(preguntas, 0);
    EXPECT_EQ(gasto[1].importe, M("-50"));
}

TEST(PeriodicSeriesTest, TransferPairsGoOutOfTheOriginAndIntoTheDestinationEachInTheYearOfItsDate) {
    struct Case {
        const char* name;
        QDate origen, destino;
        int periodicidad, pagos;
        const char* importe;
        QStringList esperadas;  // date|amount|year|account, origin before destination
    } cases[] = {
        {"month ends",
         D(2023, 1, 31),
         D(2023, 2, 1),
         Cadencia::Mensual,
         4,
         "100",
         {"2023-01-31|-100|2023|CAJA", "2023-02-01|100|2023|BANCO", "2023-02-28|-100|2023|CAJA", "2023-03-01|100|2023|BANCO",
          "2023-03-31|-100|2023|CAJA", "2023-04-01|100|2023|BANCO", "2023-04-30|-100|2023|CAJA", "2023-05-01|100|2023|BANCO"}},
        {"different dates, weekly, a negative amount typed",
         D(2024, 3, 10),
         D(2024, 3, 12),
         Cadencia::Semanal,
         3,
         "-12.34",
         {"2024-03-10|-12.34|2024|CAJA", "2024-03-12|12.34|2024|BANCO", "2024-03-17|-12.34|2024|CAJA", "2024-03-19|12.34|2024|BANCO",
          "2024-03-24|-12.34|2024|CAJA", "2024-03-26|12.34|2024|BANCO"}},
        {"the pair straddles the new year",
         D(2023, 12, 25),
         D(2023, 12, 31),
         Cadencia::Diaria,
         2,
         "0",
         {"2023-12-25|0|2023|CAJA", "2023-12-31|0|2023|BANCO", "2023-12-26|0|2023|CAJA", "2024-01-01|0|2024|BANCO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerieTraspaso s{c.origen, c.destino, "CAJA", "BANCO", M(c.importe), "Ahorro", "notas", c.periodicidad, c.pagos, ""};
        const QVector<Pago> p = PagosDeTraspaso(s);
        QStringList vistas;
        for (const Pago& f : p) {
            // Each payment is flattened to date|amount|year|account so that a whole series
            // compares in one expectation.
            vistas << QStringList{f.fecha.toString(Qt::ISODate), f.importe.toInvariantString(), QString::number(f.ejercicio), f.cuenta}
                          .join('|');
            EXPECT_EQ(f.concepto, "TRASPASO");
            EXPECT_EQ(f.notas, "notas");
        }
        // The origin row is −|amount| on CAJA and the destination +|amount| on BANCO, as '-12.34'
        // typed shows. Each row is dated from its own first date and filed in its own year, so the
        // daily pair of 26 December 2023 and 1 January 2024 lands in 2023 and 2024.
        EXPECT_EQ(vistas, c.esperadas);
        // Rows k and k + 1 of a pair share the ordinal k / 2 + 1.
        for (int k = 0; k < p.size(); ++k) EXPECT_EQ(p[k].descripcion, QStringLiteral("Ahorro (%1 de %2)").arg(k / 2 + 1).arg(c.pagos));
    }
}

// ---- Writing ------------------------------------------------------------------------------------

TEST_F(SeriesTest, ASeriesIsStoredWhole) {
    Serie s{D(2024, 1, 31), "ALQUILER", "Alquiler", M("-500"), "piso", "BANCO", Cadencia::Mensual, 3, ""};
    Grabar(Conexion(), PagosDeSerie(s));
    // FilasApuper shows each stored row as date|concept|description|amount|year|notes|account.
    EXPECT_EQ(FilasApuper(), (QStringList{"2024-01-31|ALQUILER|Alquiler (1 de 3)|-500|2024|piso|BANCO",
                                          "2024-02-29|ALQUILER|Alquiler (2 de 3)|-500|2024|piso|BANCO",
                                          "2024-03-31|ALQUILER|Alquiler (3 de 3)|-500|2024|piso|BANCO"}));
}

// Periodic payments store names as every writer does, upper-cased (so that SQLite's own
// case-blind comparison finds them in any tool), and cut notes at whole characters.
TEST_F(SeriesTest, NamesAreStoredUpperCasedAndNotesCutAtWholeCharacters) {
    db.addAccount(QString::fromUtf8("CAÑA"));
    const QString emoji = QString::fromUtf8("😀");
    // The notes are 254 'n', an emoji of two UTF-16 units, and 'x': 257 units but 256 characters.
    // The cut keeps 255 characters, so the emoji stays whole and only the 'x' is lost. The
    // lower-case names, 'caña' included, are stored upper-cased.
    Grabar(Conexion(), PagosDeSerie({D(2024, 1, 31), "alquiler", "Alquiler", M("-500"), QString(254, 'n') + emoji + "x",
                                     QString::fromUtf8("caña"), Cadencia::Mensual, 1, ""}));
    EXPECT_EQ(FilasApuper(),
              QStringList{"2024-01-31|ALQUILER|Alquiler (1 de 1)|-500|2024|" + QString(254, 'n') + emoji + QString::fromUtf8("|CAÑA")});
    const qint64 codigo = Conexion().Scalar("SELECT CodigoAPP FROM APUPER").toLongLong();
    std::optional<Pago> p = Leer(Conexion(), codigo);
    ASSERT_TRUE(p);
    p->concepto = "nomina";
    p->cuenta = "caja";
    // Here 255 'm' already fill the limit, so the emoji is dropped whole rather than split in
    // half.
    p->notas = QString(255, 'm') + emoji;
    EXPECT_TRUE(Actualizar(Conexion(), *p));
    EXPECT_EQ(FilasApuper(), QStringList{"2024-01-31|NOMINA|Alquiler (1 de 1)|-500|2024|" + QString(255, 'm') + "|CAJA"});
}

TEST_F(SeriesTest, AFailureInTheMiddleOfASeriesLeavesNoRow) {
    Grabar(Conexion(), PagosDeSerie({D(2024, 5, 1), "NOMINA", "Antes", M("10"), "", "CAJA", Cadencia::Mensual, 1, ""}));
    // The database refuses the fifth payment.
    Conexion().ExecuteScript(
        "CREATE TRIGGER NoQuinto BEFORE INSERT ON APUPER WHEN NEW.DescripcionAPP LIKE '% (5 de %' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Serie s{D(2024, 1, 1), "ALQUILER", "Alquiler", M("-500"), "", "BANCO", Cadencia::Mensual, 12, ""};
    EXPECT_THROW(Grabar(Conexion(), PagosDeSerie(s)), VbError);
    EXPECT_EQ(FilasApuper(), QStringList{"2024-05-01|NOMINA|Antes (1 de 1)|10|2024||CAJA"});
}

// Amounts above the maximum would saturate the sums of the browser and the reports.
TEST_F(SeriesTest, ASeriesWithAnAmountAboveTheMaximumIsRefusedWhole) {
    const Currency demasiado = DataRules::ImporteMaximo + M("0.01");
    QVector<Pago> pagos = PagosDeSerie({D(2024, 1, 1), "ALQUILER", "Alquiler", M("-500"), "", "BANCO", Cadencia::Mensual, 3, ""});
    // The check is on the size of the amount, so a negated amount over the maximum is refused too.
    // None of the three rows is written, although the first two are valid.
    pagos[2].importe = -demasiado;
    try {
        Grabar(Conexion(), pagos);
        ADD_FAILURE() << "an amount above the maximum was stored";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::Overflow);
        EXPECT_EQ(e.description(), DataRules::TextoImporteMaximo());
    }
    EXPECT_EQ(filas(), 0);
    // The maximum itself is an amount like any other.
    pagos[2].importe = -DataRules::ImporteMaximo;
    // At exactly the maximum, the same three rows are stored.
    Grabar(Conexion(), pagos);
    EXPECT_EQ(filas(), 3);
}

TEST_F(SeriesTest, EditingAPaymentToAnAmountAboveTheMaximumChangesNothing) {
    Grabar(Conexion(), PagosDeSerie({D(2024, 1, 10), "ALQUILER", "Alquiler", M("-500"), "", "BANCO", Cadencia::Mensual, 1, ""}));
    const QStringList antes = FilasApuper();
    std::optional<Pago> p = Leer(Conexion(), Conexion().Scalar("SELECT CodigoAPP FROM APUPER").toLongLong());
    ASSERT_TRUE(p);
    p->importe = DataRules::ImporteMaximo + M("0.01");
    p->descripcion = "Cambiada";
    try {
        Actualizar(Conexion(), *p);
        ADD_FAILURE() << "an amount above the maximum was stored";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::Overflow);
        EXPECT_EQ(e.description(), DataRules::TextoImporteMaximo());
    }
    // The refused edit also loses its new description: the stored row is left exactly as before.
    EXPECT_EQ(FilasApuper(), antes);
}

TEST_F(SeriesTest, ATransferSeriesWithoutItsConceptLeavesNoRow) {
    // With TRASPASO gone from the concepts, the transfer series can no longer be written.
    Conexion().Execute("DELETE FROM CONCEPTOS WHERE CodigoCON = 'TRASPASO'");
    SerieTraspaso s{D(2024, 1, 1), D(2024, 1, 2), "CAJA", "BANCO", M("50"), "Ahorro", "", Cadencia::Mensual, 6, ""};
    try {
        Grabar(Conexion(), PagosDeTraspaso(s));
        ADD_FAILURE() << "a transfer without its concept was stored";
    } catch (const VbError& e) {
        // Refused before the database's key would, with words that name the concept.
        EXPECT_EQ(e.number(), ErrNum::RelatedRecordRequired);
        EXPECT_EQ(e.description(), QStringLiteral("El concepto TRASPASO ya no existe: se ha borrado desde otra ventana."));
    }
    EXPECT_EQ(filas(), 0);
}

// ---- The browser's queries and one payment ------------------------------------------------------

TEST_F(SeriesTest, TheBrowserListsEveryYearByDateThenCodeAndFiltersWithBoundValues) {
    auto add = [](const QDate& d, const char* concepto, const char* cuenta) {
        // Writes one row with code 0, and the lambda returns the code the database gave it.
        Grabar(Conexion(), {{0, d, concepto, "x", M("1"), d.year(), "", cuenta}});
        return Conexion().LastInsertId();
    };
    // The quote in O'BRIEN reaches the account filter as a value. A lower-case 'o'brien' still
    // finds it.
    db.addAccount("O'BRIEN");
    const qint64 a = add(D(2025, 3, 1), "NOMINA", "CAJA");
    const qint64 b = add(D(2023, 3, 1), "ALQUILER", "O'BRIEN");
    const qint64 c = add(D(2024, 6, 15), "NOMINA", "CAJA");
    const qint64 d = add(D(2023, 3, 1), "NOMINA", "O'BRIEN");
    auto codigos = [](const Condicion& cond) {
        const Condicion q = ConsultaGrid(cond);
        QList<qint64> out;
        const Recordset rs = Conexion().Query(q.sql, q.params);
        for (const auto& f : rs.Rows()) out << f[0].toLongLong();
        return out;
    };
    // b and d share a date, so the code breaks the tie, and b, written first, comes first.
    EXPECT_EQ(codigos({}), (QList<qint64>{b, d, c, a}));
    EXPECT_EQ(codigos(CondicionCuenta("o'brien")), (QList<qint64>{b, d}));
    EXPECT_EQ(codigos(CondicionConcepto("NOMINA")), (QList<qint64>{d, c, a}));
    // Both ends of the date range are included.
    EXPECT_EQ(codigos(CondicionFechas(D(2023, 3, 1), D(2024, 6, 15))), (QList<qint64>{b, d, c}));
    EXPECT_EQ(
        codigos(CombinarFiltros(CondicionFechas(D(2024, 1, 1), D(2025, 12, 31)), CondicionCuenta("CAJA"), CondicionConcepto("NOMINA"))),
        (QList<qint64>{c, a}));
    EXPECT_EQ(codigos(CondicionCuenta("NADIE")), QList<qint64>{});
    // FechasExtremas gives the earliest and latest payment dates across all years.
    EXPECT_EQ(FechasExtremas(Conexion()), std::make_pair(D(2023, 3, 1), D(2025, 3, 1)));
}

// The periodic grid's running balance adds the payments listed from 0, under any filter (an
// account's earlier payments are not carried in), and its totals are those of the rows listed.
TEST_F(SeriesTest, TheBrowsersBalanceAddsTheListedPaymentsFromZero) {
    auto add = [](const QDate& d, const char* importe, const char* cuenta) {
        Grabar(Conexion(), {{0, d, "NOMINA", "x", M(importe), d.year(), "", cuenta}});
    };
    add(D(2023, 5, 1), "900", "BANCO");
    add(D(2024, 2, 1), "-40.5", "BANCO");
    add(D(2024, 1, 1), "12", "CAJA");
    add(D(2024, 3, 1), "-100", "BANCO");
    auto saldos = [](const Extracto::Listado& l) {
        QStringList out;
        for (int i = 0; i < l.RowCount(); ++i) out << l.Saldo(i).Valor().value_or(Currency()).toInvariantString();
        return out;
    };
    const Extracto::Listado todo = Listar(Conexion(), {});
    // Rows are listed by date, so the balance runs 900, +12 = 912, −40.5 = 871.5, −100 = 771.5.
    // Ingresos adds the positive amounts (900 + 12), and Gastos the negative ones (−40.5 − 100).
    EXPECT_EQ(saldos(todo), (QStringList{"900", "912", "871.5", "771.5"}));
    EXPECT_EQ(todo.Ingresos(), M("912"));
    EXPECT_EQ(todo.Gastos(), M("-140.5"));
    EXPECT_EQ(todo.Total(), M("771.5"));
    const Extracto::Listado banco2024 =
        Listar(Conexion(), CombinarFiltros(CondicionFechas(D(2024, 1, 1), D(2024, 12, 31)), CondicionCuenta("BANCO"), {}));
    // Filtered to BANCO in 2024, the balance starts from 0 instead of carrying the 900 from 2023.
    EXPECT_EQ(saldos(banco2024), (QStringList{"-40.5", "-140.5"}));
    EXPECT_EQ(banco2024.Ingresos(), M("0"));
    EXPECT_EQ(banco2024.Total(), M("-140.5"));
}

TEST_F(SeriesTest, NoPaymentsGiveNoExtremeDates) {
    // An empty APUPER gives two invalid dates rather than a range.
    const auto [desde, hasta] = FechasExtremas(Conexion());
    EXPECT_FALSE(desde.isValid());
    EXPECT_FALSE(hasta.isValid());
}

// A payment moved into another year keeps the fiscal year it was written with.
TEST_F(SeriesTest, EditingOnePaymentChangesThatRowOnlyAndKeepsItsYear) {
    Grabar(Conexion(), PagosDeSerie({D(2024, 1, 10), "ALQUILER", "Alquiler", M("-500"), "", "BANCO", Cadencia::Mensual, 3, ""}));
    const qint64 segundo = Conexion().Scalar("SELECT CodigoAPP FROM APUPER WHERE DescripcionAPP = 'Alquiler (2 de 3)'").toLongLong();
    std::optional<Pago> p = Leer(Conexion(), segundo);
    ASSERT_TRUE(p);
    // Leer returns the row with its real code and every field exactly as written.
    EXPECT_EQ(*p, (Pago{segundo, D(2024, 2, 10), "ALQUILER", "Alquiler (2 de 3)", M("-500"), 2024, "", "BANCO"}));
    p->fecha = D(2025, 1, 5);
    p->descripcion.clear();
    p->importe = M("42");
    p->notas = QString(300, QLatin1Char('z'));
    p->cuenta = "CAJA";
    EXPECT_TRUE(Actualizar(Conexion(), *p));
    // Moving the date into 2025 leaves the stored year at 2024. A cleared description is stored as
    // a single space, and the notes are cut to 255 as in a new series.
    EXPECT_EQ(FilasApuper(), (QStringList{"2024-01-10|ALQUILER|Alquiler (1 de 3)|-500|2024||BANCO",
                                          "2025-01-05|ALQUILER| |42|2024|" + QString(255, QLatin1Char('z')) + "|CAJA",
                                          "2024-03-10|ALQUILER|Alquiler (3 de 3)|-500|2024||BANCO"}));

    EXPECT_TRUE(Borrar(Conexion(), segundo));
    EXPECT_EQ(filas(), 2);
    // Once the row is gone, Borrar and Actualizar return false and Leer gives an empty optional,
    // with no exception.
    EXPECT_FALSE(Borrar(Conexion(), segundo));
    EXPECT_FALSE(Actualizar(Conexion(), *p));
    EXPECT_FALSE(Leer(Conexion(), segundo));
}

// A series and an edited payment of an older file store the names as the concept's and the
// account's rows hold them ("año", "cañería"): the payments stay the account's, and the relation of
// the periodic entries to their concept holds.
TEST_F(SeriesTest, PaymentsStoreTheNamesAsTheirRowsHoldThem) {
    // These rows are written with lower-case names, as an older file may hold them.
    Conexion().Execute("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo')");
    Conexion().Execute("INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('cañería', 'GASTO')");
    Serie s;
    s.primerPago = D(2024, 1, 10);
    s.concepto = QString::fromUtf8("Cañería");
    s.descripcion = "Obra";
    s.importe = M("-25");
    s.cuenta = QString::fromUtf8("AÑO");
    s.pagos = 3;
    Grabar(Conexion(), PagosDeSerie(s));
    Grabar(Conexion(), PagosDeTraspaso({D(2024, 2, 1), D(2024, 2, 1), QString::fromUtf8("año"), "caja", M("10"), "t", "", 3, 1, {}}));
    const auto nombres = [] {
        QStringList out;
        for (const auto& r : Conexion().Query("SELECT ConceptoAPP || '|' || CuentaAPP FROM APUPER ORDER BY CodigoAPP").Rows())
            out << r[0].toString();
        return out;
    };
    // The typed 'Cañería' and 'AÑO' are stored with their rows' own lower-case spelling, matched
    // without regard to case. The transfer's 'caja' becomes 'CAJA', the spelling of its row.
    EXPECT_EQ(nombres(), QString::fromUtf8("cañería|año,cañería|año,cañería|año,TRASPASO|año,TRASPASO|CAJA").split(','));

    std::optional<Pago> p = Leer(Conexion(), Conexion().Scalar("SELECT max(CodigoAPP) FROM APUPER").toLongLong());
    ASSERT_TRUE(p);
    p->concepto = QString::fromUtf8("CAÑERÍA");
    p->cuenta = QString::fromUtf8("Año");
    ASSERT_TRUE(Actualizar(Conexion(), *p));
    // An edit spelled 'CAÑERÍA' and 'Año' still ends with the rows' spelling.
    EXPECT_EQ(nombres().last(), QString::fromUtf8("cañería|año"));
}
