// The program's users: the user dialog with its confirmation, passwords kept only as salted hashes,
// and the rules for adding, renaming (which takes the user's settings along) and deleting.

#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "MasterDataFixture.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/ledger/ModUsuarios.h"
#include "data/program/PasswordHash.h"
#include "mainwindow/frmLogin.h"
#include "masterdata/FrmNuevoUsuario.h"
#include "widgets/FrmChkPass.h"

#include <QCheckBox>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>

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
    EXPECT_EQ(w.CmbTipoCON, nullptr);  // no filter and no notes panel here
    EXPECT_EQ(w.CBNotas, nullptr);

    t.modals.then<FrmNuevoUsuario>([](FrmNuevoUsuario* d) { escribirUsuario(d, "pepe", "Secreto"); });
    t.modals.then<FrmChkPass>(confirmar("Secreto"));
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(columna(w.grdDataGrid, 1), QStringList{"PEPE"});
    EXPECT_EQ(columna(w.grdDataGrid, 2), QStringList{"********"});
    EXPECT_EQ(w.grdDataGrid->Cols(), 3);
    const QString hash = guardado("PEPE");
    EXPECT_TRUE(PasswordHash::IsHash(hash));
    EXPECT_TRUE(PasswordHash::Verify(hash, "secreto"));  // the login compares without regard to case
    QFile ini(SettingsStore::fileFor(App::Title));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray contenido = ini.readAll();
    EXPECT_TRUE(contenido.contains("PEPE=$argon2"));
    EXPECT_FALSE(contenido.toUpper().contains("SECRETO"));

    // The same name again, in any case, is refused: that user keeps its password.
    t.modals.then<FrmNuevoUsuario>([](FrmNuevoUsuario* d) { escribirUsuario(d, "Pepe", "otra"); });
    t.modals.then<FrmChkPass>(confirmar("otra"));
    w.TBMoveBt_ButtonClick("Nuevo");
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre de Usuario PEPE ya existe.\r\nNo es posible tener 2 usuarios con el mismo nombre."});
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
    const QString comentario =
        "El nombre de Usuario no puede empezar por \";\" ni por \"#\": el archivo de configuración lo tomaría "
        "por un comentario y el usuario se perdería.";
    const std::pair<const char*, QString> cases[] = {
        {"", vacio},          {"   ", vacio},       {"Settings", reservado}, {" usuarios", reservado}, {"ana\\pepe", reservado},
        {";ana", comentario}, {"#ana", comentario}, {"  ;ana", comentario},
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
    EXPECT_TRUE(t.modals.handled.isEmpty());  // no confirmation was asked for
}

// A name the dialog lets through is still there after the settings file is written and read again.
TEST(UserDialogTest, EveryAcceptedNameSurvivesTheNextSaveOfTheSettings) {
    MaestrosTest t;
    const QString hash = PasswordHash::Hash(QString());
    for (const char* nombre : {"ana", "[ana]", "a=b", "  luis ", "ana;", "a#", "ñandú", "x]"}) {
        SCOPED_TRACE(nombre);
        const QString n = QString::fromUtf8(nombre);
        ASSERT_TRUE(ModUsuarios::NombreAdmisible(n));
        ASSERT_TRUE(ModUsuarios::Incorporar(n, hash, t.path("VMDB2.mdb")));
        activarAcceso(true);  // another save of the file, which reads it back first
        EXPECT_TRUE(ModUsuarios::Existe(n));
        EXPECT_EQ(ajuste(n.toUpper() + "\\Settings", "BaseDeDatos"), t.path("VMDB2.mdb"));
    }
}

