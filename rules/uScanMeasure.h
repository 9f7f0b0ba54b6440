#pragma once

#include "rules/uScanRules.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>

// The scanner page as a measuring instrument, kept free of widgets: the laser's health figures of
// one scan, the picture's zoom and pan (millimetres around the robot to pixels and back), which
// reading lies under the mouse, and where the rings' labels and the angle marks go.
namespace ScanMeasure {

// The scanner turns at about 5 turns per second; outside this band its distances drift.
constexpr double kSpeedLow = 4.5;
constexpr double kSpeedHigh = 5.5;

// The turns per second of the reply's "ROTATION_SPEED,5.07" line; nothing when the reply has no
// such line or its value is not a number.
std::optional<double> rotationSpeedOf(const QString& reply);
bool speedInRange(double turnsPerSecond);
int rpmOf(double turnsPerSecond);

// What one scan says of the laser. Each angle counts once (its last line in the reply):
// valid = no error code and a plain distance above 0 mm (below the weak flag); weak = no error
// code and the weak flag set; errors = per error code as sent, in the order of the codes' texts.
// Angles with none of these measured nothing (distance 0, or 0x8000 and above).
struct Health
{
    std::optional<double> turnsPerSecond;
    int angles = 0; // angles the reply has a line for
    int valid = 0;
    int weak = 0;
    QList<QPair<QString, int>> errors;
};
Health healthOf(const QString& reply, const QList<ScanRules::Row>& rows);

// The health line: speed (or unknown), valid of 360, weak, readings per error code, and the scans
// per second received when known.
QString healthText(const Health& health, std::optional<double> scansPerSecond);

// Scans per second actually received, over the scans of the last few seconds.
class ScanRate
{
public:
    static constexpr qint64 kWindowMs = 5000;
    // A scan received at msecs (a monotonic clock).
    void add(qint64 msecs);
    void clear() { m_times.clear(); }
    // Nothing until two scans have arrived within the window.
    std::optional<double> perSecond() const;

private:
    QList<qint64> m_times;
};

// The picture's view: where the robot stands on screen and how many millimetres one pixel spans.
// The default view is the page's own: 20 mm per pixel, the robot at (W div 2, H div 2), where
// every pixel lands exactly as the unzoomed picture puts it. The wheel zooms from the whole 6 m
// circle fitted to the picture (or 20 mm per pixel, when that shows more) down to 2 mm per pixel.
class View
{
public:
    static constexpr double kDefaultMmPerPixel = ScanRules::kMmPerPixel;
    static constexpr double kMinMmPerPixel = 2;
    static constexpr int kRangeMm = 6000;

    explicit View(QSize size = QSize()) : m_size(size) {}

    // A new picture size keeps the zoom and where the robot sits relative to the centre.
    void setSize(QSize size);
    QSize size() const { return m_size; }
    // Back to the default view.
    void reset();
    bool isDefault() const { return m_mmPerPixel == kDefaultMmPerPixel && m_pan == QPointF(); }

    double mmPerPixel() const { return m_mmPerPixel; }
    double maxMmPerPixel() const;
    // The robot's pixel: the picture's centre (integer division) moved by the pan.
    QPointF origin() const;

    // Millimetres around the robot (x right, y up, as the scanner's angles) to pixels and back.
    QPointF toPixel(QPointF mm) const;
    QPointF toMm(QPointF pixel) const;

    // The dot of a reading at angle degrees, distanceMm out, as the page rounds it; nothing when
    // the distance is not positive. At the default view exactly ScanRules::dotOf.
    std::optional<QPoint> dotOf(int angle, int distanceMm) const;
    // The wedge corner of a strip cell whose length is in pixels at 20 mm per pixel, scaled to
    // this view. At the default view exactly ScanRules::wedgePoint.
    QPoint wedgePoint(int length, int angle) const;
    // The radius in pixels of the ring of the given metre.
    double ringRadius(int metre) const { return 1000.0 * metre / m_mmPerPixel; }

    // Zooms in by factor (below 1 zooms out) keeping the millimetre point under pixel where it is;
    // held within the zoom range. Returns false when nothing changed.
    bool zoomAbout(QPointF pixel, double factor);
    void panBy(QPointF pixels);

private:
    QSize m_size;
    double m_mmPerPixel = kDefaultMmPerPixel;
    QPointF m_pan;
};

// The reading whose dot lies nearest to pixel, no farther than maxPixels; only readings that are
// drawn (distance above 0) count. Index into rows.
std::optional<qsizetype> nearestReading(const QList<ScanRules::Row>& rows, const View& view, QPointF pixel,
                                        double maxPixels = 6);

// The angle of the strip column under x on a strip of the given width (each column's pixels as
// painted: a later column covers the one pixel the previous reaches into it); nothing outside.
std::optional<int> stripAngleAt(int x, int stripWidth);

// The readout of one reading: angle, distance in millimetres, intensity, error code as sent, and
// "weak" when flagged; or that an angle has no reading yet.
QString readoutOf(const ScanRules::Row& row);
QString noReadingText(int angle);

// Where a ring's label "k m" starts (its text's baseline), just right of where the ring crosses
// the positive x axis and above the axis, so it touches neither.
QPoint ringLabelPoint(const View& view, int metre);
// The ends of the mark at angle degrees (a multiple of 30) across the outer ring, and where its
// label sits, inside the ring.
struct Mark
{
    QPointF inner;
    QPointF outer;
    QPointF label;
};
Mark angleMark(const View& view, int angle);

} // namespace ScanMeasure
