// The program's users: the user dialog with its confirmation, passwords kept only as salted hashes,
// and the rules for adding, renaming (which takes the user's settings along) and deleting.

#include "MasterDataFixture.h"
#include "SettingsStore.h"
#include "data/AppInfo.h"
#include "data/PasswordHash.h"
#include "widgets/FrmChkPass.h"
#include "masterdata/FrmNuevoUsuario.h"
#include "data/ModUsuarios.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

void escribirUsuario(FrmNuevoUsuario* d, const QString& nombre, const QString& contrasena) {
    d->txtfields_0->setText(nombre);
    d->txtfields_1->setText(contrasena);
    d->CmdAceptar->click();
}

std::function<void(FrmChkPass*)> confirmar(const QString& contrasena) {
    return [contrasena](FrmChkPass* c) {
        c->Pass->setText(contrasena);
        c->CmdAceptar->click();
    };
}

QString guardado(const QString& nombre) { return SettingsStore::GetSetting(App::Title, "Usuarios", nombre); }

QString ajuste(const QString& seccion, const QString& clave) { return SettingsStore::GetSetting(App::Title, seccion, clave); }

void activarAcceso(bool si) { SettingsStore::SaveSetting(App::Title, "Settings", "Usuarios", si ? "1" : "0"); }

}  // namespace

TEST(UsersWindowTest, UsersAreStoredWithASaltedHashAndShownMasked) {
    MaestrosTest t;
    FrmUsuarios3& w = FrmUsuarios3::instance();
    w.Mostrar();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Usuarios de Velmora"));
    EXPECT_TRUE(w.Vacio);
    EXPECT_EQ(w.lblNumElem->text(), QStringLiteral("0"));
    EXPECT_EQ(w.CmbTipoCON, nullptr);   // no filter and no notes panel here
    EXPECT_EQ(w.CBNotas, nullptr);

    t.modals.then<FrmNuevoUsuario>([](FrmNuevoUsuario* d) { escribirUsuario(d, "pepe", "Secreto"); });
    t.modals.then<FrmChkPass>(confirmar("Secreto"));
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(columna(w.grdDataGrid, 1), QStringList{"PEPE"});
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"********"});
    EXPECT_EQ(w.grdDataGrid->Cols(), 3);
    const QString hash = guardado("PEPE");
    EXPECT_TRUE(PasswordHash::IsHash(hash));
    EXPECT_TRUE(PasswordHash::Verify(hash, "secreto"));   // the login compares without regard to case
    QFile ini(SettingsStore::fileFor(App::Title));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray contenido = ini.readAll();
    EXPECT_TRUE(contenido.contains("PEPE=$argon2"));
    EXPECT_FALSE(contenido.toUpper().contains("SECRETO"));

    // The same name again, in any case, is refused: that user keeps its password.
    t.modals.then<FrmNuevoUsuario>([](FrmNuevoUsuario* d) { escribirUsuario(d, "Pepe", "otra"); });
    t.modals.then<FrmChkPass>(confirmar("otra"));
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(t.prompter.messages(), QStringList{"El nombre de Usuario ya existe.\r\nNo es posible tener 2 usuarios con el mismo nombre."});
    EXPECT_EQ(guardado("PEPE"), hash);
    EXPECT_EQ(ModUsuarios::Nombres(), QStringList{"PEPE"});
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(UserDialogTest, ThePasswordMustBeConfirmedExactly) {
    MaestrosTest t;
    FrmNuevoUsuario d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuevo Usuario"));
    EXPECT_EQ(d.txtfields_1->echoMode(), QLineEdit::Password);
    d.txtfields_0->setText("ana");
    d.txtfields_1->setText("Clave");
    t.modals.then<FrmChkPass>(confirmar("clave"));
    d.CmdAceptar_Click();
    EXPECT_EQ(t.prompter.messages(), QStringList{"La Contraseña no coincide. Introdúzcala de nuevo"});
    EXPECT_EQ(t.prompter.calls[0].title, QStringLiteral("Validación"));
    EXPECT_FALSE(d.Ok());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.txtfields_1->selectedText(), QStringLiteral("Clave"));
    // A second try that matches is accepted; so is an empty password confirmed empty.
    t.modals.then<FrmChkPass>(confirmar("Clave"));
    d.CmdAceptar_Click();
    EXPECT_TRUE(d.Ok());
    EXPECT_FALSE(d.isVisible());
    FrmNuevoUsuario e;
    e.txtfields_0->setText("sin clave");
    t.modals.then<FrmChkPass>(confirmar(""));
    e.CmdAceptar_Click();
    EXPECT_TRUE(e.Ok());
    EXPECT_TRUE(e.CambiaContrasena());
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(UserDialogTest, NamesThatCannotBeUsers) {
    MaestrosTest t;
    const QString vacio = "El nombre de Usuario no puede estar vacío.";
    const QString reservado = "El nombre de Usuario no puede contener \"\\\" ni llamarse \"Settings\" o \"Usuarios\".";
    const std::pair<const char*, QString> cases[] = {
        {"", vacio}, {"   ", vacio}, {"Settings", reservado}, {" usuarios", reservado}, {"ana\\pepe", reservado},
    };
    for (const auto& [nombre, mensaje] : cases) {
        t.prompter.clear();
        FrmNuevoUsuario d;
        d.show();
        d.txtfields_0->setText(QString::fromLatin1(nombre));
        d.CmdAceptar_Click();
        EXPECT_EQ(t.prompter.messages(), QStringList{mensaje}) << nombre;
        EXPECT_EQ(t.prompter.calls.value(0).title, QStringLiteral("Validación"));
        EXPECT_FALSE(d.Ok());
        EXPECT_EQ(d.txtfields_0->selectedText(), QString::fromLatin1(nombre));
    }
    EXPECT_TRUE(t.modals.handled.isEmpty());   // no confirmation was asked for
}

