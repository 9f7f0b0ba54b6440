#pragma once

// How the periodic readings (scans, sensor refreshes, motor readings) make room for the user on a
// slow link: every exchange blocks the one thread, so a timer whose ticks keep it busy more than
// half the time waits longer after each tick, until the link is fast again. While the user is at
// the keys or the mouse the readings make more room still, so that a key or a click seldom waits
// for the rest of a long exchange. Free of widgets.
namespace SlowLink {

// A key or click should be handled within this time...
constexpr int promptMs = 100;
// ...except at most once in this many (the readings' time beyond promptMs per exchange takes at
// most this share of the thread's time while the user is active: a key arrives at a random
// moment, and waits longer than promptMs only in that part of an exchange).
constexpr int lateShareDivisor = 10;
// How long after the last key press, key release, click or wheel turn the user counts as active.
constexpr int userActiveMs = 5000;

// The part of an exchange of ms milliseconds in which a key arriving would wait past promptMs.
inline int lateMs(int ms)
{
    return ms > promptMs ? ms - promptMs : 0;
}

// The wait before a timer's next tick, counted from the end of the tick just done.
// periodMs: the timer's own interval; ownMs: how long this tick took; busyMs: how long the thread
// spent in timed exchanges since the end of this timer's previous tick, this tick included.
// Busy at most half the period: the period, as a fast link has it. Otherwise at least the period
// and long enough that the exchanges of the next round take no more than half of it: 2 busy - own
// (the next round is its wait plus this timer's own exchange again).
int nextInterval(int periodMs, int ownMs, int busyMs);

// The same while the user is active. lateMs: the sum of lateMs() over the timed exchanges of the
// same span as busyMs. Besides the above, the next round is long enough that those late parts
// take at most one part in lateShareDivisor of it.
int nextIntervalForUser(int periodMs, int ownMs, int busyMs, int lateMs);

// The time from one tick to the next for the notice, rounded up to a tenth of a second so that it
// does not change with every tick.
int tickEvery(int intervalMs, int ownMs);

// Whether a wait of intervalMs is one of a slow link (longer than the period).
inline bool stretched(int periodMs, int intervalMs)
{
    return intervalMs > periodMs;
}

} // namespace SlowLink
