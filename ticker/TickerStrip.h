#pragma once
// TickerStrip: where each item of a ticker stands on its strip, in twips, measured in one font.
// The strip is 200 twips, then for each item [its picture, 100 twips] its text, 200 twips. The
// widget measures once per Refresh and keeps the result for drawing and for hit tests, so nothing
// is measured while the strip scrolls.

#include <QFont>
#include <vector>

class Items;

class TickerStrip {
public:
    static constexpr int Gap = 200;         // before each item, and after the last one
    static constexpr int PictureGap = 100;  // between a picture and its text
    static constexpr int TwipsPerPixel = 15;

    struct Place {
        bool hasPicture = false;
        int pictureLeft = 0, pictureWidth = 0, pictureHeight = 0;
        int textLeft = 0, textWidth = 0, textHeight = 0;
        int right() const { return textLeft + textWidth; }
        int height() const { return qMax(textHeight, pictureHeight); }
    };

    static TickerStrip Measure(const Items& items, const QFont& font);

    int Width() const { return m_width; }
    int Height() const { return m_itemHeight + Gap; }
    const std::vector<Place>& Places() const { return m_places; }

    // The 1-based position of the item at d twips from the strip's left edge and y twips from the
    // top of a control controlHeight twips high; 0 when no item is there. Each item owns the gap to
    // its left; above or below the item's own height nothing is hit.
    int HitTest(int d, int y, int controlHeight) const;

    static int ToTwips(double pixels) { return qRound(pixels * TwipsPerPixel); }
    static int ToPixels(int twips) { return qRound(double(twips) / TwipsPerPixel); }

private:
    int m_width = Gap;
    int m_itemHeight = 0;
    std::vector<Place> m_places;
};
