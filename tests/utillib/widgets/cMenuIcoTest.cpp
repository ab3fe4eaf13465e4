/*
 * Checks cMenuIco and its mCoolMenu helpers, which turn menu captions written in a small markup
 * into items with help text, marks and images. ParseCaption and ImageIndexForText are checked as
 * plain functions. The other tests install the hook on a real QMainWindow and open the menu so its
 * items are converted into records kept in mCoolMenu::Store, then close it so the captions are
 * written back. Install and Uninstall must pair up per window, and HelpCallBack receives the help
 * text while items are highlighted.
 */
#include "CMyItemDatas.h"
#include "HelpCallBack.h"
#include "ImageList.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "WndCoolMenu.h"
#include "cMenuIco.h"
#include "mCoolMenu.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <memory>

namespace {

// One row of the caption table: the raw caption, the shown text and help it must split into, and
// the expected separator, mark and check flags.
struct MarkupCase {
    const char* caption;
    const char* text;
    const char* help;
    bool separator, mark, check;
};

// A 16 by 16 pixmap of one colour; only its presence in the image list matters here.
QPixmap solid(const QColor& c) {
    QPixmap p(16, 16);
    p.fill(c);
    return p;
}

// A window with one menu "&Archivo" of the given captions, installed with a help receiver and
// an image list.
struct HookedWindow {
    QMainWindow window;
    QMenu* menu = nullptr;
    HelpCallBack help;
    ImageList images;
    cMenuIco hook;

    // Each item's object name equals its caption. The two images are tagged &Salir and &Hacer
    // Copia, so ImageIndexForText gives &Salir image 0 and &Hacer Copia de Seguridad image 1,
    // because the tag begins the text. The window is shown and the menu and images already exist
    // when Install runs.
    explicit HookedWindow(const QStringList& captions) {
        menu = window.menuBar()->addMenu(QStringLiteral("&Archivo"));
        for (const QString& c : captions) menu->addAction(c)->setObjectName(c);
        images.Add(QStringLiteral("salir"), QStringLiteral("&Salir"), solid(Qt::red));
        images.Add(QStringLiteral("copia"), QStringLiteral("&Hacer Copia"), solid(Qt::green));
        window.resize(400, 300);
        window.show();
        hook.Install(&window, &help, &images);
    }
    // Hides the menu first so the opened items are restored. It then uninstalls only if mCoolMenu
    // still lists the window, since Uninstall of an unlisted window can throw InvalidCall.
    ~HookedWindow() {
        menu->hide();
        if (mCoolMenu::Window(&window)) hook.Uninstall(&window);
    }
    // Pops the menu at a point inside the window and runs the event loop, so the conversion done
    // on opening has happened before the test reads the items.
    void open() {
        menu->popup(window.mapToGlobal(QPoint(10, 30)));
        QApplication::processEvents();
    }
    void close() {
        menu->hide();
        QApplication::processEvents();
    }
    // Index i follows the caption order passed to the constructor.
    QAction* item(int i) const { return menu->actions().at(i); }
};

}  // namespace

// Text after the second bar, later bars included, is shown, and text between the first two bars is
// help. A leading - makes a separator, # a checked mark, * a mark without check, and &1 to &9 a
// mark. Before the first bar, - and # keep their meaning, and any other character is dropped, as
// the x row shows. With only one bar the whole caption is plain text, even after #.
TEST(cMenuIcoTest, CaptionMarkupGivesHelpShownTextAndFlags) {
    const MarkupCase cases[] = {
        {"|Cambia el Ejercicio Actual...|&Cambiar Ejercicio Activo...", "&Cambiar Ejercicio Activo...", "Cambia el Ejercicio Actual...",
         false, false, false},
        {"#|Muestra o oculta la Barra de Herramientas|&Barra de herramientas", "&Barra de herramientas",
         "Muestra o oculta la Barra de Herramientas", false, true, true},
        {"-", "", "", true, false, false},
        {"-Apuntes Periódicos", "Apuntes Periódicos", "", true, false, false},
        {"-|Ayuda del título|Título", "Título", "Ayuda del título", true, false, false},
        {"#Marcado", "Marcado", "", false, true, true},
        {"*Opción", "Opción", "", false, true, false},
        {"&1 VMDB2.mdb", "&1 VMDB2.mdb", "", false, true, false},
        {"&0 VMDB2.mdb", "&0 VMDB2.mdb", "", false, false, false},  // only 1 to 9 number an item
        {"Ordenado por &Fechas", "Ordenado por &Fechas", "", false, false, false},
        {"|Sin texto|", "", "Sin texto", false, false, false},
        {"x|ayuda|texto|con barra", "texto|con barra", "ayuda", false, false, false},  // flag part dropped
        {"Uno|dos", "Uno|dos", "", false, false, false},                               // a single bar is plain text
        {"#Uno|dos", "#Uno|dos", "", false, false, false},
        {"", "", "", false, false, false},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.caption);
        const mCoolMenu::Caption parsed = mCoolMenu::ParseCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(parsed.text, QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.help, QString::fromUtf8(c.help));
        EXPECT_EQ(parsed.separator, c.separator);
        EXPECT_EQ(parsed.asMark, c.mark);
        EXPECT_EQ(parsed.asCheck, c.check);
    }
}

