/*
 * Tests cErrores, which turns a raised VbError into a text report, appends it to a per-day log in
 * the program folder, shows it to the user and, if the user answers Yes, hands it to a mailer. The
 * fixture fixes the clock and swaps the mailer for a lambda that records each mail. The lambda
 * reads the attachment during the call, before anything can remove it. env.prompter answers the
 * message boxes in the order queued: first the error box, then the mail question. Later cases turn
 * the log or the attachment into FIFOs, devices and failing disks, and check the ProcGuard stack
 * of procedure names that reaches each report.
 */
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "DispositivoFingido.h"
#include "NotAFile.h"
#include "ProgramFolder.h"
#include "TestEnvironment.h"
#include "cErrores.h"
#include "data/program/ErrorPolicy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <memory>

namespace {
// Every report line ends in CR LF, and the log adds one more CR LF after each report, so expected
// texts are built with this and not with '\n'.
const QString kCrLf = QStringLiteral("\r\n");

// Gives an empty string when the file cannot be opened, so a missing log compares unequal to any
// report instead of stopping the test.
QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Rebuilds the report field by field: a banner of 60 stars, then the application, number and
// description. Then one '*    - ' line per stack entry, outermost first, then the entry point and
// timestamp, closed by a lone '*' and the stars again. 'Descripción:' has no blank before its
// text, so an empty description leaves that line bare before its CR LF.
QString expectedReport(const QString& app, const QString& number, const QString& description, const QStringList& stack, int entryPoint,
                       const QString& when) {
    const QString stars(60, QLatin1Char('*'));
    QString r = stars + kCrLf + QStringLiteral("* UtilQRZ.dll Versión: 1.0.79") + kCrLf + stars + kCrLf +
                QStringLiteral("* Aplicación con error: ") + app + kCrLf + QStringLiteral("* Error Numero: ") + number + kCrLf +
                QStringLiteral("* Descripción:") + description + kCrLf +
                QStringLiteral("* Historial de Pila de llamadas a Procedimientos: ") + kCrLf;
    for (const QString& s : stack) r += QStringLiteral("*    - ") + s + kCrLf;
    r += QStringLiteral("* Punto de Entrada: ") + QString::number(entryPoint) + kCrLf + QStringLiteral("* Fecha y Hora: ") + when + kCrLf +
         QStringLiteral("*") + kCrLf + stars + kCrLf;
    return r;
}

// One mailer call; attachmentText is the attachment's content captured inside the call, empty when
// no path was passed.
struct Mail {
    QString to, subject, body, attachment, attachmentText;
};
}  // namespace

class ErroresTest : public ::testing::Test {
protected:
    // Installed before each test so nothing is really mailed; TearDown puts an empty mailer back
    // so the lambda, which captures this fixture, cannot run after the fixture is gone.
    void SetUp() override {
        cErrores::setMailer([this](const QString& to, const QString& subject, const QString& body, const QString& att) {
            mails.append({to, subject, body, att, att.isEmpty() ? QString() : readFile(att)});
        });
    }
    void TearDown() override { cErrores::setMailer({}); }
    // The fixed clock gives every report the same timestamp and every test the same day's log
    // name.
    TestEnvironment env{QDateTime(QDate(2024, 3, 9), QTime(17, 4, 5))};
    QList<Mail> mails;
};

