#pragma once

#include <QColor>
#include <QImage>

class QPainter;

// The robot seen from above: the scanner page's marker, the window icon and the desktop icon.
namespace RobotIcon {

// Paints the robot into the square [0, side] x [0, side] of the painter's coordinates, its front
// (the flat bumper) up, or turned clockwise by turn degrees (90: front to the right).
void paint(QPainter& p, qreal side, qreal turn = 0);
// A side x side picture of the robot on background (transparent for the desktop icon).
QImage image(int side, const QColor& background, qreal turn = 0);

} // namespace RobotIcon
