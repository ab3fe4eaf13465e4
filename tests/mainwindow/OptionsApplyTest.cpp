// The options dialog applied to the running main window: menus, toolbar, background, currency
// formats and the database connection change at once, without a restart.

#include "MainWindowFixture.h"

#include "data/DbConnection.h"
#include "mainwindow/DestinoOpcionesMain.h"
#include "data/Schema.h"
#include "tools/frmOpciones.h"
#include "mainwindow/CommandToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

TEST_F(MainWindowTest, AppliedOptionsShowInTheMainWindowAtOnce) {
    frmMain& main = frmMain::instance();
    main.show();
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString fondo = db->path(QStringLiteral("fondo.png"));
    ASSERT_TRUE(image.save(fondo));
    const QString otra = db->path(QStringLiteral("otra.mdb"));
    {
        DbConnection nueva(QStringLiteral("OtraBase"));
        Schema::CreateDatabase(nueva, otra);
    }
    ASSERT_TRUE(main.PicFondo->pixmap().isNull());
    ASSERT_EQ(main.QrzMenu->ForeColor(&main), 0);

    DestinoOpcionesMain destino;
    frmOpciones dlg(destino, &main);
    dlg.Form_Load();
    dlg.show();
    dlg.txtBaseDeDatos->setText(otra);
    dlg.TxtMapaDeBits->setText(fondo);
    dlg.cmbPosicion->setCurrentIndex(0);   // Mosaico
    dlg.tbsOptions->setCurrentIndex(1);
    dlg.optMRojo->click();
    dlg.OptSVerde->click();
    dlg.chkFullSelect->click();
    dlg.chkRightToLeft->click();
    dlg.OptBarFlat->click();
    dlg.OptButFlat->click();
    dlg.tbsOptions->setCurrentIndex(2);
    dlg.chkMonedaAlt->click();
    dlg.txtSimboloMonedaALT->setText(QStringLiteral("Pts"));
    dlg.txtFactorConversion->setText(QStringLiteral("166,386"));
    dlg.cmdApply->click();

    EXPECT_TRUE(db->prompter.calls.isEmpty()) << db->prompter.messages().join(" | ").toStdString();
    EXPECT_EQ(Conexion().Path(), QFileInfo(otra).absoluteFilePath());
    EXPECT_EQ(main.PicFondo->pixmap().size(), QSize(40, 20));
    EXPECT_EQ(Module1::PosicionFondo, QStringLiteral("Mosaico"));
    EXPECT_FALSE(main.Picture().isNull());
    EXPECT_EQ(main.QrzMenu->ForeColor(&main), 255);
    EXPECT_EQ(main.QrzMenu->SelectColor(&main), 65280);
    EXPECT_FALSE(main.QrzMenu->FullSelect(&main));
    EXPECT_TRUE(main.QrzMenu->ComplexChecks(&main));
    EXPECT_TRUE(main.QrzMenu->RightToLeft(&main));
    EXPECT_EQ(main.TBMain->Appearance(), 0);
    EXPECT_EQ(main.TBMain->BorderStyle(), 0);
    EXPECT_EQ(main.TBMain->ButtonStyle(), 1);
    EXPECT_TRUE(Module1::UsarMonedaAlternativa);
    EXPECT_DOUBLE_EQ(Module1::FactorMonedaAlternativa, 166.386);
    EXPECT_EQ(Module1::FormatoMonedaAlternativa, QStringLiteral("#,##0 \\P\\t\\s"));

    // An empty picture path takes the background away.
    dlg.tbsOptions->setCurrentIndex(0);
    dlg.TxtMapaDeBits->clear();
    dlg.cmdApply->click();
    EXPECT_TRUE(main.PicFondo->pixmap().isNull());
    EXPECT_TRUE(main.Picture().isNull());
}
