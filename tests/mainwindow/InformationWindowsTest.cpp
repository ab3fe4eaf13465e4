// The splash, the about box with its link and system information, and the conversion-factor help.

#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmInfoSistema.h"
#include "mainwindow/frmSplash.h"
#include "tools/frmInfo.h"

#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Shows the splash through Mostrar and checks what it displays while loaded: version, product
// name, platform, slogan, the slogan in blue and the warning in red, and a loaded image. Each
// label with text must be at least as wide as its size hint, so no text is clipped. Unloading then
// clears isLoaded.
TEST(SplashTest, ShowsNameVersionAndPlatformUntilUnloaded) {
    TestEnvironment env;
    frmSplash::Mostrar();
    ASSERT_TRUE(frmSplash::isLoaded());
    frmSplash& s = frmSplash::instance();
    EXPECT_TRUE(s.isVisible());
    // The splash must not be modal, so startup can go on behind it while it shows.
    EXPECT_FALSE(s.isModal());
    EXPECT_EQ(s.lblVersion->text(), QStringLiteral("Version 2.1.13"));
    EXPECT_EQ(s.lblProductName->text(), QStringLiteral("Velmora"));
    EXPECT_EQ(s.lblPlatform->text(), QStringLiteral("para Linux"));
    EXPECT_EQ(s.Label->text(), QStringLiteral("Las Cuentas de Casa, Fáciles y Gratis"));
    EXPECT_EQ(s.Label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(s.lblWarning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(s.Image->pixmap().isNull());
    // Every text fits its label.
    for (QLabel* l : s.findChildren<QLabel*>())
        if (!l->text().isEmpty()) {
            // The label's object name is streamed into the failure so a clipped label can be
            // found.
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
        }
    frmSplash::Descargar();
    EXPECT_FALSE(frmSplash::isLoaded());
    frmSplash::Descargar();  // unloading twice is harmless
}

// Checks the about box's fixed texts and its default button, then its link's hover state and what
// a click on the link does.
TEST(AboutTest, ShowsTheProgramAndOpensTheMakersPage) {
    TestEnvironment env;
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca de Velmora"));
    EXPECT_EQ(about.property("HelpContextID").toInt(), 1);
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("Velmora"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Versión2.1.13"));
    EXPECT_EQ(about.lblDescription->text().count('\n'), 1);  // two paragraphs
    EXPECT_TRUE(about.lblDisclaimer->text().contains('@'));
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("Info. del &sistema..."));
    EXPECT_TRUE(about.cmdOK->isDefault());

    about.show();
    QTest::mouseMove(about.LblUrl);
    // The move handlers are also called directly, so the bold font and hand cursor checks rest on
    // LblUrl_MouseMove and Form_MouseMove themselves.
    about.LblUrl_MouseMove();
    EXPECT_TRUE(about.LblUrl->font().bold());
    EXPECT_EQ(about.cursor().shape(), Qt::PointingHandCursor);
    about.Form_MouseMove();
    EXPECT_FALSE(about.LblUrl->font().bold());
    EXPECT_EQ(about.cursor().shape(), Qt::ArrowCursor);

    // The click hands the address to the environment's launcher, which records it rather than
    // opening it: exactly one URL is recorded, and no message box is raised.
    QTest::mouseClick(about.LblUrl, Qt::LeftButton);
    EXPECT_EQ(env.launcher.urls, QStringList{frmAbout::DireccionWeb()});
    EXPECT_TRUE(frmAbout::DireccionWeb().startsWith("http"));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

// Value 0 of way clicks Aceptar, 1 presses Return, 2 presses Escape. Return closes the box because
// cmdOK is the default button.
TEST(AboutTest, AceptarEnterAndEscCloseIt) {
    TestEnvironment env;
    ModalDriver modals;
    for (int way = 0; way < 3; ++way) {
        frmAbout about;
        modals.then<frmAbout>([way](frmAbout* d) {
            if (way == 0) d->cmdOK->click();
            else QTest::keyClick(d, way == 1 ? Qt::Key_Return : Qt::Key_Escape);
        });
        // exec blocks, and the driver runs the queued step once the box shows.
        about.exec();
        EXPECT_FALSE(about.isVisible()) << way;
    }
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// Three steps are queued in order: the about box opens system information, that dialog records its
// labels and closes, and the about box, shown again, is closed with Aceptar. The handled list
// checks that order.
TEST(AboutTest, SystemInformationShowsTheSystemQtAndTheDatabase) {
    TestEnvironment env;
    ModalDriver modals;
    frmAbout about;
    QString system, qt, database;
    modals.then<frmAbout>([](frmAbout* d) { d->cmdSysInfo->click(); });
    modals.then<frmInfoSistema>([&](frmInfoSistema* info) {
        system = info->lblSistema->text();
        qt = info->lblQt->text();
        database = info->lblBaseDeDatos->text();
        info->cmdCerrar->click();
    });
    modals.then<frmAbout>([](frmAbout* d) { d->cmdOK->click(); });  // the about box stays open until then
    about.exec();
    EXPECT_EQ(modals.handled, (QStringList{"frmAbout", "frmInfoSistema", "frmAbout"}));
    EXPECT_FALSE(system.isEmpty());
    // The Qt label must match the Qt library actually running, as qVersion reports it.
    EXPECT_EQ(qt, QString::fromLatin1(qVersion()));
    EXPECT_EQ(database, frmInfoSistema::RutaBaseDeDatos());
    EXPECT_TRUE(database.endsWith("VMDB2.mdb"));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

// frmInfo is a single instance: Cerrar hides it, and instance() then gives back the same object
// rather than a new one.
TEST(InformationTest, TheFactorHelpIsOneWindowThatCerrarOnlyHides) {
    TestEnvironment env;
    frmInfo& info = frmInfo::instance();
    EXPECT_EQ(&info, &frmInfo::instance());
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Información"));
    EXPECT_EQ(info.Frame1->title(), QStringLiteral("MUY IMPORTANTE"));
    EXPECT_TRUE(info.Frame1->font().bold());
    EXPECT_FALSE(info.Label3->font().bold());
    EXPECT_EQ(info.Label5->text(), QStringLiteral("1215.16 = BIEN"));
    EXPECT_EQ(info.Label4->text(), QStringLiteral("1.215,16 = MAL"));
    EXPECT_TRUE(info.Label2->text().endsWith(QStringLiteral("En este caso 166,386")));
    info.show();
    info.cmdClose->click();
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(&info, &frmInfo::instance());
}
