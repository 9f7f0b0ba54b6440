/*
 * Computes timer waits from measured thread time; the user-active wait is never shorter than the
 * plain one.
 */
#include "rules/uSlowLink.h"

#include <algorithm>

namespace SlowLink {

int nextInterval(int periodMs, int ownMs, int busyMs)
{
    ownMs = std::max(0, ownMs);
    busyMs = std::max(busyMs, ownMs);
    if (busyMs * 2 <= periodMs)
        return periodMs;
    // Period 500, own 400, busy 600: the wait is 1200 - 400 = 800, and the next 400 makes a round
    // of 1200, half of it busy.
    return std::max(periodMs, 2 * busyMs - ownMs);
}

int nextIntervalForUser(int periodMs, int ownMs, int busyMs, int lateMs)
{
    const int free = nextInterval(periodMs, ownMs, busyMs);
    lateMs = std::max(lateMs, SlowLink::lateMs(ownMs));
    if (lateMs * lateShareDivisor <= periodMs)
        return free;
    return std::max(free, lateShareDivisor * lateMs - std::max(0, ownMs));
}

int tickEvery(int intervalMs, int ownMs)
{
    const int every = std::max(0, intervalMs) + std::max(0, ownMs);
    return (every + 99) / 100 * 100;
}

} // namespace SlowLink
