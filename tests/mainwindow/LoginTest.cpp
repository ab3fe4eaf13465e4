// The login at start-up and the passwords behind it: salted hashes in the user list, names and
// passwords compared without regard to case, one refusal for every wrong answer.

#include "Captura.h"
#include "ModalDriver.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "data/program/PasswordHash.h"
#include "mainwindow/frmLogin.h"
#include "masterdata/FrmNuevoUsuario.h"
#include "widgets/FrmChkPass.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {
void addUser(const QString& name, const QString& password) {
    SettingsStore::SaveSetting("Velmora", "Usuarios", name.toUpper(), PasswordHash::Hash(password));
}
// A user as an earlier build stored it: its key with the blanks typed around it.
void addStoredKey(const QString& key, const QString& password) {
    SettingsStore::SaveSetting("Velmora", "Usuarios", key, PasswordHash::Hash(password));
}
const QString kRefused = QStringLiteral("El Acceso no es válido. Vuelva a intentarlo");
}  // namespace

TEST(PasswordHashTest, HashesVerifyDifferPerSaltAndRevealNothing) {
    TestEnvironment env;
    const PasswordHash::TestCost barato;  // the real cost has a test of its own
    const QString a = PasswordHash::Hash("Contraseña1");
    const QString b = PasswordHash::Hash("Contraseña1");
    EXPECT_NE(a, b);  // a new salt every time
    EXPECT_TRUE(PasswordHash::IsHash(a));
    for (const QString& h : {a, b}) {
        EXPECT_TRUE(PasswordHash::Verify(h, "Contraseña1"));
        EXPECT_TRUE(PasswordHash::Verify(h, "CONTRASEÑA1"));  // the login is case-blind
        EXPECT_FALSE(PasswordHash::Verify(h, "Contraseña2"));
        EXPECT_FALSE(PasswordHash::Verify(h, ""));
        EXPECT_FALSE(h.contains("Contrase", Qt::CaseInsensitive));
    }
    const QString empty = PasswordHash::Hash("");
    EXPECT_TRUE(PasswordHash::Verify(empty, ""));
    EXPECT_FALSE(PasswordHash::Verify(empty, " "));
    // A value that is not one of our hashes (a legacy stored password) never matches.
    EXPECT_FALSE(PasswordHash::IsHash("Contraseña1"));
    EXPECT_FALSE(PasswordHash::Verify("Contraseña1", "Contraseña1"));

    // The settings file holds nothing from which the password could be read back.
    addUser("Ana", "Girasol77");
    QFile ini(SettingsStore::fileFor("Velmora"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    EXPECT_TRUE(stored.contains("ANA"));
    EXPECT_FALSE(stored.toUpper().contains("GIRASOL"));
}

// The one test that hashes at the real cost: the program's hashes cost what a login can afford
// (64 MiB, two passes), and the cheap cost of a test ends with its object.
TEST(PasswordHashTest, TheProgramsHashesHaveTheRealCost) {
    TestEnvironment env;
    const auto coste = [](const std::optional<QString>& hash) {
        return hash.value_or(QString()).section(QLatin1Char('$'), 3, 3).toStdString();
    };
    const QString real = PasswordHash::Hash("Girasol");
    EXPECT_EQ(coste(real), "m=65536,t=2,p=1");
    EXPECT_TRUE(PasswordHash::Verify(real, "girasol"));
    {
        const PasswordHash::TestCost barato;
        const QString rapido = PasswordHash::Hash("Girasol");
        EXPECT_EQ(coste(rapido), "m=8,t=1,p=1");
        EXPECT_TRUE(PasswordHash::Verify(rapido, "GIRASOL"));
        EXPECT_FALSE(PasswordHash::Verify(rapido, "Tulipán"));
    }
    EXPECT_EQ(coste(PasswordHash::TryHash("Girasol")), "m=65536,t=2,p=1");
}

TEST(LoginTest, TheDialogAsItOpens) {
    TestEnvironment env;
    frmLogin login;
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Inicio de sesión"));
    EXPECT_EQ(login.property("HelpContextID").toInt(), 20);
    EXPECT_EQ(login.txtUserName->text(), frmLogin::NombreCuentaSistema());
    EXPECT_FALSE(login.txtUserName->text().isEmpty());
    EXPECT_TRUE(login.txtPassword->text().isEmpty());
    EXPECT_EQ(login.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.lblLabels_0->text(), QStringLiteral("Usuari&o:"));
    EXPECT_EQ(login.lblLabels_1->text(), QStringLiteral("&Contraseña:"));
    EXPECT_EQ(login.lblLabels_0->buddy(), login.txtUserName);
    EXPECT_TRUE(login.cmdOK->isDefault());
    EXPECT_EQ(login.cmdCancel->text(), QStringLiteral("&Cancelar"));
    EXPECT_FALSE(login.Ok);
}

// A name is compared in its one form, as the users window stores it: the blanks around it and its
// case make no other user. A user an earlier build stored with blanks (" LUIS ") is found by its
// name, as is one whose name the users window now refuses ("SETTINGS"); one it stored as blanks
// alone names no user, and nobody gets in through it.
TEST(LoginTest, NamesAndPasswordsAreCheckedAgainstTheUserList) {
    struct Case {
        const char* name;
        const char* password;
        bool accepted;
    } cases[] = {
        {"Ana", "Girasol", true},  {"ana", "GIRASOL", true},   {"ANA", "girasol", true},   {"PÉREZ", "", true},
        {"pérez", "", true},       {" Ana", "Girasol", true},  {"ana  ", "girasol", true}, {"luis", "Clave", true},
        {" Luis ", "clave", true}, {"Ana", "Girasol ", false}, {"Ana", "Tulipán", false},  {"Luis", "Girasol", false},
        {"", "", false},           {"  ", "", false},          {"settings", "s", true},
    };
    const PasswordHash::TestCost barato;
    for (const Case& c : cases) {
        TestEnvironment env;
        addUser("Ana", "Girasol");
        addUser("Pérez", "");
        addStoredKey(" LUIS ", "clave");
        addStoredKey(" ", "");
        addStoredKey("SETTINGS", "s");
        frmLogin login;
        login.show();
        login.txtUserName->setText(QString::fromUtf8(c.name));
        login.txtPassword->setText(QString::fromUtf8(c.password));
        login.cmdOK->click();
        EXPECT_EQ(login.Ok, c.accepted) << c.name << "/" << c.password;
        EXPECT_EQ(login.isVisible(), !c.accepted) << c.name << "/" << c.password;
        if (c.accepted) {
            EXPECT_TRUE(env.prompter.calls.isEmpty()) << c.name;
            EXPECT_EQ(login.txtUserName->text(), QString::fromUtf8(c.name));  // kept as typed
        } else {
            ASSERT_EQ(env.prompter.calls.size(), 1) << c.name;
            EXPECT_EQ(env.prompter.calls[0].prompt, kRefused);
            EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Inicio de sesión"));
            EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly);
            EXPECT_EQ(login.txtPassword->text(), QString::fromUtf8(c.password));  // both boxes keep their text
        }
    }
}

TEST(LoginTest, WithNoUserStoredTheLoginIsRefusedAndSaysSo) {
    TestEnvironment env;
    frmLogin login;
    login.txtPassword->setText("x");
    login.cmdOK->click();
    EXPECT_FALSE(login.Ok);
    EXPECT_EQ(env.prompter.messages(), QStringList{kRefused});
}

TEST(LoginTest, ShownModalItRetriesUntilAcceptedOrCancelled) {
    TestEnvironment env;
    addUser("ANA", "girasol");
    ModalDriver modals;
    {
        frmLogin login;
        modals.then<frmLogin>([](frmLogin* d) {
            d->txtUserName->setText("ana");
            d->txtPassword->setText("mal");
            d->cmdOK->click();  // refused: the dialog stays for another try
        });
        modals.then<frmLogin>([](frmLogin* d) {
            d->txtPassword->setText("Girasol");
            QTest::keyClick(d->txtPassword, Qt::Key_Return);  // Enter presses Aceptar
        });
        login.exec();
        EXPECT_TRUE(login.Ok);
        EXPECT_EQ(env.prompter.messages(), QStringList{kRefused});
    }
    env.prompter.clear();
    // 3: Enter on Cancelar cancels, with a right name and password typed.
    for (int way = 0; way < 4; ++way) {
        frmLogin login;
        modals.then<frmLogin>([way](frmLogin* d) {
            d->txtUserName->setText("ana");
            d->txtPassword->setText("girasol");
            if (way == 0) d->cmdCancel->click();
            else if (way == 1) QTest::keyClick(d, Qt::Key_Escape);
            else if (way == 2) d->close();
            else {
                d->cmdCancel->setFocus(Qt::TabFocusReason);
                QTest::keyClick(d->cmdCancel, Qt::Key_Return);
            }
        });
        login.exec();
        EXPECT_FALSE(login.Ok) << way;
        EXPECT_FALSE(login.isVisible()) << way;
    }
    EXPECT_TRUE(env.prompter.messages().isEmpty());
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

TEST(PasswordCheckTest, TheSecondTypingIsHandedBackAsTyped) {
    TestEnvironment env;
    ModalDriver modals;
    FrmChkPass check;
    EXPECT_EQ(check.windowTitle(), QStringLiteral("Validación"));
    EXPECT_EQ(check.property("HelpContextID").toInt(), 20);
    check.Pass->setText(QString(60, QLatin1Char('c')));  // never cut: a longer typing does not match
    EXPECT_EQ(check.Pass->text().size(), 60);
    check.Pass->clear();
    EXPECT_EQ(check.Pass->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(check.Pass->text().isEmpty());
    bool openAfterEnter = false, openAfterEsc = false, openAfterClose = false;
    modals.then<FrmChkPass>([&](FrmChkPass* d) {
        QTest::keyClicks(d->Pass, "Clave");
        QTest::keyClick(d->Pass, Qt::Key_Return);  // Enter does not close it
        openAfterEnter = d->isVisible();
        // There is no cancel: Esc and a close asked for by the window manager do nothing.
        QTest::keyClick(d->Pass, Qt::Key_Escape);
        openAfterEsc = d->isVisible();
        d->close();
        openAfterClose = d->isVisible();
        d->CmdAceptar->click();
    });
    check.exec();
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(openAfterClose);
    EXPECT_FALSE(check.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(check.isVisible());
    EXPECT_EQ(check.Pass->text(), QStringLiteral("Clave"));

    // Aceptar on an empty box hands back an empty text; each confirmation starts empty.
    FrmChkPass again;
    EXPECT_TRUE(again.Pass->text().isEmpty());
    modals.then<FrmChkPass>([](FrmChkPass* d) { d->CmdAceptar->click(); });
    again.exec();
    EXPECT_TRUE(again.Pass->text().isEmpty());
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// Every box that takes a password shows one "*" per typed character, whatever the desktop style
// would draw: the login, the user dialog and its confirmation.
TEST(LoginTest, EveryPasswordBoxShowsAStarPerCharacter) {
    TestEnvironment env;
    frmLogin login;
    FrmNuevoUsuario usuario;
    FrmChkPass confirmacion;
    const struct {
        const char* caja;
        QLineEdit* box;
    } cajas[] = {
        {"login", login.txtPassword},
        {"user dialog", usuario.txtfields_1},
        {"confirmation", confirmacion.Pass},
    };
    for (const auto& c : cajas) {
        SCOPED_TRACE(c.caja);
        c.box->window()->show();
        QTest::keyClicks(c.box, "Ab1");
        EXPECT_EQ(c.box->text(), QStringLiteral("Ab1"));
        EXPECT_EQ(c.box->displayText(), QStringLiteral("***"));
        EXPECT_EQ(c.box->echoMode(), QLineEdit::Password);
    }
    GuardarCaptura(&login, "contrasena-login.png");
    GuardarCaptura(&usuario, "contrasena-usuario.png");
    GuardarCaptura(&confirmacion, "contrasena-confirmacion.png");
}
