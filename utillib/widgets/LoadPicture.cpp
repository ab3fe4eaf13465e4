#include "LoadPicture.h"

#include "VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

QPixmap LoadPicture(const QString& path) {
    if (path.isEmpty()) return QPixmap();
    const QFileInfo file(path);
    if (!file.exists()) {
        if (!file.absoluteDir().exists()) throw VbError(ErrNum::PathNotFound);
        throw VbError(ErrNum::FileNotFound);
    }
    QImageReader reader(path);
    // A file can claim any size in its header: the decoder is not allowed to allocate more than
    // a background picture reasonably needs (a file over the limit is not a valid picture).
    reader.setAllocationLimit(LoadPictureAllocationLimitMB);
    const QImage image = file.isFile() ? reader.read() : QImage();
    if (image.isNull()) throw VbError(481, QStringLiteral("Imagen no válida"));
    return QPixmap::fromImage(image);
}
