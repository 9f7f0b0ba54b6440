#pragma once

#include "platform/core/NameValueList.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// The rules of a sensor plot, kept free of widgets: which number a value text stands for, and
// the points one plot window keeps.
namespace SensorPlot {

// Two hours at two refreshes a second.
constexpr int kMaxPoints = 14400;
// More lines would make a legend and a crowd of axes nobody can read.
constexpr int kMaxLines = 6;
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

    // The value the line shows at these seconds: the nearer of the points on either side
    // within one segment; at an end or across a break, a point at most half a gap away;
    // nothing otherwise.
    std::optional<double> valueAt(double seconds) const;

private:
    void rescan();

    std::deque<Point> m_points;
    double m_min = 0;
    double m_max = 0;
};

// The unit a sensor's value is in, read from the end of its name as the robot spells it
// ("BatteryVoltageInmV" "mV", "WallSensorInMM" "mm", "FuelPercent" "%", "VBattV" "V", an index
// "[0]" behind the name ignored); empty for a name that tells none.
QString unitOf(const QString& name);
// The value axis of each line, for the lines' units in order: the first line's unit is axis 0
// (left), each further unit gets the next axis (right); lines without a unit share one axis.
QList<int> axesOf(const QStringList& units);
// An axis's title: its unit, or "value" for the lines without one.
QString axisTitle(const QString& unit);
// A line's text in the legend and the readout: the robot's name, its unit in brackets.
QString lineTitle(const QString& name, const QString& unit);

// The clock time of a point: the window's opening time plus its seconds.
QDateTime clockTimeOf(const QDateTime& opened, double seconds);
// Local date and time in ISO 8601 with milliseconds and the offset from UTC,
// "2026-12-20T14:03:05.120+01:00".
QString isoTime(const QDateTime& at);

// The time axis's step: the smallest of 1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1, 2, 4 h
// that is at least atLeast seconds.
double timeStep(double atLeast);

struct Tick
{
    double seconds; // since opening
    QString text;   // "14:03:10"
};
// Labels of the time axis from lo to hi seconds, every step seconds at whole multiples of the
// step on the clock (a step of 60 s labels full minutes); with seconds only for steps under a minute.
QList<Tick> clockTicks(const QDateTime& opened, double lo, double hi, double step);

struct Column
{
    QString name; // as the robot names the row
    const Trace* trace = nullptr;
};
// A CSV field: as it is, or in double quotes (quotes doubled) when it holds a comma, quote or line end.
QByteArray csvField(const QString& text);

// The CSV of a plot: "time,seconds,<name>,..." then one line per moment any line has a point:
// the ISO 8601 local time, the seconds since opening ("." and three decimals), each line's value
// there or an empty field. LF line ends; a field holding a comma or quote is quoted.
QByteArray csv(const QDateTime& opened, const QList<Column>& columns);

struct ReadoutLine
{
    QString name;
    QString unit;
    std::optional<double> value;
};
// What the mouse shows over the plot: the clock time with tenths of a second, then one line
// per plotted row "<name> (<unit>): <value>", "-" where the row has no value at that time.
QString readoutText(const QDateTime& opened, double seconds, const QList<ReadoutLine>& lines);

// Where a new plot window goes: beside the main window (right of it, else left of it, else
// narrowed beside it on the wider side when at least 480 pixels are left there, else over its
// right part), top edges level, the cascade-th window of several moved down and right by one
// step (left at the screen's right edge, up at its bottom), and the whole frame inside the screen's available
// area, shrunk to it when larger.
QRect plotGeometry(const QRect& mainFrame, const QRect& available, const QSize& frameSize, int cascade);

} // namespace SensorPlot
