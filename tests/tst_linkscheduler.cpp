// The link's scheduler on a simulated clock: who gets the link next, and the shares of the
// periodic reads when the link cannot serve them all; and when the status bar says that reads come
// slower than asked.
#include "robot/uLinkScheduler.h"
#include "rules/uReadRates.h"

#include <QMap>
#include <QTest>

namespace {

// One simulated run. reads: "C:1000:800 S:500:3200" (a letter, the timer's period, the link
// time of one request); each read's timer ticks at its period from 0 and asks for the read, as the
// program's timers do. users: "U:100:50", a user request made at 100 ms taking 50 ms. safety:
// "X:300:20", a standing safety request every 300 ms taking 20 ms. Returns the letters of the
// first n requests the link ran, and each read's mean time between its starts.
struct Run
{
    QString order;
    QMap<QChar, int> meanPeriodMs;
};

struct Plan
{
    QChar letter;
    int a = 0;
    int b = 0;
};

QList<Plan> plansOf(const QString& text)
{
    QList<Plan> plans;
    for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        plans.append({parts[0].at(0), parts[1].toInt(), parts[2].toInt()});
    }
    return plans;
}

Run simulate(const QString& readsText, const QString& usersText, const QString& safetyText, int n)
{
    TLinkScheduler s;
    const QList<Plan> reads = plansOf(readsText);
    QList<Plan> users = plansOf(usersText);
    const QList<Plan> safety = plansOf(safetyText);
    QList<qint64> nextTick;
    for (const Plan& r : reads) {
        s.addRead(QString(r.letter), r.a);
        nextTick << 0;
    }
    QMap<TLinkScheduler::Id, Plan> oneOffs;
    QMap<TLinkScheduler::Id, Plan> standing;
    for (const Plan& x : safety)
        standing.insert(s.addStanding(x.a, 0), x);
    QMap<QChar, QList<qint64>> starts;
    Run run;
    qint64 now = 0;
    while (run.order.size() < n) {
        // Whatever came up to now asks first: the timers' ticks and the user's requests.
        for (int i = 0; i < reads.size(); ++i) {
            while (nextTick[i] <= now) {
                s.submitRead(i, reads[i].a, nextTick[i]);
                nextTick[i] += reads[i].a;
            }
        }
        while (!users.isEmpty() && users.first().a <= now)
            oneOffs.insert(s.submit(TLinkScheduler::Class::User, now), users.takeFirst());
        const TLinkScheduler::Pick p = s.pick(now);
        if (!p.id) {
            // Idle until the next tick, user request or safety renewal.
            qint64 next = *std::min_element(nextTick.begin(), nextTick.end());
            if (!users.isEmpty())
                next = std::min<qint64>(next, users.first().a);
            if (p.wakeAt >= 0)
                next = std::min(next, p.wakeAt);
            now = next;
            continue;
        }
        Plan plan = p.read >= 0               ? reads[p.read]
                    : oneOffs.contains(*p.id) ? oneOffs.take(*p.id)
                                              : standing[*p.id];
        const int linkMs = plan.b;
        run.order += plan.letter;
        starts[plan.letter] << now;
        s.finished(p, now, linkMs);
        now += linkMs;
    }
    for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
        const QList<qint64>& at = it.value();
        if (at.size() >= 2)
            run.meanPeriodMs[it.key()] = int((at.last() - at.first()) / (at.size() - 1));
    }
    return run;
}

} // namespace

class TestLinkScheduler : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void aNewLinkStartsWithNoHistory();
    void withdrawnReadLeavesTheShares();
    void notice_data();
    void notice();
    void secondsText();
};

