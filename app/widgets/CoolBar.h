#pragma once
// CoolBar: a strip of bands in a fixed order, each with an optional caption and one child widget.
// Bands flow left to right and wrap onto a new row when they no longer fit (or when a band asks
// for a new row); the last band of a row takes the rest of the row. The strip's height follows
// its rows, and every change of height is announced, so the window can fit what lies below it.

#include <QColor>
#include <QFrame>
#include <QVector>

class QLabel;

class CoolBar : public QFrame {
    Q_OBJECT
public:
    explicit CoolBar(QWidget* parent = nullptr);

    // Sizes in twips. An invalid colour keeps the strip's own.
    int AddBand(const QString& caption, QWidget* child, int minHeightTwips, int widthTwips, bool newRow = false,
                const QColor& color = QColor());
    int BandCount() const { return int(m_bands.size()); }
    QWidget* BandChild(int band) const { return m_bands.value(band).child; }
    QWidget* BandFrame(int band) const { return m_bands.value(band).frame; }
    QString BandCaption(int band) const;
    int HeightTwips() const;
    // The height the bands need at a given width, in pixels.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void HeightChanged(int newHeightTwips);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Band {
        QWidget* frame = nullptr;
        QLabel* label = nullptr;
        QWidget* child = nullptr;
        int minHeight = 0;  // pixels
        int width = 0;      // pixels
        bool newRow = false;
    };
    // Lays the bands out for a width; returns the height used. Only moves widgets when `apply`.
    int layoutBands(int width, bool apply) const;
    void relayout();

    QVector<Band> m_bands;
    int m_lastHeight = -1;
    int m_reportedHeight = -1;
};
