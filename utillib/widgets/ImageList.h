#pragma once
// An image list: small pictures of one size, each with a key (how toolbars name it) and a tag (a
// free text; the menu hook matches it against menu captions). Positions count from 1.

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class ImageList {
public:
    struct ListImage {
        QString Key;
        QString Tag;
        QPixmap Picture;
    };

    explicit ImageList(QSize imageSize = QSize(16, 16)) : m_size(imageSize) {}

    QSize ImageSize() const { return m_size; }
    // Appends an image; a key already in use raises error 457.
    void Add(const QString& key, const QString& tag, const QPixmap& picture);
    int Count() const { return int(m_images.size()); }
    // Position 1..Count; any other position raises error 9.
    const ListImage& Item(int position) const;
    // The image with that key (case-blind), or nullptr.
    const ListImage* Find(const QString& key) const;
    QPixmap Picture(const QString& key) const;

private:
    QSize m_size;
    QList<ListImage> m_images;
};
