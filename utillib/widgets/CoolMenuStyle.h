#pragma once
// The style that measures and draws the owner-drawn menus of one installed window: an image box
// before each popup item (icon, check mark or radio dot), the text with its accelerator text at
// the far side, the highlight filled in the chosen colour or shown by the text colour alone,
// disabled items engraved, titled separators in a small font, submenu arrows, a mirrored layout on
// request, and a raised or sunken edge on the menu-bar item under the pointer or open.
// Items that the hook has not converted are left to the base style.

#include <QProxyStyle>

class CMyItemData;
class QAction;
class WndCoolMenu;

class CoolMenuStyle : public QProxyStyle {
public:
    explicit CoolMenuStyle(WndCoolMenu* window);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Height of a menu line (the menu bar's height on Windows), in pixels.
    static constexpr int MenuLineHeight = 20;

private:
    bool OnMeasureItem(const QStyleOption* option, const QWidget* widget, QSize* size) const;
    bool OnDrawItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawItemText(QPainter* p, const QRect& r, const QColor& colour, bool popup, const QString& text) const;
    bool Draw3DMark(QPainter* p, QRect box, bool checked, bool selected, bool disabled, bool asCheck, const QPalette& pal,
                    const QWidget* widget) const;
    void DrawDisabledImage(QPainter* p, const QPixmap& image, const QPoint& at, const QPalette& pal) const;
    void DrawGlyph(QPainter* p, char glyph, const QColor& colour, const QRect& r, Qt::Alignment align) const;

    QAction* ActionAt(const QWidget* widget, const QRect& rect) const;
    bool Converted(const QWidget* widget) const;

    WndCoolMenu* m_window;
};
