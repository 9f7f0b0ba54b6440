#pragma once

#include <QColor>
#include <QImage>

class QPainter;

// The robot seen from above: the scanner page's marker, the window icon and the desktop icon.
namespace RobotIcon {

// Paints the robot into the square [0, side] x [0, side] of the painter's coordinates.
void paint(QPainter& p, qreal side);
// A side x side picture of the robot on background (transparent for the desktop icon).
QImage image(int side, const QColor& background);

} // namespace RobotIcon
