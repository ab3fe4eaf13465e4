// The main menu's import of the first generation's database, with a Jet file written by the tests'
// generator, the real account chooser and the journal opened afterwards.

#include "MainWindowFixture.h"

#include "ArchivoSoloLectura.h"
#include "BloqueoAjeno.h"
#include "CraftedArchive.h"
#include "ModalDriver.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/ledger/ModUsuarios.h"
#include "journal/FrmApuntes.h"
#include "widgets/FlexGrid.h"
#include "widgets/frmSelCuenta.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <optional>

namespace {

qint64 count(const QString& sql) { return Conexion().Scalar(QStringLiteral("SELECT count(*) FROM ") + sql).toLongLong(); }

void makeOldFile(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELMORA_TEST_DIR "/../data/legacy/make_vmdb.py"), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// A household of one account, one concept and one entry of 2024, which an import replaces.
void casaActual(TestDatabase& db) {
    db.addAccount(QStringLiteral("CAJA"));
    db.addConcept(QStringLiteral("ACTUAL"), QStringLiteral("GASTO"));
    db.addYear(2024);
    db.addEntry(QDate(2024, 5, 1), QStringLiteral("ACTUAL"), M("-10"), QStringLiteral("CAJA"));
}

}  // namespace

TEST_F(MainWindowTest, TheMenuImportsTheOldFileAndTheJournalShowsItsEntries) {
    casaActual(*db);
    makeOldFile(db->path(QStringLiteral("VMDB.mdb")));
    setSetting("Ejercicios", QStringLiteral("0"));  // the year is chosen: the chooser offers the newest imported one
    db->session.setEjercicioActivo(2024);
    frmMain& w = frmMain::instance();
    auto* item = w.findChild<QAction*>(QStringLiteral("mnuImportarDatosVMDB"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QStringLiteral("Importar Datos de Velmora 1.1"));

    answerDialogs();  // accepts the account chooser (CAJA, the only account) and the year chooser
    db->prompter.answer(Vb::Yes);
    item->trigger();

    EXPECT_EQ(count(QStringLiteral("APUNTES")), 3);
    EXPECT_EQ(count(QStringLiteral("APUNTES WHERE CuentaAPU = 'CAJA'")), 3);
    EXPECT_EQ(count(QStringLiteral("APUNTES WHERE ConceptoAPU = 'ACTUAL'")), 0);
    EXPECT_EQ(count(QStringLiteral("APUPER")), 3);
    EXPECT_EQ(count(QStringLiteral("CONCEPTOS WHERE CodigoCON = 'TRASPASO'")), 1);
    ASSERT_EQ(db->prompter.messageCount(), 3);
    EXPECT_TRUE(db->prompter.messages()[2].startsWith(QStringLiteral("Se han importado los datos")));
    // The active year is one the database holds, and the journal lists the imported entries.
    EXPECT_EQ(Module1::session().EjercicioActivo, 2005);
    EXPECT_EQ(count(QStringLiteral("EJERCICIOS WHERE EjercicioEJE = 2005")), 1);
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FlexGrid* grid = FrmApuntes::instance().grdDataGrid;
    QStringList descriptions;
    for (int r = 1; r < grid->Rows(); ++r) descriptions << grid->TextMatrix(r, 4);
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Nómina de marzo"))) << descriptions.join('|').toStdString();
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Recibo")));
    FrmApuntes::unload();
}

TEST_F(MainWindowTest, WithoutAccountsTheChooserSaysSoAndNothingIsImported) {
    db->addConcept(QStringLiteral("ACTUAL"), QStringLiteral("GASTO"));
    makeOldFile(db->path(QStringLiteral("VMDB.mdb")));
    frmMain& w = frmMain::instance();
    answerDialogs();
    db->prompter.answer(Vb::Yes);
    w.Click(QStringLiteral("mnuImportarDatosVMDB"));
    EXPECT_EQ(db->prompter.messages().last(), QStringLiteral("No existe ninguna cuenta. Cree alguna cuenta para acceder a esta función."));
    EXPECT_EQ(db->prompter.messageCount(), 3);
    EXPECT_EQ(count(QStringLiteral("CONCEPTOS WHERE CodigoCON = 'ACTUAL'")), 1);
    EXPECT_EQ(count(QStringLiteral("APUPER")), 0);
}

TEST_F(MainWindowTest, ACutShortOrForeignOldFileIsRefusedAndTheCurrentDataStay) {
    casaActual(*db);
    const QString entero = db->path(QStringLiteral("entero.mdb"));
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELMORA_TEST_DIR "/../data/legacy/make_vmdb.py"), entero,
                                                     QStringLiteral("--entries"), QStringLiteral("3000")});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0);
    }
    QFile f(entero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    const struct {
        const char* name;
        QByteArray file;
        int messages;  // the import's question and the account's explanation come only for a file of the old program
        const char* said;
    } cases[] = {
        {"cut short after a third of its pages", bytes.left(bytes.size() / 4096 / 3 * 4096), 3, "dañada o incompleta"},
        {"not an old database at all", QByteArray(4096, '\0') + QByteArray(4096, 'x'), 1, "No se han podido importar"},
    };
    frmMain& w = frmMain::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile old(db->path(QStringLiteral("VMDB.mdb")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(c.file);
        old.close();
        db->prompter.clear();
        answerDialogs();
        db->prompter.answer(Vb::Yes);
        w.Click(QStringLiteral("mnuImportarDatosVMDB"));
        ASSERT_EQ(db->prompter.messageCount(), c.messages) << db->prompter.messages().join('|').toStdString();
        EXPECT_TRUE(db->prompter.messages().last().startsWith(QStringLiteral("No se han podido importar")));
        EXPECT_TRUE(db->prompter.messages().last().contains(QString::fromUtf8(c.said))) << db->prompter.messages().last().toStdString();
        EXPECT_EQ(count(QStringLiteral("APUNTES")), 1);
        EXPECT_EQ(count(QStringLiteral("APUNTES WHERE ConceptoAPU = 'ACTUAL'")), 1);
        EXPECT_EQ(count(QStringLiteral("CONCEPTOS WHERE CodigoCON = 'ACTUAL'")), 1);
    }
}

// Another program holds the database when the account chooser is to read the accounts: Cancelar at
// the lock's question gives the import up there, as the question says. The chooser never shows (an
// empty one would let Aceptar book every old entry to an account no row has), the household's file
// is as it was, byte for byte, and once the lock is gone the same command imports.
TEST_F(MainWindowTest, AnImportGivenUpAtTheLockShowsNoChooserAndWritesNothing) {
    casaActual(*db);
    makeOldFile(db->path(QStringLiteral("VMDB.mdb")));
    db->session.setEjercicioActivo(2024);
    frmMain& w = frmMain::instance();
    w.show();
    const QString pregunta = EsperaBloqueo::TextoBloqueada(db->dbPath());
    db->prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : Vb::Yes); };
    const QByteArray antes = ReadWholeFile(db->dbPath());
    {
        ModalDriver modals;
        BloqueoAjeno otro(db->dbPath());
        w.Click(QStringLiteral("mnuImportarDatosVMDB"));
        EXPECT_TRUE(modals.handled.isEmpty());
        EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(',').toStdString();
    }
    const QStringList mensajes = db->prompter.messages();
    ASSERT_EQ(mensajes.size(), 3) << mensajes.join('|').toStdString();
    EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("Atención: Se dispone a importar")));
    EXPECT_TRUE(mensajes[1].startsWith(QStringLiteral("En esta nueva versión de Velmora")));
    EXPECT_EQ(mensajes[2], pregunta);
    EXPECT_EQ(ReadWholeFile(db->dbPath()), antes);
    EXPECT_TRUE(w.isVisible());

    db->prompter.onMessage = nullptr;
    db->prompter.clear();
    answerDialogs();
    db->prompter.answer(Vb::Yes);
    w.Click(QStringLiteral("mnuImportarDatosVMDB"));
    EXPECT_EQ(count(QStringLiteral("APUNTES")), 3);
    EXPECT_EQ(count(QStringLiteral("APUNTES WHERE CuentaAPU = 'CAJA'")), 3);
    EXPECT_EQ(count(QStringLiteral("APUPER WHERE CuentaAPP = 'CAJA'")), 3);
}

