// The sensor plot's rules without widgets: the number a value text stands for, the points a
// plot keeps, units and axes from the names, the clock labels, the readout, the CSV it saves,
// where a new window goes; and the sensor snapshot's CSV and its all-or-nothing write.
#include "platform/core/Errors.h"
#include "rules/uSensorPlot.h"
#include "rules/uSensorSnapshot.h"

#include <QTimeZone>

#include <QtTest>

#include <clocale>
#include <csignal>
#include <sys/resource.h>

// Feeds fixed inputs to the free functions and small types of SensorPlot and Sensors and compares
// the results with literal text and numbers, with no window open. Table-driven checks come in
// pairs: a _data slot fills the rows and the slot of the same name runs once per row. Two things
// are shared: the German locale set once at the start, and the opening time from opened(), to
// which plot seconds are added to get clock times. Each slot builds its own traces, so those
// depend on no order. The last slot also writes real files and changes a process-wide limit for a
// while.
class TestSensorPlot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void valueOfText_data();
    void valueOfText();
    void oldestPointsDropOffAndRangeFollows();
    void pauseStartsSegment();
    void csvLines();
    void csvOfTwoLines();
    void rowValueOfRefresh();
    void unitOfName_data();
    void unitOfName();
    void axesOfUnits_data();
    void axesOfUnits();
    void valueAtTime_data();
    void valueAtTime();
    void clockTicksOnWholeSteps();
    void readoutAtTime();
    void plotGeometryOnScreen_data();
    void plotGeometryOnScreen();
    void snapshotLines();
    void snapshotWriteIsAllOrNothing();
};

namespace {
// 20 December 2026, 14:03:05.120 at UTC+01:00: a fixed zone, whatever the machine's.
QDateTime opened()
{
    // Several expected numbers below hang on the 5.120 s past the minute: the next ten-second mark
    // is 4.88 s away and the next full minute 54.88 s.
    return QDateTime(QDate(2026, 12, 20), QTime(14, 3, 5, 120), QTimeZone(3600));
}
} // namespace

// Qt Test calls this slot by its name once before the first test, so each check below runs under
// the German settings.
void TestSensorPlot::initTestCase()
{
    // A decimal comma wherever it could leak in.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // QLocale and the C library keep separate locales, so both are set. If the system lacks this
    // locale, setlocale returns null and leaves the C side as it was.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
}

// The last number in the text counts, and True and False stand for 1 and 0 in exactly that
// spelling. Rows with hasValue false carry 0.0 as a filler that is not compared.
void TestSensorPlot::valueOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("value");
    QTest::newRow("plain integer") << "16120" << true << 16120.0;
    QTest::newRow("inactive marking") << "OFF: 63" << true << 63.0;
    QTest::newRow("after a label") << "mV=14585" << true << 14585.0;
    QTest::newRow("negative") << "-238" << true << -238.0;
    QTest::newRow("decimal point, German locale") << "16.03" << true << 16.03;
    QTest::newRow("last of several") << "V 12 at 7.5" << true << 7.5;
    // A minus directly behind a digit separates two numbers, so "12-34" gives 34 and not -34,
    // while "-238" above keeps its sign.
    QTest::newRow("dash between numbers is no sign") << "12-34" << true << 34.0;
    QTest::newRow("True") << "True" << true << 1.0;
    QTest::newRow("False") << "False" << true << 0.0;
    QTest::newRow("marked True") << "OFF: True" << true << 1.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("word") << "NIMH_CELL" << false << 0.0;
    QTest::newRow("lower-case true") << "true" << false << 0.0;
    QTest::newRow("only in test mode") << "(only in test mode)" << false << 0.0;
    // The comma ends the first number whatever the locale says, leaving "03" as the last one,
    // hence 3.
    QTest::newRow("decimal comma is not one number") << "16,03" << true << 3.0;
}

void TestSensorPlot::valueOfText()
{
    QFETCH(QString, text);
    QFETCH(bool, hasValue);
    QFETCH(double, value);
    const std::optional<double> v = SensorPlot::valueOf(text);
    QCOMPARE(v.has_value(), hasValue);
    // An empty optional must not be dereferenced, so the value is compared only where one is
    // expected.
    if (hasValue)
        QCOMPARE(*v, value);
}

