// Posting the movements read: only those of the active year are offered, each in its direction;
// accepted ones become entries one by one; Detener ends the run; the closing messages count.

#include "StatementScripts.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"

#include <gtest/gtest.h>

namespace {
using D = cFicheroBancario::Decision;
// Shown once when at least one movement read falls outside the year passed to Importar. The tests
// expect it before the count, and only when a movement's own date lies in another year; a date the
// user typed does not raise it.
const QString kOtherYear =
    QStringLiteral("Durante la importación ha habido apuntes que no pertenecían\r\nal ejercicio activo y se han saltado sin importarlos.");
// The closing count of entries posted. NothingReadReportsZero and AllOfAnotherYear show that it is
// given even when the count is 0.
QString counted(int n) { return QStringLiteral("Se han Importado %1 Registros en la Base de Datos de Apuntes.").arg(n); }
// Expected suffix on posted notes; the expected rows join it right after the notes read from the
// movement.
const QString kMark = QStringLiteral("\r\n(Apunte Importado de Fichero Bancario)-15/06/2024");

// Each test gets a fresh database holding the account BANCO and the concepts LUZ under GASTO and
// NOMINA under INGRESO, which the scripted decisions below name.
class ImportarTest : public ::testing::Test {
protected:
    // reader is declared after elector, so elector is already constructed when reader receives it;
    // declaring reader first would hand it an object not yet built.
    ImportarTest() : reader(elector) {
        t.addAccount("BANCO");
        t.addConcept("LUZ", "GASTO");
        t.addConcept("NOMINA", "INGRESO");
    }
    // Copies the reader's list, appends one movement on BANCO and stores the list back, so
    // movements are offered in the order add is called.
    void add(const QDate& date, const char* amount, const QString& notes) {
        Movs movs = reader.Movs();
        movs.Add(date, notes, M(amount), QStringLiteral("BANCO"));
        reader.setMovs(movs);
    }
    // Reads every entry back as one '|'-joined string in CodigoAPU order. The amount uses the
    // invariant form, so -20.50 reads as "-20.5" and 1000 as "1000".
    QStringList rows() const {
        QStringList out;
        Recordset rs = Conexion().Query(
            "SELECT FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU "
            "FROM APUNTES ORDER BY CodigoAPU");
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(rs.Date("FechaAPU").toString(Qt::ISODate), rs.Text("ConceptoAPU"), rs.Text("DescripcionAPU"),
                            rs.Money("ImporteAPU").toInvariantString(), rs.Text("EjercicioAPU"), rs.Text("NotasAPU"), rs.Text("CuentaAPU"));
        return out;
    }

    TestDatabase t;
    ScriptedElector elector;
    cFicheroBancario reader;
};
}  // namespace

// The dates 2023-12-31 and 2025-01-01 lie just outside 2024, one on each side, so neither is
// offered and 0 entries are counted; both messages are informational.
TEST_F(ImportarTest, AllOfAnotherYear) {
    add(QDate(2023, 12, 31), "-5", "VIEJO");
    add(QDate(2025, 1, 1), "5", "NUEVO");
    ScriptedDecisor decisor([](const Mov& m, const QString&, int) { return accept(m, "LUZ", "GASTO"); });
    reader.Importar(decisor, 2024);
    EXPECT_TRUE(decisor.offered.isEmpty());
    EXPECT_EQ(t.prompter.messages(), (QStringList{kOtherYear, counted(0)}));
    EXPECT_EQ(t.prompter.calls[0].style, Vb::Information);
    EXPECT_EQ(t.prompter.calls[1].style, Vb::Information);
}

// With no movements at all, the count message appears alone, without the other-year notice.
TEST_F(ImportarTest, NothingReadReportsZero) {
    ScriptedDecisor decisor([](const Mov& m, const QString&, int) { return accept(m, "LUZ", "GASTO"); });
    reader.Importar(decisor, 2024);
    EXPECT_EQ(t.prompter.messages(), QStringList{counted(0)});
}