TEST(UsersWindowTest, RenamingKeepsThePasswordAndTakesTheSettingsAlong) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("pepe", "uno"));
    ASSERT_TRUE(ModUsuarios::Alta("ana", "dos"));
    const QString hashPepe = guardado("PEPE"), hashAna = guardado("ANA");
    SettingsStore::SaveSetting(App::Title, "PEPE\\Settings", "BaseDeDatos", "/datos/casa.mdb");
    SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", "CuentasBancariasTop", "1500");
    FrmUsuarios3& w = FrmUsuarios3::instance();
    w.Mostrar();

    // An edit shows no password; left empty, the password stays and nothing is confirmed.
    w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, "PEPE"));
    QString mostrado;
    t.modals.then<FrmNuevoUsuario>([&](FrmNuevoUsuario* d) {
        mostrado = d->windowTitle() + "|" + d->txtfields_0->text() + "|" + d->txtfields_1->text();
        escribirUsuario(d, "juan", "");
    });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(mostrado, QStringLiteral("Editar Usuario|PEPE|"));
    EXPECT_EQ(t.modals.handled, QStringList{"FrmNuevoUsuario"});
    EXPECT_EQ(columna(w.grdDataGrid, 1), (QStringList{"ANA", "JUAN"}));
    EXPECT_EQ(guardado("JUAN"), hashPepe);
    EXPECT_TRUE(guardado("PEPE").isEmpty());
    EXPECT_EQ(ajuste("JUAN\\Settings", "BaseDeDatos"), QStringLiteral("/datos/casa.mdb"));
    EXPECT_EQ(ajuste("JUAN\\Estado", "CuentasBancariasTop"), QStringLiteral("1500"));
    EXPECT_FALSE(SettingsStore::SectionExists(App::Title, "PEPE"));

    // Renaming onto another user is refused: both stay as they were.
    t.modals.then<FrmNuevoUsuario>([](FrmNuevoUsuario* d) { escribirUsuario(d, "Ana", ""); });
    w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, "JUAN"));
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_EQ(t.prompter.messages(), QStringList{"El nombre de Usuario ya existe.\r\nNo es posible tener 2 usuarios con el mismo nombre."});
    EXPECT_EQ(guardado("ANA"), hashAna);
    EXPECT_EQ(guardado("JUAN"), hashPepe);
    EXPECT_EQ(ajuste("JUAN\\Settings", "BaseDeDatos"), QStringLiteral("/datos/casa.mdb"));

    // A new password on edit is confirmed and replaces the old one.
    w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, "JUAN"));
    t.modals.then<FrmNuevoUsuario>([](FrmNuevoUsuario* d) { escribirUsuario(d, "JUAN", "tres"); });
    t.modals.then<FrmChkPass>(confirmar("tres"));
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_TRUE(PasswordHash::Verify(guardado("JUAN"), "tres"));
    EXPECT_FALSE(PasswordHash::Verify(guardado("JUAN"), "uno"));
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

