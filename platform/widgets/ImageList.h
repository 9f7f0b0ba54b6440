#pragma once

#include <QColor>
#include <QImage>
#include <QList>

class QPainter;

// A list of same-sized pictures on a common background colour, drawn by index.
class TImageList
{
public:
    TImageList(int width, int height, QColor background)
        : m_width(width), m_height(height), m_background(background)
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    QColor background() const { return m_background; }
    int count() const { return int(m_images.size()); }
    const QImage& image(int index) const { return m_images.at(index); }

    // Adds a picture, scaled to the list's size when it differs; returns its index.
    int add(const QImage& image);
    // Draws picture index with its top-left corner at (x, y); an index out of range draws nothing.
    void draw(QPainter& painter, int x, int y, int index) const;

private:
    int m_width;
    int m_height;
    QColor m_background;
    QList<QImage> m_images;
};