// Defaults: no version, entry point 0, log on, default address. Tratar pushes its own
// "cErrores.Tratar" for the report, so that name comes last in the listed stack, and it pops the
// name again before returning.
TEST_F(ErroresTest, ReportOfAnUnexpectedErrorWithTheDefaults) {
    cErrores errors;
    errors.Stack_Add("Module1.Main");
    errors.Stack_Add("ModBD.AbrirConexion");
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::Yes);
    errors.Tratar(VbError(13, "No coinciden los tipos"), "Velmora");

    const QString report =
        expectedReport(QStringLiteral("Velmora (Versión: No Definida)"), QStringLiteral("13"), QStringLiteral("No coinciden los tipos"),
                       {"Module1.Main", "ModBD.AbrirConexion", "cErrores.Tratar"}, 0, QStringLiteral("09/03/2024 17:04:05"));
    // The log holds the report plus the extra CR LF that separates it from the next one.
    EXPECT_EQ(readFile(env.path("ErrLog_20240309.txt")), report + kCrLf);

    ASSERT_EQ(env.prompter.calls.size(), 2);
    EXPECT_EQ(env.prompter.calls[0].prompt, QStringLiteral("Error Número: 13\r\n\r\nNo coinciden los tipos\r\n\r\nPrograma Detenido."));
    EXPECT_EQ(env.prompter.calls[0].style, Vb::Critical);
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Clase Control de Errores"));
    EXPECT_EQ(env.prompter.calls[1].title, QString::fromUtf8("¿Envíar Email?"));
    EXPECT_EQ(env.prompter.calls[1].style, Vb::YesNo);
    EXPECT_TRUE(env.prompter.calls[1].prompt.endsWith(QStringLiteral("(Es necesario estar conectado a internet).")));

    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].to, cErrores::defaultReportAddress());
    EXPECT_EQ(mails[0].subject, QString::fromUtf8("Depuración de Error: Velmora (Versión: No Definida)"));
    // The body is the report without that separating CR LF, while the attachment carries it.
    EXPECT_EQ(mails[0].body, report);
    EXPECT_TRUE(mails[0].attachment.endsWith(QStringLiteral("ErrLog_20240309.txt")));
    EXPECT_EQ(mails[0].attachmentText, report + kCrLf);
    // The stack is popped: "cErrores.Tratar" is gone again.
    EXPECT_EQ(errors.Stack(), (QStringList{"Module1.Main", "ModBD.AbrirConexion"}));
}

// Two errors on one day share one log, in order. The first is refused at the mail question, so
// only the second is mailed. Its attachment holds only its own report, not the day's log with
// both.
TEST_F(ErroresTest, ReportsGoIntoOneLogPerDayAndTheMailCarriesOnlyItsOwn) {
    cErrores errors;
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::No);
    errors.Tratar(VbError(5, ""), "Velmora", 7, true, "a@b.example", "2.1.13");
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::Yes);
    // ErrNum::ProviderError is expected in the report as the signed number written below.
    errors.Tratar(VbError(ErrNum::ProviderError, "Error no especificado"), "Velmora", 0, true, "a@b.example", "2.1.13");

    const QString first = expectedReport(QStringLiteral("Velmora (Versión: 2.1.13)"), QStringLiteral("5"), QString(), {"cErrores.Tratar"},
                                         7, QStringLiteral("09/03/2024 17:04:05"));
    const QString second =
        expectedReport(QStringLiteral("Velmora (Versión: 2.1.13)"), QStringLiteral("-2147467259"), QStringLiteral("Error no especificado"),
                       {"cErrores.Tratar"}, 0, QStringLiteral("09/03/2024 17:04:05"));
    EXPECT_TRUE(first.contains(QStringLiteral("* Descripción:\r\n")));
    EXPECT_EQ(readFile(env.path("ErrLog_20240309.txt")), first + kCrLf + second + kCrLf);
    // The log's permission bits, masked with 0777, must be exactly 0600: read and write for the
    // owner and nothing for group or others.
    struct stat estado {};
    ASSERT_EQ(::stat(QFile::encodeName(env.path("ErrLog_20240309.txt")).constData(), &estado), 0);
    EXPECT_EQ(estado.st_mode & 0777, 0600u) << "readable by its owner only";
    ASSERT_EQ(mails.size(), 1);  // No on the first question: nothing sent
    EXPECT_EQ(mails[0].to, QStringLiteral("a@b.example"));
    EXPECT_EQ(mails[0].attachmentText, second + kCrLf);
    EXPECT_TRUE(errors.Stack().isEmpty());
}

// With logging off, no log file is created and the mail goes without an attachment.
TEST_F(ErroresTest, WithoutLogNoFileIsTouchedAndNothingIsAttached) {
    cErrores errors;
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::Yes);
    errors.Tratar(VbError(9), "Velmora", 0, false);
    EXPECT_FALSE(QFile::exists(env.path("ErrLog_20240309.txt")));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].attachment.isEmpty());
}

