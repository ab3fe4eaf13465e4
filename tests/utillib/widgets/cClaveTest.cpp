/*
 * Tests the login prompt. cClave::Acceso turns a list of users, a mode, an optional user name and
 * an optional caption into a request to the PedirClave prompt, then turns the prompt's answer into
 * a cUser. The fixture installs a recording prompt through PedirClave::setInstance before each
 * test and removes it afterwards, so Acceso opens no window there. The later tests use no fixture:
 * they drive the real fPedirClave dialog through ModalDriver, which runs the queued handler once
 * the dialog opens inside Acceso.
 */
#include "ModalDriver.h"
#include "VbError.h"
#include "cClave.h"
#include "fPedirClave.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// With VELMORA_CAPTURAS naming a folder, a picture of the window is saved there to look at.
void guardarCaptura(QWidget* w, const char* nombre) {
    // A picture is written only when the variable is set; otherwise the function returns before
    // touching the disk, and mkpath creates any missing parent folders.
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    w->grab().save(carpeta + QLatin1Char('/') + QLatin1String(nombre));
}

// Each user gets the stored password "guardada-" plus its name, so a stored password such as
// "guardada-LUIS" can be told apart from one the prompt returned, such as "secreto".
QList<cUser> usuarios(const QStringList& nombres) {
    QList<cUser> out;
    for (const QString& n : nombres) {
        cUser u;
        u.Nombre = n;
        u.Clave = QStringLiteral("guardada-") + n;
        out << u;
    }
    return out;
}

// A prompt that records what it was asked and gives a scripted answer.
class PromptGrabado : public PedirClave {
public:
    // peticion keeps only the most recent request, and veces counts the calls, so a test can show
    // the prompt was never asked.
    PeticionClave peticion;
    RespuestaClave respuesta;
    int veces = 0;
    RespuestaClave Pedir(const PeticionClave& p) override {
        peticion = p;
        ++veces;
        return respuesta;
    }
};

class ClaveTest : public ::testing::Test {
protected:
    // The instance is set for each test and cleared in TearDown, so no later test reaches this
    // prompt after the fixture is destroyed.
    void SetUp() override { PedirClave::setInstance(&prompt); }
    void TearDown() override { PedirClave::setInstance(nullptr); }
    PromptGrabado prompt;
    cClave clave;
};
}  // namespace

TEST_F(ClaveTest, WhatThePromptIsAsked) {
    // "luis" appears twice, at indexes 1 and 3, and "LUIS" differs from it only in case, so the
    // rows can show which entry the selection picks.
    const QList<cUser> lista = usuarios({"ANA", "luis", "Pepe", "luis", "Eva"});
    struct Row {
        const char* name;
        qint16 modo;
        std::optional<QString> usuario, caption;
        int seleccion;
        QString titulo;
        bool lista, claveBox;
    } rows[] = {
        {"defaults: the first user, the usual caption, both boxes", 0, {}, {}, 0, "Clave de Acceso", true, true},
        {"the last user of that exact name", 0, QString("luis"), {}, 3, "Clave de Acceso", true, true},
        {"a name differing in case matches none", 0, QString("LUIS"), {}, 0, "Clave de Acceso", true, true},
        {"a name that is not there", 0, QString("Nadie"), {}, 0, "Clave de Acceso", true, true},
        {"a caption of the caller's", 0, QString("Eva"), QString("Entrar"), 4, "Entrar", true, true},
        {"mode 1: only the user", 1, {}, {}, 0, "Clave de Acceso", true, false},
        {"mode 2: only the password", 2, {}, {}, 0, "Clave de Acceso", false, true},
        {"any other mode: both", 7, {}, {}, 0, "Clave de Acceso", true, true},
    };
    // The same cClave and prompt serve every row; each call to Acceso overwrites peticion, so each
    // row checks only its own request.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clave.Acceso(lista, row.modo, row.usuario, row.caption);
        EXPECT_EQ(prompt.peticion.nombres, (QStringList{"ANA", "luis", "Pepe", "luis", "Eva"}));
        // "luis" selects 3, the later of the two exact matches, while "LUIS" and "Nadie" fall back
        // to 0, the first user.
        EXPECT_EQ(prompt.peticion.seleccion, row.seleccion);
        EXPECT_EQ(prompt.peticion.titulo, row.titulo);
        // Mode 1 leaves only the list enabled and mode 2 only the password box; mode 0 and any
        // other value, such as 7, enable both.
        EXPECT_EQ(prompt.peticion.listaHabilitada, row.lista);
        EXPECT_EQ(prompt.peticion.claveHabilitada, row.claveBox);
    }
}

