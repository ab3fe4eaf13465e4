// The small shared services that need no window: balances and the calculator.

#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

TEST(SharedServicesTest, BalanceSumsEveryYearOfTheAccount) {
    TestDatabase t;
    // BANCO sums entries written as "BANCO" and "banco" across 2023 and 2024, 100 − 30 = 70, so
    // the balance must match the account without regard to case and over every year; the CAJA
    // entry on the same day must not leak into it.
    t.addEntry(QDate(2023, 5, 1), "NÓMINA", M("100"), "BANCO");
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-30"), "banco");
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-7.25"), "CAJA");
    // An account whose name holds a quote still gets its own balance of −1.
    t.addEntry(QDate(2024, 2, 1), "LUZ", M("-1"), "O'BRIEN");
    EXPECT_EQ(Module1::SaldoActual("BANCO"), M("70"));
    EXPECT_EQ(Module1::SaldoActual("CAJA"), M("-7.25"));
    EXPECT_EQ(Module1::SaldoActual("O'BRIEN"), M("-1"));
    // An account with no entries gives an empty Currency, that is zero, rather than failing.
    EXPECT_EQ(Module1::SaldoActual("SIN APUNTES"), Currency());
}

TEST(SharedServicesTest, TheFirstCalculatorOnThePathIsStarted) {
    TestEnvironment env;
    const QByteArray oldPath = qgetenv("PATH");
    const QString bin = env.path("bin");
    QDir().mkpath(bin);
    auto install = [&](const char* name) {
        QFile f(bin + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // PATH holds the test's bin folder alone, so only the scripts installed below can be found.
    qputenv("PATH", bin.toUtf8());
    const QString none = QStringLiteral(
        "No se ha encontrado ninguna calculadora (gnome-calculator, kcalc, galculator, mate-calc o "
        "xcalc). No tiene calculadora instalada en el sistema.");

    // None installed: one message per request, and the caller goes on.
    Module1::ActivarCalculadora();
    // A second request shows that the message is repeated on each request, not shown once.
    Module1::ActivarCalculadora();
    EXPECT_EQ(env.prompter.messages(), (QStringList{none, none}));
    EXPECT_EQ(env.prompter.calls.first().style, Vb::OKOnly | Vb::Exclamation);
    EXPECT_TRUE(env.launcher.programs.isEmpty());

    // xcalc is installed first but kcalc is started, so the search follows the order of the list
    // in the message, not the order the files appeared.
    install("xcalc");
    install("kcalc");
    env.prompter.clear();
    Module1::ActivarCalculadora();
    ASSERT_EQ(env.launcher.programs.size(), 1);
    EXPECT_EQ(env.launcher.programs[0].first, bin + "/kcalc");
    EXPECT_TRUE(env.prompter.calls.isEmpty());

    // One that will not start is passed over for the next; when none starts the user is told.
    env.launcher.succeed = false;
    // With every start failing, kcalc and then xcalc are tried: the launcher's list grows from 1
    // to 3 and its last entry is xcalc.
    Module1::ActivarCalculadora();
    EXPECT_EQ(env.launcher.programs.size(), 3);
    EXPECT_EQ(env.launcher.programs[2].first, bin + "/xcalc");
    EXPECT_EQ(env.prompter.messages(), QStringList{none});
    qputenv("PATH", oldPath);
}
