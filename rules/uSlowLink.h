#pragma once

// How the periodic readings (scans, sensor refreshes, motor readings) make room for the user on a
// slow link: every exchange blocks the one thread, so a timer whose ticks keep it busy more than
// half the time waits longer after each tick, until the link is fast again. Free of widgets.
namespace SlowLink {

// The wait before a timer's next tick, counted from the end of the tick just done.
// periodMs: the timer's own interval; ownMs: how long this tick took; busyMs: how long the thread
// spent in timed exchanges since the end of this timer's previous tick, this tick included.
// Busy at most half the period: the period, as a fast link has it. Otherwise at least the period
// and long enough that the exchanges of the next round take no more than half of it: 2 busy - own
// (the next round is its wait plus this timer's own exchange again).
int nextInterval(int periodMs, int ownMs, int busyMs);

// The time from one tick to the next for the notice, rounded up to a tenth of a second so that it
// does not change with every tick.
int tickEvery(int intervalMs, int ownMs);

// Whether a wait of intervalMs is one of a slow link (longer than the period).
inline bool stretched(int periodMs, int intervalMs)
{
    return intervalMs > periodMs;
}

} // namespace SlowLink
