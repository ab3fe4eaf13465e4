// Another program holding the database: the program waits a little, then says plainly that
// another program is using it, with Reintentar and Cancelar. Reintentar goes on once the other
// program lets go; Cancelar abandons the operation, which rolls back whole, and the program goes
// on. At start-up the path dialog says the file is in use.

#include "ScriptedDataDialogs.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/ModConceptos.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class DatabaseLockTest : public ::testing::Test {
protected:
    DatabaseLockTest() {
        EsperaBloqueo::SetBusyTimeout(150);
        Conexion().Close();
        Conexion().Open(t.dbPath());  // opened again with the short wait
        t.addAccount("CAJA");
        t.session.setEjercicioActivo(2024);
    }
    ~DatabaseLockTest() override { EsperaBloqueo::SetBusyTimeout(5000); }

    int count(const char* sql) { return Conexion().Scalar(QString::fromLatin1(sql)).toInt(); }
    // The lock question, word for word.
    QString question() const {
        return "Otro programa está usando la base de datos:\r\n" + t.dbPath() +
               "\r\n\r\nCiérrelo, o espere a que termine, y pulse Reintentar. Si pulsa Cancelar, la operación se abandona sin "
               "guardar nada de ella.";
    }
    // The lock questions asked so far.
    int lockQuestions() const {
        int n = 0;
        for (const PromptCall& c : t.prompter.calls)
            if (c.style == (Vb::RetryCancel | Vb::Exclamation) && c.prompt == question()) ++n;
        return n;
    }

    TestDatabase t;
};

}  // namespace

TEST_F(DatabaseLockTest, CancellingAbandonsTheWholeOperationAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        bool exclusive;  // the other program writes (nothing can be read) or only reads
    };
    for (const Case& c : {Case{"another program writes", true}, Case{"another program reads", false}}) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        SecondConnection other(t.dbPath());
        if (c.exclusive) other.holdExclusiveLock();
        else other.holdReadLock();
        t.prompter.answer(Vb::Cancel);
        // A concept and its twelve budget rows: one operation, refused at its start (a writer)
        // or at its commit (a reader).
        bool ended = false;
        try {
            Guarded("Prueba.Alta", [] {
                ModConceptos::Alta({QStringLiteral("LUZ"), QStringLiteral("Luz"), QStringLiteral("GASTO"), QString()}, 2024);
            });
        } catch (const ProgramEnded&) {
            ended = true;
        }
        EXPECT_FALSE(ended);
        EXPECT_EQ(lockQuestions(), 1);
        EXPECT_EQ(t.prompter.calls.size(), 1);  // told once, no error report
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        other.commit();
        EXPECT_EQ(other.scalar("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'LUZ'"), QStringLiteral("0"));
        EXPECT_EQ(other.scalar("SELECT count(*) FROM PRESUPUESTO"), QStringLiteral("0"));
        // The program goes on with the same connection.
        BDreg().AnadirApunte(QDate(2024, 2, 1), "TRASPASO", "x", "TRASPASO", M("-1"), QString(), "CAJA");
        EXPECT_EQ(count("SELECT count(*) FROM APUNTES"), 1);
        Conexion().Execute("DELETE FROM APUNTES");
    }
}

TEST_F(DatabaseLockTest, RetryingGoesOnOnceTheOtherProgramLetsGo) {
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "writer" : "reader");
        t.prompter.clear();
        Conexion().Execute("DELETE FROM PRESUPUESTO");
        Conexion().Execute("DELETE FROM CONCEPTOS WHERE CodigoCON = 'LUZ'");
        SecondConnection other(t.dbPath());
        if (exclusive) other.holdExclusiveLock();
        else other.holdReadLock();
        int asked = 0;
        t.prompter.onMessage = [&](const PromptCall& call) {
            // Still held at the first question, let go before the second Reintentar.
            if (++asked == 2) other.commit();
            return call.style == (Vb::RetryCancel | Vb::Exclamation) ? Vb::Retry : 0;
        };
        EXPECT_TRUE(ModConceptos::Alta({QStringLiteral("LUZ"), QStringLiteral("Luz"), QStringLiteral("GASTO"), QString()}, 2024));
        t.prompter.onMessage = nullptr;
        EXPECT_EQ(lockQuestions(), 2);
        EXPECT_EQ(count("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'LUZ'"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 12);
        EXPECT_EQ(other.scalar("SELECT count(*) FROM PRESUPUESTO"), QStringLiteral("12"));
    }
}