// The 2023 movement is skipped without being offered, so the decisor's n counts only offered
// movements. n 1 and 2 are accepted, n 3 (TERCERO) answers Detener, and CUARTO is never offered.
TEST_F(ImportarTest, DetenerOnTheThirdAfterAcceptingTwo) {
    add(QDate(2023, 5, 1), "-1", "OTRO AÑO");
    add(QDate(2024, 1, 10), "-20.5", "PRIMERO");
    add(QDate(2024, 1, 11), "1000", "SEGUNDO");
    add(QDate(2024, 1, 12), "-3", "TERCERO");
    add(QDate(2024, 1, 13), "-4", "CUARTO");
    ScriptedDecisor decisor([](const Mov& m, const QString& dir, int n) {
        if (n == 3) return answer(D::Detener);
        // The direction offered follows the sign (negative is GASTO, positive is INGRESO), so each
        // movement is accepted under the concept matching its direction.
        return accept(m, dir == "GASTO" ? "LUZ" : "NOMINA", dir);
    });
    reader.Importar(decisor, 2024);
    EXPECT_EQ(decisor.offered, (QStringList{"PRIMERO/GASTO", "SEGUNDO/INGRESO", "TERCERO/GASTO"}));
    EXPECT_EQ(rows(), (QStringList{"2024-01-10|LUZ|LUZ|-20.5|2024|PRIMERO" + kMark + "|BANCO",
                                   "2024-01-11|NOMINA|NOMINA|1000|2024|SEGUNDO" + kMark + "|BANCO"}));
    // The other-year notice still comes, because of the 2023 movement, even though the run stopped
    // early.
    EXPECT_EQ(t.prompter.messages(), (QStringList{kOtherYear, counted(2)}));
}

// A zero amount is offered as INGRESO. The first offer's edits show that the stored row is built
// from the decision rather than from the movement read.
TEST_F(ImportarTest, DirectionAndWhatTheUserChanged) {
    add(QDate(2024, 3, 1), "0", "CERO");
    add(QDate(2024, 3, 2), "-7", "GASTO");
    add(QDate(2024, 3, 3), "7", "NO");
    ScriptedDecisor decisor([](const Mov& m, const QString&, int n) {
        if (n == 3) return answer(D::NoImportar);
        D d = accept(m, "LUZ", "GASTO");
        if (n == 1) {
            // The user moved the date to another year, typed a description and a new amount.
            d.fecha = QDate(2023, 12, 30);
            d.descripcion = QString();
            d.importe = M("12.34");
            d.notas = QString(300, QLatin1Char('n'));
        }
        return d;
    });
    reader.Importar(decisor, 2024);
    EXPECT_EQ(decisor.offered, (QStringList{"CERO/INGRESO", "GASTO/GASTO", "NO/INGRESO"}));
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 2);
    // The user's date decides the year (2023, not the 2024 being imported). An empty description
    // is stored as one blank, 12.34 under GASTO is stored as -12.34, and 300 characters of notes
    // are cut to 255.
    EXPECT_EQ(r[0], "2023-12-30|LUZ| |-12.34|2023|" + QString(255, QLatin1Char('n')) + "|BANCO");
    // The NoImportar answer for n 3 leaves no row, so the accepted second movement is the last row
    // and the count is 2.
    EXPECT_EQ(r[1], "2024-03-02|LUZ|LUZ|-7|2024|GASTO" + kMark + "|BANCO");
    // There is no other-year notice, since every date read lay in 2024; the dates the user moved
    // do not raise it.
    EXPECT_EQ(t.prompter.messages(), QStringList{counted(2)});
}

// An entry whose date the user moved to a year the household does not keep brings that year with
// it, as the year chooser creates one (with its budget rows of 0), so that its journal lists it; a
// year kept is left as it is.
TEST_F(ImportarTest, AnEntryMovedToAYearNotKeptBringsTheYearWithIt) {
    // Only 2023 and 2024 are kept beforehand; 2011 is not.
    t.addYear(2023);
    t.addYear(2024);
    add(QDate(2024, 3, 1), "-7", "A 2011");
    add(QDate(2024, 3, 2), "-8", "A 2023");
    add(QDate(2024, 3, 3), "-9", "OTRA VEZ A 2011");
    ScriptedDecisor decisor([](const Mov& m, const QString&, int n) {
        D d = accept(m, "LUZ", "GASTO");
        // The first and third decisions both move the entry to 2011; the second moves it to 2023,
        // which is already kept.
        d.fecha = n == 2 ? QDate(2023, 11, 30) : QDate(2011, 12, 10);
        return d;
    });
    reader.Importar(decisor, 2024);
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].startsWith("2011-12-10|LUZ|LUZ|-7|2011|A 2011"));
    EXPECT_TRUE(r[1].startsWith("2023-11-30|LUZ|LUZ|-8|2023|A 2023"));
    EXPECT_TRUE(r[2].startsWith("2011-12-10|LUZ|LUZ|-9|2011|OTRA VEZ A 2011"));
    QStringList anios;
    // 2011 must appear once although two entries went to it, so the second move has to find the
    // year the first one created.
    for (const auto& fila : Conexion().Query("SELECT EjercicioEJE FROM EJERCICIOS ORDER BY EjercicioEJE").Rows())
        anios << fila[0].toString();
    EXPECT_EQ(anios, (QStringList{"2011", "2023", "2024"}));
    // Twelve months of 0 for each concept (LUZ, NOMINA and the transfer concept), none for 2023.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM PRESUPUESTO WHERE EjercicioPRE = 2011 AND ImportePRE = 0").toInt(), 36);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM PRESUPUESTO WHERE EjercicioPRE <> 2011").toInt(), 0);
    EXPECT_EQ(t.prompter.messages(), QStringList{counted(3)});
}

