// The main menu's statement import: its item and its toolbar button open a fresh import dialog,
// and the status line says the import is done once the dialog's work is over.

#include "MainWindowFixture.h"

#include "../data/statements/StatementFixtures.h"
#include "BloqueoAjeno.h"
#include "CraftedArchive.h"
#include "ModalDriver.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "tools/FrmImportar2.h"
#include "tools/FrmMsgImportar.h"
#include "widgets/frmSelCuenta.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

TEST_F(MainWindowTest, ImportCommandOpensAFreshImportDialog) {
    frmMain& w = frmMain::instance();
    QAction* item = w.findChild<QAction*>("mnuImportarFicheroBancario");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());

    ModalDriver modals;
    modals.then<FrmImportar2>([](FrmImportar2* d) {
        d->TxtFichero->setText("algo.n43");
        d->CmdCancelar->click();
    });
    w.Click("mnuImportarFicheroBancario");
    EXPECT_EQ(w.Estado(), "Fichero Bancario Importado");

    // The toolbar button opens it too, and the box starts empty again.
    QString texto = "sin mirar";
    modals.then<FrmImportar2>([&](FrmImportar2* d) {
        texto = d->TxtFichero->text();
        d->CmdCancelar->click();
    });
    w.Toolbar1_ButtonClick("importar");
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// A statement of an account the household does not know, whose import another program's lock
// keeps waiting where the account chooser reads the accounts, and Cancelar there: no chooser shows,
// nothing is posted, and the import dialog comes back with the path typed while the status line
// says the import was given up. Closed then, the line goes on saying so; tried again once the lock
// is gone, the statement is imported and the line says that.
TEST_F(MainWindowTest, AnImportGivenUpAtTheLockBringsTheDialogBackWithItsPath) {
    using namespace fixtures;
    db->addAccount("CAJA");
    db->addConcept("NOMINA", "INGRESO");
    db->session.setEjercicioActivo(2024);
    const QString ruta = db->path("otra.n43");
    write(ruta, join({n43Header("9999", "0001", "0000000001", "240101", "240131"), n43Movement("240110", '2', "00000000001000", "PAGA")}));
    const QString pregunta = EsperaBloqueo::TextoBloqueada(db->dbPath());
    frmMain& w = frmMain::instance();
    for (const bool otraVez : {false, true}) {
        SCOPED_TRACE(otraVez ? "tried again" : "closed");
        db->prompter.clear();
        std::optional<BloqueoAjeno> otro;
        int preguntasCuenta = 0;
        // The other program takes the database once the statement's account was looked up.
        db->prompter.onMessage = [&](const PromptCall& c) {
            if (c.prompt.startsWith("La Cuenta: ") && ++preguntasCuenta == 1) otro.emplace(db->dbPath());
            if (c.prompt == pregunta) return int(Vb::Cancel);
            return int(Vb::Yes);
        };
        const QByteArray antes = ReadWholeFile(db->dbPath());
        ModalDriver modals;
        modals.then<FrmImportar2>([&](FrmImportar2* d) {
            d->TxtFichero->setText(ruta);
            d->CmdAceptar->click();
        });
        modals.then<FrmImportar2>([&](FrmImportar2* d) {
            EXPECT_EQ(d->TxtFichero->text(), ruta);
            EXPECT_EQ(w.Estado(), FrmImportar2::TextoAbandonada());
            EXPECT_EQ(db->prompter.messages(), (QStringList{db->prompter.messages().value(0), pregunta}));
            EXPECT_EQ(ReadWholeFile(db->dbPath()), antes);
            if (!otraVez) return d->CmdCancelar->click();
            otro.reset();
            d->CmdAceptar->click();
        });
        if (otraVez) {
            modals.then<frmSelCuenta>([&](frmSelCuenta* s) {
                EXPECT_EQ(w.Estado(), "Importando Fichero Bancario...");
                s->CmdAceptar->click();
            });
            modals.then<FrmMsgImportar>([](FrmMsgImportar* m) { m->CmdAceptar->click(); });
        }
        w.Click("mnuImportarFicheroBancario");
        otro.reset();
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(',').toStdString();
        const int apuntes = Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'CAJA'").toInt();
        if (otraVez) {
            EXPECT_EQ(w.Estado(), "Fichero Bancario Importado");
            EXPECT_EQ(apuntes, 1);
            EXPECT_EQ(db->prompter.messages().last(), "Se han Importado 1 Registros en la Base de Datos de Apuntes.");
        } else {
            EXPECT_EQ(w.Estado(), FrmImportar2::TextoAbandonada());
            EXPECT_EQ(apuntes, 0);
            EXPECT_EQ(ReadWholeFile(db->dbPath()), antes);
        }
    }
}

// An import that cannot start is no import: the user is told why, and the status line says that
// the statement was not imported rather than "Fichero Bancario Importado". Cancelar in the dialog
// leaves that text, as the user chose to import nothing.
TEST_F(MainWindowTest, AnImportThatCannotStartDoesNotSayTheStatementWasImported) {
    using namespace fixtures;
    const QString ruta = db->path("otra.n43");
    write(ruta, join({n43Header("9999", "0001", "0000000001", "240101", "240131"), n43Movement("240110", '2', "00000000001000", "PAGA")}));
    frmMain& w = frmMain::instance();
    const struct {
        const char* que;
        QString fichero;
        QString dicho;
        QString estado;
    } casos[] = {
        {"no account exists", ruta, QStringLiteral("No existe ninguna cuenta. Cree alguna cuenta para acceder a esta función."),
         QStringLiteral("Importación Cancelada: no existe ninguna cuenta")},
        {"no file where named", db->path("no-esta.n43"),
         QStringLiteral("No ha indicado el fichero o el fichero indicado no se ha podido encontrar."),
         QStringLiteral("Importación Cancelada: no se ha encontrado el fichero")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        db->prompter.clear();
        ModalDriver modals;
        modals.then<FrmImportar2>([&](FrmImportar2* d) {
            d->TxtFichero->setText(c.fichero);
            d->CmdAceptar->click();
        });
        w.Click("mnuImportarFicheroBancario");
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(',').toStdString();
        EXPECT_EQ(db->prompter.messages(), QStringList{c.dicho});
        EXPECT_EQ(w.Estado(), c.estado);
    }
}
