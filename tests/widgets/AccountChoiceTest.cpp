// The account chooser: its list is read afresh at every showing, so an account created after its
// first use is offered too; with no account at all it says so and is not shown.

#include "ModalDriver.h"
#include "TestDatabase.h"
#include "widgets/frmSelCuenta.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>

namespace {
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}
}  // namespace

TEST(AccountChoiceTest, ListsTheAccountsOfTheMomentAndGivesTheChosenOne) {
    TestDatabase t;
    ModalDriver modals;
    frmSelCuenta& d = frmSelCuenta::instance();

    // No account: the message, and no empty list after it; nothing is chosen.
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_EQ(t.prompter.messages(), QStringList{"No existe ninguna cuenta. Cree alguna cuenta para acceder a esta función."});
    EXPECT_EQ(t.prompter.calls[0].style, Vb::OKOnly | Vb::Critical);
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(modals.unexpected, QStringList()) << "the empty chooser was shown";

    // Accounts created since are offered, in the order they are kept; the first is selected.
    t.addAccount("CAJA");
    t.addAccount("BANCO");
    t.addAccount("AHORRO");
    QStringList listed;
    QString selected;
    modals.then<frmSelCuenta>([&](frmSelCuenta* s) {
        listed = items(s->CmbCuentas);
        selected = s->CmbCuentas->currentText();
        s->CmbCuentas->setCurrentIndex(2);
        s->CmdAceptar->click();
    });
    t.prompter.clear();
    d.exec();
    EXPECT_EQ(listed, (QStringList{"CAJA", "BANCO", "AHORRO"}));
    EXPECT_EQ(selected, QStringLiteral("CAJA"));
    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(d.CmbCuentas->currentText(), QStringLiteral("AHORRO"));
    EXPECT_TRUE(t.prompter.calls.isEmpty());

    // One more account after that, and the close box: nothing chosen.
    t.addAccount("VISA");
    modals.then<frmSelCuenta>([&](frmSelCuenta* s) {
        listed = items(s->CmbCuentas);
        s->reject();
    });
    d.exec();
    EXPECT_EQ(listed.last(), QStringLiteral("VISA"));
    EXPECT_FALSE(d.Ok());
    EXPECT_TRUE(modals.unexpected.isEmpty());
}