void TestLinkScheduler::order_data()
{
    QTest::addColumn<QString>("reads");
    QTest::addColumn<QString>("users");
    QTest::addColumn<QString>("safety");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("periods"); // each read's mean period, "C:7200 S:3600"

    // A link that keeps up: every read at its timer's period, the clock first on a tie (it was
    // added first).
    QTest::newRow("fast link") << "C:1000:5 S:500:50"
                               << ""
                               << ""
                               << "CSSCSSCSSCSSCSSCSSCS"
                               << "C:1000 S:500";
    // An 800 ms robot on the Sensors page: the refresh (four commands, 3.2 s) wanted twice a
    // second and the clock once. k = 1 / 7.2: a refresh about every 3.6 s, the clock every 7.2 s
    // (plain earliest-due would alternate them, the clock taking half the link).
    QTest::newRow("slow robot, sensors and clock") << "C:1000:800 S:500:3200"
                                                   << ""
                                                   << ""
                                                   << "CSSCSSCSSCSSCSSCSSCS"
                                                   << "C:7200 S:3600";
    // Scans of 0.93 s at 57600 baud against a 500 ms timer, with the clock: k = 1 / 1.865, fair
    // periods 1865 ms and 932 ms: two scans to a clock, the link never idle.
    QTest::newRow("57600 scanning, clock") << "C:1000:5 S:500:930"
                                           << ""
                                           << ""
                                           << "CSSCSSCSSCSSCSSCSSCS"
                                           << "C:1865 S:932";
    // The user's requests go ahead of every queued read, after the one in flight: the scan that
    // runs from 0 to 930 ends, then the two the user made meanwhile, in their order.
    QTest::newRow("user first") << "C:1000:5 S:500:930"
                                << "U:100:50 V:200:50"
                                << ""
                                << "CSUVSCSSCSSCSSCSSCSS"
                                << "C:1865 S:932";
    // Safety is never shared down: its renewal every 300 ms stays, the reads share the rest.
    QTest::newRow("safety at its period") << "S:500:200"
                                          << ""
                                          << "X:300:20"
                                          << "XSXSXXSXSXXSXSXXSXSX"
                                          << "S:500";
    QTest::newRow("safety on a busy link") << "S:500:930"
                                           << ""
                                           << "X:300:20"
                                           << "XSXSXSXSXSXSXSXSXSXS"
                                           << "S:950";
    // Four reads that the link cannot all serve: k = 1 / 2.73, so the three 500 ms reads get the
    // same rate whatever their link time (the motors' short read is not starved by the scans'
    // long one) and the clock half of it.
    QTest::newRow("four reads") << "C:1000:10 N:500:400 S:500:900 M:500:60"
                                << ""
                                << ""
                                << "CNSMNSMCNSMNSMCNSMNS"
                                << "C:2730 M:1365 N:1365 S:1365";
}

void TestLinkScheduler::order()
{
    QFETCH(QString, reads);
    QFETCH(QString, users);
    QFETCH(QString, safety);
    QFETCH(QString, order);
    QFETCH(QString, periods);
    const Run run = simulate(reads, users, safety, 20);
    QCOMPARE(run.order, order);
    // Over a longer run, the shares.
    const Run longRun = simulate(reads, users, safety, 400);
    const QList<Plan> readPlans = plansOf(reads);
    QStringList shown;
    for (auto it = longRun.meanPeriodMs.cbegin(); it != longRun.meanPeriodMs.cend(); ++it) {
        if (std::any_of(readPlans.begin(), readPlans.end(),
                        [&](const Plan& r) { return r.letter == it.key(); }))
            shown << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    }
    // Within 2 % of the figures the rule gives.
    const QStringList want = periods.split(QLatin1Char(' '));
    QCOMPARE(shown.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        const double got = shown[i].section(QLatin1Char(':'), 1).toDouble();
        const double expected = want[i].section(QLatin1Char(':'), 1).toDouble();
        QVERIFY2(shown[i].at(0) == want[i].at(0) && qAbs(got - expected) <= expected * 0.02,
                 qPrintable(shown.join(QLatin1Char(' '))));
    }
}