// A folder at the log's path makes the open fail; the error box and the mail still follow, so a
// log failure never stops the report.
TEST_F(ErroresTest, AnUnwritableLogStillShowsAndReportsTheError) {
    // The log's name is taken by a folder: the file cannot be opened.
    QDir().mkpath(env.path("ErrLog_20240309.txt"));
    cErrores errors;
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::Yes);
    errors.Tratar(VbError(13), "Velmora");
    ASSERT_EQ(env.prompter.calls.size(), 2);
    EXPECT_TRUE(env.prompter.calls[0].prompt.startsWith(QStringLiteral("Error Número: 13")));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].body.contains(QStringLiteral("* Error Numero: 13")));
}

// Only a regular file is the day's log. A FIFO of its name would have held the program at its next
// error for good (nobody reads the other end); a device is no log either. The error is still
// shown and may still be mailed, and the message says why the log was not written.
TEST_F(ErroresTest, ALogThatIsNotAFileIsNotOpenedAndTheMessageSaysSo) {
    const QString log = env.path("ErrLog_20240309.txt");
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"fifo", "es una tubería con nombre (FIFO), no un archivo normal"},
        {"link to a device", "es un dispositivo, no un archivo normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only one of these is set per case; resetting them at the end of the loop undoes that
        // case's setup.
        std::unique_ptr<FifoAt> fifo;
        std::unique_ptr<DispositivoFingido> dispositivo;
        const QString nulo = env.path("nulo");
        if (QByteArray(c.name) == "fifo") {
            // A FIFO is made at the log path; opened() afterwards tells whether anything opened
            // it, which would mean the report was pushed into it.
            fifo = std::make_unique<FifoAt>(log, FifoAt::Side::Write);
            ASSERT_TRUE(fifo->made());
        } else {
            // DiscoQueFalla turns the empty file into a device and the log path is linked to it;
            // the file must still be empty after Tratar.
            WriteWholeFile(nulo, "");
            dispositivo = std::make_unique<DispositivoFingido>(nulo);
            ASSERT_TRUE(dispositivo->hecho());
            ASSERT_TRUE(LinkTo(log, nulo));
        }
        // The prompter and the fixture's mail list outlive each case, so both are cleared before
        // it.
        env.prompter.calls.clear();
        mails.clear();
        cErrores errors;
        env.prompter.answer(Vb::OK);
        env.prompter.answer(Vb::Yes);
        errors.Tratar(VbError(13, "No coinciden los tipos"), "Velmora");
        if (fifo) {
            EXPECT_FALSE(fifo->opened()) << "the report went into the FIFO";
        }
        if (dispositivo) {
            EXPECT_EQ(ReadWholeFile(nulo), QByteArray()) << "the report went into the device";
        }
        ASSERT_EQ(env.prompter.calls.size(), 2);
        // The reason goes between the description and "Programa Detenido.", with the log's full
        // path.
        EXPECT_EQ(env.prompter.calls[0].prompt,
                  "Error Número: 13\r\n\r\nNo coinciden los tipos\r\n\r\nNo se ha escrito el registro de errores " + log + ": " + c.reason +
                      ".\r\n\r\nPrograma Detenido.");
        ASSERT_EQ(mails.size(), 1);
        EXPECT_TRUE(mails[0].attachmentText.contains(QStringLiteral("* Error Numero: 13")));
        fifo.reset();
        dispositivo.reset();
        // Both paths are removed so the next case starts with no log.
        QFile::remove(log);
        QFile::remove(nulo);
    }
}

