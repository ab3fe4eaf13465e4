// The help: which page a help context opens, the message when the help is not there, F1 in a
// window or in one of its controls, and the search by keyword over the help's own pages.

#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "data/program/IndiceAyuda.h"
#include "widgets/Ayuda.h"
#include "widgets/FrmBuscarAyuda.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSinAyuda = QStringLiteral("No se puede mostrar el contenido de la Ayuda. No hay Ayuda asociada a este proyecto.");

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
    QDialog sinNumero(&ventana);  // a window of its own: it does not take its owner's number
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

// Every page of the help names its keywords, and every keyword leads to a page that is there; the
// index reaches every topic of the contents.
TEST(AyudaTest, EveryKeywordOfTheShippedHelpLeadsToAnExistingPage) {
    const QDir carpeta(Ayuda::Carpeta());
    const QVector<IndiceAyuda::Entrada> indice = IndiceAyuda::Leer(carpeta.path());
    ASSERT_GE(indice.size(), 50);
    QSet<QString> alcanzadas;
    for (const IndiceAyuda::Entrada& e : indice) {
        SCOPED_TRACE(e.palabra.toStdString());
        EXPECT_FALSE(e.temas.isEmpty());
        for (const IndiceAyuda::Tema& t : e.temas) {
            EXPECT_TRUE(QFileInfo(carpeta.filePath(t.pagina)).isFile()) << t.pagina.toStdString();
            EXPECT_FALSE(t.titulo.endsWith(QStringLiteral(".html"))) << t.pagina.toStdString();
            alcanzadas << t.pagina;
        }
    }
    for (const QString& pagina : carpeta.entryList({QStringLiteral("*.html")}, QDir::Files))
        EXPECT_TRUE(alcanzadas.contains(pagina)) << pagina.toStdString() << " names no keyword";
    // Each topic the contents list is a page the keywords reach.
    QFile contenido(Ayuda::Pagina(0));
    ASSERT_TRUE(contenido.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(contenido.readAll());
    static const QRegularExpression enlace(QStringLiteral("href=\"(tema\\d+\\.html)\""));
    int temas = 0;
    for (auto it = enlace.globalMatch(html); it.hasNext(); ++temas) EXPECT_TRUE(alcanzadas.contains(it.next().captured(1)));
    EXPECT_GE(temas, 18);
}

// Typing the first letters narrows the keywords; Up and Down move through them from the box; the
// chosen keyword's topics show, and Mostrar (Enter) opens the chosen one and closes the window.
TEST(AyudaTest, TheSearchNarrowsAsTheUserTypesAndOpensTheChosenTopic) {
    TestEnvironment env;
    FrmBuscarAyuda w(IndiceAyuda::Leer(Ayuda::Carpeta()));
    w.show();
    QApplication::setActiveWindow(&w);
    const int todas = w.LstPalabras->count();
    ASSERT_GE(todas, 50);
    EXPECT_EQ(QApplication::focusWidget(), w.TxtPalabra);
    QStringList vistas;
    auto lista = [&] {
        QStringList out;
        for (int i = 0; i < w.LstPalabras->count(); ++i) out << w.LstPalabras->item(i)->text();
        return out;
    };
    int antes = todas;
    for (const char* tecla : {"p", "r", "e"}) {
        SCOPED_TRACE(tecla);
        QTest::keyClicks(w.TxtPalabra, tecla);
        vistas = lista();
        EXPECT_LE(vistas.size(), antes);
        EXPECT_LT(vistas.size(), todas);
        EXPECT_FALSE(vistas.isEmpty());
        for (const QString& v : vistas)
            EXPECT_TRUE(IndiceAyuda::Plegado(v).startsWith(IndiceAyuda::Plegado(w.TxtPalabra->text()))) << v.toStdString();
        antes = int(vistas.size());
    }
    EXPECT_EQ(w.LstPalabras->currentRow(), 0);  // the first that begins so is chosen
    EXPECT_TRUE(vistas.contains(QStringLiteral("presupuesto")));
    // Down from the box chooses the next keyword; the typing stays.
    const QString segunda = vistas.value(1);
    QTest::keyClick(w.TxtPalabra, Qt::Key_Down);
    EXPECT_EQ(w.LstPalabras->currentItem()->text(), segunda);
    EXPECT_EQ(w.TxtPalabra->text(), QStringLiteral("pre"));
    EXPECT_EQ(QApplication::focusWidget(), w.TxtPalabra);
    // Taking letters back widens the list again.
    QTest::keyClick(w.TxtPalabra, Qt::Key_Backspace);
    QTest::keyClick(w.TxtPalabra, Qt::Key_Backspace);
    EXPECT_EQ(w.TxtPalabra->text(), QStringLiteral("p"));
    EXPECT_GT(w.LstPalabras->count(), antes);
    EXPECT_LT(w.LstPalabras->count(), todas);
    // A keyword no page names leaves nothing to show.
    w.TxtPalabra->setText(QStringLiteral("xyzw"));
    EXPECT_EQ(w.LstPalabras->count(), 0);
    EXPECT_FALSE(w.CmdMostrar->isEnabled());
    // "simulador" leads to the loan simulator's page, opened by Enter.
    w.TxtPalabra->setText(QStringLiteral("simul"));
    ASSERT_EQ(w.LstPalabras->count(), 1);
    EXPECT_EQ(w.LstTemas->currentItem()->text(), QStringLiteral("Simulador de préstamos"));
    QTest::keyClick(w.TxtPalabra, Qt::Key_Return);
    EXPECT_EQ(env.launcher.pages, QStringList{Ayuda::Pagina(25)});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST(AyudaTest, TheSearchWithoutTheHelpSaysThereIsNoHelp) {
    TestEnvironment env;
    QTemporaryDir vacia;
    OtraCarpeta carpeta(vacia.path());
    ModalDriver modals;
    Ayuda::Buscar();
    EXPECT_EQ(env.prompter.messages(), QStringList{kSinAyuda});
    EXPECT_TRUE(modals.unexpected.isEmpty());  // no search window
    EXPECT_TRUE(env.launcher.pages.isEmpty());
}
