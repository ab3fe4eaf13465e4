#pragma once
// Ticker: a band on which a list of text items, each optionally preceded by a small picture,
// scrolls to the left or to the right.
//
// The host fills Items(), calls Refresh() to lay the strip out and starts the scrolling with
// setEnabled(true). Refresh draws the whole strip once into an off-screen picture; every 100 ms
// the timer repaints the band by clearing it and copying that picture at a moving offset, so a
// tick costs one fill and one copy however many items there are. Nothing the host changes (items,
// colours, font) shows before the next Refresh.
//
// Lengths are twips (15 to a pixel). Colours are &HBBGGRR numbers (red in the low byte), or
// system colours with the high bit set (&H80000004 is the menu background), as hosts store them.
// Speed and Dir refuse values out of range with a TickerError and keep the old value.

#include "Item.h"
#include "Items.h"
#include "TickerDir.h"
#include "TickerStrip.h"

#include <QPixmap>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <memory>

class Ticker : public QWidget {
    Q_OBJECT
public:
    static constexpr int TickInterval = 100;  // ms
    static constexpr int StepPerSpeed = 50;   // twips moved per tick for each unit of Speed

    // A new control: the host's font, Speed 4, AutoSize on, moving to the left, not scrolling.
    explicit Ticker(QWidget* parent = nullptr);

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 value);
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 value);

    // Scrolling on or off. With no items the control is always switched off, whatever is asked;
    // switching off also clears the band.
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool value);

    QFont Font() const { return font(); }
    void setFont(const QFont& value);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool value);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool value);
    QString FontName() const { return font().family(); }
    void setFontName(const QString& value);  // "" leaves the font as it is
    float FontSize() const { return float(font().pointSizeF()); }
    void setFontSize(float value);  // 0 or less leaves the font as it is
    bool FontStrikethru() const { return font().strikeOut(); }
    void setFontStrikethru(bool value);
    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool value);

    ::Items& Items();

    int Speed() const { return m_speed; }
    void setSpeed(int value);  // 1 to 10, else error &H80040001

    // Lays out and draws the strip from the items in the control's font and colours. An item whose
    // colour is the background colour takes the foreground colour (and keeps it). With no items
    // the picture is emptied, the timer stopped and the band shows only its background.
    void Refresh();

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);

    TickerDir Dir() const { return m_dir; }
    void setDir(TickerDir value);  // Left or Right, else error &H80040002

    // What a host window stores for the control: every property whose value differs from its
    // default, by name ("BackColor", "ForeColor", "Enabled", "Font", "FontBold", ... "Dir").
    QVariantMap WriteProperties() const;
    // Takes over stored properties in the stored order; a missing name means its default.
    // The ticker holds no items yet, so a stored Enabled leaves it switched off.
    void ReadProperties(const QVariantMap& properties);

    // The strip's left edge relative to the control's left edge, in twips.
    qint32 Offset() const { return m_offset; }
    // The off-screen picture and the layout it was drawn from (empty before the first Refresh).
    const QPixmap& Picture() const { return m_picture; }
    const TickerStrip& Strip() const { return m_strip; }
    // One timer step: shows the strip at the current offset, then moves it one step; a strip that
    // has left on one side re-enters, whole, from the other.
    void Tick();

    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    // A mouse button went down on an item (Button: 1 left, 2 right, 4 middle; Shift: 1 Shift,
    // 2 Ctrl, 4 Alt).
    void MouseDown(int Button, int Shift, Item* MDItem);
    // A property that a host stores was set.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QFont AmbientFont() const;
    void ChangeFont(const QFont& changed, const char* name);
    void ClearSurface();

    std::unique_ptr<::Items> m_items;
    qint32 m_backColor = 0;
    qint32 m_foreColor = 255;
    qint16 m_speed = 4;
    TickerDir m_dir = TickerDir::Left;
    bool m_autoSize = true;

    QTimer* m_timer;  // the scroll timer, 100 ms, off until enabled
    QPixmap m_picture;
    TickerStrip m_strip;
    qint32 m_offset = 0;
    qint32 m_shownOffset = 0;  // where the last tick drew the strip: what the user sees
    bool m_showing = false;    // a tick has drawn the strip since the band was last cleared
    bool m_doubleClicked = false;
};
