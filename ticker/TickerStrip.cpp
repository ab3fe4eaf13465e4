/*
 * Lays the items out left to right in one pass and finds which item lies under a point of the
 * strip.
 */
#include "TickerStrip.h"

#include "Items.h"

#include <QFontMetricsF>

TickerStrip TickerStrip::Measure(const Items& items, const QFont& font) {
    const QFontMetricsF metrics(font);
    TickerStrip strip;
    int x = 0;
    for (const Item& item : items) {
        Place place;
        // One item with no picture and text 40 pixels wide gives textWidth 600, textLeft 200,
        // right 800 and a strip 1000 twips wide.
        place.textWidth = ToTwips(metrics.horizontalAdvance(item.Text));
        place.textHeight = ToTwips(metrics.height());
        x += Gap;
        if (!item.Image.isNull()) {
            const QSizeF size = item.Image.deviceIndependentSize();
            place.hasPicture = true;
            place.pictureLeft = x;
            place.pictureWidth = ToTwips(size.width());
            place.pictureHeight = ToTwips(size.height());
            x += place.pictureWidth + PictureGap;
        }
        place.textLeft = x;
        x += place.textWidth;
        // Every item shares the tallest height found, text or picture.
        strip.m_itemHeight = qMax(strip.m_itemHeight, place.height());
        strip.m_places.push_back(place);
    }
    strip.m_width = x + Gap;
    return strip;
}

int TickerStrip::HitTest(int d, int y, int controlHeight) const {
    // Left of the strip's edge nothing is hit.
    if (d <= 0) return 0;
    for (size_t i = 0; i < m_places.size(); ++i) {
        const Place& place = m_places[i];
        // Right edges grow with the index, so the first item reaching d owns it, gap to its left
        // included; the trailing gap falls through to 0.
        if (d > place.right()) continue;
        const int h = place.height();
        // (controlHeight - h) / 2 <= y <= (controlHeight + h) / 2, kept in whole twips.
        if (controlHeight - h <= 2 * y && 2 * y <= controlHeight + h) return int(i) + 1;
        // Only this item owns d, so a vertical miss ends the search.
        return 0;
    }
    return 0;
}