// Another program takes the database once the account is chosen, and the user gives the copy up at
// the lock's question: the household's file is as it was, byte for byte, and the box that follows
// (Aceptar only) says why without asking for a Reintentar it does not offer.
TEST_F(MainWindowTest, ACopyGivenUpAtTheLockSaysWhyAndWritesNothing) {
    casaActual(*db);
    makeOldFile(db->path(QStringLiteral("VMDB.mdb")));
    db->session.setEjercicioActivo(2024);
    frmMain& w = frmMain::instance();
    const QString pregunta = EsperaBloqueo::TextoBloqueada(db->dbPath());
    std::optional<BloqueoAjeno> otro;
    db->prompter.onMessage = [&](const PromptCall& c) {
        if (c.prompt != pregunta) return int(Vb::Yes);
        otro.reset();
        return int(Vb::Cancel);
    };
    const QByteArray antes = ReadWholeFile(db->dbPath());
    ModalDriver modals;
    modals.then<frmSelCuenta>([&](frmSelCuenta* elegir) {
        otro.emplace(db->dbPath());
        elegir->CmdAceptar->click();
    });
    w.Click(QStringLiteral("mnuImportarDatosVMDB"));
    EXPECT_EQ(modals.pending(), 0);
    const QStringList mensajes = db->prompter.messages();
    ASSERT_EQ(mensajes.size(), 4) << mensajes.join('|').toStdString();
    EXPECT_EQ(mensajes[2], pregunta);
    EXPECT_EQ(mensajes[3], QStringLiteral("No se han podido importar los datos de la versión 1.1 de Velmora del archivo ") +
                               db->path(QStringLiteral("VMDB.mdb")) +
                               QStringLiteral(".\r\n\r\nOtro programa estaba usando la base de datos ") + db->dbPath() +
                               QStringLiteral(" y se ha dejado de esperar a que termine.\r\n\r\nSus datos actuales no han cambiado."));
    EXPECT_EQ(db->prompter.calls[3].style, Vb::OKOnly | Vb::Critical);
    EXPECT_EQ(ReadWholeFile(db->dbPath()), antes);
}

