/*
 * Measures and paints popup and menu-bar items that carry an mCoolMenu record, and hands every
 * other element to the base style. Qt asks sizeFromContents and drawControl for each item, and
 * both pass the item to OnMeasureItem and OnDrawItem. When either returns false, the base style
 * handles that item. OnDrawItem finds the QAction under the item's rect, reads its CMyItemData
 * record and the settings of m_window, and then paints the image box, the highlight, the text
 * through DrawItemText and the submenu arrow through DrawGlyph. m_window is read on every measure
 * and draw.
 */
#include "CoolMenuStyle.h"

#include "CMyItemData.h"
#include "ImageList.h"
#include "WndCoolMenu.h"
#include "mCoolMenu.h"

#include <qdrawutil.h>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

namespace {

using mCoolMenu::SysColor;

// Indices that SysColor turns into colours together with the item's palette.
constexpr int kMenu = 4, kMenuText = 7, kHighlightText = 14, kShadow = 16, kGrayText = 17, kHilight = 20, kLight = 22;
constexpr int kCheckSize = 13;  // the framed check box and radio button

enum class Edge { RaisedInner, SunkenOuter };

// A one-pixel bevel: RaisedInner puts the highlight on the top and left and the shadow on the
// bottom and right, and SunkenOuter swaps them. The light lines stop one pixel short, so the two
// far corners take the bottom-right colour.
void drawEdge(QPainter* p, const QRect& r, Edge kind, const QPalette& pal) {
    const QColor topLeft = SysColor(kind == Edge::RaisedInner ? kHilight : kShadow, pal);
    const QColor bottomRight = SysColor(kind == Edge::RaisedInner ? kShadow : kHilight, pal);
    p->save();
    p->setPen(topLeft);
    p->drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p->drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p->setPen(bottomRight);
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->drawLine(r.right(), r.top(), r.right(), r.bottom());
    p->restore();
}

// An etched line along the top of r.
void drawEtchedTop(QPainter* p, const QRect& r, const QPalette& pal) {
    p->save();
    p->setPen(SysColor(kShadow, pal));
    p->drawLine(r.left(), r.top(), r.right(), r.top());
    // The highlight one pixel under the shadow makes the groove.
    p->setPen(SysColor(kHilight, pal));
    p->drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
    p->restore();
}

// The text is taken by value, so the caller's string is unchanged. After a removal the index still
// advances, so the character that slid into place i is skipped: "&File" gives "File" and "a&&b"
// gives "a&b".
QString withoutMnemonic(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1);  // "&&" leaves one "&"
    return text;
}

}  // namespace

CoolMenuStyle::CoolMenuStyle(WndCoolMenu* window) : m_window(window) {}

// The style option has no action pointer, so the action is found at the centre of the item's rect.
// Any widget other than a menu or a menu bar yields null.
QAction* CoolMenuStyle::ActionAt(const QWidget* widget, const QRect& rect) const {
    if (auto* menu = qobject_cast<const QMenu*>(widget)) return menu->actionAt(rect.center());
    if (auto* bar = qobject_cast<const QMenuBar*>(widget)) return bar->actionAt(rect.center());
    return nullptr;
}

// A menu counts as converted as soon as one of its actions has non-zero item data. A null widget,
// or a menu with no such action, goes to the base style.
bool CoolMenuStyle::Converted(const QWidget* widget) const {
    if (!widget) return false;
    for (const QAction* action : widget->actions())
        if (mCoolMenu::ItemData(action) != 0) return true;
    return false;
}

// ---- Measuring ---------------------------------------------------------------------------------