// A report the disk refuses, at once or part-way, leaves the day's log as it was: no empty or
// half-written log where there was none, no half report after the earlier ones. The user still
// reads the error, and why the log was not written, and may still mail the report.
TEST_F(ErroresTest, AReportTheDiskRefusesLeavesTheLogAsItWas) {
    // Each case starts from no log, or from a log holding one earlier report.
    const QString log = env.path("ErrLog_20240309.txt");
    const QByteArray anterior = "un informe anterior\r\n";
    struct Case {
        const char* name;
        bool earlier;  // the day's log holds an earlier report
        int error;
        long long permitidos;
        const char* reason;
    } cases[] = {
        {"no log yet, full at once", false, ENOSPC, 0, "disco lleno"},
        {"no log yet, full part-way", false, ENOSPC, 100, "disco lleno"},
        {"an earlier report, full part-way", true, ENOSPC, 100, "disco lleno"},
        {"an earlier report, failing disk", true, EIO, 0, "error de lectura o escritura del disco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log);
        if (c.earlier) {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(anterior);
        }
        env.prompter.calls.clear();
        mails.clear();
        {
            // The case names show its behaviour: permitidos bytes reach the program folder before
            // writes fail with the given errno, until the closing brace. rechazos() must be above
            // zero, so the case really met a refusal.
            DiscoQueFalla disco(env.programFolder(), c.permitidos, c.error);
            cErrores errors;
            env.prompter.answer(Vb::OK);
            env.prompter.answer(Vb::Yes);
            errors.Tratar(VbError(13, "No coinciden los tipos"), "Velmora");
            EXPECT_GT(disco.rechazos(), 0);
        }
        // The earlier report must be intact byte for byte, and where there was no log none may
        // appear: a refused write leaves nothing of itself.
        if (c.earlier) {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), anterior);
        } else {
            EXPECT_FALSE(QFile::exists(log)) << "an empty or partial log was left";
        }
        ASSERT_EQ(env.prompter.calls.size(), 2);
        EXPECT_EQ(env.prompter.calls[0].prompt,
                  "Error Número: 13\r\n\r\nNo coinciden los tipos\r\n\r\nNo se ha escrito el registro de errores " + log + ": " + c.reason +
                      ".\r\n\r\nPrograma Detenido.");
        ASSERT_EQ(mails.size(), 1);
        EXPECT_TRUE(mails[0].attachmentText.contains(QStringLiteral("* Error Numero: 13")));
    }
}

