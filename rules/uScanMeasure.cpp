/*
 * Sums up one scan as health figures and a text, and converts between millimetres around the robot
 * and picture pixels for drawing and mouse hits. healthOf takes the speed from the raw reply and
 * the counts from the parsed rows, and healthText words the result. View holds size, scale and
 * pan, and its conversions start from origin(), so dots, ring labels and angle marks move
 * together. The zoom range depends on the picture size, so a view without one cannot zoom out
 * beyond the default scale.
 */
#include "rules/uScanMeasure.h"

#include "robot/uArrayAsPHP.h"
#include "rules/ustrres.h"

#include <QMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ScanMeasure {
namespace {

double radians(double degrees)
{
    return degrees / 180.0 * std::numbers::pi;
}

// Longest wedge edge handed to the painter, as ScanRules keeps it: the raster engine's fixed-point
// coordinates must not overflow, even zoomed in.
constexpr double kMaxWedgeLength = 1 << 16;

// Compares the text, so "00" counts as an error. The check for four fields also lets healthOf read
// fields[3] of a row that passes.
bool isError(const ScanRules::Row& row)
{
    return row.fields.size() == 4 && row.fields[3] != QLatin1String("0");
}

} // namespace

// The first ROTATION_SPEED line decides: an unreadable value there ends the search with nothing,
// and later lines are not tried.
std::optional<double> rotationSpeedOf(const QString& reply)
{
    for (const QString& line : Explode(QStringLiteral("\r\n"), reply, false)) {
        const ArrOfStr fields = Explode(QStringLiteral(","), line, false);
        if (fields.size() != 2 ||
            fields[0].trimmed().compare(QLatin1String("ROTATION_SPEED"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        // QString::toDouble reads the C locale's notation whatever the user's locale.
        const double v = fields[1].trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
        return std::nullopt;
    }
    return std::nullopt;
}

bool speedInRange(double turnsPerSecond)
{
    return turnsPerSecond >= kSpeedLow && turnsPerSecond <= kSpeedHigh;
}

int rpmOf(double turnsPerSecond)
{
    return int(std::lround(turnsPerSecond * 60.0));
}

Health healthOf(const QString& reply, const QList<ScanRules::Row>& rows)
{
    Health h;
    h.turnsPerSecond = rotationSpeedOf(reply);
    // One slot per degree, so that a repeated angle counts once. The angle is used as an index
    // unchecked: rows must hold 0 to 359, as readLine ensures.
    std::array<const ScanRules::Row*, ScanRules::kAngles> last{};
    for (const ScanRules::Row& row : rows)
        last[size_t(row.angle)] = &row;
    QMap<QString, int> errors;
    for (const ScanRules::Row* row : last) {
        if (!row)
            continue;
        ++h.angles;
        // The order ranks an error above the weak flag. An unflagged distance of 0, or of 0x8000
        // and more, raises only angles when there is no error.
        if (isError(*row))
            ++errors[row->fields[3]];
        else if (row->weak)
            ++h.weak;
        else if (row->distance > 0 && row->distance < ScanRules::kWeakFlag)
            ++h.valid;
    }
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        h.errors.append({it.key(), it.value()});
    return h;
}

QString healthText(const Health& health, std::optional<double> scansPerSecond)
{
    QStringList parts;
    if (!health.turnsPerSecond) {
        parts << ustrres::scanspeedunknown();
    } else {
        const double tps = *health.turnsPerSecond;
        const QString text = speedInRange(tps) ? ustrres::scanspeed() : ustrres::scanspeedout();
        parts << text.arg(QString::number(tps, 'f', 2), QString::number(rpmOf(tps)));
    }
    parts << ustrres::scanreadings().arg(health.valid).arg(ScanRules::kAngles).arg(health.weak);
    if (health.errors.isEmpty()) {
        parts << ustrres::scannoerrors();
    } else {
        QStringList codes;
        for (const auto& [code, count] : health.errors)
            codes << QStringLiteral("%1: %2").arg(code).arg(count);
        parts << ustrres::scanerrors().arg(codes.join(QStringLiteral(", ")));
    }
    if (scansPerSecond)
        parts << ustrres::scanrate().arg(QString::number(*scansPerSecond, 'f', 1));
    return parts.join(QStringLiteral("; "));
}

// Times must not run backwards, since only the front is trimmed. With 0 and 2000 stored, adding
// 5001 drops the 0 (it is below 5001 - 5000 = 1).
void ScanRate::add(qint64 msecs)
{
    m_times.append(msecs);
    while (!m_times.isEmpty() && m_times.first() < msecs - kWindowMs)
        m_times.removeFirst();
}

std::optional<double> ScanRate::perSecond() const
{
    if (m_times.size() < 2 || m_times.last() <= m_times.first())
        return std::nullopt;
    // n scans enclose n - 1 intervals: times 0, 200 and 400 give 2 * 1000 / 400 = 5 per second.
    return (m_times.size() - 1) * 1000.0 / double(m_times.last() - m_times.first());
}

void View::setSize(QSize size)
{
    m_size = size;
    // A larger picture lowers the upper limit, so the old scale may now lie outside the range.
    m_mmPerPixel = std::clamp(m_mmPerPixel, kMinMmPerPixel, maxMmPerPixel());
}

void View::reset()
{
    m_mmPerPixel = kDefaultMmPerPixel;
    m_pan = QPointF();
}

double View::maxMmPerPixel() const
{
    const int side = std::min(m_size.width(), m_size.height());
    if (side <= 0)
        return kDefaultMmPerPixel;
    // The circle's 12000 mm over the shorter side: 400 pixels give 30 mm per pixel, while 800
    // would give 15 and are held at 20. The limit thus stays above kMinMmPerPixel, as std::clamp
    // requires.
    return std::max(kDefaultMmPerPixel, 2.0 * kRangeMm / side);
}

QPointF View::origin() const
{
    return QPointF(m_size.width() / 2, m_size.height() / 2) + m_pan;
}

QPointF View::toPixel(QPointF mm) const
{
    const QPointF o = origin();
    return QPointF(o.x() + mm.x() / m_mmPerPixel, o.y() - mm.y() / m_mmPerPixel);
}

QPointF View::toMm(QPointF pixel) const
{
    const QPointF o = origin();
    return QPointF((pixel.x() - o.x()) * m_mmPerPixel, (o.y() - pixel.y()) * m_mmPerPixel);
}

std::optional<QPoint> View::dotOf(int angle, int distanceMm) const
{
    // The same single-precision radius and rounding as the unzoomed picture, so that the default
    // view's dots are its dots.
    const float r = float(distanceMm) / float(m_mmPerPixel);
    if (!(r > 0))
        return std::nullopt;
    const QPointF o = origin();
    const double theta = radians(angle);
    return QPoint(ScanRules::roundHalfEven(o.x() + double(r) * std::cos(theta)),
                  ScanRules::roundHalfEven(o.y() - double(r) * std::sin(theta)));
}

QPoint View::wedgePoint(int length, int angle) const
{
    // The length is bounded as in ScanRules::wedgePoint, then rescaled: 300 at 5 mm per pixel
    // becomes 1200.
    const double scaled =
        std::clamp(double(length), -kMaxWedgeLength, kMaxWedgeLength) * (kDefaultMmPerPixel / m_mmPerPixel);
    // Zooming in can stretch the bounded length up to tenfold, so it is limited again.
    const double len = std::clamp(scaled, -kMaxWedgeLength, kMaxWedgeLength);
    const QPointF o = origin();
    const double theta = radians(angle);
    return QPoint(ScanRules::roundHalfEven(o.x() + len * std::cos(theta)),
                  ScanRules::roundHalfEven(o.y() - len * std::sin(theta)));
}

bool View::zoomAbout(QPointF pixel, double factor)
{
    if (!(factor > 0))
        return false;
    double next = std::clamp(m_mmPerPixel / factor, kMinMmPerPixel, maxMmPerPixel());
    // Zooming back in steps lands on the default scale, not a hair beside it.
    if (std::abs(next - kDefaultMmPerPixel) < 1e-9)
        next = kDefaultMmPerPixel;
    if (next == m_mmPerPixel)
        return false;
    // Must be read under the old scale; once m_mmPerPixel changes, toMm gives another point.
    const QPointF mm = toMm(pixel);
    m_mmPerPixel = next;
    const QPointF centre(m_size.width() / 2, m_size.height() / 2);
    // Solves toPixel(mm) == pixel for the pan, with the same integer-halved centre as origin(). At
    // 600 x 600, doubling the default zoom at (400, 300) holds 2000 mm there: 400 - 2000 / 10 =
    // 200, less 300, is a pan of -100.
    m_pan = QPointF(pixel.x() - mm.x() / next, pixel.y() + mm.y() / next) - centre;
    // Back at the default scale about the same point: the default view, exactly.
    if (next == kDefaultMmPerPixel && std::abs(m_pan.x()) < 1e-6 && std::abs(m_pan.y()) < 1e-6)
        m_pan = QPointF();
    return true;
}

void View::panBy(QPointF pixels)
{
    m_pan += pixels;
    // The 6 m circle never leaves the picture altogether.
    const double reach = kRangeMm / m_mmPerPixel;
    // At the limit the circle just touches the edge: 600 pixels wide at 20 mm per pixel allows 300
    // + 300 = 600 either way.
    m_pan.setX(std::clamp(m_pan.x(), -reach - m_size.width() / 2.0, reach + m_size.width() / 2.0));
    m_pan.setY(std::clamp(m_pan.y(), -reach - m_size.height() / 2.0, reach + m_size.height() / 2.0));
}

std::optional<qsizetype> nearestReading(const QList<ScanRules::Row>& rows, const View& view, QPointF pixel,
                                        double maxPixels)
{
    std::optional<qsizetype> best;
    double bestSquare = maxPixels * maxPixels;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::optional<QPoint> dot = view.dotOf(rows[i].angle, rows[i].distance);
        if (!dot)
            continue;
        const double dx = dot->x() - pixel.x(), dy = dot->y() - pixel.y();
        const double square = dx * dx + dy * dy;
        // A later dot is drawn over an earlier one at the same place: it is the one seen.
        if (square <= bestSquare) {
            bestSquare = square;
            best = i;
        }
    }
    return best;
}

std::optional<int> stripAngleAt(int x, int stripWidth)
{
    if (stripWidth <= 0 || x < 0 || x >= stripWidth)
        return std::nullopt;
    // A first guess by proportion, corrected below for rounded column edges. At width 500, x = 4
    // gives 2, but column 3 starts at round(4.17) = 4 and is painted over it, so the answer is 3.
    // The 64-bit product cannot overflow.
    int a = std::clamp(int(qint64(x) * ScanRules::kAngles / stripWidth), 0, ScanRules::kAngles - 1);
    while (a + 1 < ScanRules::kAngles && ScanRules::spanOf(a + 1, stripWidth).x1 <= x)
        ++a;
    while (a > 0 && ScanRules::spanOf(a, stripWidth).x1 > x)
        --a;
    return a;
}

QString readoutOf(const ScanRules::Row& row)
{
    const QString intensity = row.fields.size() == 4 ? row.fields[2] : QString();
    const QString error = row.fields.size() == 4 ? row.fields[3] : QString();
    // Intensity and error go in with one call, so a percent sign in the intensity is not taken for
    // a placeholder.
    QString text = ustrres::scanreadout().arg(row.angle).arg(row.distance).arg(intensity, error);
    if (row.weak)
        text += ustrres::scanreadoutweak();
    return text;
}

QString noReadingText(int angle)
{
    return ustrres::scannoreading().arg(angle);
}

QPoint ringLabelPoint(const View& view, int metre)
{
    const QPointF o = view.origin();
    return QPoint(ScanRules::roundHalfEven(o.x() + view.ringRadius(metre)) + 3,
                  ScanRules::roundHalfEven(o.y()) - 3);
}

Mark angleMark(const View& view, int angle)
{
    const double r = view.ringRadius(6);
    const double theta = radians(angle);
    // Unit vector on screen, y downwards. With the ring at 300 pixels the mark runs from 294 to
    // 306 and the label sits at 284; on an axis it then shifts 10 pixels sideways, up at 0 degrees
    // and left at 90.
    const QPointF dir(std::cos(theta), -std::sin(theta));
    const QPointF o = view.origin();
    QPointF label = o + dir * (r - 16);
    // On an axis the label moves beside the axis line instead of under it.
    if (angle % 90 == 0)
        label += QPointF(dir.y(), -dir.x()) * 10;
    return Mark{o + dir * (r - 6), o + dir * (r + 6), label};
}

} // namespace ScanMeasure
