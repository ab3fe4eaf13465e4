#pragma once
// Loads a picture file as the runtime did: an empty path gives an empty picture; a file that does
// not exist raises error 53, a path whose folder does not exist 76, and a file that cannot be read
// as a picture (or is a folder) 481. A picture that would take more memory than the limit below
// once decoded counts as one that cannot be read.

#include <QPixmap>
#include <QString>

constexpr int LoadPictureAllocationLimitMB = 256;

QPixmap LoadPicture(const QString& path = QString());