// The password that a user is given is the one it logs in with: every password box has one limit,
// and a longer password is refused, never cut.
TEST(UserDialogTest, APasswordOverTheLimitIsRefusedAndOneAtTheLimitLogsIn) {
    const QString cincuenta = QString(49, QLatin1Char('x')) + QStringLiteral("ñ");
    const QString emojis = QString::fromUtf8("\U0001F600").repeated(50);  // 50 characters, 100 UTF-16 units
    struct Caso {
        const char* que;
        QString contrasena;
        bool aceptada;
    } casos[] = {
        {"50", cincuenta, true},
        {"50 emoji", emojis, true},
        {"51", cincuenta + QStringLiteral("y"), false},
        {"60", QString(60, QLatin1Char('z')), false},
    };
    const QString aviso = QStringLiteral("La Contraseña no puede tener más de 50 caracteres.");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        MaestrosTest t;
        FrmUsuarios3& w = FrmUsuarios3::instance();
        w.Mostrar();
        bool siguioAbierto = false;
        QString seleccion;
        t.modals.then<FrmNuevoUsuario>([&](FrmNuevoUsuario* d) {
            escribirUsuario(d, "largo", c.contrasena);
            EXPECT_EQ(d->txtfields_1->text(), c.contrasena);  // nothing was cut while typing
            siguioAbierto = d->isVisible();
            seleccion = d->txtfields_1->selectedText();
            if (siguioAbierto) d->cmdCancelar->click();
        });
        if (c.aceptada) t.modals.then<FrmChkPass>(confirmar(c.contrasena));
        w.TBMoveBt_ButtonClick("Nuevo");
        EXPECT_TRUE(t.modals.unexpected.isEmpty());
        if (!c.aceptada) {
            EXPECT_TRUE(siguioAbierto);
            EXPECT_EQ(seleccion, c.contrasena);
            EXPECT_EQ(t.prompter.messages(), QStringList{aviso});
            EXPECT_EQ(t.prompter.calls.value(0).title, QStringLiteral("Validación"));
            EXPECT_TRUE(ModUsuarios::Nombres().isEmpty());
            continue;
        }
        EXPECT_TRUE(t.prompter.calls.isEmpty());
        frmLogin login;
        login.txtUserName->setText("largo");
        login.txtPassword->setText(c.contrasena);
        login.cmdOK->click();
        EXPECT_TRUE(login.Ok);
    }
}

TEST(LoginLimitTest, TheLoginRefusesAPasswordOverTheLimitAndSaysWhy) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("ana", QString(50, QLatin1Char('a'))));
    frmLogin login;
    login.show();
    login.txtUserName->setText("ana");
    login.txtPassword->setText(QString(60, QLatin1Char('a')));
    login.cmdOK->click();
    EXPECT_FALSE(login.Ok);
    EXPECT_EQ(login.txtPassword->text().size(), 60);
    EXPECT_EQ(t.prompter.messages(), QStringList{"La Contraseña no puede tener más de 50 caracteres."});
}

// An edit can leave the user without a password: the Part allows an empty one, and the login then
// takes an empty box.
TEST(UsersWindowTest, EditingCanTakeThePasswordAway) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("pepe", "uno"));
    FrmUsuarios3& w = FrmUsuarios3::instance();
    w.Mostrar();
    bool ofrecido = false, cajaActiva = true;
    t.modals.then<FrmNuevoUsuario>([&](FrmNuevoUsuario* d) {
        ofrecido = d->chkSinContrasena->isVisibleTo(d);
        d->txtfields_1->setText("algo");
        d->chkSinContrasena->setChecked(true);
        cajaActiva = d->txtfields_1->isEnabled();
        EXPECT_TRUE(d->txtfields_1->text().isEmpty());
        d->CmdAceptar->click();
    });
    w.TBMoveBt_ButtonClick("Editar");
    EXPECT_TRUE(ofrecido);
    EXPECT_FALSE(cajaActiva);
    EXPECT_EQ(t.modals.handled, QStringList{"FrmNuevoUsuario"});  // nothing to confirm
    EXPECT_TRUE(PasswordHash::Verify(guardado("PEPE"), ""));
    EXPECT_FALSE(PasswordHash::Verify(guardado("PEPE"), "uno"));
    // A new user is always given the password of its box: the choice is not offered.
    FrmNuevoUsuario nuevo;
    nuevo.show();
    EXPECT_FALSE(nuevo.chkSinContrasena->isVisible());
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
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
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"El nombre de Usuario ANA ya existe.\r\nNo es posible tener 2 usuarios con el mismo nombre."});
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

