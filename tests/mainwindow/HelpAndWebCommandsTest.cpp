// The main window's Ayuda and Web menus: the help contents open in the browser and the search by
// keyword in its window (or both say there is no help), "Agradecimientos..." shows a fresh thanks window, modal and
// owned by the main window, each time, and the two web pages open on the maker's site.

#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "Ticker.h"
#include "mainwindow/CommandToolbar.h"
#include "mainwindow/frmGracias.h"
#include "widgets/Ayuda.h"
#include "widgets/FrmBuscarAyuda.h"

#include "Launcher.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Points the help at another folder for one test.
struct OtraCarpeta {
    explicit OtraCarpeta(const QString& carpeta) { Ayuda::SetCarpeta(carpeta); }
    ~OtraCarpeta() { Ayuda::SetCarpeta(QString()); }
};

// The two help commands, from the menu and from their toolbar buttons.
const struct {
    const char* name;
    std::function<void(frmMain&)> run;
} kHelpCommands[] = {
    {"mnuHelpContents", [](frmMain& w) { w.Click(QStringLiteral("mnuHelpContents")); }},
    {"contenido button", [](frmMain& w) { w.TBMain->Button(QStringLiteral("contenido"))->trigger(); }},
    {"mnuHelpSearchForHelpOn", [](frmMain& w) { w.Click(QStringLiteral("mnuHelpSearchForHelpOn")); }},
    {"buscar button", [](frmMain& w) { w.TBMain->Button(QStringLiteral("buscar"))->trigger(); }},
};

}  // namespace

// "Contenido" opens the contents page; "Buscar Ayuda acerca de..." opens the search by keyword,
// modal over the main window, from the menu and from the toolbar alike.
TEST_F(MainWindowTest, HelpContentsOpenTheContentsAndSearchOpensTheKeywordSearch) {
    TestEnvironment& env = *db;
    frmMain& w = frmMain::instance();
    for (const auto& c : kHelpCommands) {
        SCOPED_TRACE(c.name);
        env.launcher.pages.clear();
        const QString nombre = QString::fromLatin1(c.name);
        const bool busca = nombre.contains(QStringLiteral("Search")) || nombre.contains(QStringLiteral("buscar"));
        ModalDriver modals;
        int palabras = 0;
        if (busca)
            modals.then<FrmBuscarAyuda>([&](FrmBuscarAyuda* d) {
                EXPECT_EQ(d->parentWidget(), &w);
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Buscar Ayuda"));
                palabras = d->LstPalabras->count();
                QTest::keyClicks(d->TxtPalabra, "cuenta");
                d->CmdMostrar->click();
            });
        c.run(w);
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_TRUE(modals.unexpected.isEmpty());
        if (busca) {
            EXPECT_GE(palabras, 50);
            EXPECT_EQ(env.launcher.pages, QStringList{Ayuda::Pagina(4)});  // "cuenta": the accounts' page
        } else {
            EXPECT_EQ(env.launcher.pages, QStringList{Ayuda::Pagina(0)});
        }
    }
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST_F(MainWindowTest, HelpCommandsWithoutTheHelpSayTheSameAndTheProgramGoesOn) {
    TestEnvironment& env = *db;
    frmMain& w = frmMain::instance();
    w.setWindowTitle(QStringLiteral("Velmora - Ejercicio 2024"));
    QTemporaryDir vacia;
    OtraCarpeta carpeta(vacia.path());
    for (const auto& c : kHelpCommands) {
        SCOPED_TRACE(c.name);
        env.prompter.clear();
        c.run(w);
        ASSERT_EQ(env.prompter.calls.size(), 1);
        EXPECT_EQ(env.prompter.calls[0].prompt,
                  QStringLiteral("No se puede mostrar el contenido de la Ayuda. No hay Ayuda asociada a este proyecto."));
        EXPECT_EQ(env.prompter.calls[0].style, 64);
        EXPECT_EQ(env.prompter.calls[0].title, w.windowTitle());
    }
    EXPECT_TRUE(env.launcher.pages.isEmpty());
    EXPECT_TRUE(frmMain::isLoaded());
}

TEST_F(MainWindowTest, HelpThatTheBrowserCannotOpenIsToldWithoutAnErrorReport) {
    TestEnvironment& env = *db;
    frmMain& w = frmMain::instance();
    env.launcher.succeed = false;
    w.Click(QStringLiteral("mnuHelpContents"));
    ASSERT_EQ(env.prompter.calls.size(), 1);
    EXPECT_TRUE(env.prompter.calls[0].prompt.contains(Ayuda::Pagina(0)));
    EXPECT_EQ(env.prompter.calls[0].style, 0);
    EXPECT_TRUE(frmMain::isLoaded());
}

TEST_F(MainWindowTest, ThanksOpensAFreshModalWindowOwnedByTheMainWindowEachTime) {
    TestEnvironment& env = *db;
    frmMain& w = frmMain::instance();
    ASSERT_TRUE(w.findChild<QAction*>(QStringLiteral("mnuGracias"))->isEnabled());
    ModalDriver modals;
    QList<QPointer<frmGracias>> shown;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        w.SetEstado(QStringLiteral("antes"));
        modals.then<frmGracias>([&](frmGracias* g) {
            shown << g;
            EXPECT_EQ(g->parentWidget(), &w);
            EXPECT_TRUE(g->isModal());
            EXPECT_EQ(g->TckGracias->Items().Count(), 19);
            EXPECT_EQ(g->lblTexto->text().count(QStringLiteral(" - A ")), 7);
            EXPECT_EQ(w.Estado(), QStringLiteral("Agradecimientos"));
            g->CmdCerrar->click();
        });
        w.Click(QStringLiteral("mnuGracias"));
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));    // no text after: the idle one
        EXPECT_TRUE(w.findChildren<frmGracias*>().isEmpty());  // let go of once closed
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].isNull() && shown[1].isNull());
    EXPECT_TRUE(modals.unexpected.isEmpty());
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST_F(MainWindowTest, TheWebMenuOpensTheForumsAndQuestionsPagesOfTheMakersSite) {
    TestEnvironment& env = *db;
    frmMain& w = frmMain::instance();
    const struct {
        const char* item;
        const char* page;
    } cases[] = {
        {"mnuWebForos", "foros.html"},
        {"mnuWebFaq", "preguntas.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        env.launcher.urls.clear();
        w.SetEstado(QStringLiteral("antes"));
        ASSERT_TRUE(w.findChild<QAction*>(QLatin1String(c.item))->isEnabled());
        w.Click(QLatin1String(c.item));
        const QString address = frmMain::PaginaWeb(QLatin1String(c.page));
        EXPECT_EQ(env.launcher.urls, QStringList{address});
        EXPECT_TRUE(Launcher::isWebAddress(address)) << address.toStdString();
        EXPECT_TRUE(address.endsWith(QLatin1Char('/') + QLatin1String(c.page))) << address.toStdString();
        EXPECT_EQ(w.Estado(), QStringLiteral("antes"));  // no status text
    }
    // A browser that does not start is told, as the help's pages are; the program goes on.
    EXPECT_TRUE(env.prompter.calls.isEmpty());
    env.launcher.succeed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        env.prompter.clear();
        w.Click(QLatin1String(c.item));
        EXPECT_EQ(env.prompter.messages(), QStringList{QStringLiteral("No se ha podido abrir la página en el navegador: ") +
                                                       frmMain::PaginaWeb(QLatin1String(c.page))});
        EXPECT_EQ(env.prompter.calls.value(0).style, Vb::OKOnly);
    }
    EXPECT_TRUE(frmMain::isLoaded());
}
