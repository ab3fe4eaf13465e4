// The main window's backup and restore commands: their questions, file dialogs, messages and
// status texts, and that a failed or refused one is reported and changes nothing.

#include "BloqueoAjeno.h"
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "HostileFiles.h"
#include "MainWindowFixture.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "budget/FrmPresupuesto.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "mainwindow/Module1Main.h"
#include "masterdata/FrmCuentas2.h"

#include <sys/resource.h>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <functional>

namespace {

// Pairs of description and pattern separated by pipes; both file dialogs must receive this exact
// string as their prompt.
const QString kFiltro = QStringLiteral("Ficheros de Copia de Seguridad (*.bak)|*.bak|Todos los Ficheros (*.*)|*.*");
// The exact text of the first question of a backup; the comparison is exact, so the double space
// after the comma must be kept.
const QString kPreguntaCopia = QStringLiteral(
    "Antes de hacer la copia de seguridad, se recomienda Compactar la Base de Datos,  con la opción existente en el menú "
    "Herramientas. ¿Desea Continuar?");
// The first of the two warnings of a restore; the second one names the chosen file.
const QString kAviso = QStringLiteral(
    "¡Cuidado!, se va a restaurar la copia de seguridad. Este proceso borrará su actual Base de Datos y la sustituirá por la "
    "copia de seguridad Seleccionada. ¿Esta Seguro de querer continuar?");

// Backups go into a temporary folder of their own, which is removed along with the fixture, so the
// tests write nothing outside it.
class BackupCommandsTest : public MainWindowTest {
protected:
    QTemporaryDir copias;
    QString copia(const QString& name) const { return copias.filePath(name); }

    // A backup through the command, answered Yes and given `archivo`.
    void hacerCopia(frmMain& w, const QString& archivo) {
        // The prompter hands out queued answers as the command asks: Yes goes to the question
        // about compacting, and the text goes to the save dialog that follows it.
        db->prompter.answer(Vb::Yes);
        db->prompter.answerText(archivo);
        w.Click(QStringLiteral("mnuHacerCopia"));
    }
    // A restore asks for the file first and then shows two warnings, each answered Yes here.
    void restaurar(frmMain& w, const QString& archivo) {
        db->prompter.answerText(archivo);
        db->prompter.answer(Vb::Yes);
        db->prompter.answer(Vb::Yes);
        w.Click(QStringLiteral("mnuRestaurarCopia"));
    }
};

}  // namespace

TEST_F(BackupCommandsTest, BackupAsksWritesTheArchiveAndSaysWhere) {
    db->addAccount(QStringLiteral("CAJA"));
    frmMain& w = frmMain::instance();
    // A name without extension is used as typed.
    hacerCopia(w, copia("copia sin extension"));

    const QList<PromptCall>& calls = db->prompter.calls;
    // Three calls: the question, the save dialog and the success message; any extra prompt would
    // make this fail.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].prompt, kPreguntaCopia);
    EXPECT_EQ(calls[0].style, 308);
    EXPECT_EQ(calls[0].title, App::Title);
    EXPECT_EQ(calls[1].kind, PromptCall::SaveFile);
    EXPECT_EQ(calls[1].title, QStringLiteral("Crear Archivo de Copia de Seguridad"));
    EXPECT_EQ(calls[1].prompt, kFiltro);
    EXPECT_EQ(calls[1].defaultText, QDir::homePath()) << "nothing chosen before: the home folder, not the program's";
    const QString hecho = QStringLiteral("Se ha creado con éxito la Copia de Seguridad. (") + copia("copia sin extension") + ")";
    EXPECT_EQ(calls[2].prompt, hecho);
    EXPECT_EQ(calls[2].style, 64);
    EXPECT_EQ(w.Estado(), hecho);
    // The archive holds one entry named after the database file, whatever name the archive itself
    // was given.
    EXPECT_EQ(UnzipListing(copia("copia sin extension")), QStringList{"VMDB2.mdb"});
    // Making the backup leaves the connection open and the data still readable through it.
    EXPECT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(cuentas(), QStringList{"CAJA"});

    // The next dialog, of either command, offers the file chosen last.
    db->prompter.clear();
    // Only the question is answered, so the dialog gets no text and is cancelled, which is enough
    // to see what it offered.
    db->prompter.answer(Vb::Yes);
    w.Click(QStringLiteral("mnuHacerCopia"));
    ASSERT_EQ(db->prompter.calls.size(), 2);
    EXPECT_EQ(db->prompter.calls[1].defaultText, copia("copia sin extension"));
    db->prompter.clear();
    // Nothing is queued: the open dialog of the restore is cancelled and is the only call.
    w.Click(QStringLiteral("mnuRestaurarCopia"));
    ASSERT_EQ(db->prompter.calls.size(), 1);
    EXPECT_EQ(db->prompter.calls[0].kind, PromptCall::OpenFile);
    EXPECT_EQ(db->prompter.calls[0].defaultText, copia("copia sin extension"));
}

