// The main menu's statement import: its item and its toolbar button open a fresh import dialog,
// and the status line says the import is done once the dialog's work is over.

#include "MainWindowFixture.h"

#include "ModalDriver.h"
#include "tools/FrmImportar2.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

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
