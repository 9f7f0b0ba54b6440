#pragma once

#include <QString>
#include <QtGlobal>

// When the status bar says that a page's reads come slower than asked: once the measured rate has
// stayed below slowBelow x the wanted rate for slowForMs, until it is back above fastAbove x.
// Nothing on a link that keeps up. Free of widgets.
namespace ReadRates {

constexpr double slowBelow = 0.8;
constexpr double fastAbove = 0.9;
constexpr qint64 slowForMs = 5000;

// One read's notice state, fed its measured period (the time between its starts, or since the
// last one when that is longer) and its wanted period.
class Watch
{
public:
    // Whether the notice is due now.
    bool update(qint64 nowMs, double measuredPeriodMs, int wantedPeriodMs);
    // The read is not wanted (page left, rotation off, link closed): nothing to say about it.
    void reset();
    bool slow() const { return m_slow; }

private:
    qint64 m_belowSince = -1;
    bool m_slow = false;
};

// A period in seconds with one decimal ("1.4"), as the notice shows it.
QString secondsText(double periodMs);

} // namespace ReadRates
