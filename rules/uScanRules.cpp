#include "rules/uScanRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Longest wedge edge handed to the painter: far beyond any screen, small enough that the raster
// engine's fixed-point coordinates cannot overflow for the flag-bit and garbage distances.
constexpr int kMaxWedgeLength = 1 << 16;

double radians(double degrees)
{
    return degrees / 180.0 * std::numbers::pi;
}

// Integer reading with a default, for fields whose text is known or may be anything.
int intOr(const QString& text, int fallback)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : fallback;
}

} // namespace

double MapRange(double a, double b, double c, double d, double v)
{
    const double vc = std::clamp(v, std::min(a, b), std::max(a, b));
    const double r = (vc - a) / (b - a) * (d - c) + c;
    return std::clamp(r, std::min(c, d), std::max(c, d));
}

namespace ScanRules {

int roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    const double r = std::nearbyint(value);
    if (r <= double(INT_MIN))
        return INT_MIN;
    if (r >= double(INT_MAX))
        return INT_MAX;
    return int(r);
}

Distance distanceOf(int raw)
{
    if (raw >= kWeakFlag && raw < kWeakEnd)
        return Distance{raw & (kWeakFlag - 1), true};
    return Distance{raw, false};
}

std::optional<Row> readLine(const QString& line)
{
    const ArrOfStr fields = Explode(QStringLiteral(","), line, false);
    if (fields.size() != 4)
        return std::nullopt;
    const int angle = intOr(fields[0], -1);
    if (angle < 0 || angle >= kAngles)
        return std::nullopt;
    bool ok = false;
    const int distance = fields[1].toInt(&ok, 10);
    // A garbled distance spoils only its own line; the rest of the scan is still good.
    if (!ok)
        return std::nullopt;
    const Distance d = distanceOf(distance);
    return Row{angle, d.mm, d.weak, intOr(fields[2], 0), fields[3] != QLatin1String("0"), fields};
}

QList<Row> readScan(const QString& reply)
{
    QList<Row> rows;
    for (const QString& line : Explode(QStringLiteral("\r\n"), reply, false)) {
        if (std::optional<Row> row = readLine(line))
            rows.append(std::move(*row));
    }
    return rows;
}

std::optional<QPoint> dotOf(int cx, int cy, int angle, int distanceMm)
{
    // The pixel distance in single precision, as the scanner's own tools compute it.
    const float r = float(distanceMm) / float(kMmPerPixel);
    if (!(r > 0))
        return std::nullopt;
    const double theta = radians(angle);
    const double x = double(cx) + double(r) * std::cos(theta);
    const double y = double(cy) - double(r) * std::sin(theta);
    return QPoint(roundHalfEven(x), roundHalfEven(y));
}

int intensityLevel(int intensity)
{
    return int(std::trunc(MapRange(0, 140, 0, 255, intensity)));
}

int distanceLevel(int distanceMm)
{
    return int(std::trunc(MapRange(150, 6000, 255, 0, distanceMm)));
}

QList<Cell> cellsOf(const std::optional<Row>& reading)
{
    static const QColor maroon(128, 0, 0);
    static const QColor red(255, 0, 0);
    if (!reading)
        return {Cell{kFullLength, maroon, maroon}};
    if (reading->error)
        return {Cell{kFullLength, red, red}};
    const int d = reading->distance;
    const int n = reading->intensity;
    QList<Cell> cells;
    if (n > 0)
        cells.append(Cell{d / kMmPerPixel, QColor(0, 0, intensityLevel(n)), std::nullopt});
    if (d > 0)
        cells.append(Cell{d / kMmPerPixel, std::nullopt, QColor(0, distanceLevel(d), 0)});
    return cells;
}

Span spanOf(int angle, int stripWidth)
{
    const double step = double(stripWidth) / kAngles;
    return Span{roundHalfEven(angle * step), roundHalfEven((angle + 1) * step) + 1};
}

std::optional<int> tickOf(int angle, int stripWidth)
{
    const double step = double(stripWidth) / kAngles;
    if (!(step > 2.8))
        return std::nullopt;
    return roundHalfEven(angle * step);
}

QPoint wedgePoint(int cx, int cy, int length, int angle)
{
    const double len = std::clamp(length, -kMaxWedgeLength, kMaxWedgeLength);
    const double theta = radians(angle);
    return QPoint(roundHalfEven(cx + len * std::cos(theta)), roundHalfEven(cy - len * std::sin(theta)));
}

QString csvOf(const Readings& scan)
{
    QString out = QStringLiteral("AngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n");
    for (const std::optional<Row>& reading : scan) {
        if (reading)
            out += reading->fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace ScanRules
