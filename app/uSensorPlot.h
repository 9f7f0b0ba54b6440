#pragma once

#include "NameValueList.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <optional>

// The rules of a sensor plot, kept free of widgets: which number a value text stands for, and
// the points one plot window keeps.
namespace SensorPlot {

// Two hours at two refreshes a second.
constexpr int kMaxPoints = 14400;
// A longer pause between two points means the refresh did not run (another page was showing,
// auto update was off, the link was down): the line is broken there instead of drawn across.
constexpr double kGapSeconds = 2.0;

// The number a sensor's value text stands for: the last number in it ("OFF: 63" 63,
// "mV=14585" 14585, "-238" -238, "16.03" 16.03 with "." in any locale), "True" 1 and
// "False" 0 (also behind the inactive marking); nothing for any other text.
std::optional<double> valueOf(const QString& text);

// The value a sensor row shows after a refresh with these lines: the last line of that name
// (letter case ignored), as the grid writes lines in order; nothing when none has the name.
std::optional<QString> rowValueIn(const NameValueList& refresh, const QString& name);

struct Point
{
    double seconds = 0; // since the plot was opened
    double value = 0;
    bool startsSegment = false; // the line is broken in front of this point
};

// The points of one plot in time order. Beyond kMaxPoints the oldest drop off; a point that
// comes more than kGapSeconds after the one before starts a new segment.
class Trace
{
public:
    // Appends a point; seconds never go backwards in practice, a point that would is dropped.
    // True when the point was kept.
    bool add(double seconds, double value);
    void clear();

    const std::deque<Point>& points() const { return m_points; }
    bool isEmpty() const { return m_points.empty(); }
    int size() const { return int(m_points.size()); }
    // Smallest and largest value held; meaningful only when not empty.
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }

    // "seconds,<name>" and one "seconds,value" line per point, "." as decimal separator,
    // LF line ends. A name holding a comma or quote is quoted.
    QByteArray csv(const QString& name) const;

private:
    void rescan();

    std::deque<Point> m_points;
    double m_min = 0;
    double m_max = 0;
};

} // namespace SensorPlot