TEST_F(ClaveTest, TheAnswerIsANewUser) {
    QList<cUser> lista = usuarios({"ANA", "LUIS"});
    // With the first field false, the returned user carries the answer's name, password and typed
    // flag, while the caller's list keeps its stored password.
    prompt.respuesta = {false, "LUIS", "secreto", true};
    const cUser u = clave.Acceso(lista, 0);
    EXPECT_EQ(u.Nombre, QStringLiteral("LUIS"));
    EXPECT_EQ(u.Clave, QStringLiteral("secreto"));
    EXPECT_TRUE(u.ClaveTecleada);
    EXPECT_EQ(lista[1].Clave, QStringLiteral("guardada-LUIS"));  // the list is not touched

    // With the first field true the answer counts as a cancel: the name and password come back
    // empty and ClaveTecleada is false, even though the prompt supplied values.
    prompt.respuesta = {true, "LUIS", "secreto", true};
    const cUser cancelado = clave.Acceso(lista, 0);
    EXPECT_EQ(cancelado.Nombre, QString());
    EXPECT_EQ(cancelado.Clave, QString());
    EXPECT_FALSE(cancelado.ClaveTecleada);
}

TEST_F(ClaveTest, AnEmptyListOfUsers) {
    // The inner catch checks the error number and rethrows, so EXPECT_THROW still sees the
    // VbError. An empty list gives SubscriptOutOfRange when no user is named and
    // InvalidPropertyValue when one is.
    EXPECT_THROW(
        {
            try {
                clave.Acceso({}, 0);
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::SubscriptOutOfRange);
                throw;
            }
        },
        VbError);
    EXPECT_THROW(
        {
            try {
                clave.Acceso({}, 0, QString("ANA"));
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::InvalidPropertyValue);
                throw;
            }
        },
        VbError);
    // Both errors are raised before the prompt is ever asked.
    EXPECT_EQ(prompt.veces, 0);
}

TEST(UserTest, ItsLoginPromptIsMadeOnFirstRead) {
    cUser u;
    // The first read creates the object, and later reads return that same pointer until setcClave
    // replaces it.
    const auto first = u.cClave();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(u.cClave(), first);
    auto other = std::make_shared<cClave>();
    u.setcClave(other);
    EXPECT_EQ(u.cClave(), other);
}

// ---- The real dialog ---------------------------------------------------------------------------

