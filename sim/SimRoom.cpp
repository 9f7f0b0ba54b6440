/*
 * Models a fixed furnished room and answers what a ray hits, whether the robot fits at a place and
 * what its laser scanner would print there. A scan takes 360 exact rays, recomputed only when the
 * pose has changed, and adds fresh noise and failed echoes each time. Lengths are millimetres from
 * one corner of the room, angles are radians counted from +x towards +y. The rays are cached
 * inside const methods, so furniture that changes after construction would need the cache dropped.
 */
#include "SimRoom.h"

#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// Error codes the scanner reports for an angle without a usable echo.
constexpr int errNoEcho = 0x8035;
constexpr int errSaturated = 0x8021;
constexpr int errInvalid = 0x8003;
// Flag bit the scanner sets on a distance it is not sure of.
constexpr int weakFlag = 0x4000;

double gaussian(QRandomGenerator& rng)
{
    // Box-Muller; good enough for measurement noise.
    const double u1 = std::max(rng.generateDouble(), 1e-12);
    const double u2 = rng.generateDouble();
    // Mean 0, deviation 1. The lower limit on u1 keeps the logarithm finite and the result within
    // about 7.4.
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * pi * u2);
}

// One row as the scanner prints it: angle, distance and intensity in decimal, the error in hex.
// Written by hand because a scan is 360 of them and QString::arg made it the slowest reply.
QString scanRow(int angle, int dist, int intensity, int error)
{
    // Four numbers of at most 11 characters and three commas need 47, so the buffer cannot
    // overflow.
    char buf[64];
    char* const end = buf + sizeof buf;
    char* p = std::to_chars(buf, end, angle).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, dist).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, intensity).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, error, 16).ptr;
    // to_chars writes no closing zero, hence the explicit length. The hex has no prefix: 0x8035
    // prints as 8035.
    return QString::fromLatin1(buf, p - buf);
}

} // namespace

SimRoom::SimRoom()
{
    const double leg = 50;
    // Corners go from low to high, which std::clamp in isFree() requires. The last two values mark
    // thin objects and scale the echo. At 0.06 the sofa gives an intensity near 10 from 1 m, but
    // from 1.5 m at most 6, which scan() reports as no echo.
    m_boxes = {
        {700, 2500, 2500, 3200, false, 0.06},          // black sofa against the top wall
        {0, 2000, 350, 2600, false, 1},                // bookshelf beside the dock
        {3000, 2450, 4000, 3000, false, 1},            // cabinet near the top right corner
        {1500, 300, 2100, 700, false, 1},              // toy chest
        {1800, 1400, 1800 + leg, 1400 + leg, true, 1}, // table legs
        {2950, 1400, 2950 + leg, 1400 + leg, true, 1},
        {1800, 2050, 1800 + leg, 2050 + leg, true, 1},
        {2950, 2050, 2950 + leg, 2050 + leg, true, 1},
    };
    m_discs = {{3700, 500, 150}}; // waste bin
}

SimPose SimRoom::dockPose()
{
    return SimPose{250, 1600, 0};
}

// Written by hand, so it has to follow any change to the furniture or to dockPose().
QString SimRoom::describe()
{
    return QStringLiteral(
        "room 4.2 x 3.2 m; dock on the left wall at (0.25, 1.6) m facing +x; black sofa (0.7-2.5, "
        "2.5-3.2) m; bookshelf (0-0.35, 2.0-2.6) m; cabinet (3.0-4.0, 2.45-3.0) m; toy chest (1.5-2.1, "
        "0.3-0.7) m; table legs 5 cm at (1.8|2.95, "
        "1.4|2.05) m; waste bin r 0.15 m at (3.7, 0.5) m");
}

// Returns the nearest surface along the ray. The distance stays negative if nothing is hit.
SimRoom::Hit SimRoom::cast(double x, double y, double angle) const
{
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    Hit best;
    const auto consider = [&best](double t, double cosInc, bool thin, double reflect = 1) {
        // The small minimum ignores a surface the ray starts on.
        if (t > 1e-6 && (best.distance < 0 || t < best.distance)) {
            best.distance = t;
            best.cosIncidence = std::abs(cosInc);
            best.thin = thin;
            best.reflect = reflect;
        }
    };

    // The walls, seen from inside the room.
    if (dx > 1e-12)
        consider((width - x) / dx, dx, false);
    // Only walls the ray runs towards are tested; a component near 0 is skipped to avoid dividing
    // by it.
    if (dx < -1e-12)
        consider(-x / dx, dx, false);
    if (dy > 1e-12)
        consider((depth - y) / dy, dy, false);
    if (dy < -1e-12)
        consider(-y / dy, dy, false);

    // Boxes, seen from outside: slab intersection, the entry face gives the normal.
    for (const Box& b : m_boxes) {
        // The ray is inside the box where its x and y intervals overlap. From (1000, 0) at 45
        // degrees the toy chest spans 707 to 1556 in x and 424 to 990 in y: entry at 707 through
        // an x face.
        double tMin = -1e18, tMax = 1e18;
        bool enterOnX = true;
        if (std::abs(dx) < 1e-12) {
            if (x < b.x0 || x > b.x1)
                continue;
        } else {
            double t0 = (b.x0 - x) / dx, t1 = (b.x1 - x) / dx;
            if (t0 > t1)
                std::swap(t0, t1);
            tMin = t0;
            tMax = t1;
        }
        if (std::abs(dy) < 1e-12) {
            if (y < b.y0 || y > b.y1)
                continue;
        } else {
            double t0 = (b.y0 - y) / dy, t1 = (b.y1 - y) / dy;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > tMin) {
                tMin = t0;
                enterOnX = false;
            }
            tMax = std::min(tMax, t1);
        }
        // A box behind the ray or around its start is no hit.
        if (tMin <= tMax && tMin > 0)
            consider(tMin, enterOnX ? dx : dy, b.thin, b.reflect);
    }

    for (const Disc& d : m_discs) {
        const double ox = x - d.cx, oy = y - d.cy;
        // Solves t * t + 2 * b * t + c = 0, which holds as the direction has length 1. The smaller
        // root is the near side.
        const double b = ox * dx + oy * dy;
        const double c = ox * ox + oy * oy - d.r * d.r;
        const double disc = b * b - c;
        if (disc < 0)
            continue;
        const double t = -b - std::sqrt(disc);
        if (t <= 0)
            continue;
        const double nx = (ox + t * dx) / d.r, ny = (oy + t * dy) / d.r;
        consider(t, nx * dx + ny * dy, false);
    }
    return best;
}