// Fills a trace to its limit and then adds two more points, to show that the minimum and maximum
// are those of the points still kept, not of all points ever added.
void TestSensorPlot::oldestPointsDropOffAndRangeFollows()
{
    SensorPlot::Trace t;
    // The extremes sit in the oldest points, so they leave with them.
    t.add(0, 100);
    t.add(0.5, -100);
    // Starts at 2 because two points are in already; point i sits at i * 0.5 s. The values i % 7
    // run from 0 to 6, which is the range left once 100 and -100 are gone.
    for (int i = 2; i < SensorPlot::kMaxPoints; ++i)
        QVERIFY(t.add(i * 0.5, i % 7));
    QCOMPARE(t.size(), SensorPlot::kMaxPoints);
    QCOMPARE(t.minValue(), -100.0);
    QCOMPARE(t.maxValue(), 100.0);

    // One point over the limit pushes out the one at 0 s with its 100. The front moves to 0.5 s
    // and the maximum falls to 6, while -100 is now the oldest point and still sets the minimum.
    t.add(SensorPlot::kMaxPoints * 0.5, 3);
    QCOMPARE(t.size(), SensorPlot::kMaxPoints);
    QCOMPARE(t.points().front().seconds, 0.5);
    QCOMPARE(t.maxValue(), 6.0);
    QCOMPARE(t.minValue(), -100.0);
    // The second extra point pushes out -100 as well, so the minimum rises to 0.
    t.add(SensorPlot::kMaxPoints * 0.5 + 0.5, 3);
    QCOMPARE(t.points().front().seconds, 1.0);
    QCOMPARE(t.minValue(), 0.0);
    QCOMPARE(t.points().back().seconds, SensorPlot::kMaxPoints * 0.5 + 0.5);

    // Time going backwards (a clock fault) adds nothing.
    QVERIFY(!t.add(10, 1));
    QCOMPARE(t.size(), SensorPlot::kMaxPoints);
}

// A new segment starts when the distance to the previous point is more than kGapSeconds; a
// distance of exactly that length still continues the line.
void TestSensorPlot::pauseStartsSegment()
{
    SensorPlot::Trace t;
    t.add(0.0, 1);
    t.add(0.5, 2);
    t.add(0.5 + SensorPlot::kGapSeconds, 3);     // a late refresh, still the same line
    // The previous point is at 0.5 + kGapSeconds, so the distance here is kGapSeconds + 0.5, just
    // over the limit.
    t.add(1.0 + 2 * SensorPlot::kGapSeconds, 4); // the refresh did not run for a while
    t.add(1.5 + 2 * SensorPlot::kGapSeconds, 5);
    QList<bool> starts;
    for (const SensorPlot::Point& p : t.points())
        starts << p.startsSegment;
    // The very first point is not marked either: the flag stands for a break after an earlier
    // point.
    QCOMPARE(starts, (QList<bool>{false, false, false, true, false}));
}

void TestSensorPlot::csvLines()
{
    SensorPlot::Trace t;
    t.add(0.0, 16120);
    // Seconds are written to three decimals and the clock time to the millisecond, so 0.5004 comes
    // out as 0.500 and 05.620, while the value keeps just the digits it needs.
    t.add(0.5004, 16.03);
    t.add(1.25, -238);
    t.add(7200.5, 1);
    QCOMPARE(SensorPlot::csv(opened(), {{QStringLiteral("BatteryVoltageInmV"), &t}}),
             QByteArray("time,seconds,BatteryVoltageInmV\n"
                        "2026-12-20T14:03:05.120+01:00,0.000,16120\n"
                        "2026-12-20T14:03:05.620+01:00,0.500,16.03\n"
                        "2026-12-20T14:03:06.370+01:00,1.250,-238\n"
                        "2026-12-20T16:03:05.620+01:00,7200.500,1\n"));
    // A name with a comma or a quote is put in quotes and its inner quotes are doubled, so it
    // stays one column.
    QCOMPARE(SensorPlot::csv(opened(), {{QStringLiteral("a,\"b\""), &t}}).split('\n').first(),
             QByteArray("time,seconds,\"a,\"\"b\"\"\""));
}