QSize CoolMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const {
    // Only item sizes are taken over, and a false from OnMeasureItem leaves even those to the base
    // style.
    if (type == CT_MenuItem || type == CT_MenuBarItem) {
        QSize measured;
        if (OnMeasureItem(option, widget, &measured)) return measured;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

bool CoolMenuStyle::OnMeasureItem(const QStyleOption* option, const QWidget* widget, QSize* size) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || !Converted(widget)) return false;
    const QFontMetrics fm(mCoolMenu::GetMenuFont(m_window));
    const int cy = MenuLineHeight;
    const bool menuBar = qobject_cast<const QMenuBar*>(widget) != nullptr;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // At least half a line high: with a 13-pixel "A" and the 20-pixel line, the height is
        // max(10, 14) = 14.
        const int h = fm.boundingRect(QStringLiteral("A")).height() + 1;
        // A layout drops items without width: the separator takes one pixel and spans the menu.
        *size = QSize(1, qMax(cy / 2, h));
        return true;
    }
    // A leading "!" marks an item measured as zero, and OnDrawItem paints only its background.
    if (item->text.startsWith(QLatin1Char('!'))) {
        *size = QSize(0, 0);  // an invisible item
        return true;
    }
    // Only the text before the first tab is measured; the accelerator is covered by the extra gap
    // added when the menu reserves shortcut width.
    const QString caption = item->text.section(QLatin1Char('\t'), 0, 0);
    const int width = fm.horizontalAdvance(withoutMnemonic(caption));
    const int height = qMax(fm.height(), cy);
    // A menu-bar item is its caption plus 8 pixels on each side: a 40-pixel caption gives 56.
    if (menuBar) {
        *size = QSize(width + 16, height);
    } else {
        // Image box and gaps on both sides (21 before the text, 18 after it for the arrow), and a
        // gap before the accelerator column that the menu adds to the widest item.
        const int box = mCoolMenu::ImageBoxSize();
        // With a 16-pixel image box and a 60-pixel caption: 60 + 5 + 18 * 2 + 1 = 102, then 118 if
        // the menu reserves shortcut width. The height is the font height or 20, whichever is
        // larger.
        int w = width + 5 + (box + 2) * 2 + 1;
        if (item->reservedShortcutWidth > 0) w += 16;
        *size = QSize(w, height);
    }
    return true;
}

int CoolMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        // The panel width leaves room for the frame that qDrawWinPanel draws for PE_FrameMenu, and
        // items run to the menu's sides with no horizontal margin.
        case PM_MenuPanelWidth:
            return 2;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            return 1;
        case PM_MenuBarPanelWidth:
            return 0;
        case PM_MenuBarItemSpacing:
            return 0;
        case PM_MenuBarHMargin:
            return 2;
        case PM_MenuBarVMargin:
            return 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int CoolMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const {
    switch (hint) {
        case SH_Menu_AllowActiveAndDisabled:
            return 1;  // a greyed item is highlighted and shows its help
        case SH_UnderlineShortcut:
            return 1;
        case SH_Menu_MouseTracking:
        case SH_MenuBar_MouseTracking:
            return 1;
        case SH_Menu_FlashTriggeredItem:
            return 0;
        case SH_Menu_SpaceActivatesItem:
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void CoolMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    switch (element) {
        // Panels are filled flat with the menu colour. The frame is a raised Windows panel, since
        // the sunken flag passed is false.
        case PE_PanelMenu:
        case PE_PanelMenuBar:
            painter->fillRect(option->rect, SysColor(kMenu, option->palette));
            return;
        case PE_FrameMenu:
            qDrawWinPanel(painter, option->rect, option->palette, false);
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void CoolMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    // Items that OnDrawItem declines go to the base style. The empty areas of every menu and bar
    // take the menu colour.
    if ((element == CE_MenuItem || element == CE_MenuBarItem) && OnDrawItem(option, painter, widget)) return;
    if (element == CE_MenuBarEmptyArea || element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, SysColor(kMenu, option->palette));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

bool CoolMenuStyle::OnDrawItem(const QStyleOption* option, QPainter* p, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item) return false;
    QAction* action = ActionAt(widget, item->rect);
    const CMyItemData* record = mCoolMenu::RecordOf(action);
    // The record decides, not the style option: an item whose action has no record goes to the
    // base style even inside a converted menu.
    if (!record) return false;
    const WndCoolMenu& w = *m_window;
    const QPalette& pal = item->palette;
    const QRect R = item->rect;
    const QColor menuColour = SysColor(kMenu, pal);
    const bool popup = !record->bMainMenu;
    p->save();
    // The clip keeps the bevels, the text and the glyphs inside the item's own rect.
    p->setClipRect(R);
    p->fillRect(R, menuColour);

    if (record->fType & CMyItemData::Separator) {
        // Inset 15 pixels on each side. With a 14-pixel item at top 0, the groove's top is 0 + 7 -
        // 1 = 6.
        QRect line = R.adjusted(15, 0, -15, 0);
        line.setTop(R.top() + R.height() / 2 - 1);
        drawEtchedTop(p, line, pal);
        if (!record->sMenuText.isEmpty()) {
            const QFont font = mCoolMenu::SeparatorFont(m_window);
            p->setFont(font);
            // The title is padded with one space on each side. It is drawn in the light colour one
            // pixel down and right, then in the shadow colour in place, so it looks engraved.
            const QString title = QLatin1Char(' ') + withoutMnemonic(record->sMenuText) + QLatin1Char(' ');
            const int flags = Qt::AlignCenter | Qt::TextSingleLine;
            const QRect first = R.translated(1, 1);
            p->fillRect(p->boundingRect(first, flags, title), menuColour);  // the line stops at the title
            p->setPen(SysColor(kLight, pal));
            p->drawText(first, flags, title);
            p->setPen(SysColor(kShadow, pal));
            p->drawText(R, flags, title);
        }
        p->restore();
        return true;
    }
    if (record->sMenuText.startsWith(QLatin1Char('!'))) {
        p->restore();
        return true;
    }

    const bool selected = item->state & State_Selected;
    const bool disabled = !(item->state & State_Enabled);
    // A checked flag counts only on a checkable item.
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    const int boxWidth = mCoolMenu::ImageBoxSize() + 2;
    bool boxUsed = false;

    if (popup) {
        QRect B = R;
        // Mirrored, the box sits at the right edge: with R.right() 199 and an 18-pixel box, it
        // starts at 182.
        if (w.RightToLeft) B.setLeft(R.right() + 1 - boxWidth);
        else B.setWidth(boxWidth);
        const ImageList* images = w.ilHandle;
        // A negative or out-of-range iButton means no icon. A checked item, or, with
        // ComplexChecks, an item marked bAsMark, then gets a mark in the box instead.
        if (record->iButton >= 0 && images && record->iButton < images->Count()) {
            boxUsed = true;
            const QPixmap image = images->Item(record->iButton + 1).Picture;
            // The image is centred as if 16 pixels high: in a 20-pixel box it goes 2 pixels down.
            const QPoint at(B.left() + 1, B.top() + (B.height() - 16) / 2);
            if (!disabled) {
                // A checked, unselected icon sits on the light colour. The edge is sunken when
                // checked and raised when only selected. A disabled icon gets no box fill and no
                // edge.
                p->fillRect(B, checked && !selected ? SysColor(kLight, pal) : menuColour);
                if (selected || checked) drawEdge(p, B, checked ? Edge::SunkenOuter : Edge::RaisedInner, pal);
                p->drawPixmap(at, image);
            } else {
                DrawDisabledImage(p, image, at, pal);
            }
        } else if (checked || (w.ComplexChecks && record->bAsMark)) {
            boxUsed = Draw3DMark(p, B, checked, selected, disabled, record->bAsCheck, pal, widget);
        }
    }

    QRect T = R;
    // SelectColor fills only under FullSelect. Otherwise the fill stays the menu colour, and the
    // selection shows only through the text colour.
    const QColor fill = w.FullSelect && selected ? mCoolMenu::ColorFromVb(w.SelectColor, pal) : menuColour;
    if (selected && !disabled) {
        if (!popup) {
            // The text shifts 2 pixels right and 1 down so the open item looks pressed.
            if (item->state & State_Sunken) {  // its menu is open
                T.translate(2, 1);
                drawEdge(p, R, Edge::SunkenOuter, pal);
            } else {  // the pointer is over it
                drawEdge(p, R, Edge::RaisedInner, pal);
            }
        } else {
            QRect S = R;
            // When a box was drawn, the highlight starts one pixel past it, so the icon keeps its
            // own look.
            if (boxUsed) {
                if (w.RightToLeft) S.setRight(R.right() - boxWidth - 1);
                else S.setLeft(R.left() + boxWidth + 1);
            }
            p->fillRect(S, fill);
        }
    }
    if (popup) {
        // 21 pixels on the box side and 18 on the arrow side: R from 0 to 199 gives text from 21
        // to 181, and the mirror gives 18 to 178.
        if (w.RightToLeft) T = QRect(QPoint(R.left() + 18, R.top()), QPoint(R.right() - 21, R.bottom()));
        else T = QRect(QPoint(R.left() + 21, R.top()), QPoint(R.right() - 18, R.bottom()));
    }

    QColor colour;
    // Without FullSelect, a selected popup item shows SelectColor as its text colour. A ForeColor
    // of 0 means the system's menu text colour.
    if (disabled) colour = SysColor(kGrayText, pal);
    else if (popup && selected) colour = w.FullSelect ? SysColor(kHighlightText, pal) : mCoolMenu::ColorFromVb(w.SelectColor, pal);
    else colour = w.ForeColor == 0 ? SysColor(kMenuText, pal) : mCoolMenu::ColorFromVb(w.ForeColor, pal);

    QString text = record->sMenuText;
    // When the record text has no tab, the action's shortcut is appended in the platform's native
    // notation.
    if (!text.contains(QLatin1Char('\t')) && action && !action->shortcut().isEmpty())
        text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
    // Disabled text is drawn first in the highlight colour one pixel down and right, then in grey
    // on top.
    if (disabled) DrawItemText(p, T.translated(1, 1), SysColor(kHilight, pal), popup, text);
    DrawItemText(p, T, colour, popup, text);

    // The submenu arrow starts 2 pixels lower and stands 2 pixels in from the far edge: on the
    // left in a mirrored layout, otherwise on the right.
    if (record->bTrueSub) {
        QRect A = R.adjusted(0, 2, 0, 0);
        if (w.RightToLeft) DrawGlyph(p, '3', colour, A.adjusted(2, 0, 0, 0), Qt::AlignLeft);
        else DrawGlyph(p, '4', colour, A.adjusted(0, 0, -2, 0), Qt::AlignRight);
    }
    p->restore();
    return true;
}

// Splits the text at the first tab. The caption is centred on the menu bar and placed on the start
// side in a popup, with mnemonic underlining. The accelerator goes to the opposite side, and its
// "&" is drawn as it stands.
void CoolMenuStyle::DrawItemText(QPainter* p, const QRect& r, const QColor& colour, bool popup, const QString& text) const {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString caption = tab < 0 ? text : text.left(tab);
    const QString accelerator = tab < 0 ? QString() : text.mid(tab + 1);
    const bool rtl = m_window->RightToLeft;
    p->setPen(colour);
    p->setFont(mCoolMenu::GetMenuFont(m_window));
    const int align = !popup ? Qt::AlignHCenter : (rtl ? Qt::AlignRight : Qt::AlignLeft);
    p->drawText(r, align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
    if (!accelerator.isEmpty()) p->drawText(r, (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine, accelerator);
}

bool CoolMenuStyle::Draw3DMark(QPainter* p, QRect box, bool checked, bool selected, bool disabled, bool asCheck, const QPalette& pal,
                               const QWidget* widget) const {
    const WndCoolMenu& w = *m_window;
    // The box grows by 1 pixel on each side. The base style's 13-pixel check box or radio button
    // sits 3 pixels in and is centred vertically: a 20-pixel box puts it 3 pixels down.
    if (w.ComplexChecks) {
        box.adjust(-1, 0, 1, 0);
        p->fillRect(box, !disabled && selected && w.FullSelect ? mCoolMenu::ColorFromVb(w.SelectColor, pal) : SysColor(kMenu, pal));
        QStyleOptionButton mark;
        mark.rect = QRect(box.left() + 3, box.top() + (box.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
        mark.palette = pal;
        mark.state = (checked ? State_On : State_Off) | (disabled ? State_None : State_Enabled);
        baseStyle()->drawPrimitive(asCheck ? PE_IndicatorCheckBox : PE_IndicatorRadioButton, &mark, p, widget);
        return true;
    }
    // Otherwise the box is flat, dithered with the highlight colour when not selected, with the
    // glyph 'a' for a check or 'h' for a dot inside a sunken edge. Both paths return true.
    if (selected) {
        p->fillRect(box, SysColor(kMenu, pal));
    } else {
        p->fillRect(box, SysColor(kMenu, pal));
        p->fillRect(box, QBrush(SysColor(kHilight, pal), Qt::Dense4Pattern));
    }
    const char glyph = asCheck ? 'a' : 'h';
    if (disabled) {
        DrawGlyph(p, glyph, SysColor(kHilight, pal), box.translated(1, 1), Qt::AlignHCenter);
        DrawGlyph(p, glyph, SysColor(kGrayText, pal), box, Qt::AlignHCenter);
    } else {
        DrawGlyph(p, glyph, w.ForeColor == 0 ? SysColor(kMenuText, pal) : mCoolMenu::ColorFromVb(w.ForeColor, pal), box, Qt::AlignHCenter);
    }
    drawEdge(p, box, Edge::SunkenOuter, pal);
    return true;
}

void CoolMenuStyle::DrawDisabledImage(QPainter* p, const QPixmap& image, const QPoint& at, const QPalette& pal) const {
    // The image on white, then two passes that keep the background where the image is white and
    // lay the brush colour elsewhere: the highlight one pixel down and right, the shadow on top.
    // In colour the passes work bit by bit on each channel, which leaves a tinted relief; in one
    // tone every pixel that is not white takes the brush colour.
    const QSize size = image.size().isEmpty() ? QSize(16, 16) : image.size();
    QImage source(size, QImage::Format_RGB32);
    source.fill(Qt::white);
    {
        QPainter sp(&source);
        sp.drawPixmap(0, 0, image);
    }
    const QColor background = SysColor(kMenu, pal);
    // One pixel larger than the image to hold the offset pass. dest tracks each pixel's colour so
    // far, starting at the menu colour. Only changed pixels are written to out, and the others
    // stay transparent.
    QImage out(size + QSize(1, 1), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QList<QRgb> dest(out.width() * out.height(), background.rgb());
    auto pass = [&](int dx, int dy, const QColor& brush) {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb s = source.pixel(x, y);
                QRgb& d = dest[(y + dy) * out.width() + x + dx];
                if (m_window->ColorEmbossed) {
                    // The set bits of the source keep the destination and the clear bits take the
                    // brush: a white channel (0xFF) keeps dc, and a black one (0) gives pc.
                    auto channel = [](int sc, int dc, int pc) { return (sc & dc) | (~sc & pc & 0xFF); };
                    const QRgb r = qRgb(channel(qRed(s), qRed(d), brush.red()), channel(qGreen(s), qGreen(d), brush.green()),
                                        channel(qBlue(s), qBlue(d), brush.blue()));
                    if (r != d) out.setPixel(x + dx, y + dy, r);
                    d = r;
                } else if ((s & 0xFFFFFF) != 0xFFFFFF) {
                    d = brush.rgb();
                    out.setPixel(x + dx, y + dy, d);
                }
            }
    };
    pass(1, 1, SysColor(kHilight, pal));
    pass(0, 0, SysColor(kShadow, pal));
    p->drawImage(at, out);
}

void CoolMenuStyle::DrawGlyph(QPainter* p, char glyph, const QColor& colour, const QRect& r, Qt::Alignment align) const {
    // The shapes of the symbol font's arrow, check and dot characters, in a cell of 13 pixels.
    const int cell = 13;
    int left = r.left();
    // The 13-pixel cell goes to the right edge (r.right() + 1 - 13), to the middle, or to the
    // left, and is always centred vertically.
    if (align & Qt::AlignRight) left = r.right() + 1 - cell;
    else if (align & Qt::AlignHCenter) left = r.left() + (r.width() - cell) / 2;
    const QPointF o(left, r.top() + (r.height() - cell) / 2);
    p->save();
    // Only the check and the dot are antialiased; the arrows are filled triangles with hard edges.
    p->setRenderHint(QPainter::Antialiasing, glyph == 'a' || glyph == 'h');
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    QPainterPath path;
    switch (glyph) {
        case '4':  // arrow to the right
            path.moveTo(o + QPointF(5, 2.5));
            path.lineTo(o + QPointF(9, 6.5));
            path.lineTo(o + QPointF(5, 10.5));
            break;
        case '3':  // arrow to the left
            path.moveTo(o + QPointF(8, 2.5));
            path.lineTo(o + QPointF(4, 6.5));
            path.lineTo(o + QPointF(8, 10.5));
            break;
        case 'h':  // dot
            path.addEllipse(o + QPointF(6.5, 6.5), 3, 3);
            break;
        // Every other character, 'a' among them, draws the check as a 2-pixel stroke, not a fill.
        default: {  // check mark
            QPen pen(colour, 2);
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(Qt::MiterJoin);
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            path.moveTo(o + QPointF(3, 6.5));
            path.lineTo(o + QPointF(5.5, 9));
            path.lineTo(o + QPointF(10, 4));
            break;
        }
    }
    p->drawPath(path);
    p->restore();
}
