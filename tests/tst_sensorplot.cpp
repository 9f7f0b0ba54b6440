// The sensor plot's rules without widgets: the number a value text stands for, the points a
// plot keeps, and the CSV it saves.
#include "uSensorPlot.h"

#include <QtTest>

#include <clocale>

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
    void rowValueOfRefresh();
};

void TestSensorPlot::initTestCase()
{
    // A decimal comma wherever it could leak in.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
}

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
    QTest::newRow("dash between numbers is no sign") << "12-34" << true << 34.0;
    QTest::newRow("True") << "True" << true << 1.0;
    QTest::newRow("False") << "False" << true << 0.0;
    QTest::newRow("marked True") << "OFF: True" << true << 1.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("word") << "NIMH_CELL" << false << 0.0;
    QTest::newRow("lower-case true") << "true" << false << 0.0;
    QTest::newRow("only in test mode") << "(only in test mode)" << false << 0.0;
    QTest::newRow("decimal comma is not one number") << "16,03" << true << 3.0;
}

void TestSensorPlot::valueOfText()
{
    QFETCH(QString, text);
    QFETCH(bool, hasValue);
    QFETCH(double, value);
    const std::optional<double> v = SensorPlot::valueOf(text);
    QCOMPARE(v.has_value(), hasValue);
    if (hasValue)
        QCOMPARE(*v, value);
}

void TestSensorPlot::oldestPointsDropOffAndRangeFollows()
{
    SensorPlot::Trace t;
    // The extremes sit in the oldest points, so they leave with them.
    t.add(0, 100);
    t.add(0.5, -100);
    for (int i = 2; i < SensorPlot::kMaxPoints; ++i)
        QVERIFY(t.add(i * 0.5, i % 7));
    QCOMPARE(t.size(), SensorPlot::kMaxPoints);
    QCOMPARE(t.minValue(), -100.0);
    QCOMPARE(t.maxValue(), 100.0);

    t.add(SensorPlot::kMaxPoints * 0.5, 3);
    QCOMPARE(t.size(), SensorPlot::kMaxPoints);
    QCOMPARE(t.points().front().seconds, 0.5);
    QCOMPARE(t.maxValue(), 6.0);
    QCOMPARE(t.minValue(), -100.0);
    t.add(SensorPlot::kMaxPoints * 0.5 + 0.5, 3);
    QCOMPARE(t.points().front().seconds, 1.0);
    QCOMPARE(t.minValue(), 0.0);
    QCOMPARE(t.points().back().seconds, SensorPlot::kMaxPoints * 0.5 + 0.5);

    // Time going backwards (a clock fault) adds nothing.
    QVERIFY(!t.add(10, 1));
    QCOMPARE(t.size(), SensorPlot::kMaxPoints);
}

void TestSensorPlot::pauseStartsSegment()
{
    SensorPlot::Trace t;
    t.add(0.0, 1);
    t.add(0.5, 2);
    t.add(0.5 + SensorPlot::kGapSeconds, 3);     // a late refresh, still the same line
    t.add(1.0 + 2 * SensorPlot::kGapSeconds, 4); // the refresh did not run for a while
    t.add(1.5 + 2 * SensorPlot::kGapSeconds, 5);
    QList<bool> starts;
    for (const SensorPlot::Point& p : t.points())
        starts << p.startsSegment;
    QCOMPARE(starts, (QList<bool>{false, false, false, true, false}));
}

void TestSensorPlot::csvLines()
{
    SensorPlot::Trace t;
    t.add(0.0, 16120);
    t.add(0.5004, 16.03);
    t.add(1.25, -238);
    t.add(7200.5, 1);
    QCOMPARE(t.csv(QStringLiteral("BatteryVoltageInmV")), QByteArray("seconds,BatteryVoltageInmV\n"
                                                                     "0.000,16120\n"
                                                                     "0.500,16.03\n"
                                                                     "1.250,-238\n"
                                                                     "7200.500,1\n"));
    QCOMPARE(t.csv(QStringLiteral("a,\"b\"")).split('\n').first(), QByteArray("seconds,\"a,\"\"b\"\"\""));
}

void TestSensorPlot::rowValueOfRefresh()
{
    // The grid shows the value written last under a name, letter case ignored.
    const NameValueList refresh(QStringList{"____   Analog:   ____=", "BatteryTemp0InC=30", "VBattV=16.34",
                                            "batterytemp0inc=31", "Empty="});
    QCOMPARE(SensorPlot::rowValueIn(refresh, QStringLiteral("BatteryTemp0InC")), QString("31"));
    QCOMPARE(SensorPlot::rowValueIn(refresh, QStringLiteral("vbattv")), QString("16.34"));
    QCOMPARE(SensorPlot::rowValueIn(refresh, QStringLiteral("Empty")), QString(""));
    QVERIFY(!SensorPlot::rowValueIn(refresh, QStringLiteral("FuelPercent")));
}

QTEST_GUILESS_MAIN(TestSensorPlot)
#include "tst_sensorplot.moc"
