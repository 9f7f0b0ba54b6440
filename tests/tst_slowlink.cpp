// The slow-link rule: the wait after a tick, and what it makes of a thread shared by the timers.
#include "rules/uSlowLink.h"

#include <QtTest>

#include <vector>

namespace {

// The thread under the program's timers, simulated: each timer's tick blocks for its exchange
// (given per tick), then the rule picks its wait. Returns the thread's free share between from
// and to (ms), and each timer's last wait. user: the rule for an active user; lateShare then
// receives the share of the time in which a key arriving would wait longer than promptMs.
struct Tick
{
    int period;
    std::vector<int> exchangeMs; // one per tick, the last repeated
};

double freeShare(std::vector<Tick> timers, int fromMs, int toMs, std::vector<int>* lastWaits = nullptr,
                 bool user = false, double* lateShare = nullptr)
{
    struct State
    {
        long long due = 0;
        long long busyMark = 0;
        long long lateMark = 0;
        int ticks = 0;
        int wait = 0;
    };
    std::vector<State> st(timers.size());
    for (size_t i = 0; i < timers.size(); ++i) {
        st[i].due = timers[i].period;
        st[i].wait = timers[i].period;
    }
    long long now = 0, busyTotal = 0, busyInWindow = 0, lateTotal = 0, lateInWindow = 0;
    while (now < toMs) {
        size_t next = 0;
        for (size_t i = 1; i < st.size(); ++i)
            if (st[i].due < st[next].due)
                next = i;
        now = std::max(now, st[next].due);
        const Tick& t = timers[next];
        const int own = t.exchangeMs[std::min<size_t>(st[next].ticks, t.exchangeMs.size() - 1)];
        const long long start = now;
        now += own;
        busyTotal += own;
        busyInWindow += std::max(0LL, std::min<long long>(now, toMs) - std::max<long long>(start, fromMs));
        lateTotal += SlowLink::lateMs(own);
        // The late part is the start of the exchange: a key then waits for more than promptMs.
        const long long lateEnd = now - std::min(own, SlowLink::promptMs);
        lateInWindow +=
            std::max(0LL, std::min<long long>(lateEnd, toMs) - std::max<long long>(start, fromMs));
        const int busy = int(busyTotal - st[next].busyMark);
        const int late = int(lateTotal - st[next].lateMark);
        st[next].busyMark = busyTotal;
        st[next].lateMark = lateTotal;
        st[next].wait = user ? SlowLink::nextIntervalForUser(t.period, own, busy, late)
                             : SlowLink::nextInterval(t.period, own, busy);
        // A timer left at its period ticks from its last tick's start, as a repeating timer does;
        // a stretched wait counts from the end of the tick.
        st[next].due = SlowLink::stretched(t.period, st[next].wait) ? now + st[next].wait : start + t.period;
        ++st[next].ticks;
    }
    if (lateShare)
        *lateShare = double(lateInWindow) / double(toMs - fromMs);
    if (lastWaits) {
        lastWaits->clear();
        for (const State& s : st)
            lastWaits->push_back(s.wait);
    }
    return 1.0 - double(busyInWindow) / double(toMs - fromMs);
}

// The scan, sensor and motor timers of a _data row (scanMs, sensorsMs, motorsMs; 0: not running).
std::vector<Tick> fetchedReadings()
{
    QFETCH(int, scanMs);
    QFETCH(int, sensorsMs);
    QFETCH(int, motorsMs);
    std::vector<Tick> timers;
    for (int ms : {scanMs, sensorsMs, motorsMs})
        if (ms > 0)
            timers.push_back({500, {ms}});
    return timers;
}

} // namespace

class TestSlowLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextInterval_data();
    void nextInterval();
    void nextIntervalForUser_data();
    void nextIntervalForUser();
    void tickEvery_data();
    void tickEvery();
    void oneTimerFastSlowFast();
    void scansAndSensorsShareTheThread_data();
    void scansAndSensorsShareTheThread();
    void keysSeldomWaitForTheReadings_data();
    void keysSeldomWaitForTheReadings();
};

void TestSlowLink::nextInterval_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("wait");
    QTest::newRow("fast: a scan at full pty speed") << 500 << 12 << 12 << 500;
    QTest::newRow("exactly half the period is still fast") << 500 << 250 << 250 << 500;
    QTest::newRow("just over half: never below the period") << 500 << 251 << 251 << 500;
    QTest::newRow("115200 baud scan: the period is enough") << 500 << 463 << 463 << 500;
    QTest::newRow("57600 baud scan: waits as long as it took") << 500 << 926 << 926 << 926;
    QTest::newRow("57600 baud, 150 ms late") << 500 << 1076 << 1076 << 1076;
    QTest::newRow("own fast, others slow: waits for them too") << 500 << 100 << 1026 << 1952;
    QTest::newRow("others fast, own slow") << 500 << 926 << 1026 << 1126;
    QTest::newRow("busy below own is taken as own") << 500 << 926 << 0 << 926;
    QTest::newRow("nothing sent") << 500 << 0 << 0 << 500;
    QTest::newRow("a one-second timer") << 1000 << 600 << 600 << 1000;
    QTest::newRow("a one-second timer, 1.5 s exchange") << 1000 << 1500 << 1500 << 1500;
    QTest::newRow("a broken clock: negative own") << 500 << -5 << 0 << 500;
}