TEST_F(BackupCommandsTest, BackupAnsweredNoOrCancelledWritesNothing) {
    frmMain& w = frmMain::instance();
    w.SetEstado(QStringLiteral("antes"));
    // No to the question stops before any dialog, and the status text set just before is left
    // alone.
    db->prompter.answer(Vb::No);
    w.Click(QStringLiteral("mnuHacerCopia"));
    EXPECT_EQ(db->prompter.calls.size(), 1);
    EXPECT_EQ(w.Estado(), QStringLiteral("antes"));

    db->prompter.clear();
    db->prompter.answer(Vb::Yes);  // and no file chosen
    w.Click(QStringLiteral("mnuHacerCopia"));
    EXPECT_EQ(db->prompter.calls.size(), 2);
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));  // no backup is being made
    // Nothing was written into the backup folder.
    EXPECT_TRUE(FilesBelow(copias.path()).isEmpty());
    EXPECT_TRUE(Conexion().IsOpen());
}

TEST_F(BackupCommandsTest, ABackupThatCannotBeWrittenIsReportedNotShownAsDone) {
    frmMain& w = frmMain::instance();
    WriteWholeFile(copia("anterior.bak"), "la copia de ayer");
    QDir().mkpath(copia("carpeta.bak"));
    {
        // Writes below the backup folder fail with ENOSPC only while this object lives; its scope
        // ends before the later cases, so they write normally.
        DiscoQueFalla disco(copias.path(), 0, ENOSPC);
        db->prompter.clear();
        hacerCopia(w, copia("nueva.bak"));
        const QStringList messages = db->prompter.messages();
        // Two messages, the question and the failure; no success message follows.
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("No se ha podido crear la Copia de Seguridad.\r\n")))
            << messages[1].toStdString();
        EXPECT_TRUE(messages[1].contains(copia("nueva.bak")));
        // The system's reason for the failure reaches the user in words, alongside the file name.
        EXPECT_TRUE(messages[1].contains(QStringLiteral("No queda espacio libre en el disco"))) << messages[1].toStdString();
        EXPECT_EQ(db->prompter.calls.last().style, Vb::Critical);
        EXPECT_EQ(w.Estado(), QStringLiteral("No se ha podido crear la Copia de Seguridad."));
        EXPECT_TRUE(Conexion().IsOpen());
    }
    // A folder is no file to write a backup into, nor is a name in a folder that is not there:
    // the dialog says so and comes back (cancelled here), and the missing folder is not offered
    // as the last one used.
    const QString sinCarpeta = copia("no/hay/carpeta/copia.bak");
    const struct {
        QString archivo;
        QString motivo;
    } cases[] = {
        {copia("carpeta.bak"), QStringLiteral("es una carpeta, no un archivo")},
        {sinCarpeta, QStringLiteral("la carpeta '") + copia("no/hay/carpeta") + QStringLiteral("' no existe")},
        {copia("anterior.bak/copia.bak"), QLatin1Char('\'') + copia("anterior.bak") + QStringLiteral("' no es una carpeta")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archivo.toStdString());
        db->prompter.clear();
        // The dialog comes back, and with no more text queued it is cancelled, so the last call
        // must be a save dialog.
        hacerCopia(w, c.archivo);
        EXPECT_EQ(db->prompter.messages(),
                  QStringList({kPreguntaCopia, QStringLiteral("No se puede guardar la copia de seguridad en '") + c.archivo +
                                                   QStringLiteral("': ") + c.motivo + QLatin1Char('.')}));
        EXPECT_EQ(db->prompter.calls.last().kind, PromptCall::SaveFile);
        // CarpetaCopias keeps the folder used last; it must still be the backup folder and not the
        // folder just refused.
        EXPECT_EQ(SettingsStore::GetSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("CarpetaCopias")), copias.path());
        EXPECT_TRUE(Conexion().IsOpen());
    }
    // Only the two entries made by the test are there, and the earlier archive still holds its
    // bytes.
    EXPECT_EQ(FilesBelow(copias.path()), QStringList({"anterior.bak", "carpeta.bak"}));
    EXPECT_EQ(ReadWholeFile(copia("anterior.bak")), QByteArray("la copia de ayer"));
}

