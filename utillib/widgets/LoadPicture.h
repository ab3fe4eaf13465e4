#pragma once
// Loads a picture file as the runtime did: an empty path gives an empty picture; a file that does
// not exist raises error 53, a path whose folder does not exist 76, and a file that cannot be read
// as a picture (or is a folder) 481.

#include <QPixmap>
#include <QString>

QPixmap LoadPicture(const QString& path = QString());