void TestLinkScheduler::aNewLinkStartsWithNoHistory()
{
    // A lost link's slow requests say nothing about the next robot.
    TLinkScheduler s;
    const int scan = s.addRead(QStringLiteral("scan"), 500);
    for (int i = 0; i < 4; ++i) {
        s.submitRead(scan, 500, i * 10000);
        const TLinkScheduler::Pick p = s.pick(i * 10000);
        s.finished(p, i * 10000, 10000);
    }
    QVERIFY(s.stats(scan, 40000).k < 0.1);
    s.reset();
    s.submitRead(scan, 500, 40000);
    const TLinkScheduler::ReadStats fresh = s.stats(scan, 40000);
    QCOMPARE(fresh.k, 1.0);
    QCOMPARE(fresh.linkMs, 0.0);
    QCOMPARE(fresh.fairPeriodMs, 500.0);
    QCOMPARE(fresh.served, 0);
}

void TestLinkScheduler::withdrawnReadLeavesTheShares()
{
    // The Sensors page left: its long refresh no longer shares the link down for the clock.
    TLinkScheduler s;
    const int clock = s.addRead(QStringLiteral("clock"), 1000);
    const int sensors = s.addRead(QStringLiteral("sensors"), 500);
    qint64 now = 0;
    for (int i = 0; i < 4; ++i) {
        s.submitRead(clock, 1000, now);
        s.submitRead(sensors, 500, now);
        for (int j = 0; j < 2; ++j) {
            const TLinkScheduler::Pick p = s.pick(now);
            const qint64 ms = p.read == clock ? 800 : 3200;
            s.finished(p, now, ms);
            now += ms;
        }
    }
    // Both timers tick on.
    s.submitRead(clock, 1000, now);
    s.submitRead(sensors, 500, now);
    QVERIFY2(qAbs(s.stats(clock, now).fairPeriodMs - 7200) < 1,
             qPrintable(QString::number(s.stats(clock, now).fairPeriodMs)));
    QVERIFY(s.withdraw(sensors));
    QCOMPARE(s.stats(clock, now).fairPeriodMs, 1000.0); // alone it keeps up: its own period
    QVERIFY(!s.stats(sensors, now).wanted);
}

void TestLinkScheduler::notice_data()
{
    QTest::addColumn<QList<int>>("measured"); // the measured period once a second, ms
    QTest::addColumn<QString>("shown");       // per second: '-' nothing, 'N' the notice
    // The scans' 500 ms timer: below 0.8 x the rate is a period above 625 ms, above 0.9 x one
    // below 556 ms.
    QTest::newRow("keeps up") << QList<int>{500, 510, 520, 500, 505, 500, 500} << "-------";
    QTest::newRow("slow for five seconds")
        << QList<int>{900, 900, 900, 900, 900, 900, 900, 900} << "-----NNN";
    QTest::newRow("a slow spell shorter than five seconds")
        << QList<int>{900, 900, 900, 900, 500, 900, 900, 900, 900} << "---------";
    // Between 0.8 x and 0.9 x the notice stays as it was.
    QTest::newRow("hysteresis") << QList<int>{900, 900, 900, 900, 900, 900, 600, 600, 540, 600}
                                << "-----NNN--";
}

void TestLinkScheduler::notice()
{
    QFETCH(QList<int>, measured);
    QFETCH(QString, shown);
    ReadRates::Watch watch;
    QString got;
    for (int i = 0; i < measured.size(); ++i)
        got += watch.update(i * 1000, measured[i], 500) ? QLatin1Char('N') : QLatin1Char('-');
    QCOMPARE(got, shown);
    watch.reset();
    QVERIFY(!watch.update(measured.size() * 1000, 900, 500));
}

void TestLinkScheduler::secondsText()
{
    QCOMPARE(ReadRates::secondsText(1400), QStringLiteral("1.4"));
    QCOMPARE(ReadRates::secondsText(1401), QStringLiteral("1.5"));
    QCOMPARE(ReadRates::secondsText(7200), QStringLiteral("7.2"));
}

QTEST_MAIN(TestLinkScheduler)
#include "tst_linkscheduler.moc"