// The backup's own dialog refuses the database, however named, and what the program keeps beside
// it; the restore's dialog will not take them for a backup. Each is told by name, the dialog comes
// back, and nothing is written.
TEST_F(BackupCommandsTest, TheDialogsRefuseTheDatabaseItsJournalAndTheSettings) {
    db->addAccount(QStringLiteral("CAJA"));
    frmMain& w = frmMain::instance();
    // A symbolic link to the database under a backup name must be refused as the database itself,
    // so the check resolves links.
    ASSERT_TRUE(QFile::link(db->dbPath(), copia("enlace.bak")));
    // Saving a setting makes the settings file exist, so its path can be offered as a target.
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("Algo"), QStringLiteral("1"));
    const QString ajustes = SettingsStore::fileFor(App::Title);
    // The database bytes before any attempt, compared at the end to show nothing was written over
    // it.
    const QByteArray base = ReadWholeFile(db->dbPath());
    const struct {
        QString archivo;
        QString motivo;
    } cases[] = {
        {db->dbPath(), QStringLiteral("es la propia base de datos")},
        {copia("enlace.bak"), QStringLiteral("es la propia base de datos")},
        {db->dbPath() + QStringLiteral("-journal"), QStringLiteral("es el diario de la base de datos")},
        {ajustes, QStringLiteral("es un archivo de configuración del programa")},
        {db->settingsFolder() + QStringLiteral("/Velmora Cierres.ini"), QStringLiteral("es un archivo de configuración del programa")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archivo.toStdString());
        db->prompter.clear();
        hacerCopia(w, c.archivo);
        EXPECT_EQ(db->prompter.messages(),
                  QStringList({kPreguntaCopia, QStringLiteral("No se puede guardar la copia de seguridad en '") + c.archivo +
                                                   QStringLiteral("': ") + c.motivo + QLatin1Char('.')}));
        // Four calls: the question, the dialog, the refusal and the dialog again.
        ASSERT_EQ(db->prompter.calls.size(), 4);
        EXPECT_EQ(db->prompter.calls[3].kind, PromptCall::SaveFile) << "the dialog comes back";

        db->prompter.clear();
        w.SetEstado(QStringLiteral("antes"));
        db->prompter.answerText(c.archivo);
        w.Click(QStringLiteral("mnuRestaurarCopia"));
        // Refused before any warning, and the dialog comes back.
        EXPECT_EQ(db->prompter.messages(), QStringList{QStringLiteral("No se puede restaurar una copia de seguridad desde '") + c.archivo +
                                                       QStringLiteral("': ") + c.motivo + QLatin1Char('.')});
        // Three calls: the open dialog, the refusal and the dialog again; no warning was asked
        // before the refusal.
        ASSERT_EQ(db->prompter.calls.size(), 3);
        EXPECT_EQ(db->prompter.calls[2].kind, PromptCall::OpenFile);
        EXPECT_EQ(w.Estado(), QStringLiteral("antes"));
    }
    EXPECT_EQ(ReadWholeFile(db->dbPath()), base);
    // A zip archive starts with the bytes PK, so the settings file must not.
    EXPECT_FALSE(ReadWholeFile(ajustes).startsWith("PK")) << "no archive over the settings";
    // None of the attempts left a journal file at the journal's path.
    EXPECT_FALSE(QFileInfo::exists(db->dbPath() + QStringLiteral("-journal")));
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(cuentas(), QStringList{"CAJA"});
}