// The settings' disk full while a user is added or edited: the message says the user
// was not created (or its changes not saved) and why, the settings file is as it was, and the
// dialog comes back with the name and password typed; once the disk takes it, Aceptar stores them.
TEST(UsersWindowTest, AUserTheSettingsDiskRefusesComesBackInItsDialog) {
    const struct {
        const char* boton;
        const char* queNo;
    } casos[] = {
        {"Nuevo", "No se ha creado el usuario LUIS."},
        {"Editar", "No se han guardado los cambios del usuario ANA."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.boton);
        MaestrosTest t;
        ASSERT_TRUE(ModUsuarios::Alta("ana", "uno"));
        const QString ini = SettingsStore::fileFor(App::Title);
        const QByteArray antes = ReadWholeFile(ini);
        FrmUsuarios3& w = FrmUsuarios3::instance();
        w.Mostrar();
        w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, "ANA"));
        DiscoQueFalla disco(QFileInfo(ini).path(), 0, ENOSPC);
        t.modals.then<FrmNuevoUsuario>([](FrmNuevoUsuario* d) { escribirUsuario(d, "Luis", "Secreto"); });
        t.modals.then<FrmChkPass>(confirmar("Secreto"));
        t.modals.then<FrmNuevoUsuario>([&](FrmNuevoUsuario* d) {
            // Back with what was typed, after the message.
            const QStringList mensajes = t.prompter.messages();
            ASSERT_EQ(mensajes.size(), 1);
            EXPECT_TRUE(mensajes[0].startsWith(QString::fromUtf8(c.queNo) +
                                               "\r\n\r\nNo se ha podido guardar la configuración en el archivo " +
                                               QDir::toNativeSeparators(ini) + ": "))
                << mensajes[0].toStdString();
            EXPECT_EQ(d->txtfields_0->text(), "Luis");
            EXPECT_EQ(d->txtfields_1->text(), "Secreto");
            EXPECT_EQ(ReadWholeFile(ini), antes);
            disco.Reparar();
            d->CmdAceptar->click();
        });
        t.modals.then<FrmChkPass>(confirmar("Secreto"));
        w.TBMoveBt_ButtonClick(c.boton);
        EXPECT_GT(disco.rechazos(), 0);
        EXPECT_EQ(t.modals.pending(), 0);
        EXPECT_TRUE(t.modals.unexpected.isEmpty());
        EXPECT_EQ(t.prompter.messageCount(), 1);
        EXPECT_TRUE(PasswordHash::Verify(guardado("LUIS"), "Secreto"));
        EXPECT_EQ(columna(w.grdDataGrid, 1).contains("ANA"), QString(c.boton) == "Nuevo");
    }
}

TEST(UsersWindowTest, TheUserLoggedInGoesOnUnderItsNewName) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("pepe", "uno"));
    t.session.user("Pepe");
    ASSERT_TRUE(ModUsuarios::Modificar("PEPE", "Juan", std::nullopt));
    EXPECT_EQ(Module1::session().UsuarioActual, QStringLiteral("Juan"));
    EXPECT_EQ(Module1::session().SeccionUsuario, QStringLiteral("JUAN\\Settings"));
    EXPECT_EQ(Module1::session().SeccionEstado, QStringLiteral("JUAN\\Estado"));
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
    const QString ultimo =
        "No se puede borrar el usuario ANA: es el último, y está activada la restricción de Acceso Mediante Usuarios.\r\n"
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
        {"ANA", false, Vb::Yes, pregunta, {}},  // a user without sections of its own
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
    EXPECT_FALSE(SettingsStore::GetSetting(App::Title, Module1::session().SeccionEstado, "UsuariosdeVelmoraGridColWidth").isEmpty());
}

namespace {

// What a user's settings are: its key's password and both of its sections.
QStringList ajustesDe(const QString& clave, const QString& nombre) {
    QStringList out{guardado(clave)};
    for (const QString& seccion : {nombre + "\\Settings", nombre + "\\Estado"})
        for (const auto& [k, v] : SettingsStore::GetAllSettings(App::Title, seccion)) out << seccion + "|" + k + "=" + v;
    return out;
}

void darSecciones(const QString& nombre, const QString& base) {
    SettingsStore::SaveSetting(App::Title, nombre + "\\Settings", "BaseDeDatos", base);
    SettingsStore::SaveSetting(App::Title, nombre + "\\Estado", "UsuariosdeVelmoraTop", "10");
}

// A key as an earlier build stored it, blanks and all.
void claveAntigua(const QString& clave, const QString& contrasena) {
    SettingsStore::SaveSetting(App::Title, "Usuarios", clave, PasswordHash::Hash(contrasena));
}

bool entra(const QString& nombre, const QString& contrasena) {
    frmLogin login;
    login.txtUserName->setText(nombre);
    login.txtPassword->setText(contrasena);
    login.cmdOK->click();
    return login.Ok;
}

QString repetido(const char* nombre) {
    return QStringLiteral("El nombre de Usuario ") + nombre +
           QStringLiteral(" ya existe.\r\nNo es posible tener 2 usuarios con el mismo nombre.");
}

}  // namespace

