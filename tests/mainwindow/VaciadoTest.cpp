#include "CarpetaSoloLectura.h"
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "SecondConnection.h"
#include "TextosDisco.h"

#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/program/ErrorPolicy.h"
#include "mainwindow/FrmEjercicio.h"
#include "widgets/Ayuda.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <cerrno>
#include <functional>

namespace {

qint64 count(const char* table) { return Conexion().Scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong(); }

QList<int> ejercicios() {
    QList<int> out;
    const Recordset rs = Conexion().Query(QStringLiteral("SELECT EjercicioEJE FROM EJERCICIOS ORDER BY 1"));
    for (const auto& fila : rs.Rows()) out << fila[0].toInt();
    return out;
}

// One row or more in every table the command empties, and in those it must keep (the new
// database already holds "TRASPASO").
void fill(TestDatabase& db) {
    db.addAccount(QStringLiteral("CAJA"));
    db.addConcept(QStringLiteral("NOMINA"), QStringLiteral("INGRESO"));
    db.addYear(2023);
    db.addEntry(QDate(2023, 5, 1), QStringLiteral("NOMINA"), M("1500"), QStringLiteral("CAJA"));
    Conexion().Execute(QStringLiteral("INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP, EjercicioAPP, CuentaAPP) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {QDate(2023, 6, 1), QStringLiteral("NOMINA"), QVariant::fromValue(M("1500")), 2023, QStringLiteral("CAJA")});
    Conexion().Execute(QStringLiteral("INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL, CuentaCONL) VALUES (?, ?, ?)"),
                       {QStringLiteral("NOMINA"), QVariant::fromValue(M("10")), QStringLiteral("CAJA")});
    Conexion().Execute(QStringLiteral("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("NOMINA"), QVariant::fromValue(M("0")), QDate(2023, 1, 1), 2023});
    Conexion().Execute(QStringLiteral("INSERT INTO USUARIOS (NombreUSU, PassUSU) VALUES (?, ?)"), {QStringLiteral("ANA"), QString()});
    Conexion().Execute(QStringLiteral("INSERT INTO EXTRACTO (CodigoAPU, ImporteAPU) VALUES (?, ?)"), {1, 0});
}

const char* const kEmptied[] = {"APUNTES", "APUPER", "CONCEPTOSLINEAS", "CUENTAS", "PRESUPUESTO"};

}  // namespace

TEST_F(MainWindowTest, EmptyingKeepsUsersAndVersionAndPutsTheTransferConceptBack) {
    fill(*db);
    const qint64 versions = count("VERSIONES");
    frmMain& w = frmMain::instance();
    answerDialogs();
    for (int i = 0; i < 3; ++i) db->prompter.answer(Vb::Yes);
    db->prompter.answerText(QStringLiteral("2024"));  // the new fiscal year, should it be asked for
    w.Click(QStringLiteral("MnuVaciado"));

    for (const char* table : kEmptied) EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(Conexion().Query(QStringLiteral("SELECT CodigoCON, TipoCON FROM CONCEPTOS")).Rows(),
              (QList<QVariantList>{{QStringLiteral("TRASPASO"), QStringLiteral("ESPECIAL")}}));
    EXPECT_EQ(count("EJERCICIOS"), count("EJERCICIOS WHERE EjercicioEJE = 2024"));
    EXPECT_EQ(count("USUARIOS"), 1);
    EXPECT_EQ(count("VERSIONES"), versions);
    EXPECT_EQ(count("EXTRACTO"), 1);
    EXPECT_EQ(w.Estado(), QStringLiteral("Base de Datos Inicializada"));

    const QList<PromptCall>& calls = db->prompter.calls;
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls[0].title, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(calls[0].prompt, QStringLiteral("Cuidado, esta funcion borrará todos los datos de la base de Datos de TODOS "
                                              "los Ejercicios (No solo el Ejercicio activo, sino también los anteriores)"
                                              "\r\n¿Desea Continuar?"));
    EXPECT_EQ(calls[1].title, QStringLiteral("PELIGRO"));
    EXPECT_EQ(calls[2].title, QStringLiteral("CUIDADO"));
    EXPECT_EQ(calls[2].prompt, QStringLiteral("Ultima Oportunidad: Borrar TODO. ¿Seguro?"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].style & 0x7, Vb::YesNo);
        EXPECT_EQ(calls[i].style & 0x70, Vb::Critical);
        EXPECT_EQ(calls[i].style & 0x300, Vb::DefaultButton2) << "No must be the default";
        EXPECT_EQ(calls[i].style & Vb::MsgBoxHelpButton, Vb::MsgBoxHelpButton) << "with the Ayuda button";
        EXPECT_EQ(calls[i].helpTopic, Ayuda::TemaVaciado) << "which opens the page on emptying";
    }
    EXPECT_EQ(calls[3].kind, PromptCall::Input);  // the new fiscal year, before anything is deleted
    ASSERT_GE(calls.size(), 5);
    EXPECT_EQ(calls[4].prompt, QStringLiteral("Los Datos de la Base de Datos han sido Borrados."));
    EXPECT_EQ(calls[4].style, Vb::Information);
    EXPECT_EQ(calls[4].title, QStringLiteral("Velmora"));
    EXPECT_EQ(Module1::session().EjercicioActivo, 2024);
}

// The fiscal year is chosen while every table still holds its rows and no transaction is open;
// the deletes and the new years are written at once, and the message comes after the commit.
TEST_F(MainWindowTest, EmptyingAsksTheYearFirstThenWritesOnceThenTells) {
    struct Caso {
        const char* que;
        QStringList respuestas;  // to the new-year questions
        bool cierra;             // the chooser is closed instead of accepted
        QList<int> ejercicios;   // stored afterwards (none: nothing was emptied)
        int activo;
        bool elige = true;  // the chooser is shown
    } casos[] = {
        {"two years, the first chosen", {"2030", "2031"}, false, {2030, 2031}, 2030},
        {"chooser closed", {"2030"}, true, {2030}, 2030},
        {"no valid year", {"año"}, true, {}, 0},
        // Cancelar at the question stops the emptying at once.
        {"the year question cancelled", {""}, true, {}, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        db.reset();  // one database and prompter at a time
        db = std::make_unique<TestDatabase>();
        fill(*db);
        db->session.setEjercicioActivo(2023);
        const QList<int> antes = ejercicios();
        frmMain& w = frmMain::instance();
        ModalDriver modals;
        for (int i = 0; i < 3; ++i) db->prompter.answer(Vb::Yes);
        db->prompter.answerText(c.respuestas.first());
        qint64 filasAlElegir = -1, filasAlAvisar = -1;
        int transaccionAlElegir = -1, transaccionAlAvisar = -1;
        if (c.elige)
            modals.then<FrmEjercicio>([&](FrmEjercicio* d) {
                filasAlElegir = count("APUNTES");
                transaccionAlElegir = Conexion().TransactionDepth();
                for (const QString& otra : c.respuestas.mid(1)) {
                    db->prompter.answerText(otra);
                    d->CmdNuevo->click();
                }
                d->CmbEjercicio->setCurrentIndex(0);
                if (c.cierra) d->close();
                else d->CmdAceptar->click();
            });
        db->prompter.onMessage = [&](const PromptCall& call) {
            if (call.prompt.startsWith(QStringLiteral("Los Datos"))) {
                filasAlAvisar = count("APUNTES");
                transaccionAlAvisar = Conexion().TransactionDepth();
            }
            return 0;
        };
        w.Click(QStringLiteral("MnuVaciado"));
        EXPECT_TRUE(modals.unexpected.isEmpty());
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_EQ(filasAlElegir, c.elige ? 1 : -1);
        EXPECT_EQ(transaccionAlElegir, c.elige ? 0 : -1);
        if (c.ejercicios.isEmpty()) {
            EXPECT_EQ(ejercicios(), antes);
            EXPECT_EQ(count("APUNTES"), 1);
            EXPECT_EQ(filasAlAvisar, -1);
            EXPECT_TRUE(db->prompter.messages().contains(QStringLiteral("No se ha borrado nada: hace falta crear un Ejercicio nuevo.")));
            EXPECT_EQ(Module1::session().EjercicioActivo, 2023);
            EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
        } else {
            EXPECT_EQ(ejercicios(), c.ejercicios);
            EXPECT_EQ(filasAlAvisar, 0);
            EXPECT_EQ(transaccionAlAvisar, 0);
            EXPECT_EQ(count("PRESUPUESTO"), 0);
            EXPECT_EQ(Module1::session().EjercicioActivo, c.activo);
            EXPECT_EQ(w.windowTitle(), Module1::TituloEjercicio(c.activo));
        }
        frmMain::unload();
    }
}

TEST_F(MainWindowTest, NoAtAnyWarningOrTheDefaultAnswerChangesNothing) {
    fill(*db);
    frmMain& w = frmMain::instance();
    for (int refused = 1; refused <= 4; ++refused) {  // 4: every warning answered by its default
        SCOPED_TRACE(refused);
        db->prompter.clear();
        w.SetEstado(QStringLiteral("sin cambios"));
        if (refused <= 3) {
            for (int i = 1; i < refused; ++i) db->prompter.answer(Vb::Yes);
            db->prompter.answer(Vb::No);
        }
        w.Click(QStringLiteral("MnuVaciado"));
        EXPECT_EQ(db->prompter.messageCount(), refused <= 3 ? refused : 1);
        for (const char* table : kEmptied) EXPECT_EQ(count(table), 1) << table;
        EXPECT_EQ(count("CONCEPTOS"), 2);
        // Nothing was done: the status line is idle again, as after every command.
        EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
    }
}

TEST_F(MainWindowTest, AFailedDeleteLeavesEveryTableAsItWas) {
    fill(*db);
    // The fifth table refuses to be emptied.
    Conexion().Execute(
        QStringLiteral("CREATE TRIGGER no_borrar BEFORE DELETE ON CUENTAS BEGIN "
                       "SELECT RAISE(ABORT, 'no se puede borrar'); END"));
    frmMain& w = frmMain::instance();
    answerDialogs();
    for (int i = 0; i < 3; ++i) db->prompter.answer(Vb::Yes);
    db->prompter.answerText(QStringLiteral("2024"));
    EXPECT_THROW(w.Click(QStringLiteral("MnuVaciado")), ProgramEnded);
    for (const char* table : kEmptied) EXPECT_EQ(count(table), 1) << table;
    EXPECT_EQ(count("CONCEPTOS"), 2);
    EXPECT_EQ(count("EJERCICIOS"), 1);
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}

// Once everything is gone the year most likely wanted is the current one.
TEST_F(MainWindowTest, EmptyingProposesTheCurrentYear) {
    fill(*db);
    frmMain& w = frmMain::instance();
    answerDialogs();
    for (int i = 0; i < 3; ++i) db->prompter.answer(Vb::Yes);
    db->prompter.answerText(QStringLiteral("2024"));
    w.Click(QStringLiteral("MnuVaciado"));
    const QList<PromptCall>& calls = db->prompter.calls;
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls[3].kind, PromptCall::Input);
    EXPECT_EQ(calls[3].prompt, QStringLiteral("Introduzca el año del nuevo Ejercicio:"));
    EXPECT_EQ(calls[3].defaultText, QStringLiteral("2024"));  // the clock's year
}

// The three warnings as the user sees them: Yes, No and "Ayuda", No the default. "Ayuda" opens
// the help page on emptying (not the main window's, which does not speak of it) and leaves the
// warning on screen; No then ends the command with nothing deleted.
TEST_F(MainWindowTest, EachEmptyingWarningOffersHelpAndStaysOpenForTheAnswer) {
    fill(*db);
    frmMain& w = frmMain::instance();
    w.show();
    QApplication::setActiveWindow(&w);
    Prompter::setInstance(nullptr);  // the program's own message boxes
    struct Devolver {
        TestDatabase& db;
        ~Devolver() { Prompter::setInstance(&db.prompter); }
    } devolver{*db};
    for (int aviso = 0; aviso < 3; ++aviso) {
        SCOPED_TRACE(aviso);
        db->launcher.pages.clear();
        ModalDriver modals;
        for (int antes = 0; antes < aviso; ++antes)
            modals.then<QMessageBox>([&w](QMessageBox* box) {
                box->button(QMessageBox::Yes)->click();
                QApplication::setActiveWindow(&w);  // as the window manager gives the main window back
            });
        QString titulo;
        bool sigueAbierta = false;
        modals.then<QMessageBox>([&](QMessageBox* box) {
            titulo = box->windowTitle();
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            QAbstractButton* ayuda = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Ayuda")) ayuda = b;
            ASSERT_NE(ayuda, nullptr);
            EXPECT_EQ(box->buttons().size(), 3);
            ayuda->click();
            QApplication::processEvents();
            sigueAbierta = box->isVisible();
            EXPECT_EQ(db->launcher.pages, QStringList{Ayuda::Pagina(Ayuda::TemaVaciado)});
            box->button(QMessageBox::No)->click();
        });
        w.Click(QStringLiteral("MnuVaciado"));
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_TRUE(modals.unexpected.isEmpty());
        EXPECT_EQ(titulo, QStringList({"ATENCIÓN", "PELIGRO", "CUIDADO"})[aviso]);
        EXPECT_TRUE(sigueAbierta);
        EXPECT_EQ(count("APUNTES"), 1);
        EXPECT_EQ(count("CUENTAS"), 1);
    }
}

// An emptying given up at another program's lock deletes nothing and has ended all the same: the
// status line no longer says that it is emptying, nor that the database was emptied: it is idle.
TEST_F(MainWindowTest, AnEmptyingGivenUpAtALockClaimsNothing) {
    fill(*db);
    Conexion().Close();
    EsperaBloqueo::SetBusyTimeout(100);
    Conexion().Open(db->dbPath());
    SecondConnection lector(db->dbPath());
    lector.holdReadLock();  // the commit cannot get the file
    frmMain& w = frmMain::instance();
    answerDialogs();
    for (int i = 0; i < 3; ++i) db->prompter.answer(Vb::Yes);
    db->prompter.answerText(QStringLiteral("2024"));
    db->prompter.answer(Vb::Cancel);  // to "Otro programa está usando la base de datos"
    w.Click(QStringLiteral("MnuVaciado"));
    EsperaBloqueo::SetBusyTimeout(5000);
    lector.commit();
    EXPECT_TRUE(db->prompter.messages().contains(EsperaBloqueo::TextoBloqueada(db->dbPath())));
    for (const char* table : kEmptied) EXPECT_EQ(count(table), 1) << table;
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
}

namespace {

// Runs the emptying (`vaciar`, with the disk refusing it), answered to the end, and checks what it
// leaves: the disk's reason told (`sistema`, as the system gave it), nothing deleted, the file as
// it was, the program going on, and a status line that does not claim the database was emptied.
void VaciadoRechazado(TestDatabase& db, qint32 numero, int sistema, const std::function<void()>& vaciar) {
    fill(db);
    const QByteArray archivo = ReadWholeFile(db.dbPath());
    for (int i = 0; i < 3; ++i) db.prompter.answer(Vb::Yes);
    db.prompter.answerText(QStringLiteral("2024"));
    vaciar();
    ASSERT_FALSE(db.prompter.messages().isEmpty());
    EXPECT_EQ(db.prompter.messages().last().toStdString(),
              (QStringLiteral("No se ha podido completar la operación.\r\n\r\n") +
               TextoDiscoEsperado(numero, db.dbPath(), QStringLiteral("la base de datos"), sistema))
                  .toStdString());
    EXPECT_FALSE(db.prompter.messages().contains(QStringLiteral("Los Datos de la Base de Datos han sido Borrados.")));
    EXPECT_EQ(ReadWholeFile(db.dbPath()), archivo);
    for (const char* table : kEmptied) EXPECT_EQ(count(table), 1) << table;
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
    ASSERT_TRUE(frmMain::isLoaded());
    EXPECT_EQ(frmMain::instance().Estado(), QStringLiteral("En Espera"));
}

}  // namespace

// The database's folder turned read-only after the start (its disk remounted read-only): the
// journal cannot be made beside the database.
TEST_F(MainWindowTest, AnEmptyingAFolderTurnedReadOnlyRefusesIsToldAndClaimsNothing) {
    frmMain& w = frmMain::instance();
    answerDialogs();
    VaciadoRechazado(*db, ErrNum::DatabaseReadOnly, EROFS, [&] {
        CarpetaSoloLectura disco(db->programFolder());
        w.Click(QStringLiteral("MnuVaciado"));
        EXPECT_GT(disco.rechazos(), 0);
    });
}

TEST_F(MainWindowTest, AnEmptyingAFullDiskRefusesIsToldAndClaimsNothing) {
    frmMain& w = frmMain::instance();
    answerDialogs();
    VaciadoRechazado(*db, ErrNum::DatabaseFull, ENOSPC, [&] {
        DiscoQueFalla disco(db->programFolder(), 0, ENOSPC);
        w.Click(QStringLiteral("MnuVaciado"));
        EXPECT_GT(disco.rechazos(), 0);
    });
}
