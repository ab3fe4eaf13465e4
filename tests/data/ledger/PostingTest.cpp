#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Apuntes.h"
#include "data/ledger/BDreg.h"

#include <gtest/gtest.h>

namespace {
Recordset lastEntry() { return Conexion().Query("SELECT * FROM APUNTES ORDER BY CodigoAPU DESC LIMIT 1"); }

// A household with the names the postings below store: the concepts C and E, the account A.
class Hogar : public TestDatabase {
public:
    explicit Hogar(const QDateTime& now = QDateTime(QDate(2024, 6, 15), QTime(10, 30, 0))) : TestDatabase(now) {
        addConcept("C", "GASTO");
        addConcept("E", "ESPECIAL");
        addAccount("A");
    }
};
}  // namespace

TEST(PostingTest, SignFollowsTheConceptType) {
    Hogar t;
    struct Case {
        const char* type;
        const char* amount;
        int answer;
        const char* stored;
    } cases[] = {
        {"GASTO", "25.5", 0, "-25.5"},      {"GASTO", "-25.5", 0, "-25.5"},    {"INGRESO", "25.5", 0, "25.5"},
        {"INGRESO", "-25.5", 0, "25.5"},    {"TRASPASO", "-100", 0, "-100"},   {"TRASPASO", "100", 0, "100"},
        {"ESPECIAL", "40", Vb::Yes, "-40"}, {"ESPECIAL", "-40", Vb::No, "40"}, {"gasto", "7", 0, "-7"},  // an old file's lower-case type
        {"Ingreso", "-7", 0, "7"},
    };
    BDreg reg;
    for (const Case& c : cases) {
        t.prompter.clear();
        if (c.answer) t.prompter.answer(c.answer);
        reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", c.type, M(c.amount), "", "A");
        EXPECT_EQ(lastEntry().Money("ImporteAPU"), M(c.stored)) << c.type << " " << c.amount;
        EXPECT_EQ(t.prompter.messageCount(), c.answer ? 1 : 0) << c.type;
    }
}

TEST(PostingTest, SpecialTypeAsksOnEveryCall) {
    Hogar t;
    t.prompter.answer(Vb::Yes);
    t.prompter.answer(Vb::Yes);
    BDreg reg;
    reg.AnadirApunte(QDate(2024, 2, 1), "E", "", "ESPECIAL", M("1"), "", "A");
    reg.AnadirApunte(QDate(2024, 2, 1), "E", "", "ESPECIAL", M("1"), "", "A");
    ASSERT_EQ(t.prompter.calls.size(), 2);
    EXPECT_EQ(t.prompter.calls[0].prompt,
              QString::fromUtf8("El Concepto Contable es Especial, así que se necesita indicar si es un Ingreso o un Gasto,\r\n"
                                "para ser contabilizado con signo positivo o negativo.\r\n¿Es un Gasto?"));
    EXPECT_EQ(t.prompter.calls[0].style, Vb::YesNo | Vb::Information);  // as the journal edit and the series ask it
    EXPECT_EQ(t.prompter.calls[0].title, QStringLiteral("Velmora"));
}

TEST(PostingTest, StoredFields) {
    Hogar t(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
    BDreg reg;
    // A concept or an account that no row holds is refused, and nothing is stored (the writes
    // that store names are walked in StoredNamesTest).
    EXPECT_THROW(reg.AnadirApunte(QDate(2023, 12, 31), "NO EXISTE", "", "GASTO", M("3"), QString(300, 'n'), "A"), VbError);
    EXPECT_THROW(reg.AnadirApunte(QDate(2023, 12, 31), "C", "", "GASTO", M("3"), QString(300, 'n'), "NINGUNA"), VbError);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 0);
    reg.AnadirApunte(QDate(2023, 12, 31), "c", "", "GASTO", M("3"), QString(300, 'n'), "a");
    Recordset rs = lastEntry();
    EXPECT_EQ(rs.Text("DescripcionAPU"), QStringLiteral(" "));
    EXPECT_EQ(rs.Text("NotasAPU").size(), 255);
    EXPECT_EQ(rs.Int("EjercicioAPU"), 2023);  // the entry's own year
    EXPECT_EQ(rs.Date("FechaAPU"), QDate(2023, 12, 31));
    EXPECT_EQ(rs.Text("ConceptoAPU"), QStringLiteral("C"));  // as the rows hold them
    EXPECT_EQ(rs.Text("CuentaAPU"), QStringLiteral("A"));

    reg.AnadirApunte(QDate(2024, 3, 1), "C", "   ", "INGRESO", M("3"), QString(255, 'm'), "A");
    rs = lastEntry();
    EXPECT_EQ(rs.Text("DescripcionAPU"), QStringLiteral("   "));
    EXPECT_EQ(rs.Text("NotasAPU").size(), 255);
    EXPECT_GT(rs.Int("CodigoAPU"), 0);
}

TEST(PostingTest, UnknownTypeStoresNothing) {
    Hogar t;
    BDreg reg;
    for (const char* type : {"", "GASTOS", "OTRO"}) {
        try {
            reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", type, M("1"), "", "A");
            ADD_FAILURE() << type;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::InvalidCall);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 0);
}

