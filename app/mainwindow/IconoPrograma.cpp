/*
 * Draws the program's pictures with QPainter on transparent pixmaps. Each function paints in a
 * fixed design grid, 64 by 64 for the icon and 96 by 64 for the ledger, and scales the painter to
 * the requested size. Every coordinate below is in grid units.
 */
#include "IconoPrograma.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap IconoPrograma(int lado) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = lado / 64.0;
    // For a 32-pixel icon s is 0.5, so the 60-unit tile comes out 30 pixels wide.
    p.scale(s, s);

    // Rounded tile in the program's green.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x3c, 0x9a, 0x5f));
    tile.setColorAt(1, QColor(0x1f, 0x6b, 0x3d));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The house.
    QPainterPath house;
    house.moveTo(32, 10);
    house.lineTo(54, 30);
    house.lineTo(48, 30);
    house.lineTo(48, 54);
    house.lineTo(16, 54);
    house.lineTo(16, 30);
    house.lineTo(10, 30);
    house.closeSubpath();
    p.setBrush(QColor(0xfa, 0xf7, 0xee));
    p.drawPath(house);

    // The coin with the euro sign.
    p.setBrush(QColor(0xf2, 0xb7, 0x05));
    p.setPen(QPen(QColor(0xb0, 0x82, 0x00), 1.5));
    p.drawEllipse(QPointF(32, 40), 10, 10);
    QFont f;
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x6b, 0x4c, 0x00));
    // The text box, 22 to 42 by 30 to 50, is the coin's bounding square (centre 32,40, radius 10),
    // so AlignCenter puts the sign in the middle of the coin.
    p.drawText(QRectF(22, 30, 20, 20), Qt::AlignCenter, QString(QChar(0x20AC)));
    return pm;
}

QPixmap DibujoCuentas(int ancho, int alto) {
    QPixmap pm(ancho, alto);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The axes scale separately, so a size that is not 3:2 stretches the drawing.
    p.scale(ancho / 96.0, alto / 64.0);

    // The ledger: an open book with ruled pages.
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRect(QRectF(4, 8, 34, 46));
    p.drawRect(QRectF(38, 8, 34, 46));
    p.setPen(QPen(QColor(0x9d, 0xb8, 0xd9), 1));
    // Rules at 16, 22 and so on up to 46: six per page, ending above the page bottom at 54.
    for (int y = 16; y < 52; y += 6) {
        p.drawLine(QPointF(8, y), QPointF(34, y));
        p.drawLine(QPointF(42, y), QPointF(68, y));
    }
    p.setPen(QPen(QColor(0xd0, 0x40, 0x40), 1));
    p.drawLine(QPointF(60, 12), QPointF(60, 52));

    // Three coins stacked beside it.
    for (int i = 0; i < 3; ++i) {
        // Each coin sits 7 units above the last, with centres at 50, 43 and 36.
        const qreal y = 50 - i * 7;
        p.setPen(QPen(QColor(0xb0, 0x82, 0x00), 1.2));
        p.setBrush(QColor(0xf2, 0xb7, 0x05));
        p.drawEllipse(QRectF(70, y - 5, 22, 10));
    }
    return pm;
}
