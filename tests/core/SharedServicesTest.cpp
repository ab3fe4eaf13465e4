// The small services that dialogs and browse windows share: list filling, balances, selection
// and the calculator.

#include "TestDatabase.h"
#include "VbError.h"
#include "core/DbConnection.h"
#include "core/Module1.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
// Reads the items back in order, so each assertion compares the whole list rather than just a
// count.
QStringList items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}
}  // namespace

TEST(SharedServicesTest, ComboListsComeInSpanishOrderWithTheFirstSelected) {
    TestDatabase t;
    // Lower-case "caja" and accented "ÁGUILA"/"ÑANDÚ" make a plain byte sort differ from the
    // expected order: Á sorts with A, Ñ after N, and case is ignored.
    for (const char* name : {"ÑANDÚ", "NUEZ", "BANCO", "ÁGUILA", "AHORRO", "caja"}) t.addAccount(QString::fromUtf8(name));
    QComboBox combo;
    // This earlier item must be gone after the fill, so CargarCombo clears the combo first.
    combo.addItem("vieja");
    Module1::CargarCombo(&combo, "cuentas", "NombreCUE");
    EXPECT_EQ(items(combo), (QStringList{"ÁGUILA", "AHORRO", "BANCO", "caja", "NUEZ", "ÑANDÚ"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    t.addConcept("LUZ", "GASTO");
    Module1::CargarCombo(&combo, "Conceptos", "CodigoCON");
    // TRASPASO appears although only LUZ was added, so the test database already holds that
    // concept.
    EXPECT_EQ(items(combo), (QStringList{"LUZ", "TRASPASO"}));

    Conexion().Execute("DELETE FROM CUENTAS");
    // With no rows the combo ends empty and unselected, with nothing left from the previous fill.
    Module1::CargarCombo(&combo, "Cuentas", "NombreCUE");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(SharedServicesTest, ComboFillAcceptsOnlyTablesAndColumnsOfTheDatabase) {
    TestDatabase t;
    t.addAccount("CAJA");
    QComboBox combo;
    // Returns the VbError number, or 0 when the fill throws nothing.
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
    // Table and column names match regardless of case.
    EXPECT_EQ(errorOf("CUENTAS", "nombrecue"), 0);
    EXPECT_EQ(items(combo), QStringList{"CAJA"});
}

TEST(SharedServicesTest, BalanceSumsEveryYearOfTheAccount) {
    TestDatabase t;
    // The lower-case "banco" entry counts toward BANCO and both years are summed: 100 - 30 = 70.
    t.addEntry(QDate(2023, 5, 1), "NÓMINA", M("100"), "BANCO");
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-30"), "banco");
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-7.25"), "CAJA");
    // The apostrophe in O'BRIEN checks that the account name is quoted correctly in the query.
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-1"), "O'BRIEN");
    EXPECT_EQ(Module1::SaldoActual("BANCO"), M("70"));
    EXPECT_EQ(Module1::SaldoActual("CAJA"), M("-7.25"));
    EXPECT_EQ(Module1::SaldoActual("O'BRIEN"), M("-1"));
    EXPECT_EQ(Module1::SaldoActual("SIN APUNTES"), Currency());
}

TEST(SharedServicesTest, SelectAllTakesTheWholeText) {
    TestEnvironment env;
    QLineEdit box;
    box.setText("Cuenta nómina");
    // The cursor is put mid-text, so a selection that started from the cursor would fail the
    // check.
    box.setCursorPosition(3);
    Module1::SeleccionaTodo(&box);
    EXPECT_EQ(box.selectedText(), QStringLiteral("Cuenta nómina"));
    EXPECT_EQ(box.selectionStart(), 0);

    QLineEdit empty;
    Module1::SeleccionaTodo(&empty);
    EXPECT_FALSE(empty.hasSelectedText());
    EXPECT_EQ(empty.cursorPosition(), 0);
}

TEST(SharedServicesTest, TheFirstCalculatorOnThePathIsStarted) {
    TestEnvironment env;
    // qputenv changes PATH for the whole process, so the old value is saved here and put back at
    // the end.
    const QByteArray oldPath = qgetenv("PATH");
    const QString bin = env.path("bin");
    QDir().mkpath(bin);
    // Writes an owner-executable shell stub, so a PATH lookup finds it as a program.
    auto install = [&](const char* name) {
        QFile f(bin + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // PATH holds only the test folder, so calculators installed on the machine are never found.
    qputenv("PATH", bin.toUtf8());
    const QString none = QStringLiteral("No se ha encontrado ninguna calculadora (gnome-calculator, kcalc, galculator, mate-calc o "
                                        "xcalc). No tiene calculadora instalada en el sistema.");

    // None installed: one message per request, and the caller goes on.
    Module1::ActivarCalculadora();
    // A second call gives a second message, so a failed search is not remembered between calls.
    Module1::ActivarCalculadora();
    EXPECT_EQ(env.prompter.messages(), (QStringList{none, none}));
    EXPECT_EQ(env.prompter.calls.first().style, Vb::OKOnly | Vb::Exclamation);
    EXPECT_TRUE(env.launcher.programs.isEmpty());

    install("xcalc");
    install("kcalc");
    env.prompter.clear();
    Module1::ActivarCalculadora();
    ASSERT_EQ(env.launcher.programs.size(), 1);
    // Both stubs exist but kcalc is chosen, which follows the preference order in the message, not
    // the order of installation.
    EXPECT_EQ(env.launcher.programs[0].first, bin + "/kcalc");
    EXPECT_TRUE(env.prompter.calls.isEmpty());

    // One that will not start is passed over for the next; when none starts the user is told.
    env.launcher.succeed = false;
    // One call tries kcalc and then xcalc: with the earlier launch that makes 3 recorded programs,
    // with xcalc at index 2.
    Module1::ActivarCalculadora();
    EXPECT_EQ(env.launcher.programs.size(), 3);
    EXPECT_EQ(env.launcher.programs[2].first, bin + "/xcalc");
    EXPECT_EQ(env.prompter.messages(), QStringList{none});
    qputenv("PATH", oldPath);
}
