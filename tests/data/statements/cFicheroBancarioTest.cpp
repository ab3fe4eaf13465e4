// Reading whole statement files: the format by the file name, the account found by its number and
// confirmed (or chosen), declining, bad data, and the limits. Every question goes to a scripted
// prompter or chooser; the database is only read.

#include "NotAFile.h"
#include "StatementFixtures.h"
#include "StatementScripts.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace fixtures;

namespace {
// The question asked before an account's movements are read: %1 is the account number with its
// check digits, %2 the stored account name, and %3 and %4 the period as dd/MM/yyyy; a header
// period of 050101 to 050131 is shown as 01/01/2005 and 31/01/2005.
const QString kConfirm =
    QStringLiteral("Se van ha importar los datos de la cuenta: \r\n%1(%2)\r\nDesde Fecha: %3 Hasta Fecha: %4\r\n\r\n¿Esta Seguro?");
// Asked when no stored account number equals the one built from the file; a No answer ends the
// read without calling the chooser, and after it the chooser picks the account.
const QString kMissing =
    QStringLiteral("La Cuenta: %1 No existe. ¿Desea seleccionar una cuenta existente para importar en ella los apuntes?");
// Shown after a Norma 43 account is read; in the expectations below its number carries the letters
// DC where the confirmation shows the check digits.
const QString kRead = QStringLiteral("Leidos los datos de la cuenta: %1");

// Matches the BANCO account added by the fixture: bank 1234, branch 5678 and account 0123456789
// are stored as 1234-5678-01-0123456789, the 01 being check digits the reader computes, since the
// record carries none.
const QByteArray kHeader = n43Header("1234", "5678", "0123456789", "050101", "050131");
const QByteArray kEnd = n43End("1234", "5678", "0123456789");
// Key '1' is a debit and '2' a credit; the fourteen digits are hundredths, so "00000000012345"
// with key '1' becomes -123.45.
QByteArray mov(const char* date, char key, const char* digits, const char* ref) { return n43Movement(date, key, digits, ref); }

// Each test starts from a fresh database holding BANCO, with a number, and CAJA, with none. The
// one elector lives for the whole test, so its queued answers and its call count carry over from
// one load to the next.
class StatementFileTest : public ::testing::Test {
protected:
    StatementFileTest() {
        t.addAccount("BANCO", "Cuenta Corriente", "1234-5678-01-0123456789");
        t.addAccount("CAJA");
    }
    // Writes the file and reads it with a fresh reader.
    cFicheroBancario& load(const QString& name, const QByteArray& bytes) {
        const QString path = t.path(name);
        write(path, bytes);
        // A new reader replaces the last one, so Movs() and accounts() always speak of the latest
        // load; accounts() needs load to have run first, as it dereferences the reader.
        reader = std::make_unique<cFicheroBancario>(elector);
        reader->CargarFichero(path);
        return *reader;
    }
    QStringList accounts() const {
        QStringList out;
        // Destination account of each movement, in the order read, to check where the movements
        // would be posted.
        for (const Mov& m : reader->Movs()) out << m.CuentaDestino();
        return out;
    }

    TestDatabase t;
    ScriptedElector elector;
    std::unique_ptr<cFicheroBancario> reader;
};
}  // namespace

TEST_F(StatementFileTest, MissingFileOrEmptyPath) {
    // roto.n43 is tied to no-existe.n43, which is never written; with the empty path and the
    // missing file, all three paths must end in the same single OKOnly message and no movements.
    ASSERT_TRUE(LinkTo(t.path("roto.n43"), t.path("no-existe.n43")));
    for (const QString& path : {QString(), t.path("no-existe.n43"), t.path("roto.n43")}) {
        SCOPED_TRACE(path.toStdString());
        t.prompter.clear();
        cFicheroBancario r(elector);
        r.CargarFichero(path);
        EXPECT_EQ(t.prompter.messages(), QStringList{"No ha indicado el Archivo o el Archivo indicado no se ha podido encontrar."});
        EXPECT_EQ(t.prompter.calls.value(0).style, Vb::OKOnly);
        EXPECT_EQ(r.Movs().Count(), 0);
    }
}

