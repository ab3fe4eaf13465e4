// The help of the program's windows: F1 in real windows opens their pages, and every help context
// number that a window sets has its page in the help shipped with the program.

#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "data/program/IndiceAyuda.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmGracias.h"
#include "mainwindow/frmLogin.h"
#include "widgets/Ayuda.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

namespace {

QString Leer(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every help context number written in the program's sources, with the file that sets it.
QMap<int, QString> NumerosDeAyuda() {
    static const QRegularExpression assignment(
        QStringLiteral(R"((?:setProperty\("HelpContextID",\s*|HelpContextID\s*=\s*|contextoAyuda\s*=\s*)(\d+))"));
    QMap<int, QString> numbers;
    QDirIterator it(QStringLiteral(VELMORA_TEST_DIR "/../../app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        auto matches = assignment.globalMatch(Leer(path));
        while (matches.hasNext()) {
            const int n = matches.next().captured(1).toInt();
            if (n > 0) numbers.insert(n, QFileInfo(path).fileName());
        }
    }
    return numbers;
}

// Opens a fresh window of class W, kept in `held`; the key goes to the control `where` picks.
template <typename W>
std::function<QWidget*()> Abrir(std::unique_ptr<QWidget>& held, std::function<QWidget*(W*)> where) {
    return [&held, where] {
        auto* window = new W;
        held.reset(window);
        window->show();
        return where(window);
    };
}

}  // namespace

TEST_F(MainWindowTest, F1InAWindowOpensItsHelpPage) {
    TestEnvironment& env = *db;
    Ayuda::InstalarTeclaF1();
    struct Row {
        const char* name;
        std::function<QWidget*()> open;  // shows the window and returns where the key is typed
        int tema;
    };
    std::unique_ptr<QWidget> held;
    const Row rows[] = {
        {"main window",
         [] {
             frmMain::instance().show();
             return &frmMain::instance();
         },
         2},
        {"about box, on its button", Abrir<frmAbout>(held, [](frmAbout* w) -> QWidget* { return w->cmdOK; }), 1},
        {"login, in the password box", Abrir<frmLogin>(held, [](frmLogin* w) -> QWidget* { return w->txtPassword; }), 20},
        {"thanks window, which has no topic of its own", Abrir<frmGracias>(held, [](frmGracias* w) -> QWidget* { return w->CmdCerrar; }),
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.launcher.pages.clear();
        QWidget* target = row.open();
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_EQ(env.launcher.pages, QStringList{Ayuda::Pagina(row.tema)});
        held.reset();
    }
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST(AyudaVentanasTest, EveryHelpNumberAWindowSetsHasItsPageInTheContents) {
    const QMap<int, QString> numbers = NumerosDeAyuda();
    // The scan reads the assignments the windows are known to make.
    for (int known : {1, 2, 3, 4, 5, 6, 7, 20, 27}) EXPECT_TRUE(numbers.contains(known)) << known;

    const QString index = Leer(Ayuda::Pagina(0));
    ASSERT_FALSE(index.isEmpty());
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        SCOPED_TRACE(it.value().toStdString() + " sets " + std::to_string(it.key()));
        const QString page = Ayuda::Pagina(it.key());
        const QString html = Leer(page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"index.html\""))) << page.toStdString();
        EXPECT_TRUE(index.contains(QStringLiteral("href=\"%1\"").arg(QFileInfo(page).fileName())));
    }
}

TEST(AyudaVentanasTest, EveryLinkOfTheHelpLeadsToAPageOfIt) {
    static const QRegularExpression link(QStringLiteral(R"(href="([^"]+)\")"));
    QDirIterator it(Ayuda::Carpeta(), {QStringLiteral("*.html")}, QDir::Files);
    int pages = 0;
    while (it.hasNext()) {
        const QString page = it.next();
        ++pages;
        auto matches = link.globalMatch(Leer(page));
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            EXPECT_TRUE(QFileInfo(QDir(Ayuda::Carpeta()).filePath(target)).isFile())
                << QFileInfo(page).fileName().toStdString() << " -> " << target.toStdString();
        }
    }
    EXPECT_GT(pages, 1);
}

// The work that has no window of its own has its page all the same, in the contents and in the
// keyword search: backup and restore, emptying, compaction and the listings.
TEST(AyudaVentanasTest, CommandsWithoutAWindowHaveTheirPagesAndKeywords) {
    const QString index = Leer(Ayuda::Pagina(0));
    const QVector<IndiceAyuda::Entrada> palabras = IndiceAyuda::Leer(Ayuda::Carpeta());
    const struct {
        int tema;
        const char* palabra;
        const char* texto;  // what the page must speak of
    } casos[] = {
        {Ayuda::TemaCopias, "copia de seguridad", "Restaurar Copia de Seguridad"},
        {Ayuda::TemaCopias, "restaurar", "Hacer Copia de Seguridad"},
        {Ayuda::TemaVaciado, "vaciado de base de datos", "Vaciado de Base de Datos"},
        {Ayuda::TemaCompactar, "compactar base de datos", "Compactar Base de Datos"},
        {Ayuda::TemaListados, "listados", "Listados de Apuntes Periódicos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.palabra);
        const QString page = Ayuda::Pagina(c.tema);
        const QString fichero = QFileInfo(page).fileName();
        EXPECT_TRUE(Leer(page).contains(QString::fromUtf8(c.texto))) << page.toStdString();
        EXPECT_TRUE(index.contains(QStringLiteral("href=\"%1\"").arg(fichero)));
        bool encontrada = false;
        for (const IndiceAyuda::Entrada& e : palabras)
            if (e.palabra == QString::fromUtf8(c.palabra))
                for (const IndiceAyuda::Tema& t : e.temas) encontrada = encontrada || t.pagina == fichero;
        EXPECT_TRUE(encontrada) << "keyword leads to " << fichero.toStdString();
    }
}
