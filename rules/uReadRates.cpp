#include "rules/uReadRates.h"

#include <cmath>

namespace ReadRates {

bool Watch::update(qint64 nowMs, double measuredPeriodMs, int wantedPeriodMs)
{
    if (wantedPeriodMs <= 0 || measuredPeriodMs <= 0) {
        reset();
        return false;
    }
    // Rates as periods: a rate below f x the wanted one is a period above the wanted one / f.
    const bool below = measuredPeriodMs > wantedPeriodMs / slowBelow;
    const bool above = measuredPeriodMs < wantedPeriodMs / fastAbove;
    if (!below)
        m_belowSince = -1;
    else if (m_belowSince < 0)
        m_belowSince = nowMs;
    if (m_slow && above)
        m_slow = false;
    else if (!m_slow && below && nowMs - m_belowSince >= slowForMs)
        m_slow = true;
    return m_slow;
}

void Watch::reset()
{
    m_belowSince = -1;
    m_slow = false;
}

QString secondsText(double periodMs)
{
    // Rounded up: a period of 1.41 s is "1.5", never shown faster than it is.
    const double tenths = std::ceil(periodMs / 100.0 - 1e-9);
    return QString::number(tenths / 10.0, 'f', 1);
}

} // namespace ReadRates