// The settings folder has turned read-only: the menu's import of an old file with a user refuses
// whole, in one message that names the settings file, before anything of the household is
// replaced (the household replaced and its user left out looked like a refused import). With
// the folder writable again, the same command imports the data and the user.
TEST_F(MainWindowTest, AnImportWhoseUsersTheSettingsCannotTakeReplacesNothing) {
    casaActual(*db);
    makeOldFile(db->path(QStringLiteral("VMDB.mdb")));
    db->session.setEjercicioActivo(2024);
    setSetting("Ejercicios", QStringLiteral("0"));
    frmMain& w = frmMain::instance();
    const QString ajustes = SettingsStore::fileFor(App::Title);
    const QByteArray antes = ReadWholeFile(db->dbPath());
    const QByteArray configuracion = ReadWholeFile(ajustes);
    {
        ArchivoSoloLectura soloLectura(ajustes);
        ASSERT_TRUE(soloLectura.ok()) << "the settings can still be written";
        answerDialogs();
        db->prompter.answer(Vb::Yes);
        w.Click(QStringLiteral("mnuImportarDatosVMDB"));
    }
    const QStringList mensajes = db->prompter.messages();
    ASSERT_EQ(mensajes.size(), 3) << mensajes.join('|').toStdString();
    EXPECT_TRUE(mensajes[2].startsWith(QStringLiteral("No se han podido importar los datos de la versión 1.1 de Velmora")));
    EXPECT_TRUE(mensajes[2].contains(QStringLiteral("Los usuarios de ese archivo (ANA)"))) << mensajes[2].toStdString();
    EXPECT_TRUE(mensajes[2].contains(QStringLiteral("No se puede guardar la configuración en el archivo ") + ajustes))
        << mensajes[2].toStdString();
    EXPECT_TRUE(mensajes[2].endsWith(QStringLiteral("Sus datos actuales no han cambiado.")));
    EXPECT_TRUE(ReadWholeFile(db->dbPath()) == antes) << "the household file is not byte for byte as it was";
    EXPECT_TRUE(ReadWholeFile(ajustes) == configuracion);
    EXPECT_EQ(count(QStringLiteral("APUNTES WHERE ConceptoAPU = 'ACTUAL'")), 1);

    db->prompter.clear();
    answerDialogs();
    db->prompter.answer(Vb::Yes);
    w.Click(QStringLiteral("mnuImportarDatosVMDB"));
    EXPECT_EQ(count(QStringLiteral("APUNTES WHERE CuentaAPU = 'CAJA'")), 3);
    EXPECT_EQ(ModUsuarios::Nombres(), QStringList{QStringLiteral("ANA")});
}
