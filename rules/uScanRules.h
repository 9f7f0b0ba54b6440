#pragma once

#include "robot/uArrayAsPHP.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

#include <array>
#include <optional>

// Linear map of v from [a, b] onto [c, d]; v is first limited to [a, b] and the result to [c, d]
// (each range in either order).
double MapRange(double a, double b, double c, double d, double v);

// The laser scanner page's rules, kept free of widgets: reading the lines of a "GetLDSScan" reply,
// where a reading lands on the picture, and what the per-degree strip shows.
namespace ScanRules {

constexpr int kAngles = 360;
constexpr int kMmPerPixel = 20;
// Errors and missing data reach out to the outermost ring (6 m at 20 mm per pixel).
constexpr int kFullLength = 300;
constexpr int kDotRadius = 2;
// Distances from 0x4000 to 0x7FFF are the low 14 bits with the scanner's weak-signal flag set:
// a real echo the laser is not sure of. From 0x8000 on the value means no distance.
constexpr int kWeakFlag = 0x4000;
constexpr int kWeakEnd = 0x8000;

// The dot of an echo, and of a weak echo, on the picture.
const QColor kDotColour(0, 128, 0);
const QColor kWeakDotColour(255, 140, 0);

// A distance as the scanner wrote it, read: millimetres without the weak flag, and the flag.
struct Distance
{
    int mm = 0;
    bool weak = false;
};
Distance distanceOf(int raw);

// Rounds to the nearest integer, halves to even; values beyond the int range are held at its ends.
int roundHalfEven(double value);

// One data line of a scan reply, read once: the angle it stands for, its distance in millimetres
// (weak flag taken off), whether the weak flag was set, its intensity (0 when not a number),
// whether its error code is anything but the text "0", and the four fields as written (angle,
// distance, intensity, error code).
struct Row
{
    int angle = 0;
    int distance = 0;
    bool weak = false;
    int intensity = 0;
    bool error = false;
    ArrOfStr fields;
};

// The latest reading of each whole degree; empty until a line for that angle arrives.
using Readings = std::array<std::optional<Row>, kAngles>;

// Reads one line of a scan reply. Lines that are no data (a column title, the rotation speed,
// empty lines, a wrong number of fields, an angle outside 0..359 or a distance that is not an
// integer) give nothing.
std::optional<Row> readLine(const QString& line);
// The data lines of a whole reply (cut at CR LF), in the order received.
QList<Row> readScan(const QString& reply);

// Where the dot of a reading lands on a picture centred at (cx, cy): angle 0 to the right,
// counter-clockwise, 20 mm per pixel. Nothing when the distance is not positive.
std::optional<QPoint> dotOf(int cx, int cy, int angle, int distanceMm);

// One painting of a strip column: the same column range, the upper half in top and the lower half
// (and, with the state shown, a wedge of length pixels on the picture) in bottom.
struct Cell
{
    int length = 0;
    std::optional<QColor> top;
    std::optional<QColor> bottom;
    bool operator==(const Cell&) const = default;
};

// What column i of the strip paints from the reading stored for its angle, in painting order:
// maroon both halves for no reading, red both halves for an error code other than the text "0",
// otherwise blue from the intensity (when positive), then green from the distance (when
// positive; a weak one by its millimetres). A reading with neither paints nothing.
QList<Cell> cellsOf(const std::optional<Row>& reading);

// Blue level of an intensity and green level of a distance in millimetres.
int intensityLevel(int intensity);
int distanceLevel(int distanceMm);

// Horizontal extent [x1, x2) of the column of angle a on a strip of the given width: each column
// reaches one pixel into the next, so that rounding leaves no gaps.
struct Span
{
    int x1;
    int x2;
};
Span spanOf(int angle, int stripWidth);

// The x of the tick pixel on top of column i, or nothing when the strip is 1008 px wide or less.
std::optional<int> tickOf(int angle, int stripWidth);

// The far corner of the wedge edge at angle degrees, length pixels from (cx, cy).
QPoint wedgePoint(int cx, int cy, int length, int angle);

// The readings as the robot's own table: its column title line, then one line
// "angle,distance,intensity,error" as the robot wrote it per angle read, CR LF after each.
QString csvOf(const Readings& scan);

} // namespace ScanRules