// With no image list the answer is -1. Otherwise the first image whose tag begins the text, or
// which the text begins, is chosen, comparing without letter case and passing over untagged
// images. So &Sal reaches &SALIR at 2 before &Salir de aquí at 3, Calculadora misses because the &
// takes part in the comparison, and an empty text begins every tag, giving 1.
TEST(cMenuIcoTest, ImageIsTheFirstWhoseTagBeginsTheTextOrTheTextBeginsTheTag) {
    QWidget window;
    WndCoolMenu wnd(&window);
    EXPECT_EQ(mCoolMenu::ImageIndexForText(&wnd, QStringLiteral("&Salir")), -1);  // no image list
    ImageList images;
    images.Add(QStringLiteral("vacia"), QString(), QPixmap());
    images.Add(QStringLiteral("calc"), QStringLiteral("&Calculadora"), QPixmap());
    images.Add(QStringLiteral("salir"), QStringLiteral("&SALIR"), QPixmap());
    images.Add(QStringLiteral("salir2"), QStringLiteral("&Salir de aquí"), QPixmap());
    images.Add(QStringLiteral("largo"), QStringLiteral("Listados de Apuntes Periódicos y más"), QPixmap());
    wnd.ilHandle = &images;
    const struct {
        const char* text;
        int index;
    } cases[] = {
        {"&Calculadora...", 1},  // tag begins the text
        {"&salir", 2},           // any letter case; the lower position wins
        {"&Sal", 2},             // the text begins the tag
        {"Listados de Apuntes Periódicos", 4},
        {"Ordenado por &Fechas", -1},
        {"Calculadora", -1},  // the "&" counts
        {"", 1},              // an empty text matches the first tagged image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mCoolMenu::ImageIndexForText(&wnd, QString::fromUtf8(c.text)), c.index);
    }
}

// Install(nullptr) succeeds without registering anything. Uninstall(nullptr), and Uninstall while
// nothing is installed, return false. Once a window is installed, installing it again throws
// KeyInUse and removing another window throws InvalidCall. The last Uninstall drops the store and
// gives the menu bar the application style again.
TEST(cMenuIcoTest, InstallAndUninstallFollowTheirRules) {
    TestEnvironment env;
    cMenuIco hook;
    EXPECT_TRUE(hook.Install(nullptr));
    EXPECT_FALSE(mCoolMenu::HasWindows());
    EXPECT_FALSE(hook.Uninstall(nullptr));
    QMainWindow a, b;
    a.menuBar()->addMenu(QStringLiteral("&Archivo"));
    EXPECT_FALSE(hook.Uninstall(&a));  // nothing installed at all
    EXPECT_TRUE(hook.Install(&a));
    try {
        hook.Install(&a);
        FAIL() << "a second install must fail";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::KeyInUse);
    }
    try {
        hook.Uninstall(&b);
        FAIL() << "removing a window not installed must fail";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::InvalidCall);
    }
    // The menu bar is converted at once, without images.
    QAction* title = a.menuBar()->actions().at(0);
    ASSERT_NE(mCoolMenu::RecordOf(title), nullptr);
    // Menu bar titles are marked as main menu with no image, iButton -1.
    EXPECT_TRUE(mCoolMenu::RecordOf(title)->bMainMenu);
    EXPECT_EQ(mCoolMenu::RecordOf(title)->iButton, -1);
    EXPECT_TRUE(hook.Uninstall(&a));
    EXPECT_FALSE(mCoolMenu::HasWindows());
    EXPECT_EQ(mCoolMenu::Store(), nullptr);
    EXPECT_EQ(a.menuBar()->style(), QApplication::style());
}

