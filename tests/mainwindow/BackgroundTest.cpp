/*
 * Checks how the main window paints its background picture from the settings. A picture that is
 * missing, whose folder is missing, or that cannot be read gives one message, and the window still
 * loads. The tiled, centred and stretched modes each put copies of a small marker picture where
 * expected. The helpers write a picture whose only red pixel marks the top left corner of each
 * copy, then list the red pixels of the painted result. Positions in twips from ScaleWidth,
 * ScaleHeight and ToolbarTop are divided by 15 to compare them with pixels.
 */
#include "MainWindowFixture.h"
#include "mainwindow/Module1Main.h"

#include "mainwindow/CommandToolbar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>

namespace {

// A 40 x 20 picture (600 x 300 twips): blue with one red pixel at its top left corner, so that
// every red pixel of the painted background marks where a copy starts.
QString writePicture(const QString& path) {
    // Format_RGB32 keeps no alpha, so pixel() reads back fully opaque values, which compare equal
    // to qRgb, whose alpha is also 255.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.save(path, "PNG");
    return path;
}

// Scans row by row, so the points come out ordered by y and then by x, the same order in which the
// tiled test builds its expected list.
QList<QPoint> redPixels(const QPixmap& picture) {
    const QImage image = picture.toImage();
    QList<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0)) found << QPoint(x, y);
    return found;
}

}  // namespace