// Notes are cut at 255 characters as SQLite counts them, never through a character: an emoji
// or an accented letter at the limit stays whole or goes whole, and what is stored reads back
// exactly.
TEST(PostingTest, NotesAreCutWithoutSplittingACharacter) {
    Hogar t;
    const QString emoji = QString::fromUtf8("😀");                // two UTF-16 units, one character
    const QString accent = QStringLiteral("e") + QChar(0x0301);  // é written as two characters
    struct Case {
        const char* name;
        QString notes;
        QString stored;
    };
    const QList<Case> cases = {
        {"an emoji as the 255th character", QString(254, 'a') + emoji + "zz", QString(254, 'a') + emoji},
        {"an emoji just past the limit", QString(255, 'a') + emoji, QString(255, 'a')},
        {"emojis only", emoji.repeated(300), emoji.repeated(255)},
        {"an accent that would be cut off its letter", QString(254, 'a') + accent + "x", QString(254, 'a')},
        {"an accented letter that fits", QString(253, 'a') + accent + "x", QString(253, 'a') + accent},
        {"exactly 255", QString(255, 'b'), QString(255, 'b')},
    };
    BDreg reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", "GASTO", M("1"), c.notes, "A");
        EXPECT_EQ(lastEntry().Text("NotasAPU"), c.stored);
        EXPECT_FALSE(lastEntry().Text("NotasAPU").contains(QChar(0xFFFD)));
        EXPECT_LE(Conexion().Scalar("SELECT length(NotasAPU) FROM APUNTES ORDER BY CodigoAPU DESC LIMIT 1").toInt(), 255);
    }
}

// The largest amount a user may type, 999.999.999.999,99: beyond it nothing is stored.
TEST(PostingTest, AmountsBeyondTheMaximumAreRefused) {
    Hogar t;
    BDreg reg;
    reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", "GASTO", M("999999999999.99"), "", "A");
    reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", "INGRESO", M("-999999999999.99"), "", "A");
    for (const char* amount : {"1000000000000", "-999999999999.9901", "922337203685477.5807"}) {
        SCOPED_TRACE(amount);
        try {
            reg.AnadirApunte(QDate(2024, 2, 1), "C", "d", "INGRESO", M(amount), "", "A");
            ADD_FAILURE() << "stored";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::Overflow);
            EXPECT_EQ(e.description(), QStringLiteral("El importe no puede pasar de 999.999.999.999,99."));
        }
    }
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 2);
}

// An older file whose upgrades the user declined keeps the names an earlier build wrote ("año",
// "cañería"), which SQLite's NOCASE does not take for their upper-cased forms. Every posting
// stores the names exactly as the account's and the concept's rows hold them, whatever the case
// the name was given in, so that the entry stays in the account's journal and balance; a name no
// row holds is refused.
TEST(PostingTest, APostingStoresTheNamesAsTheirRowsHoldThem) {
    TestDatabase t;
    Conexion().Execute("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo'), ('Caja', 'Efectivo')");
    Conexion().Execute("INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('cañería', 'GASTO')");
    const auto ultima = [] {
        const Recordset rs = lastEntry();
        return rs.Text("ConceptoAPU") + "|" + rs.Text("CuentaAPU");
    };
    BDreg reg;
    for (const char* cuenta : {"año", "AÑO", "Año", "aÑo"}) {
        SCOPED_TRACE(cuenta);
        reg.AnadirApunte(QDate(2024, 2, 1), QString::fromUtf8("CAÑERÍA"), "d", "GASTO", M("9.99"), "", QString::fromUtf8(cuenta));
        EXPECT_EQ(ultima(), QString::fromUtf8("cañería|año"));
    }
    reg.AnadirApunte(QDate(2024, 2, 1), QString::fromUtf8("cañería"), "d", "GASTO", M("1"), "", "CAJA");
    EXPECT_EQ(ultima(), QString::fromUtf8("cañería|Caja"));
    try {
        reg.AnadirApunte(QDate(2024, 2, 1), "luz", "d", "GASTO", M("1"), "", QString::fromUtf8("ñandú"));
        ADD_FAILURE() << "stored under names no row holds";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::RelatedRecordRequired);
        EXPECT_EQ(e.description(), QStringLiteral("El concepto luz ya no existe: se ha borrado desde otra ventana."));
    }
    EXPECT_EQ(ultima(), QString::fromUtf8("cañería|Caja"));

    // Both legs of a transfer, and an entry edited.
    reg.AnadirTraspaso(QDate(2024, 3, 1), QDate(2024, 3, 1), "t", M("5"), "", QString::fromUtf8("AÑO"), "caja");
    const Recordset legs = Conexion().Query("SELECT CuentaAPU FROM APUNTES WHERE ConceptoAPU = 'TRASPASO' ORDER BY CodigoAPU");
    ASSERT_EQ(legs.RecordCount(), 2);
    EXPECT_EQ(Recordset::toText(legs.Rows()[0][0]), QString::fromUtf8("año"));
    EXPECT_EQ(Recordset::toText(legs.Rows()[1][0]), QStringLiteral("Caja"));
    const qint64 codigo = Conexion().Scalar("SELECT max(CodigoAPU) FROM APUNTES").toLongLong();
    ASSERT_TRUE(Apuntes::Modificar(Conexion(), codigo,
                                   {QDate(2024, 3, 2), QString::fromUtf8("CAÑERÍA"), "e", M("-2"), "", QString::fromUtf8("AÑO")}));
    EXPECT_EQ(ultima(), QString::fromUtf8("cañería|año"));

    // Every entry posted to the account is the account's: its journal and balance find them all.
    EXPECT_EQ(Conexion()
                  .Scalar(QString::fromUtf8("SELECT count(*) FROM APUNTES a JOIN CUENTAS c ON a.CuentaAPU = c.NombreCUE "
                                            "WHERE c.NombreCUE = 'año' COLLATE BINARY"))
                  .toInt(),
              6);
}
