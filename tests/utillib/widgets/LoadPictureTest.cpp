// Picture files as the background and the options dialog load them: the runtime's error numbers,
// and a header that claims an enormous picture is refused before anything is allocated.

#include "LoadPicture.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// A 24-bit BMP header for a picture of the given size, with no pixel data after it.
QByteArray BmpHeader(qint32 width, qint32 height) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54) << quint16(0) << quint16(0) << quint32(54);
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << quint32(0) << qint32(2835) << qint32(2835)
        << quint32(0) << quint32(0);
    return bytes;
}

int ErrorOf(const QString& path) {
    try {
        LoadPicture(path);
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(LoadPictureTest, ErrorsOfThePictureFiles) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("fondo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(good));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    struct Case {
        const char* name;
        QString path;
        int error;
    } cases[] = {
        {"a picture", good, 0},
        {"missing file", dir.filePath(QStringLiteral("no.png")), ErrNum::FileNotFound},
        {"missing folder", dir.filePath(QStringLiteral("no/fondo.png")), ErrNum::PathNotFound},
        {"text file", write(QStringLiteral("texto.bmp"), "no es una imagen"), 481},
        {"a folder", dir.path(), 481},
        {"header of a 40000 x 40000 picture", write(QStringLiteral("enorme.bmp"), BmpHeader(40000, 40000)), 481},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.path), c.error);
    }
    EXPECT_EQ(LoadPicture(good).size(), QSize(40, 20));
    EXPECT_TRUE(LoadPicture(QString()).isNull());
}
