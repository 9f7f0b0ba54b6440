#include "rules/uRobotIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace RobotIcon {

void paint(QPainter& p, qreal side, qreal turn)
{
    // Drawn on a 32-unit grid: the D-shaped body with its flat bumper at the front (up),
    // the laser turret and the side brush. packaging/io.github.quorvel.Quorvel.svg is the same drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    p.translate(16, 16);
    p.rotate(turn);
    p.translate(-16, -16);
    QPainterPath body;
    body.moveTo(3, 6);
    body.lineTo(29, 6);
    body.lineTo(29, 16);
    body.arcTo(QRectF(3, 3, 26, 26), 0, -180);
    body.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 34), 1.2));
    p.setBrush(QColor(70, 74, 82));
    p.drawPath(body);
    p.setBrush(QColor(150, 156, 166));
    p.drawRect(QRectF(3, 5, 26, 3));
    p.setBrush(QColor(230, 230, 230));
    p.drawEllipse(QPointF(16, 18), 5, 5);
    p.setBrush(QColor(60, 170, 80));
    p.drawEllipse(QPointF(6, 9), 2, 2);
    p.restore();
}

QImage image(int side, const QColor& background, qreal turn)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    QPainter p(&img);
    paint(p, side, turn);
    return img;
}

} // namespace RobotIcon
