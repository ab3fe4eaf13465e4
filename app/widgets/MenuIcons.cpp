/*
 * Draws the program's small icons in code. A fixed table maps each key to a function that paints
 * into a 16 by 16 pixmap, built from a few shared helpers and one palette. Image looks a key up
 * and paints it. ProgramIcon paints one larger picture at four sizes. Tema prefers the current
 * icon theme's picture, falls back to a drawn or a style icon, and caches the result by theme,
 * name and style pixmap.
 */
#include "MenuIcons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <functional>

namespace MenuIcons {

namespace {

// Palette shared by the drawings below.
const QColor kInk(40, 40, 40);
const QColor kBlue(40, 90, 180), kLightBlue(150, 190, 240), kGreen(40, 140, 60), kLightGreen(150, 210, 140);
const QColor kRed(200, 50, 40), kYellow(240, 200, 60), kPaper(252, 252, 246), kGrey(150, 150, 150);
const QColor kBrown(150, 100, 50);

// Round joins and caps soften corners and line ends at this small size.
QPen pen(const QColor& c, qreal w = 1.0) {
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A sheet of paper with ruled lines.
void page(QPainter& p, const QRectF& r, int lines = 3) {
    p.setPen(pen(kInk));
    p.setBrush(kPaper);
    // Coordinates ending in .5 put a one-pixel pen on pixel centres, so the edge covers whole
    // pixels under antialiasing.
    p.drawRect(r);
    p.setPen(pen(kGrey));
    // Lines run 2.5 apart from 3 below the top, and none is drawn within 1 of the bottom; for the
    // 7-high page at top 0.5 with two lines, y is 3.5 and 6.0, both above 6.5 and drawn.
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 3 + i * 2.5;
        if (y < r.bottom() - 1) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal w = 1.6) {
    p.setPen(pen(c, w));
    p.drawLine(from, to);
    // The head is built from the tip back towards the start: two strokes 3.5 long at 40 degrees
    // either side of the shaft.
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(3.5);
    a.setAngle(line.angle() + 40);
    QLineF b = line;
    b.setLength(3.5);
    b.setAngle(line.angle() - 40);
    p.drawLine(a);
    p.drawLine(b);
}

void floppy(QPainter& p, const QColor& body) {
    p.setPen(pen(kInk));
    p.setBrush(body);
    QPainterPath d;
    // An outline with a cut corner at the top right, then a paper shutter and a grey label over
    // it.
    d.moveTo(1.5, 1.5);
    d.lineTo(12.5, 1.5);
    d.lineTo(14.5, 3.5);
    d.lineTo(14.5, 14.5);
    d.lineTo(1.5, 14.5);
    d.closeSubpath();
    p.drawPath(d);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
    p.setPen(pen(kInk));
    p.drawLine(QPointF(9.5, 2.5), QPointF(9.5, 5.5));
}

void bars(QPainter& p, const QList<int>& heights, const QColor& c) {
    p.setPen(pen(kInk));
    p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
    p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
    p.setBrush(c);
    // Bar i starts at x 3.5 + 3.5·i, is 2.5 wide and rises heights[i] from the axis at 14.5;
    // heights {6, 9, 5, 11} reach y 8.5, 5.5, 9.5 and 3.5.
    for (int i = 0; i < heights.size(); ++i) p.drawRect(QRectF(3.5 + i * 3.5, 14.5 - heights[i], 2.5, heights[i]));
}

void calendar(QPainter& p, const QColor& top) {
    p.setPen(pen(kInk));
    p.setBrush(kPaper);
    // A rounded page with a coloured header band 3.5 high and two rings standing above its top
    // edge.
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.5, 1.5);
    p.setBrush(top);
    p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
    p.setPen(pen(kInk, 1.4));
    p.drawLine(QPointF(4.5, 1), QPointF(4.5, 3.5));
    p.drawLine(QPointF(11.5, 1), QPointF(11.5, 3.5));
}

void person(QPainter& p, qreal x, qreal y, const QColor& c) {
    p.setPen(pen(kInk));
    p.setBrush(QColor(245, 205, 165));
    // A head of radius 2.4 at (x, y) over shoulders that curve between y + 3 and y + 8.5.
    p.drawEllipse(QPointF(x, y), 2.4, 2.4);
    p.setBrush(c);
    QPainterPath b;
    b.moveTo(x - 4, y + 8.5);
    b.cubicTo(x - 4, y + 3, x + 4, y + 3, x + 4, y + 8.5);
    b.closeSubpath();
    p.drawPath(b);
}

using Painter = std::function<void(QPainter&)>;

// Built once, on first call; a key missing here gets no drawing in Image.
const QHash<QString, Painter>& painters() {
    static const QHash<QString, Painter> all = {
        {QStringLiteral("copia"), [](QPainter& p) { floppy(p, kBlue); }},
        {QStringLiteral("restaurar"),
         [](QPainter& p) {
             floppy(p, kGrey);
             p.setPen(pen(kGreen, 2));
             p.setBrush(Qt::NoBrush);
             // Qt measures arcs in sixteenths of a degree: start at 90, sweep 270, three quarters
             // of a circle ended by the arrow head.
             p.drawArc(QRectF(5, 5, 9, 9), 90 * 16, 270 * 16);
             arrow(p, QPointF(9.5, 5), QPointF(7, 5), kGreen, 2);
         }},
        {QStringLiteral("opciones"),
         [](QPainter& p) {
             QPainterPath gear;
             for (int i = 0; i < 8; ++i) {
                 QTransform t;
                 t.translate(8, 8);
                 t.rotate(i * 45);
                 // Eight teeth, one every 45 degrees, each a 3.2 by 3 block from 4 to 7 pixels off
                 // the centre, so the body circle of radius 5 overlaps their inner end.
                 gear.addPolygon(t.map(QPolygonF(QRectF(-1.6, -7, 3.2, 3))));
             }
             gear.addEllipse(QPointF(8, 8), 5, 5);
             gear.setFillRule(Qt::WindingFill);
             p.setPen(pen(kInk));
             p.setBrush(QColor(160, 170, 185));
             // With the winding rule, simplified() merges teeth and body into one outline, so no
             // inner edges are stroked.
             p.drawPath(gear.simplified());
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(8, 8), 2, 2);
         }},
        {QStringLiteral("salir"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(1.5, 1.5, 8, 13));
             p.setBrush(kBrown);
             QPolygonF door{QPointF(1.5, 1.5), QPointF(6.5, 3), QPointF(6.5, 15.5), QPointF(1.5, 14.5)};
             p.drawPolygon(door);
             arrow(p, QPointF(8, 8), QPointF(15, 8), kRed, 2);
         }},
        {QStringLiteral("conceptos"),
         [](QPainter& p) {
             QPainterPath tag;
             tag.moveTo(1.5, 7.5);
             tag.lineTo(7.5, 1.5);
             tag.lineTo(14.5, 1.5);
             tag.lineTo(14.5, 8.5);
             tag.lineTo(8.5, 14.5);
             tag.closeSubpath();
             p.setPen(pen(kInk));
             p.setBrush(kYellow);
             p.drawPath(tag);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(11, 5), 1.5, 1.5);
             p.setPen(pen(kBrown));
             p.drawLine(QPointF(5, 8), QPointF(8, 11));
         }},
        {QStringLiteral("apuntes"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(kGreen);
             p.drawRect(QRectF(2.5, 1.5, 11, 13));
             page(p, QRectF(4.5, 2.5, 8, 11), 4);
             p.setPen(pen(kRed));
             p.drawLine(QPointF(6.5, 3), QPointF(6.5, 13));
         }},
        {QStringLiteral("apuper"),
         [](QPainter& p) {
             calendar(p, kRed);
             p.setPen(pen(kBlue, 1.6));
             p.setBrush(Qt::NoBrush);
             // A 300-degree arc from 30 degrees leaves a gap on the right, where the arrow head
             // sits.
             p.drawArc(QRectF(4.5, 7, 7, 6), 30 * 16, 300 * 16);
             arrow(p, QPointF(11, 9.5), QPointF(11.2, 8), kBlue, 1.6);
         }},
        {QStringLiteral("presup"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(kLightBlue);
             p.drawEllipse(QRectF(1.5, 2.5, 12, 12));
             p.setBrush(kYellow);
             // This slice is offset one pixel right and up from the disc so that it stands out;
             // the green one below lies inside the disc.
             p.drawPie(QRectF(2.5, 1.5, 12, 12), 0, 110 * 16);
             p.setBrush(kGreen);
             p.drawPie(QRectF(1.5, 2.5, 12, 12), 200 * 16, 70 * 16);
         }},
        {QStringLiteral("contenido"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(3.5, 12, 10, 2.5));
             QFont f;
             f.setPixelSize(10);
             f.setBold(true);
             p.setFont(f);
             p.setPen(Qt::white);
             // White text over the blue cover, above the paper strip at the bottom.
             p.drawText(QRectF(2.5, 0.5, 11, 11), Qt::AlignCenter, QStringLiteral("?"));
         }},
        {QStringLiteral("buscar"),
         [](QPainter& p) {
             p.setPen(pen(kInk, 1.4));
             p.setBrush(kLightBlue);
             p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
             p.setPen(pen(kBrown, 3));
             p.drawLine(QPointF(10, 10), QPointF(14, 14));
         }},
        {QStringLiteral("acerca"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(pen(Qt::white, 2));
             p.drawPoint(QPointF(8, 4.8));
             p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
         }},
        {QStringLiteral("cuentas"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(215, 200, 170));
             p.drawPolygon(QPolygonF{QPointF(1, 5.5), QPointF(8, 1.5), QPointF(15, 5.5)});
             p.drawRect(QRectF(1.5, 12.5, 13, 2));
             // Four columns 3.3 apart between the roof and the base.
             for (int i = 0; i < 4; ++i) p.drawRect(QRectF(2.5 + i * 3.3, 6.5, 1.6, 6));
         }},
        {QStringLiteral("calc"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(90, 100, 115));
             p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
             p.setBrush(kLightGreen);
             p.drawRect(QRectF(4.5, 2.5, 7, 3));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             // A 3 by 3 keypad of 1.5-pixel keys at a 2.5 pitch, drawn without outline.
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c) p.drawRect(QRectF(4.5 + c * 2.5, 7.5 + r * 2.5, 1.5, 1.5));
         }},
        {QStringLiteral("verdesv"),
         [](QPainter& p) {
             bars(p, {6, 9, 5, 11}, kLightBlue);
             p.setPen(pen(kRed, 1.5));
             p.drawPolyline(QPolygonF{QPointF(3, 8), QPointF(7, 5), QPointF(10, 7), QPointF(14, 2.5)});
         }},
        {QStringLiteral("introtras"),
         [](QPainter& p) {
             arrow(p, QPointF(2, 5), QPointF(14, 5), kGreen, 2);
             arrow(p, QPointF(14, 11), QPointF(2, 11), kBlue, 2);
         }},
        {QStringLiteral("introapu"),
         [](QPainter& p) {
             page(p, QRectF(1.5, 1.5, 10, 13), 4);
             p.setPen(pen(kInk));
             p.setBrush(kYellow);
             QPolygonF pencil{QPointF(7, 14), QPointF(8, 11), QPointF(14, 5), QPointF(15.5, 6.5), QPointF(9.5, 12.5)};
             p.drawPolygon(pencil);
         }},
        {QStringLiteral("listados"),
         [](QPainter& p) {
             page(p, QRectF(4.5, 0.5, 7, 7), 2);
             p.setPen(pen(kInk));
             p.setBrush(QColor(170, 175, 185));
             p.drawRoundedRect(QRectF(0.5, 6.5, 15, 6), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(3.5, 10.5, 9, 5));
             p.setPen(pen(kGreen));
             p.drawPoint(QPointF(13, 8.5));
         }},
        {QStringLiteral("listadosapuper"),
         [](QPainter& p) {
             page(p, QRectF(1.5, 0.5, 10, 14), 5);
             p.setPen(pen(kInk));
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
             p.setPen(pen(kRed));
             p.drawLine(QPointF(11.5, 11.5), QPointF(11.5, 9));
             p.drawLine(QPointF(11.5, 11.5), QPointF(13.5, 11.5));
         }},
        {QStringLiteral("grafing"),
         [](QPainter& p) {
             bars(p, {3, 6, 9, 12}, kGreen);
         }},
        {QStringLiteral("grafgas"),
         [](QPainter& p) {
             bars(p, {12, 9, 6, 3}, kRed);
         }},
        {QStringLiteral("usuarios"),
         [](QPainter& p) {
             person(p, 10.5, 4, kGreen);
             person(p, 5.5, 6, kBlue);
         }},
        {QStringLiteral("importar"),
         [](QPainter& p) {
             page(p, QRectF(5.5, 1.5, 9, 13), 4);
             arrow(p, QPointF(0.5, 8), QPointF(9, 8), kGreen, 2);
         }},
        {QStringLiteral("compactar"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(230, 190, 90));
             p.drawRect(QRectF(4.5, 4.5, 7, 9));
             p.drawEllipse(QRectF(4.5, 2.5, 7, 3));
             arrow(p, QPointF(0.5, 9), QPointF(3.5, 9), kRed, 1.6);
             arrow(p, QPointF(15.5, 9), QPointF(12.5, 9), kRed, 1.6);
         }},
        {QStringLiteral("actualizacion"),
         [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(kLightBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(pen(kBlue));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(5, 1.5, 6, 13));
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             p.setPen(pen(kGreen, 1.5));
             p.setBrush(kGreen);
             p.drawPolygon(QPolygonF{QPointF(12, 15.5), QPointF(9, 12), QPointF(15, 12)});
         }},
        {QStringLiteral("ejercicio"),
         [](QPainter& p) {
             calendar(p, kBlue);
             QFont f;
             f.setPixelSize(8);
             f.setBold(true);
             p.setFont(f);
             p.setPen(kInk);
             p.drawText(QRectF(1.5, 6, 13, 8.5), Qt::AlignCenter, QStringLiteral("24"));
         }},
    };
    return all;
}

}  // namespace