// Each pass sets a bad Picture setting before instance() builds the window, and exactly one prompt
// must come from that load; the unload() at the end of each pass lets the next instance() build
// and load a fresh window.
TEST_F(MainWindowTest, BackgroundPictureErrorsAreToldAndTheWindowStillOpens) {
    QFile text(db->path(QStringLiteral("notas.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("esto no es una imagen");
    text.close();
    // A folder given as the picture must get the same wrong-format message as the text file.
    QDir(db->programFolder()).mkpath(QStringLiteral("carpeta"));
    const QString again = QStringLiteral("Configure en las opciones una nueva imagen para el fondo.");
    const struct {
        QString picture;
        const char* title;
        QString message;
    } cases[] = {
        {db->path(QStringLiteral("no_existe.bmp")), "Error 53",
         QStringLiteral("La imagen establecida como fondo, no se encuentra. ") + again},
        {db->path(QStringLiteral("no_hay/fondo.bmp")), "Error 76",
         QStringLiteral("La ruta de la imagen establecida como fondo, no se ha encontrado.\r\n") + again},
        {db->path(QStringLiteral("notas.txt")), "Error 481",
         QStringLiteral("La imagen establecida como fondo, no tiene el formato esperado.\r\n") + again},
        {db->path(QStringLiteral("carpeta")), "Error 481",
         QStringLiteral("La imagen establecida como fondo, no tiene el formato esperado.\r\n") + again},
    };
    // Values the checks below can recognise, 255 and 0, set so that the load can be seen reaching
    // them after the failed picture.
    setSetting("SelectColor", QStringLiteral("255"));
    setSetting("ToolBarStyle", QStringLiteral("0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        db->prompter.clear();
        setSetting("Picture", c.picture);
        frmMain& w = frmMain::instance();
        ASSERT_EQ(db->prompter.calls.size(), 1);
        EXPECT_EQ(db->prompter.calls[0].title, QLatin1String(c.title));
        EXPECT_EQ(db->prompter.calls[0].prompt, c.message);
        // The exact style value the message box must be shown with, the same for all four cases.
        EXPECT_EQ(db->prompter.calls[0].style, 16);
        // The load goes on: no picture, and the later settings are applied.
        EXPECT_TRUE(w.PicFondo->pixmap().isNull());
        EXPECT_TRUE(w.Picture().isNull());
        EXPECT_EQ(w.QrzMenu->SelectColor(&w), 255);
        EXPECT_EQ(w.TBMain->Appearance(), 0);
        EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
        frmMain::unload();
    }
}

TEST_F(MainWindowTest, TiledBackgroundStartsBelowTheToolbarAndFillsTheClientArea) {
    setSetting("Picture", writePicture(db->path(QStringLiteral("fondo.png"))));
    setSetting("Posicion", QStringLiteral("Mosaico"));
    frmMain& w = frmMain::instance();
    w.show();
    w.resize(500, 400);
    QApplication::processEvents();
    // Both passes use the same window; the second hides the toolbar through its menu action and
    // expects the tiles redrawn without another resize.
    for (bool toolbar : {true, false}) {
        SCOPED_TRACE(toolbar);
        if (!toolbar) w.findChild<QAction*>(QStringLiteral("mnuViewToolbar"))->trigger();
        // The 40-pixel picture is 600 twips, so 15 twips make a pixel; a 7500-twip client width
        // gives 500 pixels, and copies then start at x = 0, 40, ..., 480.
        const int T = int(w.ToolbarTop() / 15), width = int(w.ScaleWidth() / 15), height = int(w.ScaleHeight() / 15);
        EXPECT_EQ(T, toolbar ? w.TBMain->height() : 0);
        QList<QPoint> expected;
        // Copy origins step 20 pixels down and 40 across from the toolbar's bottom edge; a last
        // tile that is only partly visible still counts, since its origin lies inside the area.
        for (int y = T; y < height; y += 20)
            for (int x = 0; x < width; x += 40) expected << QPoint(x, y);
        EXPECT_EQ(redPixels(w.Picture()), expected);
    }
}

TEST_F(MainWindowTest, CentredAndStretchedBackgrounds) {
    setSetting("Picture", writePicture(db->path(QStringLiteral("fondo.png"))));
    frmMain& w = frmMain::instance();
    w.show();
    w.resize(500, 400);
    QApplication::processEvents();
    // Kept in twips, because the centred check adds it before converting to pixels.
    const double T = w.ToolbarTop();

    db->session.setPosicionFondo(QStringLiteral("Centrado"));
    Module1::PosicionarPicture();
    QList<QPoint> red = redPixels(w.Picture());
    ASSERT_EQ(red.size(), 1);
    // The 600 x 300 twip picture is centred in the client area, and the tolerance of 1 absorbs
    // rounding from the division; a 7500-twip width gives (7500 - 600) / 2 / 15 = 230.
    EXPECT_NEAR(red[0].x(), (w.ScaleWidth() - 600) / 2 / 15, 1);
    EXPECT_NEAR(red[0].y(), ((w.ScaleHeight() - 300) / 2 + T) / 15, 1);

    // Wider than the client area: drawn from the left edge.
    w.resize(w.minimumSizeHint().width(), 400);
    // A picture 100 pixels wider than the window cannot be centred, so its marker is expected at x
    // = 0 and not at a negative offset.
    QImage wide(w.width() + 100, 20, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    wide.setPixel(0, 0, qRgb(255, 0, 0));
    // Set straight on PicFondo, without the Picture setting, so PosicionarPicture works from
    // whatever pixmap the control holds.
    w.PicFondo->setPixmap(QPixmap::fromImage(wide));
    Module1::PosicionarPicture();
    red = redPixels(w.Picture());
    ASSERT_EQ(red.size(), 1);
    EXPECT_EQ(red[0].x(), 0);

    // Stretched: everything below the toolbar is painted, nothing above it.
    w.PicFondo->setPixmap(QPixmap(writePicture(db->path(QStringLiteral("fondo.png")))));
    db->session.setPosicionFondo(QStringLiteral("Ajustado"));
    Module1::PosicionarPicture();
    const QImage painted = w.Picture().toImage();
    ASSERT_FALSE(painted.isNull());
    const int top = int(T / 15);
    // Alpha 0 on the row just above the toolbar line means nothing was painted there; the toolbar
    // row and the bottom right corner must be opaque.
    EXPECT_EQ(qAlpha(painted.pixel(10, top - 1)), 0);
    EXPECT_EQ(qAlpha(painted.pixel(10, top)), 255);
    EXPECT_EQ(qAlpha(painted.pixel(painted.width() - 1, painted.height() - 1)), 255);
    // The stretched copy's top left pixel is still the red marker, so the stretch begins at the
    // left edge on the toolbar line.
    EXPECT_EQ(painted.pixel(0, top), qRgb(255, 0, 0));

    // Any other mode, letter case included, paints nothing; nor does a missing picture.
    for (const char* mode : {"centrado", "Mosaicos", ""}) {
        // Mode names are matched exactly: lower case, an extra letter or an empty mode gives no
        // painting.
        db->session.setPosicionFondo(QLatin1String(mode));
        Module1::PosicionarPicture();
        EXPECT_TRUE(w.Picture().isNull()) << mode;
    }
    db->session.setPosicionFondo(QStringLiteral("Centrado"));
    // With no pixmap in PicFondo, even a valid mode paints nothing, and no message is shown for
    // it.
    w.PicFondo->clear();
    Module1::PosicionarPicture();
    EXPECT_TRUE(w.Picture().isNull());
    EXPECT_TRUE(db->prompter.calls.isEmpty());
}

// The tiled picture is rebuilt on resize: the wider window gets a picture 700 pixels wide with
// more copies in it.
TEST_F(MainWindowTest, ResizingRepaintsTheBackground) {
    setSetting("Picture", writePicture(db->path(QStringLiteral("fondo.png"))));
    setSetting("Posicion", QStringLiteral("Mosaico"));
    frmMain& w = frmMain::instance();
    w.show();
    w.resize(500, 300);
    QApplication::processEvents();
    const qsizetype small = redPixels(w.Picture()).size();
    w.resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(w.Picture().width(), 700);
    EXPECT_GT(redPixels(w.Picture()).size(), small);
}
