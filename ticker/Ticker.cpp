/*
 * A scrolling strip of items. Refresh measures the items with TickerStrip and paints them once
 * into an off-screen picture. A timer then moves an offset on each Tick, and paintEvent draws the
 * picture at the offset last shown over the background. Offsets and strip sizes are kept in twips
 * and turned into pixels only for drawing. Setters emit PropertyChanged with the property's name;
 * WriteProperties stores only values that differ from their defaults, and ReadProperties replays
 * them through the setters.
 */
#include "Ticker.h"

#include "TickerError.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {

constexpr qint32 kDefaultBackColor = 0;
constexpr qint32 kDefaultForeColor = 255;  // red
constexpr int kDefaultSpeed = 4;

// The colour a host number stands for: &HBBGGRR, or a system colour (high bit set) taken from the
// palette role that plays its part on this desktop.
QColor ToQColor(qint32 value, const QPalette& palette) {
    // With the high bit set, only the low byte is read, as the system colour number.
    const quint32 v = quint32(value);
    if (v & 0x80000000u) {
        switch (v & 0xFFu) {
            case 5:
                return palette.color(QPalette::Base);  // window background
            case 7:
                return palette.color(QPalette::WindowText);  // menu text
            case 8:
                return palette.color(QPalette::Text);  // window text
            case 13:
                return palette.color(QPalette::Highlight);
            case 14:
                return palette.color(QPalette::HighlightedText);
            case 15:
                return palette.color(QPalette::Button);  // button face
            case 18:
                return palette.color(QPalette::ButtonText);
            default:
                return palette.color(QPalette::Window);  // menu (4) and the rest
        }
    }
    // Otherwise red is the low byte and blue the third: 0x00804020 gives red 0x20, green 0x40,
    // blue 0x80.
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int ShiftNumber(Qt::KeyboardModifiers modifiers) {
    // The flags combine as bits: Control with Alt gives 2 | 4 = 6.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) | (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace

Ticker::Ticker(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(TickInterval);
    connect(m_timer, &QTimer::timeout, this, &Ticker::Tick);
    // paintEvent fills the whole rectangle every time, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
    // A new control on a window: the window's font; the rest keeps its defaults.
    setFont(AmbientFont());
    // Calls QWidget::setEnabled directly, so the control starts stopped without emitting
    // PropertyChanged.
    QWidget::setEnabled(false);
}

QSize Ticker::sizeHint() const { return QSize(TickerStrip::ToPixels(5100), TickerStrip::ToPixels(465)); }

QFont Ticker::AmbientFont() const { return parentWidget() ? parentWidget()->font() : QApplication::font(); }

void Ticker::setBackColor(qint32 value) {
    m_backColor = value;
    update();
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void Ticker::setForeColor(qint32 value) {
    // Nothing repaints here: the colour only takes effect at the next Refresh, where it replaces
    // item colours equal to the background.
    m_foreColor = value;
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void Ticker::setEnabled(bool value) {
    // With no items, enabling is turned into disabling: the timer stops and only the background
    // shows.
    if (!m_items || m_items->Count() == 0) value = false;
    QWidget::setEnabled(value);
    if (value) {
        m_timer->start();
    } else {
        m_timer->stop();
        ClearSurface();
    }
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void Ticker::setFont(const QFont& value) {
    QWidget::setFont(value);
    emit PropertyChanged(QStringLiteral("Font"));
}

// Shared by the font-part setters, so each one reports its own property name rather than "Font".
void Ticker::ChangeFont(const QFont& changed, const char* name) {
    QWidget::setFont(changed);
    emit PropertyChanged(QString::fromLatin1(name));
}

void Ticker::setFontBold(bool value) {
    QFont f = font();
    f.setBold(value);
    ChangeFont(f, "FontBold");
}

void Ticker::setFontItalic(bool value) {
    QFont f = font();
    f.setItalic(value);
    ChangeFont(f, "FontItalic");
}

void Ticker::setFontName(const QString& value) {
    if (value.trimmed().isEmpty()) return;  // a font needs a name: keep the one there is
    QFont f = font();
    f.setFamily(value);
    ChangeFont(f, "FontName");
}

void Ticker::setFontSize(float value) {
    if (!(value > 0)) return;  // likewise a size
    QFont f = font();
    f.setPointSizeF(value);
    ChangeFont(f, "FontSize");
}

void Ticker::setFontStrikethru(bool value) {
    QFont f = font();
    f.setStrikeOut(value);
    ChangeFont(f, "FontStrikethru");
}

void Ticker::setFontUnderline(bool value) {
    QFont f = font();
    f.setUnderline(value);
    ChangeFont(f, "FontUnderline");
}

Items& Ticker::Items() {
    // Created on first request; until then m_items is null, which setEnabled, Refresh and
    // mousePressEvent all check.
    if (!m_items) m_items = std::make_unique<::Items>();
    return *m_items;
}

void Ticker::setSpeed(int value) {
    if (value < 1 || value > 10) throw TickerError(TickerErrNum::BadSpeed, objectName(), QStringLiteral("Speed must be between 1 and 10"));
    m_speed = qint16(value);
    emit PropertyChanged(QStringLiteral("Speed"));
}

void Ticker::setAutoSize(bool value) {
    m_autoSize = value;
    emit PropertyChanged(QStringLiteral("AutoSize"));
}

void Ticker::setDir(TickerDir value) {
    const qint32 raw = static_cast<qint32>(value);
    // The value may come from a stored integer, so anything other than 0 or 1 is rejected.
    if (raw != 0 && raw != 1)
        throw TickerError(TickerErrNum::BadDir, objectName(), QStringLiteral("Only Left = 0 and Right = 1 allowed for this property"));
    m_dir = value;
    emit PropertyChanged(QStringLiteral("Dir"));
}

void Ticker::Refresh() {
    if (!m_items || m_items->Count() == 0) {
        // Nothing to scroll: no picture, no timer, only the background.
        m_picture = QPixmap();
        m_strip = TickerStrip();
        QWidget::setEnabled(false);
        m_timer->stop();
        ClearSurface();
        return;
    }

    const QFont stripFont = font();
    m_strip = TickerStrip::Measure(*m_items, stripFont);
    const int stripHeight = m_strip.Height();

    const qreal ratio = devicePixelRatioF();
    // Twips are rounded up to whole pixels, with at least one pixel per side, so even a zero-width
    // strip gets a usable picture.
    const QSize pixels(std::max(1, int(std::ceil(double(m_strip.Width()) / TickerStrip::TwipsPerPixel))),
                       std::max(1, int(std::ceil(double(stripHeight) / TickerStrip::TwipsPerPixel))));
    // Sized in device pixels and tagged with the ratio, so drawing uses logical pixels and stays
    // sharp on high-density screens.
    QPixmap picture(pixels * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(ToQColor(m_backColor, palette()));

    if (m_autoSize) setFixedHeight(pixels.height());  // the resize restarts the strip at the right edge

    QPainter painter(&picture);
    painter.setFont(stripFont);
    const qreal ascent = QFontMetricsF(stripFont).ascent();
    const auto& places = m_strip.Places();
    size_t i = 0;
    // Items and places are paired by position, which relies on Measure giving one place per item
    // in the same order.
    for (Item& item : *m_items) {
        const TickerStrip::Place& place = places[i++];
        if (place.hasPicture)
            painter.drawPixmap(QPointF(place.pictureLeft / qreal(TickerStrip::TwipsPerPixel),
                                       (stripHeight - place.pictureHeight) / 2 / qreal(TickerStrip::TwipsPerPixel)),
                               item.Image);
        // An item drawn in the background colour would not show, so it takes the fore colour, and
        // the change stays in the item.
        if (item.Color == m_backColor) item.Color = m_foreColor;
        painter.setPen(ToQColor(item.Color, palette()));
        painter.drawText(QPointF(place.textLeft / qreal(TickerStrip::TwipsPerPixel),
                                 (stripHeight - place.textHeight) / 2 / qreal(TickerStrip::TwipsPerPixel) + ascent),
                         item.Text);
    }
    painter.end();
    m_picture = picture;
    update();
}

void Ticker::Tick() {
    // Paints the offset from before this step, then advances it, so what paintEvent shows is also
    // what mousePressEvent hit-tests against.
    m_shownOffset = m_offset;
    m_showing = true;
    update();
    const int step = m_speed * StepPerSpeed;
    const int width = TickerStrip::ToTwips(this->width());
    if (m_dir == TickerDir::Left) {
        m_offset -= step;
        // Once the strip's right end has passed the left edge, it restarts at the right edge. For
        // example, a 3000-twip strip moving left reaches -3000 and jumps back to the control's
        // width.
        if (m_offset <= -m_strip.Width()) m_offset = width;
    } else {
        m_offset += step;
        // The rightward mirror: it restarts fully off the left side once it reaches the right
        // edge.
        if (m_offset >= width) m_offset = -m_strip.Width();
    }
}

void Ticker::ClearSurface() {
    m_showing = false;
    update();
}

void Ticker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_backColor, palette()));
    // Only the background shows when hidden, with no picture, or with the timer stopped.
    if (!m_showing || m_picture.isNull() || !m_timer->isActive()) return;
    const int controlHeight = TickerStrip::ToTwips(height());
    // The strip is centred vertically in the control.
    painter.drawPixmap(TickerStrip::ToPixels(m_shownOffset), TickerStrip::ToPixels((controlHeight - m_strip.Height()) / 2), m_picture);
}

void Ticker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Each resize restarts the scroll at the right edge; this is the restart that AutoSize's
    // setFixedHeight causes.
    m_offset = TickerStrip::ToTwips(width());
}

void Ticker::mousePressEvent(QMouseEvent* event) {
    // Cleared on every press, so the release after a single press still emits Click.
    m_doubleClicked = false;
    if (!m_items || m_items->Count() == 0) return;
    // Measured now, from the items and font as they are, like the press itself.
    const TickerStrip strip = TickerStrip::Measure(*m_items, font());
    const QPointF at = event->position();
    // The distance from the strip's start, using the offset last painted.
    const int d = TickerStrip::ToTwips(at.x()) - m_shownOffset;
    const int hit = strip.HitTest(d, TickerStrip::ToTwips(at.y()), TickerStrip::ToTwips(height()));
    // hit is a 1-based item position; zero or less means no item was under the cursor.
    if (hit > 0) emit MouseDown(ButtonNumber(event->button()), ShiftNumber(event->modifiers()), &m_items->Item(hit));
}

void Ticker::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a double-click emits no Click.
    const bool second = m_doubleClicked;
    m_doubleClicked = false;
    if (!second && rect().contains(event->position().toPoint())) emit Click();
}

void Ticker::mouseDoubleClickEvent(QMouseEvent*) {
    m_doubleClicked = true;
    emit DblClick();
}

QVariantMap Ticker::WriteProperties() const {
    QVariantMap stored;
    // Only values that differ from the fallback are stored.
    auto keep = [&](const char* name, const QVariant& value, const QVariant& fallback) {
        if (value != fallback) stored.insert(QString::fromLatin1(name), value);
    };
    keep("BackColor", m_backColor, kDefaultBackColor);
    keep("ForeColor", m_foreColor, kDefaultForeColor);
    keep("Enabled", Enabled(), false);
    // The font is compared with the window's font, so a control that keeps its window's font
    // stores none.
    keep("Font", Font(), AmbientFont());
    keep("FontBold", FontBold(), false);
    keep("FontItalic", FontItalic(), false);
    keep("FontName", FontName(), QString());
    keep("FontSize", FontSize(), 0.0f);
    keep("FontStrikethru", FontStrikethru(), false);
    keep("FontUnderline", FontUnderline(), false);
    keep("Speed", int(m_speed), kDefaultSpeed);
    keep("AutoSize", m_autoSize, true);
    keep("Dir", static_cast<qint32>(m_dir), 0);
    return stored;
}

void Ticker::ReadProperties(const QVariantMap& properties) {
    auto read = [&](const char* name, const QVariant& fallback) { return properties.value(QString::fromLatin1(name), fallback); };
    setBackColor(read("BackColor", kDefaultBackColor).toInt());
    setForeColor(read("ForeColor", kDefaultForeColor).toInt());
    // Items are usually not yet added at this point, so setEnabled turns a stored true into false.
    setEnabled(read("Enabled", false).toBool());
    setFont(read("Font", AmbientFont()).value<QFont>());
    setFontBold(read("FontBold", false).toBool());
    setFontItalic(read("FontItalic", false).toBool());
    setFontName(read("FontName", QString()).toString());
    setFontSize(read("FontSize", 0.0f).toFloat());
    setFontStrikethru(read("FontStrikethru", false).toBool());
    setFontUnderline(read("FontUnderline", false).toBool());
    setSpeed(read("Speed", kDefaultSpeed).toInt());
    // Set directly, so no PropertyChanged is emitted for AutoSize.
    m_autoSize = read("AutoSize", true).toBool();
    // A stored Dir other than 0 or 1 throws BadDir from setDir.
    setDir(static_cast<TickerDir>(read("Dir", 0).toInt()));
}
