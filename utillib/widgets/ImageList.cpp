/*
 * Keeps images in the order added, finds keys case-blind, and maps Item's 1-based position to the
 * list's index (position 1 is element 0).
 */
#include "ImageList.h"

#include "VbError.h"

void ImageList::Add(const QString& key, const QString& tag, const QPixmap& picture) {
    // An empty key skips the check, so any number of keyless images can be added.
    if (!key.isEmpty() && Find(key)) throw VbError(ErrNum::KeyInUse);
    m_images.append({key, tag, picture});
}

const ImageList::ListImage& ImageList::Item(int position) const {
    if (position < 1 || position > m_images.size()) throw VbError(ErrNum::SubscriptOutOfRange);
    return m_images[position - 1];
}

const ImageList::ListImage* ImageList::Find(const QString& key) const {
    for (const ListImage& image : m_images)
        if (image.Key.compare(key, Qt::CaseInsensitive) == 0) return &image;
    return nullptr;
}

QPixmap ImageList::Picture(const QString& key) const {
    const ListImage* image = Find(key);
    return image ? image->Picture : QPixmap();
}