// Settings are kept per window. Before Install, a set answers the value given and a read answers 0
// or false, while GetMenuFont throws ObjectNotSet. After Install, GetMenuFont for another window
// throws InvalidCall. A value that does not convert leaves the stored one: FontSize answers 0 for
// it and the next read still gives 12.
TEST(cMenuIcoTest, SettingsConvertAndIgnoreWhatDoesNotConvert) {
    TestEnvironment env;
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Archivo"));
    cMenuIco hook;
    // Not installed: a set answers the value given, a read answers nothing.
    EXPECT_EQ(hook.ForeColor(&window, 255), 255);
    EXPECT_EQ(hook.ForeColor(&window), 0);
    EXPECT_FALSE(hook.FullSelect(&window));
    try {
        hook.GetMenuFont(&window);
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::ObjectNotSet);
    }
    hook.Install(&window);
    QMainWindow other;
    try {
        hook.GetMenuFont(&other);
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::InvalidCall);
    }
    EXPECT_TRUE(hook.FullSelect(&window));  // defaults
    EXPECT_TRUE(hook.ComplexChecks(&window));
    EXPECT_FALSE(hook.RightToLeft(&window));
    const struct {
        QVariant value;
        int stored;
    } sizes[] = {{8.25, 8}, {8.5, 8}, {9.5, 10}, {QStringLiteral("10,5"), 10}, {12, 12}};
    for (const auto& s : sizes) {
        EXPECT_EQ(hook.FontSize(&window, s.value), s.stored);
        EXPECT_EQ(hook.FontSize(&window), s.stored);
    }
    EXPECT_EQ(hook.FontSize(&window, QStringLiteral("grande")), 0);  // ignored
    EXPECT_EQ(hook.FontSize(&window), 12);
    EXPECT_EQ(hook.FontName(&window, QStringLiteral("Tahoma")), QStringLiteral("Tahoma"));
    // GetMenuFont carries the stored size as the point size.
    EXPECT_EQ(hook.GetMenuFont(&window).pointSize(), 12);
    EXPECT_FALSE(hook.FullSelect(&window, QStringLiteral("0")));
    EXPECT_FALSE(hook.FullSelect(&window));
    hook.FullSelect(&window, QStringLiteral("sí"));  // does not convert: left as it was
    EXPECT_FALSE(hook.FullSelect(&window));
    // "1" and "True" convert to true, as "0" converted to false above.
    EXPECT_TRUE(hook.RightToLeft(&window, QStringLiteral("1")));
    EXPECT_TRUE(hook.ComplexChecks(&window, QStringLiteral("True")));
    EXPECT_EQ(hook.SelectColor(&window, 0xFF0000), 0xFF0000);
    EXPECT_EQ(hook.SelectColor(&window), 0xFF0000);
    hook.Uninstall(&window);
}

// Opening converts each item into a record in the store, one per caption, and rewrites its text.
// Closing removes those records and writes each original caption back with the separator flag off.
// A malformed caption neither stops the items after it nor gains help.
TEST(cMenuIcoTest, OpeningConvertsTheItemsAndClosingGivesTheCaptionsBack) {
    TestEnvironment env;
    const QStringList captions = {
        QStringLiteral("#|Muestra o oculta la Barra de Estado|B&arra de estado"),
        QStringLiteral("-Copias de Seguridad"),
        QStringLiteral("|Crear una copia|&Hacer Copia de Seguridad"),
        QStringLiteral("Mal|formado"),
        QStringLiteral("|Salir del programa|&Salir"),
        QStringLiteral("-"),
        QStringLiteral("*Opción"),
    };
    HookedWindow w(captions);
    // Measured after Install, so the record of the menu bar title is already counted in before.
    const int before = mCoolMenu::Store()->Count();
    w.open();
    WndCoolMenu* wnd = mCoolMenu::Window(&w.window);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->MainPopedIndex, -2);
    EXPECT_EQ(mCoolMenu::Store()->Count(), before + captions.size());
    EXPECT_EQ(w.item(0)->text(), QStringLiteral("B&arra de estado"));
    EXPECT_TRUE(w.item(1)->isSeparator());
    EXPECT_EQ(w.item(1)->text(), QStringLiteral("Copias de Seguridad"));
    // &Hacer Copia de Seguridad begins with the tag &Hacer Copia, which is image 1; &Salir further
    // down matches image 0.
    EXPECT_EQ(mCoolMenu::RecordOf(w.item(2))->iButton, 1);
    // The malformed caption is shown as it stands, and the items after it are still converted.
    EXPECT_EQ(w.item(3)->text(), QStringLiteral("Mal|formado"));
    EXPECT_EQ(mCoolMenu::RecordOf(w.item(3))->sMenuHelp, QString());
    EXPECT_EQ(w.item(4)->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(mCoolMenu::RecordOf(w.item(4))->iButton, 0);
    EXPECT_TRUE(w.item(5)->isSeparator());
    EXPECT_TRUE(mCoolMenu::RecordOf(w.item(6))->bAsMark);
    EXPECT_FALSE(mCoolMenu::RecordOf(w.item(6))->bAsCheck);
    EXPECT_EQ(wnd->CountMenuHeads(), 1);

    w.close();
    // After closing, no item keeps a record or shows as a separator, not even -Copias de Seguridad
    // and -.
    for (int i = 0; i < captions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mCoolMenu::RecordOf(w.item(i)), nullptr);
        EXPECT_FALSE(w.item(i)->isSeparator());
    }
    EXPECT_EQ(w.item(0)->text(), captions[0]);
    EXPECT_EQ(w.item(1)->text(), captions[1]);
    EXPECT_EQ(w.item(2)->text(), captions[2]);
    EXPECT_EQ(w.item(4)->text(), captions[4]);
    EXPECT_EQ(w.item(5)->text(), captions[5]);
    EXPECT_EQ(w.item(6)->text(), captions[6]);
    EXPECT_EQ(mCoolMenu::Store()->Count(), before);
    EXPECT_EQ(wnd->CountMenuHeads(), 1);  // heads stay registered
    EXPECT_EQ(wnd->MainPopedIndex, -1);

    // A caption changed while the menu is closed is read again at the next opening.
    w.item(3)->setText(QStringLiteral("|Ahora con ayuda|Bien"));
    w.open();
    EXPECT_EQ(w.item(3)->text(), QStringLiteral("Bien"));
    EXPECT_EQ(mCoolMenu::RecordOf(w.item(3))->sMenuHelp, QStringLiteral("Ahora con ayuda"));
    w.close();
}