// 240 characters plus the mark exceed the 255 that the notes hold, so the stored notes keep only
// the first 15 characters of the mark.
TEST_F(ImportarTest, NotesEndInsideTheMarkWhenLong) {
    add(QDate(2024, 3, 1), "-1", QString(240, QLatin1Char('x')));
    ScriptedDecisor decisor([](const Mov& m, const QString&, int) { return accept(m, "LUZ", "GASTO"); });
    reader.Importar(decisor, 2024);
    const QString notes = Conexion().Scalar("SELECT NotasAPU FROM APUNTES").toString();
    EXPECT_EQ(notes, (QString(240, QLatin1Char('x')) + kMark).left(255));
}

// For a concept under ESPECIAL, the sign is not taken from the movement. The user is asked whether
// it is an expense, and Yes makes 50 negative.
TEST_F(ImportarTest, SpecialConceptAsksForTheSign) {
    add(QDate(2024, 3, 1), "50", "TRASPASO A AHORRO");
    ScriptedDecisor decisor([](const Mov& m, const QString&, int) { return accept(m, "TRASPASO", "ESPECIAL"); });
    t.prompter.answer(Vb::Yes);
    reader.Importar(decisor, 2024);
    // The raw stored value is ten thousand times the amount: -50 reads back as -500000.
    EXPECT_EQ(Conexion().Scalar("SELECT ImporteAPU FROM APUNTES").toLongLong(), -500000);
    EXPECT_TRUE(t.prompter.messages().first().endsWith(QStringLiteral("¿Es un Gasto?")));
}

// Nothing checks for movements already posted, and Importar leaves the reader's list in place, so
// a second run posts the same movement again.
TEST_F(ImportarTest, ImportingTwicePostsTwice) {
    add(QDate(2024, 3, 1), "-1", "UNO");
    ScriptedDecisor decisor([](const Mov& m, const QString&, int) { return accept(m, "LUZ", "GASTO"); });
    reader.Importar(decisor, 2024);
    reader.Importar(decisor, 2024);
    EXPECT_EQ(rows().size(), 2);
}

// The second decision names the unknown direction RARO, which makes Importar throw. The entry
// posted before it is not undone, and the error stack is left empty.
TEST_F(ImportarTest, EntriesPostedBeforeAFailureStay) {
    add(QDate(2024, 3, 1), "-1", "UNO");
    add(QDate(2024, 3, 2), "-2", "DOS");
    ScriptedDecisor decisor([](const Mov& m, const QString&, int n) { return accept(m, "LUZ", n == 2 ? "RARO" : "GASTO"); });
    EXPECT_THROW(reader.Importar(decisor, 2024), VbError);
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(ControlErrores().Stack().isEmpty());
}

// The movement dialog's reading given up at another program's lock ends the import with that
// error: what was posted before it stays, and the user hears how many; with nothing posted yet
// there is nothing to tell (the lock's question said the import was given up).
TEST_F(ImportarTest, AnImportGivenUpAtTheLockTellsWhatItPostedBefore) {
    const QString pregunta = QStringLiteral("Otro programa está usando la base de datos");
    // Each pass clears the prompter, the table and the movement list, because the same fixture
    // serves both passes.
    for (const int abandonada : {1, 3}) {
        SCOPED_TRACE(abandonada);
        t.prompter.clear();
        Conexion().Execute("DELETE FROM APUNTES");
        reader.setMovs({});
        add(QDate(2024, 1, 10), "-1", "PRIMERO");
        add(QDate(2024, 1, 11), "-2", "SEGUNDO");
        add(QDate(2024, 1, 12), "3", "TERCERO");
        ScriptedDecisor decisor([&](const Mov& m, const QString& dir, int n) {
            // The lock error is thrown at the nth offer: with n 1 nothing is posted yet, and with
            // n 3 the first two entries are.
            if (n == abandonada) throw VbError(ErrNum::DatabaseLocked, pregunta);
            return accept(m, dir == "GASTO" ? "LUZ" : "NOMINA", dir);
        });
        try {
            reader.Importar(decisor, 2024);
            ADD_FAILURE() << "the import went on";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::DatabaseLocked);
        }
        EXPECT_EQ(rows().size(), abandonada - 1);
        // The count is told only when something was posted; with nothing posted the prompter stays
        // silent.
        EXPECT_EQ(t.prompter.messages(), abandonada == 1 ? QStringList() : QStringList{counted(2)});
    }
}