// The user is told at once that the program waits for another program, and why; the notice goes
// before the question is asked, and once the statement is done. A posting beside a writer that
// never lets go: a notice and a question at each attempt, then it goes through once it is free.
TEST_F(DatabaseLockTest, TheWaitIsToldAtOnceWithItsReasonAndWithdrawnWhenItEnds) {
    ScriptedDataDialogs dialogs;
    const QString aviso = "Esperando: otro programa está usando la base de datos " + t.dbPath();
    QStringList said;  // the notices and the questions, in order
    dialogs.onAviso = [&](const QString& texto) { said << (texto.isEmpty() ? QStringLiteral("withdrawn") : texto); };
    {
        SecondConnection other(t.dbPath());
        other.holdExclusiveLock();
        int asked = 0;
        t.prompter.onMessage = [&](const PromptCall& call) {
            said << QStringLiteral("question");
            if (++asked == 2) other.commit();
            return call.style == (Vb::RetryCancel | Vb::Exclamation) ? Vb::Retry : 0;
        };
        BDreg().AnadirApunte(QDate(2024, 2, 1), "TRASPASO", "x", "TRASPASO", M("-1"), QString(), "CAJA");
        t.prompter.onMessage = nullptr;
    }
    EXPECT_EQ(said, QStringList({aviso, "withdrawn", "question", aviso, "withdrawn", "question"}));
    EXPECT_EQ(count("SELECT count(*) FROM APUNTES"), 1);

    // A reader that lets go only once the notice is given, within a wait far longer than any
    // test: the notice comes while the program waits, and goes with the statement, no question.
    EsperaBloqueo::SetBusyTimeout(60000);
    said.clear();
    t.prompter.clear();
    std::atomic<bool> avisado = false;
    dialogs.onAviso = [&](const QString& texto) {
        said << (texto.isEmpty() ? QStringLiteral("withdrawn") : texto);
        if (!texto.isEmpty()) avisado = true;
    };
    SecondConnection reader(t.dbPath());
    reader.holdReadLock();
    std::thread letGo([&] {
        for (int i = 0; i < 1000 && !avisado; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        reader.commit();
    });
    BDreg().AnadirApunte(QDate(2024, 2, 2), "TRASPASO", "y", "TRASPASO", M("-1"), QString(), "CAJA");
    letGo.join();
    EXPECT_TRUE(avisado);
    EXPECT_EQ(said, QStringList({aviso, "withdrawn"}));
    EXPECT_EQ(t.prompter.calls.size(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM APUNTES"), 2);

    // Nothing to wait for: nothing is said.
    said.clear();
    BDreg().AnadirApunte(QDate(2024, 2, 3), "TRASPASO", "z", "TRASPASO", M("-1"), QString(), "CAJA");
    EXPECT_TRUE(said.isEmpty());
}

TEST_F(DatabaseLockTest, AtStartUpTheLockIsNamedAndThePathDialogSaysTheFileIsInUse) {
    Conexion().Close();
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", t.dbPath());
    SecondConnection other(t.dbPath());
    other.holdExclusiveLock();
    ScriptedDataDialogs dialogs;
    t.prompter.answer(Vb::Cancel);
    // The user gives the same path again: the second attempt is refused the same way.
    dialogs.answerPath(t.dbPath());
    t.prompter.answer(Vb::Cancel);
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
    // The dialog has neither Reintentar nor Cancelar: it says what happened, in its own terms.
    const QString enUso = QStringLiteral("Otro programa está usando la base de datos:\r\n") + t.dbPath() +
                          QStringLiteral(
                              "\r\n\r\nSe ha dejado de esperar a que termine y no se ha abierto. Cuando ese programa la deje libre, "
                              "escriba aquí su ruta y pulse Aceptar para abrirla, o indique otra base de datos.");
    EXPECT_EQ(dialogs.reasons, QStringList({enUso, enUso}));
    EXPECT_EQ(lockQuestions(), 2);
    EXPECT_FALSE(Conexion().IsOpen());

    // Once the other program lets go, the same path opens.
    other.commit();
    t.prompter.clear();
    ScriptedDataDialogs none;
    ModBD::AbrirConexion();
    EXPECT_TRUE(Conexion().IsOpen());
    EXPECT_TRUE(none.reasons.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM CUENTAS"), 1);
}

// A file of an earlier build opened while another program reads it: the indexes start-up adds,
// and the replaced account index it drops, are one write, so the lock is asked about once and
// Cancelar leaves the file as it was; the next start does the whole pass.
TEST_F(DatabaseLockTest, TheStartUpIndexPassAsksOnceAndDropsTheReplacedAccountIndex) {
    Conexion().ExecuteScript(
        "DROP INDEX IX_APUNTES_Saldo; DROP INDEX IX_APUPER_Fecha;"
        "CREATE INDEX IX_APUNTES_Cuenta ON APUNTES (CuentaAPU, EjercicioAPU)");
    Conexion().Close();
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", t.dbPath());
    const auto indexes = [this] {
        return QStringList{
            QStringLiteral("Cuenta=") + QString::number(count("SELECT count(*) FROM sqlite_master WHERE name = 'IX_APUNTES_Cuenta'")),
            QStringLiteral("Saldo=") + QString::number(count("SELECT count(*) FROM sqlite_master WHERE name = 'IX_APUNTES_Saldo'")),
            QStringLiteral("Fecha=") + QString::number(count("SELECT count(*) FROM sqlite_master WHERE name = 'IX_APUPER_Fecha'"))};
    };
    {
        SecondConnection other(t.dbPath());
        other.holdReadLock();
        t.prompter.answer(Vb::Cancel);
        ModBD::AbrirConexion();
        EXPECT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(lockQuestions(), 1);
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        EXPECT_EQ(indexes(), QStringList({"Cuenta=1", "Saldo=0", "Fecha=0"}));
        other.commit();
    }
    t.prompter.clear();
    ModBD::AbrirConexion();
    EXPECT_EQ(lockQuestions(), 0);
    EXPECT_EQ(indexes(), QStringList({"Cuenta=0", "Saldo=1", "Fecha=1"}));

    // With nothing to do, start-up does not wait for another program that is writing.
    SecondConnection writer(t.dbPath());
    writer.exec("BEGIN IMMEDIATE");
    ModBD::AbrirConexion();
    EXPECT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(lockQuestions(), 0);
    writer.commit();
}