// Points of different traces with the same time share a row. Each other time gets a row of its
// own, in time order, with an empty cell for the trace that has no point there.
void TestSensorPlot::csvOfTwoLines()
{
    // Under the German locale set above: no decimal comma, no German date in the file.
    SensorPlot::Trace volts, amps;
    volts.add(0.25, 16348);
    amps.add(0.25, -238.5);
    volts.add(0.75, 16340);
    amps.add(1.25, -240); // added to the plot later or a text without a number before: a gap
    // The rows follow the offset of the opening time passed in: 14:03:05.120 at +01:00 is
    // 07:33:05.120 at -05:30, and the first point adds 0.25 s.
    const QByteArray out = SensorPlot::csv(
        opened().toOffsetFromUtc(-5 * 3600 - 1800),
        {{QStringLiteral("BatteryVoltageInmV"), &volts}, {QStringLiteral("CurrentInmA"), &amps}});
    QCOMPARE(out, QByteArray("time,seconds,BatteryVoltageInmV,CurrentInmA\n"
                             "2026-12-20T07:33:05.370-05:30,0.250,16348,-238.5\n"
                             "2026-12-20T07:33:05.870-05:30,0.750,16340,\n"
                             "2026-12-20T07:33:06.370-05:30,1.250,,-240\n"));
}

void TestSensorPlot::rowValueOfRefresh()
{
    // The grid shows the value written last under a name, letter case ignored.
    const NameValueList refresh(QStringList{"____   Analog:   ____=", "BatteryTemp0InC=30", "VBattV=16.34",
                                            "batterytemp0inc=31", "Empty="});
    QCOMPARE(SensorPlot::rowValueIn(refresh, QStringLiteral("BatteryTemp0InC")), QString("31"));
    QCOMPARE(SensorPlot::rowValueIn(refresh, QStringLiteral("vbattv")), QString("16.34"));
    // A row that is there but empty differs from a missing one: an empty optional equals no
    // string, so this passes only if the row was found.
    QCOMPARE(SensorPlot::rowValueIn(refresh, QStringLiteral("Empty")), QString(""));
    QVERIFY(!SensorPlot::rowValueIn(refresh, QStringLiteral("FuelPercent")));
}

// The unit is read from the end of the name, and an empty unit means none was recognised. The rows
// with no unit guard against taking an ordinary word or a name in capitals for one.
void TestSensorPlot::unitOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::newRow("millivolts") << "BatteryVoltageInmV"
                                << "mV";
    QTest::newRow("milliamperes") << "SideBrushCurrentInmA"
                                  << "mA";
    QTest::newRow("millimetres") << "WallSensorInMM"
                                 << "mm";
    QTest::newRow("milli-g") << "AccelZInmG"
                             << "mG";
    QTest::newRow("degrees") << "BatteryTemp0InC" << QString::fromUtf8("\u00b0C");
    QTest::newRow("degrees, averaged, indexed") << "BattTempCAvg[1]" << QString::fromUtf8("\u00b0C");
    QTest::newRow("percent word") << "FuelPercent"
                                  << "%";
    QTest::newRow("percent sign") << "Charge%"
                                  << "%";
    // The unit comes back in its usual spelling, not as the name writes it: mAH gives mAh, and
    // INMV further down gives mV.
    QTest::newRow("milliampere hours") << "Discharge_mAH"
                                       << "mAh";
    QTest::newRow("volts behind a word") << "VBattV"
                                         << "V";
    QTest::newRow("volts, other firmware's case") << "BatteryVoltageINMV"
                                                  << "mV";
    QTest::newRow("no unit: flag") << "ChargingActive"
                                   << "";
    // A closing V counts as volts in VBattV, where it follows a small letter, but not here at the
    // end of a word in capitals.
    QTest::newRow("no unit: capitals ending in V") << "SNSR_DC_JACK_CONNECTV"
                                                   << "";
    QTest::newRow("no unit: magnet") << "LeftMagSensor"
                                     << "";
    QTest::newRow("suffix alone is no name") << "Percent"
                                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSensorPlot::unitOfName()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QCOMPARE(SensorPlot::unitOf(name), unit);
}

