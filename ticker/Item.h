#pragma once
// Item: one entry of the ticker's strip. A plain record: the control reads Text, Image and Color
// when it builds its strip (and may set Color, see Ticker::Refresh); Data belongs to the host.

#include <QPixmap>
#include <QString>
#include <QVariant>

class Item {
public:
    QString Text;
    QPixmap Image;     // null: no picture before the text
    qint32 Color = 0;  // &HBBGGRR, or a system colour with the high bit set
    QVariant Data;
};