// " ana", "ana " and "ANA" are one user wherever a name comes in: the dialog's new user and its
// edit, the import's users, the login. A name like ANA's is refused and leaves the settings file
// as it was; a new name is stored without its blanks, with its sections under that name; ANA's
// password and sections are never touched.
TEST(UsersWindowTest, NamesThatLookAlikeAreOneUserWhereverANameComesIn) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("ana", "a"));
    darSecciones("ANA", "/datos/ana.mdb");
    ASSERT_TRUE(ModUsuarios::Alta("pepe", "p"));
    const QStringList deAna = ajustesDe("ANA", "ANA");
    const QString ini = SettingsStore::fileFor(App::Title);
    FrmUsuarios3& w = FrmUsuarios3::instance();
    w.Mostrar();
    const auto nuevo = [&](const char* nombre) {
        t.modals.then<FrmNuevoUsuario>([=](FrmNuevoUsuario* d) { escribirUsuario(d, QString::fromUtf8(nombre), "n"); });
        t.modals.then<FrmChkPass>(confirmar("n"));
        w.TBMoveBt_ButtonClick("Nuevo");
    };
    const auto editar = [&](const char* usuario, const char* nombre) {
        w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, QString::fromUtf8(usuario)));
        t.modals.then<FrmNuevoUsuario>([=](FrmNuevoUsuario* d) { escribirUsuario(d, QString::fromUtf8(nombre), ""); });
        w.TBMoveBt_ButtonClick("Editar");
    };
    const struct Paso {
        const char* que;
        std::function<void()> hacer;
        bool rechazado;  // the settings file stays byte for byte as it was
        QStringList mensajes;
        QStringList usuarios;
    } pasos[] = {
        {"nuevo ' ana'", [&] { nuevo(" ana"); }, true, {repetido("ANA")}, {"ANA", "PEPE"}},
        {"nuevo 'Ana  '", [&] { nuevo("Ana  "); }, true, {repetido("ANA")}, {"ANA", "PEPE"}},
        {"nuevo ' bob '", [&] { nuevo(" bob "); }, false, {}, {"ANA", "PEPE", "BOB"}},
        {"nuevo 'BOB' junto a ' bob '", [&] { nuevo("BOB"); }, true, {repetido("BOB")}, {"ANA", "PEPE", "BOB"}},
        {"editar PEPE a ' Ana'", [&] { editar("PEPE", " Ana"); }, true, {repetido("ANA")}, {"ANA", "PEPE", "BOB"}},
        {"editar PEPE a ' pepe '", [&] { editar("PEPE", " pepe "); }, false, {}, {"ANA", "PEPE", "BOB"}},
        {"editar BOB a ' carl '", [&] { editar("BOB", " carl "); }, false, {}, {"ANA", "PEPE", "CARL"}},
        {"importar ' ana'",
         [] { EXPECT_FALSE(ModUsuarios::Incorporar(" ana", PasswordHash::Hash("i"), "/datos/otra.mdb")); },
         true,
         {},
         {"ANA", "PEPE", "CARL"}},
        {"importar ' luis '",
         [&] {
             EXPECT_TRUE(ModUsuarios::Incorporar(" luis ", PasswordHash::Hash("l"), "/datos/luis.mdb"));
             EXPECT_EQ(ajuste("LUIS\\Settings", "BaseDeDatos"), "/datos/luis.mdb");
             w.LlenarGrid();
         },
         false,
         {},
         {"ANA", "PEPE", "CARL", "LUIS"}},
        {"entrar como ' ANA '",
         [] {
             EXPECT_TRUE(entra(" ANA ", "a"));
             EXPECT_FALSE(entra(" ana", "n"));
         },
         true,
         {"El Acceso no es válido. Vuelva a intentarlo"},
         {"ANA", "PEPE", "CARL", "LUIS"}},
        {"borrar CARL",
         [&] {
             t.prompter.answer(Vb::Yes);
             w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, "CARL"));
             w.TBMoveBt_ButtonClick("Borrar");
         },
         false,
         {"¿Seguro que quiere BORRAR el Registro Seleccionado?"},
         {"ANA", "PEPE", "LUIS"}},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        t.prompter.clear();
        const QByteArray antes = ReadWholeFile(ini);
        p.hacer();
        EXPECT_EQ(t.prompter.messages(), p.mensajes);
        EXPECT_EQ(ModUsuarios::Nombres(), p.usuarios);
        EXPECT_EQ(columna(w.grdDataGrid, 1), p.usuarios);
        EXPECT_EQ(SettingsStore::GetAllSettings(App::Title, "Usuarios").size(), p.usuarios.size());
        for (const QString& u : p.usuarios) EXPECT_FALSE(guardado(u).isEmpty()) << u.toStdString();  // stored as shown
        EXPECT_EQ(ajustesDe("ANA", "ANA"), deAna);
        if (p.rechazado) {
            EXPECT_EQ(ReadWholeFile(ini), antes);
        }
        EXPECT_TRUE(t.modals.unexpected.isEmpty());
        EXPECT_EQ(t.modals.pending(), 0);
    }
}