// Axes are numbered in the order in which their units first appear, and a repeated unit returns to
// its number. For mV, mA, %, mA that gives 0, 1, 2, 1. Having no unit counts as a unit of its own.
void TestSensorPlot::axesOfUnits_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QList<int>>("axes");
    QTest::newRow("one line") << QStringList{"mV"} << QList<int>{0};
    QTest::newRow("same unit shares the left axis") << QStringList{"mV", "mV"} << QList<int>{0, 0};
    QTest::newRow("second unit on the right") << QStringList{"mV", "mA", "mV"} << QList<int>{0, 1, 0};
    QTest::newRow("no unit shares one axis") << QStringList{"", "mV", "", "mV"} << QList<int>{0, 1, 0, 1};
    QTest::newRow("third unit, third axis") << QStringList{"mV", "mA", "%", "mA"} << QList<int>{0, 1, 2, 1};
}

void TestSensorPlot::axesOfUnits()
{
    QFETCH(QStringList, units);
    QFETCH(QList<int>, axes);
    QCOMPARE(SensorPlot::axesOf(units), axes);
    // An axis without a unit still needs a title, so it gets a general word.
    QCOMPARE(SensorPlot::axisTitle(QString()), QStringLiteral("value"));
    QCOMPARE(SensorPlot::axisTitle(QStringLiteral("mV")), QStringLiteral("mV"));
}

void TestSensorPlot::valueAtTime_data()
{
    // Points at 10, 10.5, 11 and, after a break, 20 and 20.5 s.
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("value");
    QTest::newRow("on a point") << 10.5 << true << 2.0;
    QTest::newRow("nearer the earlier") << 10.7 << true << 2.0;
    QTest::newRow("nearer the later") << 10.8 << true << 3.0;
    // The nearest point answers only if it is close enough. This one is 0.8 s away and counts; the
    // next row, 1.1 s away, gets nothing. The rows at 11.9, 19.1 and 21.4 s are 0.9 s from their
    // points and still count.
    QTest::newRow("just before the first") << 9.2 << true << 1.0;
    QTest::newRow("long before the first") << 8.9 << false << 0.0;
    QTest::newRow("in the break, near its start") << 11.9 << true << 3.0;
    QTest::newRow("in the middle of the break") << 15.0 << false << 0.0;
    QTest::newRow("in the break, near its end") << 19.1 << true << 4.0;
    QTest::newRow("just after the last") << 21.4 << true << 5.0;
    QTest::newRow("long after the last") << 22.0 << false << 0.0;
}

void TestSensorPlot::valueAtTime()
{
    QFETCH(double, seconds);
    QFETCH(bool, hasValue);
    QFETCH(double, value);
    SensorPlot::Trace t;
    // A trace without points has no value at whatever time is asked for.
    QVERIFY(!t.valueAt(seconds));
    t.add(10, 1);
    t.add(10.5, 2);
    t.add(11, 3);
    t.add(20, 4);
    t.add(20.5, 5);
    const std::optional<double> v = t.valueAt(seconds);
    QCOMPARE(v.has_value(), hasValue);
    if (hasValue)
        QCOMPARE(*v, value);
}

void TestSensorPlot::clockTicksOnWholeSteps()
{
    // Opened at 14:03:05.120: ten-second labels fall on :10, :20, ... of the clock.
    QList<SensorPlot::Tick> ticks = SensorPlot::clockTicks(opened(), 0, 40, 10);
    QStringList texts;
    for (const SensorPlot::Tick& t : ticks)
        texts << t.text;
    QCOMPARE(texts, (QStringList{"14:03:10", "14:03:20", "14:03:30", "14:03:40"}));
    QCOMPARE(ticks.first().seconds, 4.88);
    // Minutes without seconds; the offset of the zone counts (UTC+05:45 opens at 18:48:05).
    ticks = SensorPlot::clockTicks(opened().toOffsetFromUtc(5 * 3600 + 45 * 60), 0, 600, 300);
    texts.clear();
    for (const SensorPlot::Tick& t : ticks)
        texts << t.text;
    QCOMPARE(texts, (QStringList{"18:50", "18:55"}));
    // A step of a minute: the labels and their places on :00 of each minute, not at the opening's
    // seconds.
    ticks = SensorPlot::clockTicks(opened(), 0, 180, 60);
    texts.clear();
    QList<double> places;
    for (const SensorPlot::Tick& t : ticks) {
        texts << t.text;
        places << t.seconds;
    }
    QCOMPARE(texts, (QStringList{"14:04", "14:05", "14:06"}));
    QCOMPARE(places, (QList<double>{54.88, 114.88, 174.88}));
    // A step of zero yields no labels at all.
    QVERIFY(SensorPlot::clockTicks(opened(), 0, 10, 0).isEmpty());
    // The wanted step is rounded up to the next one on a fixed ladder, so 61 s becomes two
    // minutes. Anything beyond the ladder gets its top, 14400 s or four hours.
    QCOMPARE(SensorPlot::timeStep(4.5), 5.0);
    QCOMPARE(SensorPlot::timeStep(11), 15.0);
    QCOMPARE(SensorPlot::timeStep(61), 120.0);
    QCOMPARE(SensorPlot::timeStep(1e6), 14400.0);
}