TEST(PedirClaveTest, TheDialogAsDesigned) {
    fPedirClave d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Claves de Acceso"));
    EXPECT_EQ(d.Label1_1->text(), QStringLiteral("&Usuario:"));
    EXPECT_EQ(d.Label1_2->text(), QStringLiteral(" &Clave: "));
    EXPECT_EQ(d.CmdAceptar->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(d.CmdCancelar->text(), QStringLiteral("Cancelar"));
    // Because Aceptar is the default button, Enter in the password box accepts, as the "press
    // Enter" row below relies on.
    EXPECT_TRUE(d.CmdAceptar->isDefault());
    EXPECT_EQ(d.TxtClave->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.TxtClave->text(), QString());  // no preset password
    // Looking each control up by object name checks that every designed control exists under that
    // name, including the two shapes.
    for (const char* name : {"Label1_1", "Combo1", "Label1_2", "TxtClave", "CmdAceptar", "CmdCancelar", "Shape1", "Shape2"})
        EXPECT_NE(d.findChild<QWidget*>(name), nullptr) << name;
}

TEST(PedirClaveTest, AnswersFromTheRealDialog) {
    // Naming "LUIS" preselects index 1, so accepting untouched returns LUIS, while choosing index
    // 2 returns EVA.
    const QList<cUser> lista = usuarios({"ANA", "LUIS", "EVA"});
    struct Row {
        const char* name;
        qint16 modo;
        std::function<void(fPedirClave*)> user;
        QString nombre, clave;
        bool tecleada;
    } rows[] = {
        {"accept untouched: the preselected user, no password", 0, [](fPedirClave* d) { d->CmdAceptar->click(); }, "LUIS", "", false},
        {"type a password and press Enter", 0,
         [](fPedirClave* d) {
             QTest::keyClicks(d->TxtClave, "s3creto");
             QTest::keyClick(d->TxtClave, Qt::Key_Return);
         },
         "LUIS", "s3creto", true},
        {"choose another user", 0,
         [](fPedirClave* d) {
             d->Combo1->setCurrentIndex(2);
             d->CmdAceptar->click();
         },
         "EVA", "", false},
        {"typed and wiped out still counts as typed", 0,
         [](fPedirClave* d) {
             // ClaveTecleada follows whether keys were typed in the box, not whether the box ends
             // up non-empty: "ab" followed by two backspaces still gives true with an empty
             // password.
             QTest::keyClicks(d->TxtClave, "ab");
             QTest::keyClick(d->TxtClave, Qt::Key_Backspace);
             QTest::keyClick(d->TxtClave, Qt::Key_Backspace);
             d->CmdAceptar->click();
         },
         "LUIS", "", true},
        {"the cancel button", 0,
         [](fPedirClave* d) {
             // Cancel, Esc and the close box each give an empty user, and the typed "x" is
             // discarded.
             QTest::keyClicks(d->TxtClave, "x");
             d->CmdCancelar->click();
         },
         "", "", false},
        {"Esc", 0, [](fPedirClave* d) { QTest::keyClick(d, Qt::Key_Escape); }, "", "", false},
        {"the close box", 0, [](fPedirClave* d) { d->close(); }, "", "", false},
        {"mode 1: the password box cannot be used", 1,
         [](fPedirClave* d) {
             EXPECT_FALSE(d->TxtClave->isEnabled());
             EXPECT_TRUE(d->Combo1->isEnabled());
             // In mode 1 the keys go to a disabled box, so nothing is entered: the password stays
             // empty and ClaveTecleada stays false.
             QTest::keyClicks(d->TxtClave, "no");
             d->CmdAceptar->click();
         },
         "LUIS", "", false},
        {"mode 2: the user list cannot be used", 2,
         [](fPedirClave* d) {
             EXPECT_TRUE(d->TxtClave->isEnabled());
             EXPECT_FALSE(d->Combo1->isEnabled());
             QTest::keyClicks(d->TxtClave, "clave");
             d->CmdAceptar->click();
         },
         "LUIS", "clave", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModalDriver modals;
        QString caption;
        // The handler runs while Acceso waits on the dialog. It checks the caption passed in and
        // the preselected user before the row's action closes the dialog.
        modals.then([&](QWidget* w) {
            auto* d = qobject_cast<fPedirClave*>(w);
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("LUIS"));
            if (row.modo == 0) {
                // Setting the text is not typing: the text is there only for the picture and is
                // cleared before the row's action, so it never counts as typed.
                d->TxtClave->setText("abc");  // set, not typed
                guardarCaptura(d, "fPedirClave.png");
                d->TxtClave->clear();
            }
            row.user(d);
        });
        cClave clave;
        const cUser u = clave.Acceso(lista, row.modo, QString("LUIS"), QString("Entrada"));
        // A pending count of 0 shows that the dialog really opened and the handler ran.
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_TRUE(modals.unexpected.isEmpty());
        EXPECT_EQ(caption, QStringLiteral("Entrada"));
        EXPECT_EQ(u.Nombre, row.nombre);
        EXPECT_EQ(u.Clave, row.clave);
        EXPECT_EQ(u.ClaveTecleada, row.tecleada);
    }
}

TEST(PedirClaveTest, ThePasswordBoxSelectsItsTextOnFocus) {
    fPedirClave d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.TxtClave->setText("abc");
    // The selection is cleared and focus moved away first, so any selection seen later comes from
    // focus returning to the box, not from setText; the wait allows for a selection made after
    // setFocus returns.
    d.TxtClave->deselect();
    d.Combo1->setFocus();
    d.TxtClave->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.TxtClave->selectedText() == QStringLiteral("abc"); }, 2000));
    // Typing replaces the selected text, so "abc" becomes "z".
    QTest::keyClicks(d.TxtClave, "z");
    EXPECT_EQ(d.TxtClave->text(), QStringLiteral("z"));
}
