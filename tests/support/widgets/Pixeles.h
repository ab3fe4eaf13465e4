#pragma once
// Counts of the pixels of a picture of a window: what is drawn, and what has a colour.

#include <QColor>
#include <QImage>

#include <cstdlib>

// How many pixels of the image are neither white nor nearly so.
inline int pixelesDibujados(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200) ++n;
    return n;
}

// How many pixels have (nearly) the colour.
inline int pixelesDeColor(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 12 && std::abs(p.green() - c.green()) < 12 && std::abs(p.blue() - c.blue()) < 12) ++n;
        }
    return n;
}