void TestSlowLink::nextInterval()
{
    QFETCH(int, period);
    QFETCH(int, own);
    QFETCH(int, busy);
    QFETCH(int, wait);
    QCOMPARE(SlowLink::nextInterval(period, own, busy), wait);
    QVERIFY(SlowLink::nextInterval(period, own, busy) >= period);
}

void TestSlowLink::nextIntervalForUser_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("late");
    QTest::addColumn<int>("wait");
    QTest::newRow("fast: a scan at full pty speed") << 500 << 12 << 12 << 0 << 500;
    QTest::newRow("150 ms exchanges: late a tenth of the period") << 500 << 150 << 150 << 50 << 500;
    QTest::newRow("115200 baud scan") << 500 << 463 << 463 << 363 << 3167;
    QTest::newRow("57600 baud scan") << 500 << 926 << 926 << 826 << 7334;
    QTest::newRow("late taken from own when not given") << 500 << 926 << 926 << 0 << 7334;
    QTest::newRow("own fast, others late: waits for them too") << 500 << 100 << 1026 << 826 << 8160;
    QTest::newRow("never less than for a user who is away") << 500 << 300 << 1500 << 200 << 2700;
    QTest::newRow("a broken clock: negative own") << 500 << -5 << 0 << 0 << 500;
}

void TestSlowLink::nextIntervalForUser()
{
    QFETCH(int, period);
    QFETCH(int, own);
    QFETCH(int, busy);
    QFETCH(int, late);
    QFETCH(int, wait);
    QCOMPARE(SlowLink::nextIntervalForUser(period, own, busy, late), wait);
}

void TestSlowLink::tickEvery_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("every");
    QTest::newRow("57600 baud scan") << 926 << 926 << 1900;
    QTest::newRow("on a tenth") << 500 << 700 << 1200;
    QTest::newRow("just over a tenth") << 500 << 701 << 1300;
}

void TestSlowLink::tickEvery()
{
    QFETCH(int, interval);
    QFETCH(int, own);
    QFETCH(int, every);
    QCOMPARE(SlowLink::tickEvery(interval, own), every);
}

void TestSlowLink::oneTimerFastSlowFast()
{
    // 20 fast scans, 40 scans at 57600 baud, then fast again.
    std::vector<int> scans(20, 12);
    scans.insert(scans.end(), 40, 926);
    scans.insert(scans.end(), 20, 12);
    std::vector<int> waits;
    // Fast: a tick every period.
    QVERIFY(freeShare({{500, scans}}, 1000, 9000, &waits) > 0.97);
    QCOMPARE(waits, std::vector<int>{500});
    // Slow: free at least half the time (the 10 s after the first slow scan lie inside the slow run).
    const double slow = freeShare({{500, scans}}, 11000, 40000, &waits);
    QVERIFY2(slow >= 0.5 - 1e-9, qPrintable(QString::number(slow)));
    QCOMPARE(waits, std::vector<int>{926});
    // Fast again: back to the period at once.
    const double after = freeShare({{500, scans}}, 90000, 95000, &waits);
    QVERIFY(after > 0.97);
    QCOMPARE(waits, std::vector<int>{500});
}

void TestSlowLink::scansAndSensorsShareTheThread_data()
{
    QTest::addColumn<int>("scanMs");
    QTest::addColumn<int>("sensorsMs");
    QTest::addColumn<int>("motorsMs");
    QTest::newRow("57600 baud: scan and sensors") << 926 << 140 << 0;
    QTest::newRow("57600 baud, 150 ms late") << 1076 << 890 << 0;
    QTest::newRow("115200 baud: scan, sensors and motors") << 463 << 70 << 40;
    QTest::newRow("sensors alone slow") << 0 << 900 << 0;
}

void TestSlowLink::scansAndSensorsShareTheThread()
{
    const std::vector<Tick> timers = fetchedReadings();
    const double share = freeShare(timers, 20000, 120000);
    QVERIFY2(share >= 0.5 - 0.01, qPrintable(QString::number(share)));
}

void TestSlowLink::keysSeldomWaitForTheReadings_data()
{
    scansAndSensorsShareTheThread_data();
    QTest::newRow("115200 baud: scan and sensors") << 463 << 70 << 0;
}

void TestSlowLink::keysSeldomWaitForTheReadings()
{
    const std::vector<Tick> timers = fetchedReadings();
    double late = 1;
    const double share = freeShare(timers, 20000, 320000, nullptr, true, &late);
    QVERIFY2(share >= 0.5 - 0.01, qPrintable(QString::number(share)));
    // A key arriving at a random moment waits past promptMs at most one time in lateShareDivisor.
    QVERIFY2(late <= 1.0 / SlowLink::lateShareDivisor + 0.01, qPrintable(QString::number(late)));
}

QTEST_APPLESS_MAIN(TestSlowLink)
#include "tst_slowlink.moc"