TEST_F(BackupCommandsTest, RestoreWarnsTwiceClosesTheBrowseWindowsAndBringsTheDataBack) {
    db->addAccount(QStringLiteral("BANCO"));
    frmMain& w = frmMain::instance();
    hacerCopia(w, copia("copia.bak"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    db->addAccount(QStringLiteral("NUEVA"));
    // A year made after the copy: the copy does not have it.
    db->addYear(2031);
    db->session.setEjercicioActivo(2031);
    // A browse window is left open, to check that the restore closes it.
    FrmCuentas2::AbrirDesdeMenu();
    ASSERT_TRUE(FrmCuentas2::isLoaded());

    db->prompter.clear();
    restaurar(w, copia("copia.bak"));

    const QList<PromptCall>& calls = db->prompter.calls;
    // Four calls: the open dialog, the warning, the question naming the file and the success
    // message.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].kind, PromptCall::OpenFile);
    EXPECT_EQ(calls[0].title, QStringLiteral("Abrir Archivo de Copia de Seguridad"));
    EXPECT_EQ(calls[0].prompt, kFiltro);
    EXPECT_EQ(calls[1].prompt, kAviso);
    EXPECT_EQ(calls[1].style, 276);
    EXPECT_EQ(calls[1].title, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(calls[2].prompt, QStringLiteral("¿Desea restaurar la copia de seguridad ") + copia("copia.bak") + "?");
    EXPECT_EQ(calls[2].style, 308);
    EXPECT_EQ(calls[2].title, App::Title);
    EXPECT_EQ(calls[3].prompt, QStringLiteral("Copia de seguridad Restaurada correctamente.\r\n(") + copia("copia.bak") + ")");
    EXPECT_EQ(calls[3].style, 64);
    EXPECT_EQ(w.Estado(), QStringLiteral("Copia de seguridad Restaurada. (") + copia("copia.bak") + ")");

    EXPECT_FALSE(FrmCuentas2::isLoaded()) << "browse windows are closed before the swap";
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(cuentas(), QStringList{"BANCO"});
    // The active year is one the restored data have.
    EXPECT_EQ(Conexion()
                  .Scalar(QStringLiteral("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = ?"), {Module1::session().EjercicioActivo})
                  .toInt(),
              1);
    // The database, and the lock beside it of this running copy.
    EXPECT_EQ(FilesBelow(db->programFolder()).filter(QStringLiteral("VMDB2")), QStringList({".VMDB2.mdb.lock", "VMDB2.mdb"}));
}

TEST_F(BackupCommandsTest, RestoreAnsweredNoAtEitherQuestionChangesNothing) {
    db->addAccount(QStringLiteral("BANCO"));
    frmMain& w = frmMain::instance();
    hacerCopia(w, copia("copia.bak"));
    db->addAccount(QStringLiteral("NUEVA"));
    // The loop variable is the number of questions asked: with 1, the first warning is answered
    // No; with 2, Yes and then No to the second.
    for (const int preguntas : {1, 2}) {
        SCOPED_TRACE(preguntas);
        db->prompter.clear();
        w.SetEstado(QStringLiteral("antes"));
        db->prompter.answerText(copia("copia.bak"));
        if (preguntas == 2) db->prompter.answer(Vb::Yes);
        db->prompter.answer(Vb::No);
        w.Click(QStringLiteral("mnuRestaurarCopia"));
        // messageCount counts message boxes only, so the open dialog is not included.
        EXPECT_EQ(db->prompter.messageCount(), preguntas);
        EXPECT_EQ(w.Estado(), QStringLiteral("antes"));
        ASSERT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(cuentas(), QStringList({"BANCO", "NUEVA"}));
    }
}

// A backup whose accounts differ only in case (an earlier build could write them) is restored from
// the menu with the offer the start makes for such a database, after the two warnings: No leaves the
// household byte for byte as it was and says so on the status line; Yes restores it, the later
// account under a name of its own with its entries.
TEST_F(BackupCommandsTest, ABackupWithTwoAccountsThatDifferOnlyInCaseIsRestoredWithNamesOfTheirOwn) {
    db->addAccount(QStringLiteral("ACTUAL"));
    const QString base = copia("antigua.mdb");
    // The connection is closed while the file is copied and then reopened on the original, so the
    // copy starts from a closed database.
    Conexion().Close();
    ASSERT_TRUE(QFile::copy(db->dbPath(), base));
    Conexion().Open(db->dbPath());
    {
        // The copy is written straight through a second connection, with two accounts that differ
        // only in case and one entry for each of them.
        SecondConnection antigua(base);
        antigua.exec(QString::fromUtf8(
            "DELETE FROM CUENTAS; INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo'), ('AÑO', 'Efectivo');"
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
            "('2024-05-01', 'TRASPASO', 'vieja', -10000, 2024, 'año'), ('2024-05-02', 'TRASPASO', 'nueva', -20000, 2024, 'AÑO')"));
    }
    // Packed as an archive whose only entry has the program database's name, as a real backup
    // would have.
    WriteCraftedArchive(copia("antigua.bak"), {{QStringLiteral("VMDB2.mdb"), ReadWholeFile(base)}});
    frmMain& w = frmMain::instance();
    // The current bytes, to show that answering No leaves the file exactly as it was.
    const QByteArray antes = ReadWholeFile(db->dbPath());
    const QString oferta = QStringLiteral("La copia de seguridad ") + copia("antigua.bak") +
                           QStringLiteral(" tiene cuentas que solo se distinguen por sus mayúsculas y minúsculas («año» y «AÑO»)");

    db->prompter.clear();
    db->prompter.answerText(copia("antigua.bak"));
    // Yes to both warnings, then No to the offer to rename the accounts.
    for (const int respuesta : {Vb::Yes, Vb::Yes, Vb::No}) db->prompter.answer(respuesta);
    w.Click(QStringLiteral("mnuRestaurarCopia"));
    QStringList mensajes = db->prompter.messages();
    ASSERT_EQ(mensajes.size(), 3);
    EXPECT_TRUE(mensajes[2].startsWith(oferta)) << mensajes[2].toStdString();
    EXPECT_TRUE(mensajes[2].contains(QStringLiteral("«AÑO» pasará a llamarse «AÑO (2)»"))) << mensajes[2].toStdString();
    EXPECT_TRUE(mensajes[2].endsWith(QStringLiteral("¿Desea cambiar esos nombres y restaurar la copia de seguridad?")));
    EXPECT_EQ(db->prompter.calls.last().style, Vb::YesNo | Vb::Question);
    EXPECT_EQ(w.Estado(), QStringLiteral("No se ha restaurado la Copia de Seguridad. Su Base de Datos no ha cambiado."));
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(cuentas(), QStringList{"ACTUAL"});
    EXPECT_EQ(ReadWholeFile(db->dbPath()), antes);
    // Neither a lock file nor an extracted file stays beside the database after the No.
    EXPECT_EQ(FilesBelow(db->programFolder()).filter(QStringLiteral("VMDB2")), QStringList{"VMDB2.mdb"});

    db->prompter.clear();
    db->prompter.answerText(copia("antigua.bak"));
    // This time the offer is answered Yes as well, so the restore goes through.
    for (const int respuesta : {Vb::Yes, Vb::Yes, Vb::Yes}) db->prompter.answer(respuesta);
    w.Click(QStringLiteral("mnuRestaurarCopia"));
    mensajes = db->prompter.messages();
    ASSERT_EQ(mensajes.size(), 4);
    EXPECT_TRUE(mensajes[2].startsWith(oferta)) << mensajes[2].toStdString();
    EXPECT_EQ(mensajes[3], QStringLiteral("Copia de seguridad Restaurada correctamente.\r\n(") + copia("antigua.bak") + ")");
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(cuentas(), QStringList({"AÑO", "AÑO (2)"}));
    // Reads the account of the single entry with the given description.
    const auto apunte = [](const char* descripcion) {
        return Conexion().Scalar(QStringLiteral("SELECT CuentaAPU FROM APUNTES WHERE DescripcionAPU = ?"),
                                 {QString::fromUtf8(descripcion)});
    };
    EXPECT_EQ(apunte("vieja").toString(), QStringLiteral("AÑO"));
    // Each entry follows its own account: the entry of the second account now carries that
    // account's new name.
    EXPECT_EQ(apunte("nueva").toString(), QStringLiteral("AÑO (2)"));
}

TEST_F(BackupCommandsTest, ARefusedArchiveIsReportedAndTheDatabaseStaysOpenAndUnchanged) {
    db->addAccount(QStringLiteral("ACTUAL"));
    frmMain& w = frmMain::instance();
    // Refused archives: one with two entries, a plain text file, and one whose entry name climbs
    // out of the folder with ../.
    WriteCraftedArchive(copia("dos.bak"), {{"VMDB2.mdb", "x"}, {"otro.txt", "y"}});
    WriteWholeFile(copia("texto.bak"), "no es una copia");
    WriteCraftedArchive(copia("fuera.bak"), {{"../VMDB2.mdb", "x"}});
    const QByteArray base = ReadWholeFile(db->dbPath());
    // The last name has no file behind it at all, and it must be refused in the same way.
    for (const char* name : {"dos.bak", "texto.bak", "fuera.bak", "no-existe.bak"}) {
        SCOPED_TRACE(name);
        db->prompter.clear();
        restaurar(w, copia(QString::fromLatin1(name)));
        const QStringList messages = db->prompter.messages();
        // Three messages: both warnings and then the failure, which comes when the archive is
        // read.
        ASSERT_EQ(messages.size(), 3);
        EXPECT_TRUE(
            messages[2].startsWith(QStringLiteral("No se ha podido restaurar la Copia de Seguridad. Su Base de Datos no ha cambiado.\r\n")))
            << messages[2].toStdString();
        EXPECT_TRUE(messages[2].contains(copia(QString::fromLatin1(name))));
        EXPECT_EQ(db->prompter.calls.last().style, Vb::Critical);
        EXPECT_EQ(w.Estado(), QStringLiteral("No se ha podido restaurar la Copia de Seguridad. Su Base de Datos no ha cambiado."));
        ASSERT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(cuentas(), QStringList{"ACTUAL"});
        EXPECT_EQ(ReadWholeFile(db->dbPath()), base);
        // Neither a lock nor an extracted file remains beside the database.
        EXPECT_EQ(FilesBelow(db->programFolder()).filter(QStringLiteral("VMDB2")), QStringList{"VMDB2.mdb"});
    }
}

TEST_F(BackupCommandsTest, ADatabaseOutsideTheProgramFolderIsBackedUpAndRestoredWhereItIs) {
    QTemporaryDir otra;
    const QString ruta = otra.filePath(QStringLiteral("casa.mdb"));
    Conexion().Close();
    ASSERT_TRUE(QFile::copy(db->dbPath(), ruta));
    // BaseDeDatos points the program at a database outside its folder, and the connection is
    // reopened there.
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("BaseDeDatos"), ruta);
    Conexion().Open(ruta);
    db->addAccount(QStringLiteral("DE CASA"));
    // The bytes of the program folder's own database, which neither command may touch.
    const QByteArray programa = ReadWholeFile(db->dbPath());

    frmMain& w = frmMain::instance();
    hacerCopia(w, copia("casa.bak"));
    EXPECT_EQ(UnzipListing(copia("casa.bak")), QStringList{"casa.mdb"}) << "archived under its bare name";
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    restaurar(w, copia("casa.bak"));
    // The restore reopens the outside path, not the database in the program folder.
    EXPECT_EQ(Conexion().Path(), QFileInfo(ruta).absoluteFilePath());
    EXPECT_EQ(cuentas(), QStringList{"DE CASA"});
    EXPECT_EQ(ReadWholeFile(db->dbPath()), programa) << "the program folder's file is not touched";
}

TEST_F(BackupCommandsTest, ARestoreBesideTheJournalOfAKilledWriterBringsTheArchivesDataWhole) {
    db->addAccount(QStringLiteral("NUEVA"));
    {
        DbTransaction t(Conexion());
        // i % 365 spreads the dates from 1 January and starts over every 365 entries; the single
        // transaction commits all 2000 at once.
        for (int i = 0; i < 2000; ++i) db->addEntry(QDate(2024, 1, 1).addDays(i % 365), QStringLiteral("TRASPASO"), M("1"), "NUEVA");
        t.Commit();
    }
    frmMain& w = frmMain::instance();
    hacerCopia(w, copia("copia.bak"));
    // Keeping only the first entries and vacuuming makes the file differ from the archived one.
    Conexion().Execute(QStringLiteral("DELETE FROM APUNTES WHERE CodigoAPU > 3"));
    Conexion().Execute(QStringLiteral("VACUUM"));
    // Closed before a journal of an unfinished write is left beside the file; the recursive query
    // makes 3000 rows of random hex descriptions.
    Conexion().Close();
    // Another program was killed while it wrote into the database.
    LeaveHotJournal(db->dbPath(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                                 "INSERT INTO APUNTES (DescripcionAPU) SELECT hex(randomblob(40)) FROM n"));

    db->prompter.clear();
    restaurar(w, copia("copia.bak"));
    ASSERT_EQ(db->prompter.messageCount(), 3);
    EXPECT_TRUE(db->prompter.messages()[2].startsWith(QStringLiteral("Copia de seguridad Restaurada correctamente.")))
        << db->prompter.messages()[2].toStdString();
    ASSERT_TRUE(Conexion().IsOpen());
    // Exactly the archive's 2000 entries, all on NUEVA, and none of the rows from the unfinished
    // write.
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'NUEVA'")).toInt(), 2000);
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toInt(), 2000);
    // SQLite's own integrity check must pass on the restored file.
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The database, and the lock beside it of this running copy.
    EXPECT_EQ(FilesBelow(db->programFolder()).filter(QStringLiteral("VMDB2")), QStringList({".VMDB2.mdb.lock", "VMDB2.mdb"}));
}

TEST_F(BackupCommandsTest, AHostileOrOversizedArchiveOrAFullDiskIsRefusedByNameAndChangesNothing) {
    db->addAccount(QStringLiteral("ACTUAL"));
    db->addEntry(QDate(2024, 5, 1), QStringLiteral("TRASPASO"), M("-10"), QStringLiteral("ACTUAL"));
    frmMain& w = frmMain::instance();
    // A backup whose database empties the journal at every posting.
    Conexion().Execute(QStringLiteral("CREATE TRIGGER vaciar AFTER INSERT ON APUNTES BEGIN DELETE FROM APUNTES; END"));
    // This archive carries the trigger; it is dropped before the good backup is made, so only
    // disparador.bak has it.
    hacerCopia(w, copia("disparador.bak"));
    Conexion().Execute(QStringLiteral("DROP TRIGGER vaciar"));
    hacerCopia(w, copia("buena.bak"));
    // Per the texts expected below, bomba.bak claims more than a database of the program can hold,
    // and miente.bak holds more than the 100000 bytes it declares.
    WriteLyingArchive(copia("bomba.bak"), QStringLiteral("VMDB2.mdb"), 1 << 20, 3'000'000'000u);
    WriteLyingArchive(copia("miente.bak"), QStringLiteral("VMDB2.mdb"), 8 << 20, 100'000);
    const QString fallo = QStringLiteral("No se ha podido restaurar la Copia de Seguridad. Su Base de Datos no ha cambiado.");
    const QByteArray base = ReadWholeFile(db->dbPath());
    const struct {
        const char* archive;
        const char* said;
        // Defaults to false, so only the last case turns it on.
        bool diskFull = false;
    } cases[] = {
        {"disparador.bak", "contiene lo que Velmora nunca crea: el disparador «vaciar»."},
        {"bomba.bak", "más de lo que puede ocupar una base de datos de Velmora."},
        {"miente.bak", "más de los 100000 bytes que declara"},
        {"buena.bak", "No se ha podido escribir la base de datos de la copia de seguridad", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const QString archivo = copia(QString::fromLatin1(c.archive));
        db->prompter.clear();
        if (c.diskFull) {
            // A disk that takes no more than 4 KB of any file: the extraction cannot be written.
            struct rlimit antes {};
            ::getrlimit(RLIMIT_FSIZE, &antes);
            const auto senal = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limite = antes;
            limite.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limite);
            restaurar(w, archivo);
            ::setrlimit(RLIMIT_FSIZE, &antes);
            std::signal(SIGXFSZ, senal);
        } else {
            restaurar(w, archivo);
        }
        const QStringList messages = db->prompter.messages();
        ASSERT_EQ(messages.size(), 3);
        // Each refusal begins with the same failure text and then names the file and the reason.
        EXPECT_TRUE(messages[2].startsWith(fallo + QStringLiteral("\r\n"))) << messages[2].toStdString();
        EXPECT_TRUE(messages[2].contains(archivo)) << messages[2].toStdString();
        EXPECT_TRUE(messages[2].contains(QString::fromUtf8(c.said))) << messages[2].toStdString();
        // The name of the work folder used for extraction must not appear in what the user is
        // told.
        EXPECT_FALSE(messages[2].contains(QStringLiteral(".velmora-restaurar"))) << "the work folder is not the user's business";
        EXPECT_FALSE(messages[2].contains(QStringLiteral("Error al leer"))) << messages[2].toStdString();
        EXPECT_EQ(w.Estado(), fallo);
        ASSERT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(ReadWholeFile(db->dbPath()), base);
        EXPECT_EQ(FilesBelow(db->programFolder()).filter(QStringLiteral("VMDB2")), QStringList{"VMDB2.mdb"});
        // Nothing named with velmora in lower case is left in the program folder, so the work
        // folder was removed.
        EXPECT_EQ(FilesBelow(db->programFolder()).filter(QStringLiteral("velmora")), QStringList());
    }
    // Postings keep what they post: no trigger came in.
    db->addEntry(QDate(2024, 5, 2), QStringLiteral("TRASPASO"), M("-5"), QStringLiteral("ACTUAL"));
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT count(*) FROM APUNTES")).toInt(), 2);
}

// The year being worked in stays after a restore when the copy holds it; only a copy without it
// has the year fixed again as at start-up.
TEST_F(BackupCommandsTest, RestoreKeepsTheActiveYearWhenTheCopyHoldsIt) {
    // 2019 exists when the backup is made, so the copy holds it.
    db->addYear(2019);
    frmMain& w = frmMain::instance();
    hacerCopia(w, copia("copia.bak"));
    // Made active after the backup, so the restore must keep it.
    Module1::ActivarEjercicio(2019);
    db->prompter.clear();
    restaurar(w, copia("copia.bak"));
    EXPECT_EQ(Module1::session().EjercicioActivo, 2019);
    // The window title follows the year that stays active.
    EXPECT_EQ(w.windowTitle(), Module1::TituloEjercicio(2019));

    // A year the copy does not hold: fixed again (the current year, with the default setting).
    db->addYear(2031);
    // 2031 is added after the backup, so the copy does not hold it.
    Module1::ActivarEjercicio(2031);
    db->prompter.clear();
    restaurar(w, copia("copia.bak"));
    EXPECT_EQ(Module1::session().EjercicioActivo, 2024);
    EXPECT_EQ(w.windowTitle(), Module1::TituloEjercicio(2024));
}

// Another program holds BEGIN EXCLUSIVE on the database and has not written yet. A restore from
// the menu waits and asks as a posting does; Cancelar leaves the file byte for byte, the
// connection open and the session going on. A backup does the same.
TEST_F(BackupCommandsTest, BackupAndRestoreCancelledAtAnotherProgramsLockLeaveEverythingAsItWas) {
    db->addAccount(QStringLiteral("COPIA"));
    frmMain& w = frmMain::instance();
    hacerCopia(w, copia("copia.bak"));
    const QByteArray archivo = ReadWholeFile(copia("copia.bak"));
    Conexion().Execute(QStringLiteral("DELETE FROM CUENTAS"));
    db->addAccount(QStringLiteral("ACTUAL"));
    // A short busy timeout, so the wait at the lock ends quickly and the Retry/Cancel question
    // comes up; it is set back to 5000 at the end.
    EsperaBloqueo::SetBusyTimeout(150);
    {
        SecondConnection other(db->dbPath());
        other.holdExclusiveLock();
        const QByteArray antes = ReadWholeFile(db->dbPath());

        db->prompter.clear();
        db->prompter.answerText(copia("copia.bak"));
        db->prompter.answer(Vb::Yes);
        db->prompter.answer(Vb::Yes);
        // Cancel answers the lock question that follows the two warnings.
        db->prompter.answer(Vb::Cancel);
        w.Click(QStringLiteral("mnuRestaurarCopia"));
        QStringList messages = db->prompter.messages();
        ASSERT_EQ(messages.size(), 3) << messages.join(" | ").toStdString();
        // The lock question names the database file in the same words a posting uses.
        EXPECT_EQ(messages[2], EsperaBloqueo::TextoBloqueada(db->dbPath()));
        EXPECT_EQ(db->prompter.calls.last().style, Vb::RetryCancel | Vb::Exclamation);
        EXPECT_EQ(w.Estado(), QStringLiteral("No se ha podido restaurar la Copia de Seguridad. Su Base de Datos no ha cambiado."));
        EXPECT_EQ(ReadWholeFile(db->dbPath()), antes);
        EXPECT_TRUE(Conexion().IsOpen());

        db->prompter.clear();
        db->prompter.answer(Vb::Yes);
        db->prompter.answerText(copia("copia.bak"));
        db->prompter.answer(Vb::Yes);  // replace the earlier archive
        // Cancel at the lock question of the backup.
        db->prompter.answer(Vb::Cancel);
        w.Click(QStringLiteral("mnuHacerCopia"));
        messages = db->prompter.messages();
        ASSERT_EQ(messages.size(), 3) << messages.join(" | ").toStdString();
        EXPECT_EQ(messages[2], EsperaBloqueo::TextoBloqueada(db->dbPath()));
        EXPECT_EQ(w.Estado(), QStringLiteral("No se ha podido crear la Copia de Seguridad."));
        // The earlier archive keeps its bytes: the backup that gave up did not write over the file
        // it replaces.
        EXPECT_EQ(ReadWholeFile(copia("copia.bak")), archivo);
        EXPECT_EQ(ReadWholeFile(db->dbPath()), antes);
    }
    EsperaBloqueo::SetBusyTimeout(5000);
    EXPECT_EQ(cuentas(), QStringList{"ACTUAL"});
    // Once the other connection is gone, postings go through again, so the session was left
    // working.
    db->addAccount(QStringLiteral("OTRA"));
    EXPECT_EQ(cuentas(), QStringList({"ACTUAL", "OTRA"}));
}

// The restore takes the database's lock before it closes anything: given up at another
// program's lock, every window stays open with what it holds, a budget typed and not applied
// included. Once the lock is gone, the restore closes them and puts the copy in place.
TEST_F(BackupCommandsTest, ARestoreGivenUpAtAnotherProgramsLockLeavesTheWindowsAndWhatTheyHold) {
    db->addConcept(QStringLiteral("LUZ"), QStringLiteral("GASTO"));
    db->session.setEjercicioActivo(2024);
    Module1::FormatosMonedas();
    frmMain& w = frmMain::instance();
    hacerCopia(w, copia("copia.bak"));
    w.show();
    w.Click(QStringLiteral("MnuIntroducirDatosPresupuestarios"));
    FrmPresupuesto* presupuesto = nullptr;
    // Finds the visible budget window among the top-level widgets that the menu command opened.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<FrmPresupuesto*>(t); p && p->isVisible()) presupuesto = p;
    ASSERT_NE(presupuesto, nullptr);
    // QPointer turns null if the window is deleted, so it can tell whether the restore destroyed
    // the window.
    QPointer<FrmPresupuesto> abierta(presupuesto);
    // A value typed into a month box and not applied.
    presupuesto->TxtMes[0]->setText(QStringLiteral("1.234,56"));
    {
        // Another program's lock is held on the file only within this scope.
        BloqueoAjeno otro(db->dbPath());
        db->prompter.clear();
        db->prompter.answerText(copia("copia.bak"));
        db->prompter.answer(Vb::Yes);
        db->prompter.answer(Vb::Yes);
        db->prompter.answer(Vb::Cancel);
        w.Click(QStringLiteral("mnuRestaurarCopia"));
        EXPECT_EQ(db->prompter.messages().value(2), EsperaBloqueo::TextoBloqueada(db->dbPath()));
        // Every queued answer was used, so no question was skipped and none was left waiting.
        EXPECT_EQ(db->prompter.pendingAnswers(), 0);
    }
    // Deferred deletions are run now, so a window the restore had closed would already be gone
    // before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(abierta);
    EXPECT_TRUE(abierta->isVisible());
    EXPECT_EQ(abierta->TxtMes[0]->text(), QStringLiteral("1.234,56"));
    EXPECT_EQ(w.Estado(), QStringLiteral("No se ha podido restaurar la Copia de Seguridad. Su Base de Datos no ha cambiado."));

    db->prompter.clear();
    // With the lock released, the same restore now goes through.
    restaurar(w, copia("copia.bak"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The budget window is either deleted or no longer visible.
    EXPECT_FALSE(abierta && abierta->isVisible());
    EXPECT_TRUE(w.Estado().startsWith(QStringLiteral("Copia de seguridad Restaurada.")));
}
