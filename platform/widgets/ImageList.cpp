/*
 * Stores pictures converted to one size and pixel format when they are added, so that drawing is a
 * plain copy by index.
 */
#include "platform/widgets/ImageList.h"

#include <QPainter>

int TImageList::add(const QImage& image)
{
    QImage img = image;
    if (img.width() != m_width || img.height() != m_height)
        img = img.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Premultiplied ARGB is a format QPainter blends quickly, without converting at each draw.
    m_images.append(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return int(m_images.size()) - 1;
}

void TImageList::draw(QPainter& painter, int x, int y, int index) const
{
    if (index < 0 || index >= m_images.size())
        return;
    painter.drawImage(x, y, m_images.at(index));
}