// The mailed report's attachment is written to the temporary folder. A disk there that refuses
// it, at once or part-way, never sends an empty or cut file: the report goes without attachment
// (its text is the mail's body anyway), and the user is told why before it goes. The day's log in
// the program folder is written as ever.
TEST_F(ErroresTest, AnAttachmentTheDiskRefusesIsNotSentEmpty) {
    // TMPDIR is pointed at a folder of its own, so the failing disk hits only the attachment's
    // temporary file while the day's log is still written; the old value is put back at the end.
    const QString temporal = env.path("tmp");
    ASSERT_TRUE(QDir().mkpath(temporal));
    const QByteArray tmpAntes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporal));
    struct Case {
        const char* name;
        int error;
        long long permitidos;
        const char* reason;
    } cases[] = {
        {"full at once", ENOSPC, 0, "disco lleno"},
        {"full part-way", ENOSPC, 100, "disco lleno"},
        {"a failing disk", EIO, 0, "error de lectura o escritura del disco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(env.path("ErrLog_20240309.txt"));
        env.prompter.calls.clear();
        mails.clear();
        {
            DiscoQueFalla disco(temporal, c.permitidos, c.error);
            cErrores errors;
            env.prompter.answer(Vb::OK);
            env.prompter.answer(Vb::Yes);
            errors.Tratar(VbError(13, "No coinciden los tipos"), "Velmora");
            EXPECT_GT(disco.rechazos(), 0);
        }
        ASSERT_EQ(mails.size(), 1);
        EXPECT_EQ(mails[0].attachment, QString()) << "an empty or cut attachment was sent";
        EXPECT_TRUE(mails[0].body.contains(QStringLiteral("* Error Numero: 13")));
        // Three prompts: the error, the mail question, and the warning that the attachment is
        // dropped, shown before sending.
        ASSERT_EQ(env.prompter.calls.size(), 3);
        const PromptCall& aviso = env.prompter.calls[2];
        EXPECT_TRUE(
            aviso.prompt.startsWith(QStringLiteral("El informe se enviará sin el archivo adjunto: no se ha podido escribir ") + temporal))
            << aviso.prompt.toStdString();
        EXPECT_TRUE(aviso.prompt.endsWith(QStringLiteral("/ErrLog_20240309.txt: ") + QString::fromUtf8(c.reason) +
                                          QStringLiteral(". El texto del mensaje lleva el mismo informe.")))
            << aviso.prompt.toStdString();
        EXPECT_EQ(aviso.title, QStringLiteral("Aviso"));
        EXPECT_TRUE(readFile(env.path("ErrLog_20240309.txt")).contains(QStringLiteral("* Error Numero: 13")));
        // No partial attachment may be left behind in the temporary folder, hidden files included.
        EXPECT_TRUE(QDir(temporal).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << "the temporary folder was left";
    }
    // qgetenv gives a null array when TMPDIR was unset, so it is unset again rather than set
    // empty.
    if (tmpAntes.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", tmpAntes);
}

// A mailer that throws makes Tratar show its own critical message with the stack.
// "cErrores.Tratar" then stays on the stack, unlike the normal path where it is popped.
TEST_F(ErroresTest, AFailureInsideTheServiceShowsItsOwnMessage) {
    cErrores::setMailer([](const QString&, const QString&, const QString&, const QString&) { throw VbError(91); });
    cErrores errors;
    errors.Stack_Add("frmMain.Form_Load");
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::Yes);
    errors.Tratar(VbError(13), "Velmora");
    ASSERT_EQ(env.prompter.calls.size(), 3);
    EXPECT_EQ(env.prompter.calls[2].prompt,
              QStringLiteral("Error inesperado en la Clase cErrores.Tratar\r\nfrmMain.Form_Load\r\ncErrores.Tratar\r\n"));
    EXPECT_EQ(env.prompter.calls[2].style, Vb::Critical);
    EXPECT_EQ(errors.Stack().last(), QStringLiteral("cErrores.Tratar"));
}

// Popping an empty stack raises a VbError; one push and one pop leave the stack empty.
TEST_F(ErroresTest, PopOnAnEmptyStackFails) {
    cErrores errors;
    EXPECT_THROW(errors.Stack_DelLast(), VbError);
    errors.Stack_Add("a");
    errors.Stack_DelLast();
    EXPECT_TRUE(errors.Stack().isEmpty());
}

// The program's convention: an unexpected error is reported with the chain of procedures that
// was running when it was raised, and the program ends.
namespace {
// Raises a type mismatch while "ModBD.Inner" is on the stack; the guard pops it as the exception
// leaves.
void Inner() {
    ProcGuard g("ModBD.Inner");
    throw VbError(ErrNum::TypeMismatch);
}
// Handles the type mismatch itself and rethrows anything else; both guards have popped by the time
// it returns, so neither name reaches a later report.
void Answered() {
    ProcGuard g("ModBD.Answered");
    try {
        Inner();
    } catch (const VbError& e) {
        if (e.number() != ErrNum::TypeMismatch) throw;
    }
}
}  // namespace

// The report lists the chain as it stood at the throw, from the name given to Guarded down to
// Inner, even though the guards have unwound by then. Guarded then throws ProgramEnded with code
// 1. Answers OK then No, so nothing is mailed.
TEST_F(ErroresTest, GuardedReportsTheFailingChainAndEndsTheProgram) {
    env.prompter.answer(Vb::OK);
    env.prompter.answer(Vb::No);
    bool ended = false;
    try {
        Guarded("frmMain.mnuPrueba_Click", [] {
            Answered();  // an answered error leaves nothing behind on the stack
            ProcGuard g("Module1.Outer");
            Inner();
        });
    } catch (const ProgramEnded& e) {
        ended = true;
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_TRUE(ended);
    const QString log = readFile(env.path("ErrLog_20240309.txt"));
    EXPECT_TRUE(log.contains(
        QStringLiteral("*    - frmMain.mnuPrueba_Click\r\n*    - Module1.Outer\r\n*    - ModBD.Inner\r\n*    - cErrores.Tratar\r\n")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("ModBD.Answered")));
    EXPECT_TRUE(log.contains(QString::fromUtf8("Velmora (Versión: 2.1.13)")));
}

// ProcGuard pushes its name when built and pops it when its scope ends, normally or by exception.
// The VbError thrown inside C carries the stack as it was at the throw.
TEST_F(ErroresTest, GuardsPopOnEveryWayOut) {
    {
        ProcGuard a("A");
        {
            ProcGuard b("B");
            EXPECT_EQ(ControlErrores().Stack(), (QStringList{"A", "B"}));
        }
        EXPECT_EQ(ControlErrores().Stack(), QStringList{"A"});
        try {
            ProcGuard c("C");
            throw VbError(5);
        } catch (const VbError& e) {
            EXPECT_EQ(e.stack(), (QStringList{"A", "C"}));
        }
        EXPECT_EQ(ControlErrores().Stack(), QStringList{"A"});
    }
    EXPECT_TRUE(ControlErrores().Stack().isEmpty());
}