void TestSensorPlot::readoutAtTime()
{
    const QList<SensorPlot::ReadoutLine> lines{
        {QStringLiteral("BatteryVoltageInmV"), QStringLiteral("mV"), 16348.0},
        {QStringLiteral("CurrentInmA"), QStringLiteral("mA"), -238.5},
        {QStringLiteral("ChargingActive"), QString(), std::nullopt},
    };
    // The clock time is rounded to a tenth: 5.120 + 12.34 is 17.460, shown as 17.5. A line without
    // a value shows a dash, and one without a unit has no brackets.
    QCOMPARE(SensorPlot::readoutText(opened(), 12.34, lines),
             QStringLiteral("14:03:17.5\nBatteryVoltageInmV (mV): 16348\nCurrentInmA (mA): -238.5\n"
                            "ChargingActive: -"));
    QCOMPARE(SensorPlot::lineTitle(QStringLiteral("VBattV"), QStringLiteral("V")),
             QStringLiteral("VBattV (V)"));
}

// The plot goes right of the main window, else left of it, else into the wider gap if it is
// narrowed a little, else over the main window at the screen's right edge. Rectangles are x, y,
// width, height.
void TestSensorPlot::plotGeometryOnScreen_data()
{
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("cascade");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1920, 1040); // a panel below
    const QSize plot(730, 460);
    QTest::newRow("room on the right")
        << QRect(100, 100, 900, 600) << screen << plot << 0 << QRect(1000, 100, 730, 460);
    // Each cascade step moves the window by 32 pixels both ways.
    QTest::newRow("second plot cascades")
        << QRect(100, 100, 900, 600) << screen << plot << 1 << QRect(1032, 132, 730, 460);
    QTest::newRow("main window at the right edge: left of it")
        << QRect(1020, 100, 900, 600) << screen << plot << 0 << QRect(290, 100, 730, 460);
    // 1920 - 1320 leaves 600 pixels, less than the 730 wanted, so the width shrinks to 600 and the
    // height stays.
    QTest::newRow("little room on the right: narrowed beside it")
        << QRect(0, 0, 1320, 700) << screen << plot << 0 << QRect(1320, 0, 600, 460);
    QTest::newRow("little room on the left: narrowed beside it")
        << QRect(540, 0, 1380, 700) << screen << plot << 0 << QRect(0, 0, 540, 460);
    // The 420 pixels left over are too few even for a narrowed plot, so it overlaps instead, at x
    // = 1920 - 730 = 1190.
    QTest::newRow("main window at the left edge, wide: over its right part")
        << QRect(0, 0, 1500, 900) << screen << plot << 0 << QRect(1190, 0, 730, 460);
    QTest::newRow("main window at the top edge, partly above it")
        << QRect(200, -50, 900, 600) << screen << plot << 0 << QRect(1100, 0, 730, 460);
    QTest::newRow("main window at the bottom edge: moved up into the screen")
        << QRect(200, 800, 900, 600) << screen << plot << 0 << QRect(1100, 580, 730, 460);
    // The lowest top edge that fits is 1040 - 460 = 580, so the step goes up to 548 while x still
    // moves right.
    QTest::newRow("at the bottom, cascade goes up")
        << QRect(200, 800, 900, 600) << screen << plot << 1 << QRect(1132, 548, 730, 460);
    // Three steps would put the right edge at 1100 + 96 + 730 = 1926, past 1920, so the plot
    // returns to the first place.
    QTest::newRow("at the bottom, cascade starts over")
        << QRect(200, 800, 900, 600) << screen << plot << 3 << QRect(1100, 580, 730, 460);
    // Placed over the main window at the right edge, the cascade moves left instead: 1190 - 64 =
    // 1126.
    QTest::newRow("maximised main window") << screen << screen << plot << 2 << QRect(1126, 64, 730, 460);
    QTest::newRow("second screen right of the first, panel on top")
        << QRect(2000, 100, 800, 600) << QRect(1920, 30, 1280, 994) << plot << 0
        << QRect(2470, 100, 730, 460);
    // The size is cut to the screen, which leaves no room for the cascade step.
    QTest::newRow("screen smaller than the plot")
        << QRect(0, 0, 600, 400) << QRect(0, 0, 640, 400) << plot << 1 << QRect(0, 0, 640, 400);
}

