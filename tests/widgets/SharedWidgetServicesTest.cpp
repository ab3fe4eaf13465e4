// The small services that dialogs and browse windows share: list filling and selection.

#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "widgets/MenuIcons.h"
#include "widgets/Module1Ventanas.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {
// Reads back every entry in order, so a whole list can be compared at once against a QStringList.
QStringList items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}
}  // namespace

TEST(SharedWidgetServicesTest, ComboListsComeInSpanishOrderWithTheFirstSelected) {
    TestDatabase t;
    // The names mix an accented first letter, a Ñ and a lower-case word. In the expected order, Á
    // sorts with A, Ñ comes after N, and letter case is ignored.
    for (const char* name : {"ÑANDÚ", "NUEZ", "BANCO", "ÁGUILA", "AHORRO", "caja"}) t.addAccount(QString::fromUtf8(name));
    QComboBox combo;
    // This entry must be gone after the fill, so CargarCombo replaces the combo's contents rather
    // than adding to them.
    combo.addItem("vieja");
    Module1::CargarCombo(&combo, "cuentas", "NombreCUE");
    EXPECT_EQ(items(combo), (QStringList{"ÁGUILA", "AHORRO", "BANCO", "caja", "NUEZ", "ÑANDÚ"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    t.addConcept("LUZ", "GASTO");
    Module1::CargarCombo(&combo, "Conceptos", "CodigoCON");
    // TRASPASO is listed beside the added LUZ although the test never added it, so the test
    // database already holds that concept.
    EXPECT_EQ(items(combo), (QStringList{"LUZ", "TRASPASO"}));

    // After the table is emptied, the combo must end with no entries and no selection (-1), not an
    // empty first entry.
    Conexion().Execute("DELETE FROM CUENTAS");
    Module1::CargarCombo(&combo, "Cuentas", "NombreCUE");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(SharedWidgetServicesTest, ComboFillAcceptsOnlyTablesAndColumnsOfTheDatabase) {
    TestDatabase t;
    t.addAccount("CAJA");
    QComboBox combo;
    // Returns the VbError number that CargarCombo threw, or 0 when the call went through.
    auto errorOf = [&](const char* table, const char* column) {
        try {
            Module1::CargarCombo(&combo, table, column);
        } catch (const VbError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf("NoExiste", "NombreCUE"), ErrNum::TableNotFound);
    // Names carrying extra SQL are rejected as an unknown table or an invalid call. The next check
    // confirms that CUENTAS still exists afterwards.
    EXPECT_EQ(errorOf("Cuentas; DROP TABLE CUENTAS", "NombreCUE"), ErrNum::TableNotFound);
    EXPECT_EQ(errorOf("Cuentas", "NombreCUE FROM CUENTAS; DROP TABLE CUENTAS; --"), ErrNum::InvalidCall);
    EXPECT_EQ(errorOf("Cuentas", "Nada"), ErrNum::InvalidCall);
    EXPECT_TRUE(Conexion().TableExists("CUENTAS"));
    // Table and column are matched without regard to letter case.
    EXPECT_EQ(errorOf("CUENTAS", "nombrecue"), 0);
    EXPECT_EQ(items(combo), QStringList{"CAJA"});
}

TEST(SharedWidgetServicesTest, SelectAllTakesTheWholeText) {
    TestEnvironment env;
    QLineEdit box;
    box.setText("Cuenta nómina");
    // With the cursor in the middle of the text, the selection must still cover the whole text
    // from position 0.
    box.setCursorPosition(3);
    Module1::SeleccionaTodo(&box);
    EXPECT_EQ(box.selectedText(), QStringLiteral("Cuenta nómina"));
    EXPECT_EQ(box.selectionStart(), 0);

    QLineEdit empty;
    // Empty text leaves nothing to select, and the cursor stays at 0.
    Module1::SeleccionaTodo(&empty);
    EXPECT_FALSE(empty.hasSelectedText());
    EXPECT_EQ(empty.cursorPosition(), 0);
}

// A window's pictures are looked up once, and every use draws as a newly made icon does: the
// first button, a second one, a window opened again.
TEST(SharedWidgetServicesTest, ToolbarPicturesDrawAsNewOnEveryUse) {
    // No icon theme has this name, so every picture must equal the style's standard icon for sp.
    const QString sinTema = QStringLiteral("velmora-ningun-tema-la-tiene");
    auto dibujo = [](const QIcon& icono) {
        QToolButton boton;
        boton.setIconSize(QSize(16, 16));
        boton.setIcon(icono);
        boton.resize(24, 24);
        return boton.grab().toImage();
    };
    for (int sp : {QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogListView, QStyle::SP_TrashIcon}) {
        SCOPED_TRACE(sp);
        const QImage nuevo = dibujo(qApp->style()->standardIcon(QStyle::StandardPixmap(sp)));
        // Qt draws an icon a shade differently once it has drawn it: each use is an icon of its
        // own, even after another use was drawn.
        const QIcon primero = MenuIcons::Tema(sinTema, sp);
        EXPECT_EQ(dibujo(primero), nuevo);
        const QIcon segundo = MenuIcons::Tema(sinTema, sp);
        // Different cache keys show that each call returns a separate QIcon rather than a shared
        // one.
        EXPECT_NE(segundo.cacheKey(), primero.cacheKey());
        EXPECT_EQ(dibujo(segundo), nuevo);
    }
}
