// The small services that dialogs and browse windows share: list filling and selection.

#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "widgets/Module1Ventanas.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>

namespace {
QStringList items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}
}  // namespace

TEST(SharedWidgetServicesTest, ComboListsComeInSpanishOrderWithTheFirstSelected) {
    TestDatabase t;
    for (const char* name : {"ÑANDÚ", "NUEZ", "BANCO", "ÁGUILA", "AHORRO", "caja"}) t.addAccount(QString::fromUtf8(name));
    QComboBox combo;
    combo.addItem("vieja");
    Module1::CargarCombo(&combo, "cuentas", "NombreCUE");
    EXPECT_EQ(items(combo), (QStringList{"ÁGUILA", "AHORRO", "BANCO", "caja", "NUEZ", "ÑANDÚ"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    t.addConcept("LUZ", "GASTO");
    Module1::CargarCombo(&combo, "Conceptos", "CodigoCON");
    EXPECT_EQ(items(combo), (QStringList{"LUZ", "TRASPASO"}));

    Conexion().Execute("DELETE FROM CUENTAS");
    Module1::CargarCombo(&combo, "Cuentas", "NombreCUE");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(SharedWidgetServicesTest, ComboFillAcceptsOnlyTablesAndColumnsOfTheDatabase) {
    TestDatabase t;
    t.addAccount("CAJA");
    QComboBox combo;
    auto errorOf = [&](const char* table, const char* column) {
        try {
            Module1::CargarCombo(&combo, table, column);
        } catch (const VbError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf("NoExiste", "NombreCUE"), ErrNum::TableNotFound);
    EXPECT_EQ(errorOf("Cuentas; DROP TABLE CUENTAS", "NombreCUE"), ErrNum::TableNotFound);
    EXPECT_EQ(errorOf("Cuentas", "NombreCUE FROM CUENTAS; DROP TABLE CUENTAS; --"), ErrNum::InvalidCall);
    EXPECT_EQ(errorOf("Cuentas", "Nada"), ErrNum::InvalidCall);
    EXPECT_TRUE(Conexion().TableExists("CUENTAS"));
    EXPECT_EQ(errorOf("CUENTAS", "nombrecue"), 0);
    EXPECT_EQ(items(combo), QStringList{"CAJA"});
}

TEST(SharedWidgetServicesTest, SelectAllTakesTheWholeText) {
    TestEnvironment env;
    QLineEdit box;
    box.setText("Cuenta nómina");
    box.setCursorPosition(3);
    Module1::SeleccionaTodo(&box);
    EXPECT_EQ(box.selectedText(), QStringLiteral("Cuenta nómina"));
    EXPECT_EQ(box.selectionStart(), 0);

    QLineEdit empty;
    Module1::SeleccionaTodo(&empty);
    EXPECT_FALSE(empty.hasSelectedText());
    EXPECT_EQ(empty.cursorPosition(), 0);
}