// A pipe, a folder or a device given as the statement is there, and is said to be what it is, in
// the words of every such refusal, whatever its name; a pipe is never opened.
TEST_F(StatementFileTest, APipeOrAFolderIsToldForWhatItIs) {
    // Two named pipes, one with the .n43 ending and one with no ending at all, so the refusal for
    // a pipe comes instead of the format message that the bare name would otherwise draw.
    FifoAt fifo(t.path("extracto.n43"), FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    FifoAt sinFormato(t.path("tuberia"), FifoAt::Side::Read);
    ASSERT_TRUE(sinFormato.made());
    const struct {
        QString path;
        QString what;
    } cases[] = {
        {t.path("extracto.n43"), "es una tubería con nombre (FIFO), no un archivo normal"},
        {t.path("tuberia"), "es una tubería con nombre (FIFO), no un archivo normal"},
        {t.programFolder(), "es una carpeta, no un archivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        t.prompter.clear();
        cFicheroBancario r(elector);
        r.CargarFichero(c.path);
        EXPECT_EQ(t.prompter.messages(), QStringList{"No se ha podido leer el fichero " + c.path + ": " + c.what});
        EXPECT_EQ(t.prompter.calls.value(0).style, Vb::Exclamation);
        EXPECT_EQ(r.Movs().Count(), 0);
    }
    // Opening a pipe's read end with no writer would block, so the reader must decide from the
    // path's kind alone; these flags show neither pipe was opened.
    EXPECT_FALSE(fifo.opened());
    EXPECT_FALSE(sinFormato.opened());
}

// The format follows the last three letters of the name, in any case and with or without a dot
// ("extracton43" is read), and then the first line must fit it. mid(7) drops "<OFC>" and its CRLF,
// so "<OFC> " with a trailing blank is the first line and is refused. An OFC statement with no
// transactions is confirmed yet gives no movements, and a Norma 43 file that opens with a movement
// instead of a header is refused.
TEST_F(StatementFileTest, FormatGoesByTheLastThreeLettersAndTheFirstLine) {
    const QByteArray n43 = join({kHeader, mov("050110", '1', "00000000001000", "UNO"), kEnd});
    const QByteArray ofc = join(ofcStatement("1234", "5678", "010123456789", "050101", "050131") + ofcEnd());
    const QString unknown = QStringLiteral("Formato No Reconocido. La extensión del fichero tiene que ser .ofc, .n43 o .ftx");
    const QString badMoney =
        QStringLiteral("Formato Defectuoso. Se esperaba un fichero de Microsoft Money y el fichero no tiene el formato esperado.");
    const QString badN43 = QStringLiteral("Formato Defectuoso. Se esperaba un fichero Norma 43 y el fichero no tiene el formato esperado.");
    const QString confirm = kConfirm.arg("1234-5678-01-0123456789", "BANCO", "01/01/2005", "31/01/2005");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString first;
        int movements;
    } cases[] = {
        {"extracto.n43", n43, confirm, 1},    {"EXTRACTO.N43", n43, confirm, 1},
        {"extracton43", n43, confirm, 1},     {"extracto.txt", n43, unknown, 0},
        {"extracto.n4", n43, unknown, 0},     {"extracto.ofc", n43, badMoney, 0},
        {"extracto.OFC", ofc, confirm, 0},    {"extracto2.OFC", "<OFC> \r\n" + ofc.mid(7), badMoney, 0},
        {"vacio.ofc", "", badMoney, 0},       {"extracto.n43", ofc, badN43, 0},
        {"vacio.n43", "\r\n\r\n", badN43, 0}, {"movimiento.n43", join({mov("050110", '1', "00000000001000", "UNO")}), badN43, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        load(QString::fromLatin1(c.name), c.bytes);
        ASSERT_FALSE(t.prompter.messages().isEmpty());
        EXPECT_EQ(t.prompter.messages().first(), c.first);
        EXPECT_EQ(reader->Movs().Count(), c.movements);
    }
    // Every case either fails on format or finds BANCO by its number, so the chooser is never
    // reached.
    EXPECT_EQ(elector.calls, 0);
}

TEST_F(StatementFileTest, AccountFoundAndConfirmed) {
    // The same file with each kind of line end must give the same messages and movements.
    for (const char* end : {"\r\n", "\r", "\n"}) {
        SCOPED_TRACE(QByteArray(end).toHex().constData());
        t.prompter.clear();
        load("cuenta.n43", join({kHeader, mov("050131", '1', "00000000012345", "RECIBO"), n43Text("LUZ"),
                                 mov("050115", '2', "00000000100000", "NOMINA"), kEnd, n43Close()},
                                end));
        EXPECT_EQ(t.prompter.messages(), (QStringList{kConfirm.arg("1234-5678-01-0123456789", "BANCO", "01/01/2005", "31/01/2005"),
                                                      kRead.arg("1234-5678-DC-0123456789")}));
        // The confirmation is a Yes/No question; the closing note only informs.
        EXPECT_EQ(t.prompter.calls[0].style, Vb::YesNo | Vb::Information);
        EXPECT_EQ(t.prompter.calls[1].style, Vb::Information);
        const Movs& movs = reader->Movs();
        ASSERT_EQ(movs.Count(), 2);
        // Movements are numbered from 1. The first is the debit of 12345 hundredths, -123.45, and
        // its notes are the reference followed by the 2301 text line after a CRLF.
        EXPECT_EQ(movs.Item(1).Fecha(), QDate(2005, 1, 31));
        EXPECT_EQ(movs.Item(1).Importe(), M("-123.45"));
        EXPECT_EQ(movs.Item(1).Notas(), QStringLiteral("RECIBO\r\nLUZ"));
        EXPECT_EQ(movs.Item(2).Importe(), M("1000"));
        EXPECT_EQ(accounts(), (QStringList{"BANCO", "BANCO"}));
        EXPECT_EQ(reader->CuentaActual(), QStringLiteral("BANCO"));
    }
    // Reading only collects movements; posting them is a later step, so the entries table stays
    // empty.
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM APUNTES").toInt(), 0);  // reading writes nothing
}

TEST_F(StatementFileTest, Utf8AndWindows1252FilesGiveTheSameNotes) {
    t.addAccount("MONEY", "Cuenta Corriente", "0049-1500-05-0510012345");
    // "#" stands for the letter that each form writes in its own bytes.
    auto text = [](const QByteArray& bytes) {
        // fromLatin1 keeps each byte as one character, so only the "#" placeholders become
        // accented letters before the text is turned back into Windows-1252 or UTF-8 bytes.
        return QString::fromLatin1(bytes)
            .replace(QStringLiteral("COMISI#N"), QStringLiteral("COMISIÓN"))
            .replace(QStringLiteral("Cobran#a"), QStringLiteral("Cobrança"));
    };
    const QString n43 = text(join({kHeader, mov("050131", '1', "00000000012345", "COMISI#N"), n43Text("Cobran#a"), kEnd}));
    // The OFC ACCTID "050510012345" supplies both the check digits 05 and the account 0510012345,
    // which together match the MONEY number 0049-1500-05-0510012345.
    const QString ofc = text(join(ofcStatement("0049", "1500", "050510012345", "050101", "050131") +
                                  ofcTransaction("050103", "-1.00", "COMISI#N", "Cobran#a") + ofcEnd()));
    struct Case {
        const char* name;
        QByteArray n43, ofc;
    } cases[] = {
        {"Windows-1252", n43.toLatin1(), ofc.toLatin1()},
        {"UTF-8", n43.toUtf8(), ofc.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("cuenta.n43", c.n43);
        ASSERT_EQ(reader->Movs().Count(), 1);
        // Whatever the encoding, notes join the movement's name or reference and its text with a
        // CRLF.
        EXPECT_EQ(reader->Movs().Item(1).Notas(), QStringLiteral("COMISIÓN\r\nCobrança"));
        load("cuenta.ofc", c.ofc);
        ASSERT_EQ(reader->Movs().Count(), 1);
        EXPECT_EQ(reader->Movs().Item(1).Notas(), QStringLiteral("COMISIÓN\r\nCobrança"));
    }
}

TEST_F(StatementFileTest, DecliningTheConfirmationReadsNothing) {
    // The first question is the confirmation; answering No leaves nothing read.
    t.prompter.answer(Vb::No);
    load("cuenta.n43", join({kHeader, mov("050131", '1', "00000000012345", "RECIBO"), kEnd}));
    EXPECT_EQ(t.prompter.messageCount(), 1);  // no "Leidos" message: the rest was not read
    EXPECT_EQ(reader->Movs().Count(), 0);
}

TEST_F(StatementFileTest, NumberMustMatchWithItsDashes) {
    // The stored number loses its dashes, so it no longer equals the dashed number built from the
    // file, and the account is treated as missing.
    Conexion().Execute("UPDATE CUENTAS SET NumeroCUE = '12345678010123456789' WHERE NombreCUE = 'BANCO'");
    t.prompter.answer(Vb::No);
    load("cuenta.n43", join({kHeader, mov("050131", '1', "00000000012345", "RECIBO"), kEnd}));
    EXPECT_EQ(t.prompter.messages(), QStringList{kMissing.arg("1234-5678-01-0123456789")});
    EXPECT_EQ(t.prompter.calls[0].style, Vb::YesNo);
    EXPECT_EQ(elector.calls, 0);
    EXPECT_EQ(reader->Movs().Count(), 0);
}

TEST_F(StatementFileTest, ChoosingAnAccountSkipsTheDateConfirmation) {
    // No stored account has bank 9999, so the missing-account question comes up, showing the
    // computed check digits 45.
    const QByteArray file = join({n43Header("9999", "0001", "0000000001", "050101", "050131"),
                                  mov("050131", '1', "00000000012345", "RECIBO"), n43End("9999", "0001", "0000000001")});
    elector.answers << "CAJA";
    load("otra.n43", file);
    // After an account is chosen no date confirmation follows; the movements go to CAJA.
    EXPECT_EQ(t.prompter.messages(), (QStringList{kMissing.arg("9999-0001-45-0000000001"), kRead.arg("9999-0001-DC-0000000001")}));
    EXPECT_EQ(elector.calls, 1);
    EXPECT_EQ(accounts(), QStringList{"CAJA"});

    // Nothing chosen (no account exists, or the chooser was closed): reading stops, silently.
    t.prompter.clear();
    // The queued answer was used by the first load, so the chooser now returns false and only the
    // missing-account question is left in the log.
    load("otra.n43", file);
    EXPECT_EQ(t.prompter.messageCount(), 1);
    EXPECT_EQ(reader->Movs().Count(), 0);
}

TEST_F(StatementFileTest, TwoAccountsWithTheSecondDeclined) {
    t.addAccount("AHORRO", "Cuenta Corriente", "2100-0418-45-0200051332");
    // Answers go to the prompts in order: Yes to the first confirmation, OK to its read note, No
    // to the second account's confirmation, so the credit TRES is never read.
    t.prompter.answer(Vb::Yes);
    t.prompter.answer(Vb::OK);
    t.prompter.answer(Vb::No);
    load("dos.n43", join({kHeader, mov("050110", '1', "00000000001000", "UNO"), mov("050111", '1', "00000000002000", "DOS"), kEnd,
                          n43Header("2100", "0418", "0200051332", "050201", "050228"), mov("050203", '2', "00000000000050", "TRES"),
                          n43End("2100", "0418", "0200051332")}));
    EXPECT_EQ(t.prompter.messages(), (QStringList{kConfirm.arg("1234-5678-01-0123456789", "BANCO", "01/01/2005", "31/01/2005"),
                                                  kRead.arg("1234-5678-DC-0123456789"),
                                                  kConfirm.arg("2100-0418-45-0200051332", "AHORRO", "01/02/2005", "28/02/2005")}));
    EXPECT_EQ(accounts(), (QStringList{"BANCO", "BANCO"}));
}

TEST_F(StatementFileTest, RealisticAccountWithRightAndWrongCheckDigits) {
    // The file carries no check digits: they are computed, so only the account stored with the
    // right ones is found.
    t.addAccount("NOMINA", "Cuenta Corriente", "2100-0418-45-0200051332");
    // The stored digits 50 differ from the computed 05, so this account cannot be found by number.
    t.addAccount("VIEJA", "Cuenta Corriente", "0049-1500-50-0510012345");  // right digits are 05
    // This file has no end record; the movement is read all the same.
    load("real.n43", join({n43Header("2100", "0418", "0200051332", "050101", "050131"), mov("050102", '1', "00000000000999", "X")}));
    EXPECT_EQ(t.prompter.messages().value(0), kConfirm.arg("2100-0418-45-0200051332", "NOMINA", "01/01/2005", "31/01/2005"));
    EXPECT_EQ(accounts(), QStringList{"NOMINA"});

    t.prompter.clear();
    t.prompter.answer(Vb::No);
    load("real.n43", join({n43Header("0049", "1500", "0510012345", "050101", "050131"), mov("050102", '1', "00000000000999", "X")}));
    EXPECT_EQ(t.prompter.messages(), QStringList{kMissing.arg("0049-1500-05-0510012345")});
}

TEST_F(StatementFileTest, OfcAccountNumberIsOnlyEverABoundValue) {
    // The first two characters of ACCTID take the place of the check digits and the rest follows
    // them, as the expected number shows; the table count staying at 2 shows the text reached the
    // database only as a value.
    const char* hostile = "12' OR '1'='1'; DROP TABLE CUENTAS; --";
    const QString number = QStringLiteral("0049-1500-12-' OR '1'='1'; DROP TABLE CUENTAS; --");
    const QByteArray file =
        join(ofcStatement("0049", "1500", hostile, "050101", "050131") + ofcTransaction("050103", "-1.00", "N", "M") + ofcEnd());
    t.prompter.answer(Vb::No);
    load("raro.ofc", file);
    EXPECT_EQ(t.prompter.messages(), QStringList{kMissing.arg(number)});
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM CUENTAS").toInt(), 2);

    // Stored with exactly that text, the account is found like any other.
    t.addAccount("RARA", "Cuenta Corriente", number);
    t.prompter.clear();
    load("raro.ofc", file);
    EXPECT_EQ(t.prompter.messages().value(0), kConfirm.arg(number, "RARA", "01/01/2005", "31/01/2005"));
    EXPECT_EQ(accounts(), QStringList{"RARA"});
}

TEST_F(StatementFileTest, OfcStatementWithItsPeriodAndClosingMessage) {
    t.addAccount("MONEY", "Cuenta Corriente", "0049-1500-05-0510012345");
    // DTSTART has eight digits and DTEND six; both become the same dd/MM/yyyy form. The OFC
    // closing note differs from the Norma 43 one and shows the real check digits.
    load("money.ofc",
         join(ofcStatement("0049", "1500", "050510012345", "20050101", "050131") + ofcTransaction("050103", "-12.50", "RECIBO", "AGUA") +
              ofcTransaction("050104", "3,5", "ABONO", "X") + ofcEnd()));
    EXPECT_EQ(t.prompter.messages(), (QStringList{kConfirm.arg("0049-1500-05-0510012345", "MONEY", "01/01/2005", "31/01/2005"),
                                                  "Se han importado los datos de la cuenta: 0049-1500-05-0510012345"}));
    ASSERT_EQ(reader->Movs().Count(), 2);
    // A comma is read as the decimal mark: "3,5" gives 3.5.
    EXPECT_EQ(reader->Movs().Item(2).Importe(), M("3.5"));

    // Without a start date the confirmation leaves it blank.
    t.prompter.clear();
    QList<QByteArray> lines = ofcStatement("0049", "1500", "050510012345", "050101", "050131");
    // Index 13 of the statement lines is DTSTART: the opening tag, the server date, the language,
    // eight account lines and the currency and list tags come first.
    lines.removeAt(13);
    load("money.ofc", join(lines + ofcEnd()));
    EXPECT_EQ(t.prompter.messages().value(0), kConfirm.arg("0049-1500-05-0510012345", "MONEY", "", "31/01/2005"));
}

TEST_F(StatementFileTest, MovementsBeforeAnyAccountAreDropped) {
    t.addAccount("MONEY", "Cuenta Corriente", "0049-1500-05-0510012345");
    QList<QByteArray> lines{"<OFC>"};
    // This transaction comes before any account block; mid(1) skips the second "<OFC>" line of the
    // statement that follows.
    lines += ofcTransaction("050102", "-1", "ANTES", "DE LA CUENTA");
    lines += ofcStatement("0049", "1500", "050510012345", "050101", "050131").mid(1);
    lines += ofcTransaction("050103", "-2", "DESPUES", "X");
    load("orden.ofc", join(lines + ofcEnd()));
    ASSERT_EQ(reader->Movs().Count(), 1);
    EXPECT_EQ(reader->Movs().Item(1).Notas(), QStringLiteral("DESPUES\r\nX"));
}

TEST_F(StatementFileTest, BadDataNamesTheLineAndKeepsWhatWasRead) {
    load("malo.n43", join({kHeader, mov("050110", '1', "00000000001000", "UNO"), n43Text("TEXTO"),
                           mov("050111", '1', "0000000ABC2000", "DOS"), mov("050112", '1', "00000000003000", "TRES"), kEnd}));
    EXPECT_EQ(t.prompter.messages(),
              (QStringList{kConfirm.arg("1234-5678-01-0123456789", "BANCO", "01/01/2005", "31/01/2005"),
                           "Datos incorrectos en la línea 4 del fichero:\r\nEl importe \"10000000ABC2000\" no es un número.\r\n\r\n"
                           "Se ha detenido la lectura del fichero. Los movimientos leídos hasta esa línea se conservan."}));
    EXPECT_EQ(t.prompter.calls[1].style, Vb::Exclamation);
    ASSERT_EQ(reader->Movs().Count(), 1);
    EXPECT_EQ(reader->Movs().Item(1).Notas(), QStringLiteral("UNO\r\nTEXTO"));
}

// A file whose lines an editor or a bank's export padded with blanks is read whole, as without
// them; text past a record's end is told once, as information, and its movements are kept.
TEST_F(StatementFileTest, APaddedFileOffersEveryMovement) {
    const QString confirm = kConfirm.arg("1234-5678-01-0123456789", "BANCO", "01/01/2005", "31/01/2005");
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(end).toHex().constData());
        t.prompter.clear();
        load("relleno.n43",
             join({kHeader + "  ", mov("050131", '1', "00000000012345", "RECIBO") + " ", n43Text("LUZ") + QByteArray(40, ' '),
                   mov("050115", '2', "00000000100000", "NOMINA") + " ", kEnd + " ", n43Close() + " "},
                  end));
        EXPECT_EQ(t.prompter.messages(), (QStringList{confirm, kRead.arg("1234-5678-DC-0123456789")}));
        ASSERT_EQ(reader->Movs().Count(), 2);
        EXPECT_EQ(reader->Movs().Item(1).Notas(), QStringLiteral("RECIBO\r\nLUZ"));
        EXPECT_EQ(reader->Movs().Item(1).Importe(), M("-123.45"));
        EXPECT_EQ(reader->Movs().Item(2).Notas(), QStringLiteral("NOMINA"));
        EXPECT_EQ(reader->Movs().Item(2).Importe(), M("1000"));

        t.prompter.clear();
        // Non-blank text past column 80 gives one information note naming the line, and the
        // movement is still kept with the amount from its first 80 columns.
        load("relleno.n43", join({kHeader, mov("050131", '1', "00000000012345", "RECIBO") + "  0001", n43Text("LUZ"), kEnd}, end));
        EXPECT_EQ(t.prompter.messages(),
                  (QStringList{confirm,
                               "La línea 2 del fichero tiene texto después de la columna 80, donde termina un registro Norma 43: ese texto "
                               "no se ha leído. Compruebe la fecha y el importe de los movimientos al importarlos.",
                               kRead.arg("1234-5678-DC-0123456789")}));
        EXPECT_EQ(t.prompter.calls[1].style, Vb::Information);
        ASSERT_EQ(reader->Movs().Count(), 1);
        EXPECT_EQ(reader->Movs().Item(1).Importe(), M("-123.45"));
    }
}

TEST_F(StatementFileTest, BankTextGoesToTheChosenAccount) {
    elector.answers << "CAJA";
    // The .ftx file is semicolon-separated text with a header line; it has no account number, so
    // the chooser is asked once and no other message is shown.
    load("caixa.ftx", "Fecha;Fecha;Valor;Concepto;Importe\r\n0;03/01/2005;x;CAJERO;-60,00\r\n0;04/01/2005;x;INGRESO;100\r\n");
    EXPECT_EQ(elector.calls, 1);
    EXPECT_TRUE(t.prompter.messages().isEmpty());
    EXPECT_EQ(accounts(), (QStringList{"CAJA", "CAJA"}));

    // Only a header: nothing to import.
    elector.answers << "CAJA";
    // The header alone gives no movements.
    load("vacio.ftx", "Fecha;Fecha;Valor;Concepto;Importe\r\n");
    EXPECT_EQ(reader->Movs().Count(), 0);

    // Nothing chosen: nothing read and nothing said.
    load("caixa.ftx", "Fecha;Fecha;Valor;Concepto;Importe\r\n0;03/01/2005;x;CAJERO;-60,00\r\n");
    EXPECT_EQ(reader->Movs().Count(), 0);
    EXPECT_TRUE(t.prompter.messages().isEmpty());
}

TEST_F(StatementFileTest, OversizedFilesAndLinesAreRefusedBeforeReading) {
    const QString big = t.path("grande.n43");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHeader + "\r\n");
        // The file grows to one byte past MaxFileBytes, which the message gives as 50 MB; a
        // separate reader is used because load would write the file again.
        ASSERT_TRUE(f.resize(StatementLines::MaxFileBytes + 1));
    }
    cFicheroBancario r(elector);
    r.CargarFichero(big);
    // The refusal names the file without its folder, and comes before any line is read.
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El fichero grande.n43 ocupa más de 50 MB y no puede ser un extracto bancario. No se ha leído."});

    t.prompter.clear();
    load("larga.n43", join({kHeader, mov("050110", '1', "00000000001000", "UNO"), QByteArray(5000, '2')}));
    EXPECT_EQ(
        t.prompter.messages(),
        QStringList{
            "La línea 3 del fichero tiene más de 4096 caracteres y no puede ser de un extracto bancario. No se ha leído el fichero."});
    EXPECT_EQ(reader->Movs().Count(), 0);
}