void TestSensorPlot::plotGeometryOnScreen()
{
    QFETCH(QRect, mainFrame);
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(int, cascade);
    QFETCH(QRect, expected);
    const QRect r = SensorPlot::plotGeometry(mainFrame, available, size, cascade);
    QCOMPARE(r, expected);
    // Also checks the table itself: an expected rectangle reaching off the screen fails here.
    QVERIFY(available.contains(r));
}

void TestSensorPlot::snapshotLines()
{
    Sensors::RefreshTimes times;
    const QDateTime first = opened(), second = opened().addMSecs(500);
    times.note(NameValueList(QStringList{"____   Analog:   ____=", "VBattV=16.34", "Note=a,b"}), first);
    // The second refresh names one row in another letter case. It moves that row's time on by 500
    // ms, and the others keep the time of the first.
    times.note(NameValueList(QStringList{"vbattv=16.30"}), second);
    const NameValueList grid(QStringList{"____   Analog:   ____=", "VBattV=16.30", "Note=a,b", "Never=1"});
    // Names, values and their order come from the grid, the times from the notes. A row that no
    // refresh has noted, like Never, gets an empty time.
    QCOMPARE(Sensors::snapshotCsv(grid, times),
             QByteArray("name,value,time\n"
                        "____   Analog:   ____,,2026-12-20T14:03:05.120+01:00\n"
                        "VBattV,16.30,2026-12-20T14:03:05.620+01:00\n"
                        "Note,\"a,b\",2026-12-20T14:03:05.120+01:00\n"
                        "Never,1,\n"));
}

void TestSensorPlot::snapshotWriteIsAllOrNothing()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("sensors.csv"));
    Sensors::writeSnapshot(fileName, "name,value,time\nold\n");
    const QByteArray big = "name,value,time\n" + QByteArray(256 * 1024, 'x') + '\n';

    // A full disk, made by a file size limit: the write fails half way.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Going over the limit raises SIGXFSZ, which would end the process by default. Ignored, it
    // lets the write fail with an error that the code can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, to a quarter of the data's size. The hard limit stays, so
    // the process may raise the soft one again afterwards.
    limited.rlim_cur = 64 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    QString error;
    try {
        Sensors::writeSnapshot(fileName, big);
    } catch (const EQuorvelError& e) {
        error = e.message();
    }
    // Restored before the results are checked, since a failed check returns at once and would
    // leave the limit on for the rest of the process.
    QVERIFY(setrlimit(RLIMIT_FSIZE, &saved) == 0);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write the sensor list \"%1\": ").arg(fileName)),
             qPrintable(error));
    // The old file as it was, and nothing else in the folder.
    QFile f(fileName);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("name,value,time\nold\n"));
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sensors.csv"});

    // A folder that does not exist: no file at all.
    QVERIFY_THROWS_EXCEPTION(EQuorvelError,
                             Sensors::writeSnapshot(dir.filePath(QStringLiteral("no/such.csv")), big));
    // The same data goes through once the limit is lifted, and replaces the old file.
    Sensors::writeSnapshot(fileName, big);
    QCOMPARE(QFileInfo(fileName).size(), big.size());
}

// Runs with a core application instead of a GUI one, so no display is needed.
QTEST_GUILESS_MAIN(TestSensorPlot)
#include "tst_sensorplot.moc"
