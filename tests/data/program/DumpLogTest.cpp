// The dump of the rows an upgrade is about to delete.

#include "TestEnvironment.h"
#include "data/db/Recordset.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QFile>

#include <sys/stat.h>

namespace {

// Reads the dump back as raw bytes, so the CR LF line ends and the quotes are compared exactly.
QByteArray readAll(const QString& path) {
    QFile f(path);
    // Returns a visible marker instead of empty bytes, so a missing file fails the comparison with
    // a readable message.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// The file's permission bits, as the system keeps them.
unsigned modeOf(const QString& path) {
    struct stat st {};
    // Only the permission bits are kept. 0xFFFF cannot come out of the 07777 mask, so it marks a
    // failed stat.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

Recordset periodicRows(const QVector<QVector<QVariant>>& rows) {
    // Same column order as the expected lines: code, date, concept, amount, notes.
    return Recordset({"CodigoAPP", "FechaAPP", "ConceptoAPP", "ImporteAPP", "NotasAPP"}, rows);
}

}  // namespace

TEST(DumpLogTest, EachRowIsOneQuotedLineOfItsValuesInOrder) {
    TestEnvironment env;
    // Each row becomes one quoted line. Inner quotes stay unescaped, and a null becomes an empty
    // field between the ", " separators.
    Recordset rs = periodicRows({
        {3, "2024-07-01", "GAS \"ciudad\"", qlonglong(-455000), "nota"},
        {5, "2024-12-31", "AGUA", qlonglong(12345678), QVariant()},    // null last value
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},  // all null
    });
    // Leaves the recordset on its last row, so the test shows the dump starts from the first row
    // anyway.
    rs.MoveLast();  // the position handed over does not matter
    // The date column comes out as day/month/year. The amount column is divided by 10000 with a
    // comma decimal and no trailing zeros: -455000 becomes -45,5 and 12345678 becomes 1234,5678.
    ModBD::VolcarALog(rs, {"FechaAPP"}, {"ImporteAPP"});

    // The file name follows the day of the environment's clock.
    const QString path = env.path("Volcado240615.log");
    EXPECT_EQ(readAll(path), QByteArray("\"3, 01/07/2024, GAS \"ciudad\", -45,5, nota\"\r\n"
                                        "\"5, 31/12/2024, AGUA, 1234,5678, \"\r\n"
                                        "\", , , , \"\r\n"));
    // The dump walks the recordset to its end and leaves it there.
    EXPECT_TRUE(rs.Eof());
    // The user gets exactly one message, naming the full path of the file.
    ASSERT_EQ(env.prompter.calls.size(), 1);
    EXPECT_EQ(env.prompter.calls[0].prompt,
              QStringLiteral("Existían registros en la tabla que se estaba modificando que no cumplen con las nuevas relaciones.\r\n"
                             "Esos Registros serán borrados de la tabla.\r\n"
                             "Para conocer cuales son los registros borrados se han grabado en:\r\n") +
                  path);
    EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Information);
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Velmora"));
}

TEST(DumpLogTest, ASecondDumpTheSameDayIsAddedAndTheNextDayGetsItsOwnFile) {
    TestEnvironment env;
    Recordset first = periodicRows({{1, "2024-01-01", "A", qlonglong(10000), "x"}});
    Recordset second = periodicRows({{2, "2024-01-02", "B", qlonglong(-20000), "y"}});
    // Both calls fall on the same clock day, so the second row is appended to the first file.
    ModBD::VolcarALog(first, {"FechaAPP"}, {"ImporteAPP"});
    ModBD::VolcarALog(second, {"FechaAPP"}, {"ImporteAPP"});
    // 10000 prints as 1 and -20000 as -2.
    EXPECT_EQ(readAll(env.path("Volcado240615.log")), QByteArray("\"1, 01/01/2024, A, 1, x\"\r\n\"2, 02/01/2024, B, -2, y\"\r\n"));

    // Moving the clock past midnight changes the day in the name, so a new file is started.
    env.clock.set(QDateTime(QDate(2024, 6, 16), QTime(0, 5)));
    // Rewinds second, which the earlier dump left at its end.
    second.MoveFirst();
    ModBD::VolcarALog(second, {"FechaAPP"}, {"ImporteAPP"});
    EXPECT_EQ(readAll(env.path("Volcado240616.log")), QByteArray("\"2, 02/01/2024, B, -2, y\"\r\n"));
}

TEST(DumpLogTest, NoRowsMeansNoFileAndNoMessage) {
    TestEnvironment env;
    ControlErrores().SetStack({"Llamador"});
    Recordset empty = periodicRows({});
    // Called without date or amount columns.
    ModBD::VolcarALog(empty);
    EXPECT_FALSE(QFile::exists(env.path("Volcado240615.log")));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
    // An empty dump leaves the caller's error stack as it was.
    EXPECT_EQ(ControlErrores().Stack(), QStringList({"Llamador"}));
}

TEST(DumpLogTest, AFileThatCannotBeWrittenIsReportedAndEndsTheProgram) {
    TestEnvironment env;
    // Points the program folder at a path that does not exist, so the log cannot be opened.
    env.session.setRutaAplicacion(env.path("no/existe/"));
    Recordset rs = periodicRows({{1, "2024-01-01", "A", qlonglong(0), "x"}});
    // The failure is shown to the user, then ends the program by throwing ProgramEnded.
    EXPECT_THROW(ModBD::VolcarALog(rs), ProgramEnded);
    ASSERT_FALSE(env.prompter.messages().isEmpty());
    EXPECT_TRUE(env.prompter.messages().first().contains("Volcado240615.log"));
}

// The dump holds the household's amounts and notes: only its owner reads it, also when it adds to
// a log that an earlier build left readable by all.
TEST(DumpLogTest, OnlyItsOwnerReadsTheDump) {
    TestEnvironment env;
    // With umask 022 a plain create would give 0644, so 0600 shows the dump sets the mode itself.
    const mode_t umaskAntes = ::umask(022);
    Recordset first = periodicRows({{1, "2024-01-01", "A", qlonglong(10000), "x"}});
    ModBD::VolcarALog(first, {"FechaAPP"}, {"ImporteAPP"});
    EXPECT_EQ(modeOf(env.path("Volcado240615.log")), 0600u);

    // Widens the existing log to readable by all, so the next append must narrow it back to 0600.
    ASSERT_TRUE(
        QFile::setPermissions(env.path("Volcado240615.log"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    Recordset second = periodicRows({{2, "2024-01-02", "B", qlonglong(-20000), "y"}});
    ModBD::VolcarALog(second, {"FechaAPP"}, {"ImporteAPP"});
    EXPECT_EQ(modeOf(env.path("Volcado240615.log")), 0600u);
    EXPECT_EQ(readAll(env.path("Volcado240615.log")), QByteArray("\"1, 01/01/2024, A, 1, x\"\r\n\"2, 02/01/2024, B, -2, y\"\r\n"));
    ::umask(umaskAntes);
}
