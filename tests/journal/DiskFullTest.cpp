// A full disk, or one turned read-only, while an entry or a transfer is being stored: the user is
// told in Spanish that it could not be saved and why, the dialog comes back with everything typed,
// nothing is stored, and once the disk takes it again the same dialog stores it.

#include "ApunteQueFalla.h"
#include "CarpetaSoloLectura.h"
#include "CraftedArchive.h"
#include "DiscoLleno.h"
#include "EntryFixture.h"
#include "TextosDisco.h"
#include "journal/Module1Traspasos.h"
#include "mainwindow/frmMain.h"

#include <QAction>
#include <QFileInfo>
#include <QTest>

namespace {
QString aviso(const char* queNo) {
    return QString::fromUtf8(queNo) + "\r\n\r\n" + TextoDiscoEsperado(ErrNum::DatabaseFull, Conexion().Path());
}

// The entry both tests type, and what its dialog shows when it comes back.
void Teclear(frmNuevoApunte* d) {
    d->dtFecha->SetValue(QDate(2024, 3, 3));
    d->cmbConceptos->setCurrentText("NOMINA");
    d->txtDescripcion->setText("Paga extra");
    d->txtImporte->setText("1.234,56");
    d->txtNotas->setPlainText("junio");
    d->CmbCuentas->setCurrentText("BANCO");
}

void ComprobarTecleado(const frmNuevoApunte* d) {
    EXPECT_EQ(d->dtFecha->Value(), QDate(2024, 3, 3));
    EXPECT_EQ(d->cmbConceptos->currentText(), "NOMINA");
    EXPECT_EQ(d->txtDescripcion->text(), "Paga extra");
    EXPECT_EQ(d->txtImporte->text(), "1.234,56");
    EXPECT_EQ(d->txtNotas->toPlainText(), "junio");
    EXPECT_EQ(d->CmbCuentas->currentText(), "BANCO");
}
}  // namespace

TEST_F(EntryTest, AnEntryTheFullDiskRefusesStaysInItsDialog) {
    struct Cerrar {
        ~Cerrar() { frmMain::unload(); }
    } cerrar;
    frmMain& principal = frmMain::instance();
    principal.show();
    DiscoLleno disco("CAJA", "LUZ");
    const int antes = apuntes().size();
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        Teclear(d);
        d->CmdSalir->click();
    });
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        // Back with what was typed, after the message.
        EXPECT_EQ(db.prompter.messages(), QStringList{aviso("No se ha podido guardar el apunte.")});
        ComprobarTecleado(d);
        EXPECT_EQ(apuntes().size(), antes);
        disco.Lleno(false);  // the user makes room
        d->CmdSalir->click();
    });
    principal.findChild<QAction*>("MnuIntroducirApuntes")->trigger();
    EXPECT_EQ(db.modals.handled.size(), 2);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(db.prompter.messageCount(), 1);
    ASSERT_EQ(apuntes().size(), antes + 1);
    EXPECT_EQ(apuntes().last(), "2024-03-03|NOMINA|Paga extra|1234.56|2024|junio|BANCO");
}

// The database's folder turned read-only after the start (its disk remounted read-only): the
// journal cannot be made beside the database. The entry is refused with the words of a read-only
// file, the file is left as it was, and the program goes on.
TEST_F(EntryTest, AnEntryRefusedByAFolderTurnedReadOnlyStaysInItsDialog) {
    struct Cerrar {
        ~Cerrar() { frmMain::unload(); }
    } cerrar;
    frmMain& principal = frmMain::instance();
    principal.show();
    const QString ruta = Conexion().Path();
    const QByteArray archivo = ReadWholeFile(ruta);
    const int antes = apuntes().size();
    CarpetaSoloLectura disco(QFileInfo(ruta).path());
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        Teclear(d);
        d->CmdSalir->click();
    });
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(db.prompter.messages(),
                  QStringList{QStringLiteral("No se ha podido guardar el apunte.\r\n\r\n") +
                              TextoDiscoEsperado(ErrNum::DatabaseReadOnly, ruta, QStringLiteral("la base de datos"), EROFS)});
        ComprobarTecleado(d);
        EXPECT_EQ(ReadWholeFile(ruta), archivo);
        disco.Reparar();  // the disk can be written again
        d->CmdSalir->click();
    });
    principal.findChild<QAction*>("MnuIntroducirApuntes")->trigger();
    EXPECT_EQ(db.modals.handled.size(), 2);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(db.prompter.messageCount(), 1);
    EXPECT_GT(disco.rechazos(), 0);
    ASSERT_TRUE(principal.isVisible());
    ASSERT_EQ(apuntes().size(), antes + 1);
    EXPECT_EQ(apuntes().last(), "2024-03-03|NOMINA|Paga extra|1234.56|2024|junio|BANCO");
}

TEST_F(EntryTest, ATransferTheFullDiskRefusesStaysInItsDialogAndStoresNoLeg) {
    // The first leg (CAJA) is stored, the second (BANCO) finds the disk full.
    ApunteQueFalla disco("BANCO");
    const int antes = apuntes().size();
    db.modals.then<frmTraspasos>([&](frmTraspasos* d) {
        d->dtOrigen->SetValue(QDate(2024, 3, 3));
        d->dtDestino->SetValue(QDate(2024, 3, 5));
        d->txtImporte->setText("150");
        d->txtDescripcion->setText("Ahorro");
        d->cmbCuentaOrigen->setCurrentText("CAJA");
        d->cmbCuentaDestino->setCurrentText("BANCO");
        d->CmdAceptar->click();
    });
    // The user gives up: nothing stored, and the program goes on.
    db.modals.then<frmTraspasos>([&](frmTraspasos* d) {
        EXPECT_EQ(db.prompter.messages(), QStringList{aviso("No se ha podido guardar el traspaso.")});
        EXPECT_EQ(d->txtImporte->text(), "150");
        EXPECT_EQ(d->cmbCuentaDestino->currentText(), "BANCO");
        d->CmdCancelar->click();
    });
    EXPECT_FALSE(Module1::Traspasar());
    EXPECT_EQ(apuntes().size(), antes);  // not half a transfer
    EXPECT_EQ(Conexion().TransactionDepth(), 0);

    // Once there is room the transfer is stored whole.
    disco.Reparar();
    db.prompter.clear();
    db.modals.then<frmTraspasos>([&](frmTraspasos* d) {
        d->txtImporte->setText("150");
        d->txtDescripcion->setText("Ahorro");
        d->cmbCuentaOrigen->setCurrentText("CAJA");
        d->cmbCuentaDestino->setCurrentText("BANCO");
        d->CmdAceptar->click();
    });
    EXPECT_TRUE(Module1::Traspasar());
    EXPECT_EQ(db.prompter.messages(), QStringList());
    EXPECT_EQ(apuntes().size(), antes + 2);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}
