// The help: which page a help context opens, the message when the help is not there, and F1 in a
// window or in one of its controls.

#include "TestEnvironment.h"
#include "widgets/Ayuda.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kSinAyuda =
    QStringLiteral("No se puede mostrar el contenido de la Ayuda. No hay Ayuda asociada a este proyecto.");

// Points the help at another folder for one test.
struct OtraCarpeta {
    explicit OtraCarpeta(const QString& carpeta) { Ayuda::SetCarpeta(carpeta); }
    ~OtraCarpeta() { Ayuda::SetCarpeta(QString()); }
};

}  // namespace

TEST(AyudaTest, TheHelpShipsBesideTheProgram) {
    EXPECT_EQ(QFileInfo(Ayuda::Carpeta()).absoluteFilePath(),
              QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ayuda"))).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(Ayuda::Pagina(0)).isFile()) << Ayuda::Pagina(0).toStdString();
    EXPECT_EQ(QFileInfo(Ayuda::Pagina(0)).fileName(), QStringLiteral("index.html"));
    EXPECT_EQ(QFileInfo(Ayuda::Pagina(27)).fileName(), QStringLiteral("tema27.html"));
}

TEST(AyudaTest, ContentsAndTopicsOpenTheirPagesInTheBrowser) {
    TestEnvironment env;
    Ayuda::Contenido();
    Ayuda::Tema(7);
    Ayuda::Tema(0);
    EXPECT_EQ(env.launcher.pages, QStringList({Ayuda::Pagina(0), Ayuda::Pagina(7), Ayuda::Pagina(0)}));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST(AyudaTest, AMissingPageSaysThereIsNoHelpAndOpensNothing) {
    TestEnvironment env;
    QTemporaryDir vacia;
    OtraCarpeta carpeta(vacia.path());
    Ayuda::Contenido();
    Ayuda::Tema(5);
    ASSERT_EQ(env.prompter.calls.size(), 2);
    for (const PromptCall& call : env.prompter.calls) {
        EXPECT_EQ(call.prompt, kSinAyuda);
        EXPECT_EQ(call.style, 64);
    }
    EXPECT_TRUE(env.launcher.pages.isEmpty());
}

TEST(AyudaTest, ABrowserThatCannotStartIsToldAndTheProgramGoesOn) {
    TestEnvironment env;
    env.launcher.succeed = false;
    Ayuda::Contenido();
    ASSERT_EQ(env.prompter.calls.size(), 1);
    EXPECT_EQ(env.prompter.calls[0].style, 0);
    EXPECT_TRUE(env.prompter.calls[0].prompt.contains(Ayuda::Pagina(0)));
}

TEST(AyudaTest, AControlUsesItsOwnNumberOrThatOfItsWindow) {
    QDialog ventana;
    ventana.setProperty("HelpContextID", 12);
    auto* caja = new QLineEdit(&ventana);
    auto* propia = new QLineEdit(&ventana);
    propia->setProperty("HelpContextID", 13);
    QDialog sinNumero(&ventana);   // a window of its own: it does not take its owner's number
    EXPECT_EQ(Ayuda::TemaDe(caja), 12);
    EXPECT_EQ(Ayuda::TemaDe(propia), 13);
    EXPECT_EQ(Ayuda::TemaDe(&ventana), 12);
    EXPECT_EQ(Ayuda::TemaDe(&sinNumero), 0);
}

TEST(AyudaTest, F1InAWindowOpensItsPageOnceAndOtherKeysPassThrough) {
    TestEnvironment env;
    Ayuda::InstalarTeclaF1();
    QDialog ventana;
    ventana.setProperty("HelpContextID", 11);
    auto* caja = new QLineEdit(&ventana);
    ventana.show();
    caja->setFocus();

    QTest::keyClick(caja, Qt::Key_F1);
    EXPECT_EQ(env.launcher.pages, QStringList{Ayuda::Pagina(11)});

    QTest::keyClick(caja, Qt::Key_A);
    QTest::keyClick(caja, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(caja->text(), QStringLiteral("a"));
    EXPECT_EQ(env.launcher.pages.size(), 1);

    // A window without a number of its own opens the contents.
    QDialog otra;
    otra.show();
    QTest::keyClick(&otra, Qt::Key_F1);
    EXPECT_EQ(env.launcher.pages.last(), Ayuda::Pagina(0));
}