// Treats the robot as a circle; just touching still counts as free.
bool SimRoom::isFree(double x, double y) const
{
    const double r = robotRadius;
    if (x < r || y < r || x > width - r || y > depth - r)
        return false;
    for (const Box& b : m_boxes) {
        // The point of the box nearest to the robot; for a centre inside the box it is the centre
        // itself, at distance 0.
        const double cx = std::clamp(x, b.x0, b.x1), cy = std::clamp(y, b.y0, b.y1);
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
            return false;
    }
    for (const Disc& d : m_discs) {
        if (std::hypot(x - d.cx, y - d.cy) < r + d.r)
            return false;
    }
    return true;
}

// Index 0 looks straight ahead and the index grows by one degree. The returned reference is
// overwritten by the next call with another pose.
const std::array<SimRoom::Hit, 360>& SimRoom::raysFrom(const SimPose& pose) const
{
    if (!m_rays || m_rays->x != pose.x || m_rays->y != pose.y || m_rays->heading != pose.heading) {
        m_rays.emplace(Rays{pose.x, pose.y, pose.heading, {}});
        for (int a = 0; a < 360; ++a)
            m_rays->hits[size_t(a)] = cast(pose.x, pose.y, pose.heading + a * pi / 180.0);
    }
    return m_rays->hits;
}

QStringList SimRoom::scan(const SimPose& pose, bool rotating, QRandomGenerator& rng) const
{
    QStringList rows;
    rows.reserve(361);
    // A standing scanner still gives all 361 rows, with zeros, and uses no random numbers.
    if (!rotating) {
        for (int a = 0; a < 360; ++a)
            rows << scanRow(a, 0, 0, 0);
        rows << QStringLiteral("ROTATION_SPEED,0.00");
        return rows;
    }

    const std::array<Hit, 360>& hits = raysFrom(pose);

    for (int a = 0; a < 360; ++a) {
        const Hit& h = hits[size_t(a)];
        int dist = 0, intensity = 0, error = 0;
        if (h.distance < 0 || h.distance > maxRange) {
            error = errNoEcho;
        } else {
            // Noise of 0.4 percent plus 2 mm: at 2 m deviations of 8 and 2 mm.
            const double d = h.distance * (1.0 + 0.004 * gaussian(rng)) + 2.0 * gaussian(rng);
            // Falls with the square of the distance, and saturates close up.
            const double x2 = std::pow(1000.0 / std::max(d, 150.0), 2.0);
            // Levels off below 550: about 56 at 2 m, 172 at 1 m, and 524 at 150 mm or nearer,
            // before angle, surface and noise.
            const double strength = 250.0 * x2 / (1.0 + x2 / 2.2) * std::sqrt(h.cosIncidence) * h.reflect *
                                    (0.85 + 0.3 * rng.generateDouble());
            intensity = std::clamp(static_cast<int>(std::lround(strength)), 1, 999);
            // At least 1, since 0 stands for a failed reading.
            dist = std::max(1, static_cast<int>(std::lround(d)));
            // An edge where the next angle sees something much nearer or farther mixes two echoes.
            const double prev = hits[size_t((a + 359) % 360)].distance,
                         next = hits[size_t((a + 1) % 360)].distance;
            const bool edge = std::abs(prev - h.distance) > 300 || std::abs(next - h.distance) > 300;
            // One roll decides among all outcomes: 3 percent no echo, 1 percent saturated, 0.5
            // percent invalid. After these, thin objects are weak up to 0.5 and edges up to 0.35.
            // Saturated rows keep their intensity.
            const double roll = rng.generateDouble();
            if (intensity < 8 || roll < 0.03) {
                dist = intensity = 0;
                error = errNoEcho;
            } else if (roll < 0.04) {
                dist = 0;
                error = errSaturated;
            } else if (roll < 0.045) {
                dist = intensity = 0;
                error = errInvalid;
            } else if ((h.thin && roll < 0.5) || (edge && roll < 0.35)) {
                // Adds 16384 to the distance, so 1234 prints as 17618; distances inside the room
                // are too short to reach that bit.
                dist |= weakFlag;
                intensity = std::max(1, intensity / 3);
            }
        }
        rows << scanRow(a, dist, intensity, error);
    }
    const double speed = 4.95 + 0.15 * rng.generateDouble();
    rows << QStringLiteral("ROTATION_SPEED,%1").arg(speed, 0, 'f', 2);
    return rows;
}