// Each change of active item emits HelpCallBack::MenuHelp with the shown text, the help text and
// whether the item is enabled. A plain caption gives empty help, the disabled item gives false,
// and a submenu entry gives empty text and help with true. Closing emits once more with empty text
// and help.
TEST(cMenuIcoTest, HighlightRaisesHelpAndClosingClearsIt) {
    TestEnvironment env;
    HookedWindow w({QStringLiteral("|Cambia el Ejercicio Actual...|&Cambiar Ejercicio Activo..."), QStringLiteral("Ordenado por &Fechas"),
                    QStringLiteral("|Desactivado|&Gris")});
    QMenu* sub = w.menu->addMenu(QStringLiteral("&Listados"));
    sub->addAction(QStringLiteral("|Dentro|&Uno"));
    w.item(2)->setEnabled(false);
    QSignalSpy spy(&w.help, &HelpCallBack::MenuHelp);
    w.open();
    // Reads the newest emission; the indices 0 to 2 are MenuHelp's three arguments.
    auto last = [&] { return spy.last(); };

    w.menu->setActiveAction(w.item(0));
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(last().at(0).toString(), QStringLiteral("&Cambiar Ejercicio Activo..."));
    EXPECT_EQ(last().at(1).toString(), QStringLiteral("Cambia el Ejercicio Actual..."));
    EXPECT_TRUE(last().at(2).toBool());
    w.menu->setActiveAction(w.item(1));
    EXPECT_EQ(last().at(1).toString(), QString());
    w.menu->setActiveAction(w.item(2));
    EXPECT_EQ(last().at(1).toString(), QStringLiteral("Desactivado"));
    EXPECT_FALSE(last().at(2).toBool());
    w.menu->setActiveAction(sub->menuAction());
    EXPECT_EQ(last().at(0).toString(), QString());
    EXPECT_EQ(last().at(1).toString(), QString());
    EXPECT_TRUE(last().at(2).toBool());

    w.menu->setActiveAction(w.item(0));
    // Taken while an item is active, so any growth after close comes from the closing.
    const qsizetype count = spy.size();
    w.close();
    ASSERT_GT(spy.size(), count);
    EXPECT_EQ(last().at(0).toString(), QString());
    EXPECT_EQ(last().at(1).toString(), QString());
}

// Paints the menu with its item active and counts pixels in the select colour inside that item's
// rectangle. With FullSelect the colour covers more than half the row. Without it the colour
// appears only in the drawn text, above zero but under a quarter of the row. Both settings are set
// before each opening.
TEST(cMenuIcoTest, FullSelectFillsTheRowOrOnlyColoursTheText) {
    TestEnvironment env;
    HookedWindow w({QStringLiteral("|Ayuda|&Elemento largo de prueba")});
    const QColor select(0, 0, 255);
    // Counts pixels exactly equal to the select colour within r, its edges included.
    auto countSelect = [&](const QImage& image, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (QColor(image.pixel(x, y)) == select) ++n;
        return n;
    };
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        w.hook.SelectColor(&w.window, 0xFF0000);  // blue, 0x00BBGGRR
        w.hook.FullSelect(&w.window, full);
        w.open();
        w.menu->setActiveAction(w.item(0));
        const QRect r = w.menu->actionGeometry(w.item(0));
        // grab renders the menu widget as drawn, so the count reflects the hook's painting of the
        // active row.
        const QImage image = w.menu->grab().toImage();
        const int n = countSelect(image, r);
        if (full) EXPECT_GT(n, r.width() * r.height() / 2);  // the row is filled
        else {
            EXPECT_GT(n, 0);  // the text is drawn in it
            EXPECT_LT(n, r.width() * r.height() / 4);
        }
        w.close();
    }
}