// Users an earlier build stored with blanks around their names (" ANA" beside "ANA", both read
// under ANA's sections by the settings store) are listed apart, each shown with its key, and
// reached by the login. Deleting or renaming the one leaves the sections to the other; a user so
// stored alone takes its name's form when edited, and keeps its sections.
TEST(UsersWindowTest, AUserAnEarlierBuildStoredWithBlanksIsReachedAndNeverTakesAnothersSettings) {
    MaestrosTest t;
    ASSERT_TRUE(ModUsuarios::Alta("ana", "a"));
    claveAntigua(" ANA", "b");
    darSecciones("ANA", "/datos/ana.mdb");
    claveAntigua(" LUIS ", "l");
    darSecciones("LUIS", "/datos/luis.mdb");
    const QStringList deAna = ajustesDe("ANA", "ANA"), deLuis = ajustesDe(" LUIS ", "LUIS");
    const QString antigua = QString::fromUtf8("ANA (guardado como « ANA»)");
    FrmUsuarios3& w = FrmUsuarios3::instance();
    w.Mostrar();
    EXPECT_EQ(columna(w.grdDataGrid, 1), QStringList({"ANA", antigua, QString::fromUtf8("LUIS (guardado como « LUIS »)")}));
    EXPECT_TRUE(entra("ana", "b"));
    EXPECT_TRUE(entra("ana", "a"));
    EXPECT_TRUE(entra("Luis", "l"));

    const auto editar = [&](const QString& fila, const char* nombre) {
        w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, fila));
        QString mostrado;
        t.modals.then<FrmNuevoUsuario>([&](FrmNuevoUsuario* d) {
            mostrado = d->txtfields_0->text();
            escribirUsuario(d, QString::fromUtf8(nombre), "");
        });
        w.TBMoveBt_ButtonClick("Editar");
        return mostrado;
    };
    // Onto ANA it would make one user of two: refused.
    EXPECT_EQ(editar(antigua, "ana"), "ANA");
    EXPECT_EQ(t.prompter.messages(), QStringList{repetido("ANA")});
    // Renamed, it leaves ANA's sections to ANA and starts without any.
    t.prompter.clear();
    editar(antigua, "bob");
    EXPECT_EQ(ModUsuarios::Nombres(), QStringList({"ANA", QString::fromUtf8("LUIS (guardado como « LUIS »)"), "BOB"}));
    EXPECT_TRUE(PasswordHash::Verify(guardado("BOB"), "b"));
    EXPECT_EQ(ajustesDe("ANA", "ANA"), deAna);
    EXPECT_FALSE(SettingsStore::SectionExists(App::Title, "BOB"));
    // Deleted, the same: its key goes, ANA's sections stay.
    claveAntigua(" ANA", "b");
    w.LlenarGrid();
    t.prompter.answer(Vb::Yes);
    w.grdDataGrid->SetRow(filaDe(w.grdDataGrid, 1, antigua));
    w.TBMoveBt_ButtonClick("Borrar");
    EXPECT_EQ(ModUsuarios::Nombres(), QStringList({"ANA", QString::fromUtf8("LUIS (guardado como « LUIS »)"), "BOB"}));
    EXPECT_EQ(ajustesDe("ANA", "ANA"), deAna);
    // Alone under its name, it is given the name's form and keeps its password and sections.
    EXPECT_EQ(editar(QString::fromUtf8("LUIS (guardado como « LUIS »)"), "luis"), "LUIS");
    EXPECT_EQ(ModUsuarios::Nombres(), QStringList({"ANA", "BOB", "LUIS"}));
    EXPECT_EQ(ajustesDe("LUIS", "LUIS"), deLuis);
    EXPECT_TRUE(entra(" luis", "l"));
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}