// Always returns a 16 by 16 pixmap; for an unknown key it stays fully transparent.
QPixmap Image(const QString& key) {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    // painters() returns a reference to the one static table, so both calls compare iterators of
    // the same hash.
    const auto it = painters().constFind(key);
    if (it != painters().constEnd()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        (*it)(p);
    }
    return image;
}

QIcon ProgramIcon() {
    QIcon icon;
    // One pixmap per size from 16 to 64 goes into the icon, and each use picks the nearest.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The picture is laid out on a 64 by 64 grid and scaled, pen widths included: at 16 pixels
        // the factor is 0.25 and a 2-wide pen draws 0.5 wide.
        p.scale(size / 64.0, size / 64.0);
        // A ledger with a coin on it.
        p.setPen(QPen(kInk, 2));
        p.setBrush(kGreen);
        p.drawRoundedRect(QRectF(8, 4, 40, 54), 4, 4);
        p.setBrush(kPaper);
        p.drawRect(QRectF(14, 8, 30, 46));
        p.setPen(QPen(kGrey, 2));
        // Ruled lines at y 16, 23, 30, 37, 44 and 51.
        for (int y = 16; y < 52; y += 7) p.drawLine(QPointF(18, y), QPointF(40, y));
        p.setPen(QPen(kInk, 2));
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(44, 44), 16, 16);
        QFont f;
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kBrown);
        p.drawText(QRectF(28, 28, 32, 32), Qt::AlignCenter, QString(QChar(0x20AC)));
        // Painting ends before the pixmap is copied into the icon, rather than when the painter
        // goes out of scope.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon Tema(const QString& themeName, int standardPixmap) {
    // Each picture is looked up and decoded once per icon theme: a window shows the same one on
    // several buttons and every time it opens. A theme's icon is the one Qt keeps for every use.
    // Any other is kept undrawn, and each use gets a copy of its own, which draws as a newly made
    // icon does (copies of an icon already drawn come out a shade different at their edges).
    struct Hecho {
        QIcon icono;
        // Whether icono came from the theme; only such icons are handed out shared.
        bool delTema;
    };
    // Entries are only ever added, never replaced, until they are cleared at exit.
    static QHash<QString, Hecho> hechos;
    // Emptied with the application, as Qt empties its own cache of theme icons.
    static const bool vaciado = [] {
        // qAddPostRoutine runs the clearing when the application object is destroyed; the static
        // initialiser registers it only once.
        qAddPostRoutine([] { hechos.clear(); });
        return true;
    }();
    Q_UNUSED(vaciado);
    // Theme, name and style pixmap joined by slashes: theme "T", name "document-print" and pixmap
    // 3 give "T/document-print/3", so a change of theme starts new entries.
    const QString clave = QIcon::themeName() + QLatin1Char('/') + themeName + QLatin1Char('/') + QString::number(standardPixmap);
    auto hecho = hechos.constFind(clave);
    if (hecho == hechos.constEnd()) {
        // Chosen in order: the theme's icon, then for document-print the drawn "listados" picture,
        // then the style's standard icon.
        if (QIcon::hasThemeIcon(themeName)) hecho = hechos.insert(clave, {QIcon::fromTheme(themeName), true});
        else if (themeName == QLatin1String("document-print"))
            hecho = hechos.insert(clave, {QIcon(Image(QStringLiteral("listados"))), false});
        else hecho = hechos.insert(clave, {qApp->style()->standardIcon(QStyle::StandardPixmap(standardPixmap)), false});
    }
    QIcon icono = hecho->icono;
    // detach gives this caller its own copy of the icon data, apart from the cached entry.
    if (!hecho->delTema) icono.detach();
    return icono;
}

}  // namespace MenuIcons