TEST(UsersWindowTest, TheUserLoggedInGoesOnUnderItsNewName) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("pepe", "uno"));
    Module1::UsuarioActual = "Pepe";
    Module1::SeccionUsuario = "PEPE\\Settings";
    Module1::SeccionEstado = "PEPE\\Estado";
    ASSERT_TRUE(ModUsuarios::Modificar("PEPE", "Juan", std::nullopt));
    EXPECT_EQ(Module1::UsuarioActual, QStringLiteral("Juan"));
    EXPECT_EQ(Module1::SeccionUsuario, QStringLiteral("JUAN\\Settings"));
    EXPECT_EQ(Module1::SeccionEstado, QStringLiteral("JUAN\\Estado"));
    // A change of case alone is no rename.
    ASSERT_TRUE(ModUsuarios::Modificar("JUAN", "juan", std::nullopt));
    EXPECT_EQ(ModUsuarios::Nombres(), QStringList{"JUAN"});
    EXPECT_TRUE(PasswordHash::Verify(guardado("JUAN"), "uno"));
}

TEST(UsersWindowTest, DeletingTakesTheSectionsAndNeverTheLastUserWhileLoginsAreOn) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("ana", "a"));
    ASSERT_TRUE(ModUsuarios::Alta("pepe", "p"));
    SettingsStore::SaveSetting(App::Title, "PEPE\\Settings", "BaseDeDatos", "/x.mdb");
    SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", "UsuariosdeVelmoraTop", "10");
    activarAcceso(true);
    FrmUsuarios3& w = FrmUsuarios3::instance();
    w.Mostrar();
    const QString pregunta = "¿Seguro que quiere BORRAR el Registro Seleccionado?";
    const QString ultimo = "No se puede borrar el último usuario mientras esté activada la restricción de Acceso Mediante Usuarios.\r\n"
                           "Desactívela antes en Archivo, Opciones.";
    struct Paso {
        const char* usuario;
        bool acceso;
        int respuesta;
        QString mensaje;
        QStringList quedan;
    } pasos[] = {
        {"PEPE", true, Vb::No, pregunta, {"ANA", "PEPE"}},
        {"PEPE", true, Vb::Yes, pregunta, {"ANA"}},
        {"ANA", true, 0, ultimo, {"ANA"}},
        {"ANA", false, Vb::Yes, pregunta, {}},   // a user without sections of its own
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.usuario);
        activarAcceso(p.acceso);
        t.prompter.clear();
        if (p.respuesta) t.prompter.answer(p.respuesta);
        w.grdDataGrid->SetRow(std::max(filaDe(w.grdDataGrid, 1, p.usuario), 1));
        w.TBMoveBt_ButtonClick("Borrar");
        EXPECT_EQ(t.prompter.messages(), QStringList{p.mensaje});
        EXPECT_EQ(ModUsuarios::Nombres(), p.quedan);
    }
    EXPECT_FALSE(SettingsStore::SectionExists(App::Title, "PEPE"));
    EXPECT_FALSE(SettingsStore::SectionExists(App::Title, "PEPE\\Settings"));
    EXPECT_TRUE(w.Vacio);
    // With nobody left, edit and delete do nothing.
    t.prompter.clear();
    w.TBMoveBt_ButtonClick("Editar");
    w.TBMoveBt_ButtonClick("Borrar");
    EXPECT_TRUE(t.prompter.calls.isEmpty());
    EXPECT_TRUE(t.modals.handled.isEmpty());
}

TEST(UsersWindowTest, TheMenuShowsTheOneWindowAndSaysSo) {
    MaestrosTest t;
    frmMain::instance();
    FrmUsuarios3::AbrirDesdeMenu();
    FrmUsuarios3::AbrirDesdeMenu();
    EXPECT_TRUE(FrmUsuarios3::isLoaded());
    EXPECT_EQ(frmMain::instance().Estado(), QStringLiteral("Mantenimiento de Usuarios"));
    FrmUsuarios3::instance().CmdCerrar();
    EXPECT_FALSE(FrmUsuarios3::isLoaded());
    EXPECT_FALSE(SettingsStore::GetSetting(App::Title, Module1::SeccionEstado, "UsuariosdeVelmoraGridColWidth").isEmpty());
}
