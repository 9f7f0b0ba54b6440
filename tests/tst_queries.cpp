/*
 * Checks how the robot model turns reply text into values and its operations into command lines.
 * The parsers are fed with captured and made-up replies and need no link. The queries then run
 * over a link to a simulator, by pseudo-terminal and by TCP, and the command texts are compared
 * byte by byte against a scripted peer. Tests that need a link point the global RobotConnect at
 * one of their own and put the old value back through a scope guard, so a failing check cannot
 * leave it pointing at a destroyed object.
 */
#include "PtyPeer.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "robot/uConnectionStream.h"
#include "robot/uNeatoRobot.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace {

// One operation of the robot model; what it gives back (empty for a setting command).
using RobotCall = std::function<QString(TRobotNeato&)>;

// Gives a time of day as the fraction of a day that timeOfReply() returns. 6:28:22 is 21600 + 1680
// + 22 = 23302 seconds, divided by 86400 about 0.2697.
double dayFraction(int h, int m, int s)
{
    // The divisor is a floating-point number on purpose; with an integer one the result would be 0
    // for each valid time.
    return (h * 3600 + m * 60 + s) / 86400.0;
}

} // namespace

// Lets the function type travel as a column of a test table. The macro has to stand at global
// scope, outside the unnamed namespace that declares the type.
Q_DECLARE_METATYPE(RobotCall)

class TestQueries : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot once, before the first test, so the locale set in it holds for all
    // the tests below.
    void initTestCase();

    void splitReplyLines_data();
    void splitReplyLines();
    void booleanList_data();
    void booleanList();
    void valueList_data();
    void valueList();
    void chargerList_data();
    void chargerList();
    void fuelAndVoltage_data();
    void fuelAndVoltage();
    void voltageConversion_data();
    void voltageConversion();
    void time_data();
    void time();

    void withoutConnectionQueriesGiveDefaults();
    void queriesAgainstSimulator_data();
    void queriesAgainstSimulator();
    void errorLines_data();
    void errorLines();
    void commandTexts_data();
    void commandTexts();
};

void TestQueries::initTestCase()
{
    // A user locale with a decimal comma must not change how the robot's numbers are read.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// The rule behind the rows: CR LF together is one break, a CR or LF by itself is one too, and a
// break at the very end closes the last line without opening another.
void TestQueries::splitReplyLines_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty reply") << QString() << QStringList{};
    QTest::newRow("no final break") << QStringLiteral("a") << QStringList{"a"};
    QTest::newRow("final CR LF adds no line") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR and lone LF") << QStringLiteral("a\rb\nc\r\n") << QStringList{"a", "b", "c"};
    // Three breaks in a row, CR LF, CR LF and LF, give two empty lines between a and b. They are
    // kept because the list parsers count lines to find where the data begins.
    QTest::newRow("empty lines between breaks stay")
        << QStringLiteral("a\r\n\r\n\nb\r\n") << QStringList{"a", "", "", "b"};
    // The pair counts as one break just in the order CR, LF. Turned round, each character breaks
    // by itself and an empty line appears between them.
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
    // The first CR stands alone and ends "a"; the CR LF after it ends an empty line.
    QTest::newRow("CR CR LF is two breaks") << QStringLiteral("a\r\r\n") << QStringList{"a", ""};
    QTest::newRow("a lone break is one empty line") << QStringLiteral("\r\n") << QStringList{""};
}

void TestQueries::splitReplyLines()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, expected);
    QCOMPARE(TRobotNeato::splitReplyLines(reply), expected);
}

// The parser drops the first two lines, the echo and the column titles, and then replaces text
// within the remaining lines.
void TestQueries::booleanList_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("XV28 GetButtons") << fixtureReply(QStringLiteral("GetButtons.xv28-brannonvann.txt"),
                                                     QStringLiteral("GetButtons"))
                                     << QStringList{"BTN_SOFT_KEY=False", "BTN_SCROLL_UP=False",
                                                    "BTN_START=False", "BTN_BACK=False",
                                                    "BTN_SCROLL_DOWN=False"};
    QTest::newRow("XV28 GetDigitalSensors")
        << fixtureReply(QStringLiteral("GetDigitalSensors.xv28-brannonvann.txt"),
                        QStringLiteral("GetDigitalSensors"))
        << QStringList{"SNSR_DC_JACK_CONNECT=False",
                       "SNSR_DUSTBIN_IS_IN=True",
                       "SNSR_LEFT_WHEEL_EXTENDED=False",
                       "SNSR_RIGHT_WHEEL_EXTENDED=False",
                       "LSIDEBIT=False",
                       "LFRONTBIT=False",
                       "RSIDEBIT=False",
                       "RFRONTBIT=False"};
    QTest::newRow("both values") << QStringLiteral(
                                        "GetButtons\r\nButton Name,Pressed\r\nBTN_A,0\r\nBTN_B,1\r\n")
                                 << QStringList{"BTN_A=False", "BTN_B=True"};
    // The replacement works on ",0" and ",1" wherever they stand, without looking at whole values:
    // "X,10" contains ",1" and becomes "X=True0", "Z,01" contains ",0" and becomes "Z=False1". A
    // line without a comma passes unchanged.
    QTest::newRow("plain text replacement")
        << crlfLines({"echo", "title", "X,10", "Y,1,0", "Z,01", "no comma"})
        << QStringList{"X=True0", "Y=True=False", "Z=False1", "no comma"};
    // The two lines to drop are counted blindly, so two empty ones serve as well and "A,1" is the
    // first line of data.
    QTest::newRow("empty lines count among the first two")
        << QStringLiteral("\r\n\r\nA,1\r\n") << QStringList{"A=True"};
    // With two lines there is nothing after the header, even when the second one looks like data.
    // parseChargerList() treats this case differently.
    QTest::newRow("two lines give nothing") << QStringLiteral("GetButtons\r\nA,1\r\n") << QStringList{};
    QTest::newRow("one line gives nothing") << QStringLiteral("A,1") << QStringList{};
    QTest::newRow("empty reply") << QString() << QStringList{};
}

void TestQueries::booleanList()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, expected);
    QCOMPARE(TRobotNeato::parseBooleanList(reply).lines(), expected);
}

// One comma at the end of a line is removed, then the remaining commas become equals signs; the
// first two lines are dropped as in the list of booleans.
void TestQueries::valueList_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("XV28 GetAnalogSensors")
        << fixtureReply(QStringLiteral("GetAnalogSensors.xv28-brannonvann.txt"),
                        QStringLiteral("GetAnalogSensors"))
        << QStringList{"WallSensorInMM=60",      "BatteryVoltageInmV=16348",
                       "LeftDropInMM=0",         "RightDropInMM=0",
                       "LeftMagSensor=32768",    "RightMagSensor=32768",
                       "UIButtonInmV=3330",      "VacuumCurrentInmA=0",
                       "ChargeVoltInmV=24024",   "BatteryTemp0InC=30",
                       "BatteryTemp1InC=28",     "CurrentInmA=40",
                       "SideBrushCurrentInmA=0", "VoltageReferenceInmV=1225",
                       "AccelXInmG=36",          "AccelYInmG=-16",
                       "AccelZInmG=1008"};
    // "BatteryVoltage,mV,16348," loses its last comma and becomes "BatteryVoltage=mV=16348".
    // "X,1,," loses one of its two and the other turns into the final equals sign of "X=1=".
    QTest::newRow("final comma, unit column, one final comma only, no comma")
        << crlfLines(
               {"echo", "title", "WallSensorInMM,63,", "BatteryVoltage,mV,16348,", "X,1,,", "Y,2", "plain"})
        << QStringList{"WallSensorInMM=63", "BatteryVoltage=mV=16348", "X=1=", "Y=2", "plain"};
    QTest::newRow("two lines give nothing")
        << QStringLiteral("GetAnalogSensors\r\nA,1,\r\n") << QStringList{};
    QTest::newRow("empty reply") << QString() << QStringList{};
}

void TestQueries::valueList()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, expected);
    const NameValueList list = TRobotNeato::parseValueList(reply);
    QCOMPARE(list.lines(), expected);
    // Applies to the row with the unit column. The name ends at the first equals sign, so the
    // value is the whole rest, "mV=16348", and the lookup ignores letter case.
    if (expected.contains(QStringLiteral("BatteryVoltage=mV=16348")))
        QCOMPARE(list.value(QStringLiteral("batteryvoltage")), QStringLiteral("mV=16348"));
}

// The number of header lines dropped here depends on the length of the reply: two of three or more
// lines, one of two, and none of a single line.
void TestQueries::chargerList_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Botvac Connected GetCharger")
        << fixtureReply(QStringLiteral("GetCharger.botvac-connected-2016-griswaldbrooks.txt"))
        << QStringList{"FuelPercent=97",    "BatteryOverTemp=0",   "ChargingActive=0", "ChargingEnabled=1",
                       "ConfidentOnFuel=0", "OnReservedFuel=0",    "EmptyFuel=0",      "BatteryFailure=0",
                       "ExtPwrPresent=1",   "ThermistorPresent=1", "BattTempCAvg=23",  "VBattV=16.59",
                       "VExtV=18.92",       "Charger_mAH=0",       "Discharge_mAH=0"};
    // This model reports two thermistors and two temperatures; the index in brackets is part of
    // the name, so the entries stay apart.
    QTest::newRow("XV28 GetCharger") << fixtureReply(QStringLiteral("GetCharger.xv28-brannonvann.txt"),
                                                     QStringLiteral("GetCharger"))
                                     << QStringList{"FuelPercent=93",
                                                    "BatteryOverTemp=0",
                                                    "ChargingActive=0",
                                                    "ChargingEnabled=1",
                                                    "ConfidentOnFuel=0",
                                                    "OnReservedFuel=0",
                                                    "EmptyFuel=0",
                                                    "BatteryFailure=0",
                                                    "ExtPwrPresent=1",
                                                    "ThermistorPresent[0]=1",
                                                    "ThermistorPresent[1]=1",
                                                    "BattTempCAvg[0]=30",
                                                    "BattTempCAvg[1]=28",
                                                    "VBattV=16.34",
                                                    "VExtV=24.03",
                                                    "Charger_mAH=0"};
    // With the fixed two-line header of the other parsers this reply would give an empty list.
    QTest::newRow("one line is kept")
        << QStringLiteral("FuelPercent,50,\r\n") << QStringList{"FuelPercent=50"};
    QTest::newRow("of two lines the second is kept")
        << QStringLiteral("GetCharger\r\nFuelPercent,50\r\n") << QStringList{"FuelPercent=50"};
    QTest::newRow("of three lines the first two go")
        << crlfLines({"GetCharger", "Label,Value", "FuelPercent,50"}) << QStringList{"FuelPercent=50"};
    QTest::newRow("empty reply") << QString() << QStringList{};
}

void TestQueries::chargerList()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, expected);
    QCOMPARE(TRobotNeato::parseChargerList(reply).lines(), expected);
}

// For the fuel level, an empty list and a list without a usable value are two cases: the first
// gives 0, the second 100. The voltage is 0.0 in both.
void TestQueries::fuelAndVoltage_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("fuelPercent");
    QTest::addColumn<double>("volts");

    // Two header lines, so that one item after them makes three lines and the parser drops exactly
    // this head.
    const QString head = QStringLiteral("GetCharger\r\nLabel,Value\r\n");

    QTest::newRow("Botvac Connected")
        << fixtureReply(QStringLiteral("GetCharger.botvac-connected-2016-griswaldbrooks.txt")) << 97 << 16.59;
    QTest::newRow("XV28") << fixtureReply(QStringLiteral("GetCharger.xv28-brannonvann.txt"),
                                          QStringLiteral("GetCharger"))
                          << 93 << 16.34;
    QTest::newRow("empty reply") << QString() << 0 << 0.0;
    // The single line is kept by the charger parser, so the list holds "GetCharger" and is not
    // empty. That is why the fuel level is 100 here and 0 in the row above.
    QTest::newRow("a single line") << QStringLiteral("GetCharger\r\n") << 100 << 0.0;
    QTest::newRow("items missing") << head + QStringLiteral("ChargingActive,1\r\n") << 100 << 0.0;
    QTest::newRow("names ignore letter case")
        << head + QStringLiteral("fuelpercent,42\r\nvbattv,12.5\r\n") << 42 << 12.5;
    QTest::newRow("first match wins")
        << head + QStringLiteral("FuelPercent,42\r\nFuelPercent,43\r\n") << 42 << 0.0;
    // A leading sign is accepted, and the result is not limited to the range 0 to 100: -5 comes
    // back as -5.
    QTest::newRow("signs") << head + QStringLiteral("FuelPercent,-5\r\nVBattV,+11.0\r\n") << -5 << 11.0;
    QTest::newRow("not numbers") << head + QStringLiteral("FuelPercent,abc\r\nVBattV,high\r\n") << 100 << 0.0;
    QTest::newRow("empty values") << head + QStringLiteral("FuelPercent,\r\nVBattV,\r\n") << 100 << 0.0;
    // A value has to be a number from end to end; the leading digits of "97%" are not used by
    // themselves.
    QTest::newRow("trailing characters")
        << head + QStringLiteral("FuelPercent,97%\r\nVBattV,16.34V\r\n") << 100 << 0.0;
    // The comma inside "16,34" becomes an equals sign in the list, so the value reads "16=34" and
    // is no number. 9.5 is refused as well, because the fuel level has to be an integer.
    QTest::newRow("decimal comma in the reply")
        << head + QStringLiteral("FuelPercent,9.5\r\nVBattV,16,34\r\n") << 100 << 0.0;
    // One more than the largest 32-bit int, which counts as unreadable and gives 100 instead of
    // wrapping round to a negative level. The next row shows that the largest int itself is
    // accepted.
    QTest::newRow("integer overflow") << head + QStringLiteral("FuelPercent,2147483648\r\n") << 100 << 0.0;
    QTest::newRow("largest integer") << head + QStringLiteral("FuelPercent,2147483647\r\n") << 2147483647
                                     << 0.0;
}

void TestQueries::fuelAndVoltage()
{
    QFETCH(QString, reply);
    QFETCH(int, fuelPercent);
    QFETCH(double, volts);
    const NameValueList charger = TRobotNeato::parseChargerList(reply);
    QCOMPARE(TRobotNeato::fuelPercentOf(charger), fuelPercent);
    QCOMPARE(TRobotNeato::batteryVoltageOf(charger), volts);
}

// Tests the conversion by itself. A value such as "16,34" could not arrive in this form through a
// reply, since the parser would have replaced the comma.
void TestQueries::voltageConversion_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("volts");

    QTest::newRow("point") << QStringLiteral("16.34") << 16.34;
    QTest::newRow("integer") << QStringLiteral("12") << 12.0;
    QTest::newRow("negative") << QStringLiteral("-0.5") << -0.5;
    QTest::newRow("exponent") << QStringLiteral("1.2e1") << 12.0;
    // Under the German locale set in initTestCase() this would read as 16.34. The result 0.0 shows
    // that the default locale has no part in the conversion.
    QTest::newRow("decimal comma") << QStringLiteral("16,34") << 0.0;
    QTest::newRow("group separator") << QStringLiteral("1,234.5") << 0.0;
    // Neither a blank before the number nor a unit after it is tolerated; the text is not trimmed
    // first.
    QTest::newRow("blank before") << QStringLiteral(" 16.34") << 0.0;
    QTest::newRow("unit after") << QStringLiteral("16.34 V") << 0.0;
    // The words for infinity and not-a-number give 0.0, as does 1e999, which lies beyond the range
    // of a double. Calculations with the result therefore do not meet a value that is not finite.
    QTest::newRow("infinity") << QStringLiteral("inf") << 0.0;
    QTest::newRow("not a number") << QStringLiteral("nan") << 0.0;
    QTest::newRow("out of range") << QStringLiteral("1e999") << 0.0;
}

void TestQueries::voltageConversion()
{
    QFETCH(QString, value);
    QFETCH(double, volts);
    // The list is built directly from one finished line, which keeps the reply parser out of this
    // test.
    QCOMPARE(TRobotNeato::batteryVoltageOf(NameValueList({QStringLiteral("VBattV=") + value})), volts);
}

void TestQueries::time_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<double>("expected");

    QTest::newRow("XV28, hour not zero-padded")
        << fixtureReply(QStringLiteral("GetTime.xv28-brannonvann.txt"), QStringLiteral("GetTime"))
        << dayFraction(6, 28, 22);
    QTest::newRow("text and one blank on the second line")
        << QStringLiteral("GetTime\r\nWednesday 13:57:09\r\n") << dayFraction(13, 57, 9);
    QTest::newRow("midnight") << QStringLiteral("GetTime\r\nSunday 0:00:00\r\n") << 0.0;
    QTest::newRow("last second of the day")
        << QStringLiteral("GetTime\r\nSaturday 23:59:59\r\n") << dayFraction(23, 59, 59);
    QTest::newRow("several blanks, nothing before") << QStringLiteral("   7:05:03") << dayFraction(7, 5, 3);
    // Hour 24 is refused and not taken as midnight of the next day.
    QTest::newRow("hour 24") << QStringLiteral("GetTime\r\nSunday 24:00:00\r\n") << -1.0;
    QTest::newRow("hour 25") << QStringLiteral("GetTime\r\nSunday 25:00:00\r\n") << -1.0;
    QTest::newRow("minute 60") << QStringLiteral("GetTime\r\nSunday 1:60:00\r\n") << -1.0;
    QTest::newRow("second 60") << QStringLiteral("GetTime\r\nSunday 1:00:60\r\n") << -1.0;
    // The line break before the digits does not count as the blank that the pattern asks for, and
    // neither does the tab in the next row.
    QTest::newRow("no blank before the digits") << QStringLiteral("GetTime\r\n13:57:09\r\n") << -1.0;
    QTest::newRow("a tab is not a blank") << QStringLiteral("GetTime\r\nSunday\t13:57:09\r\n") << -1.0;
    // The first text that has the form of a time decides. Its hour 25 is out of range, and the
    // good time on the next line is not tried instead.
    QTest::newRow("only the first match counts")
        << QStringLiteral("GetTime\r\nSunday 25:00:00\r\nSunday 13:57:09\r\n") << -1.0;
    QTest::newRow("hours and minutes only") << QStringLiteral("GetTime\r\nSunday 13:57\r\n") << -1.0;
    QTest::newRow("empty reply") << QString() << -1.0;
    // 65537 is 65536 + 1, so its low 16 bits give hour 1, and the result is 1:02:03.
    QTest::newRow("low 16 bits of the hour") << QStringLiteral(" 65537:02:03") << dayFraction(1, 2, 3);
    // 65560 - 65536 is 24, so the reduced hour is still outside 0 to 23.
    QTest::newRow("low 16 bits out of range") << QStringLiteral(" 65560:00:00") << -1.0;
    // 4294967297 is 2 to the power of 32 plus 1. If it were cut down like the numbers above it
    // would pass as hour 1; counted as 99 it is refused.
    QTest::newRow("run too long for an int counts as 99") << QStringLiteral(" 4294967297:00:00") << -1.0;
}

void TestQueries::time()
{
    QFETCH(QString, reply);
    QFETCH(double, expected);
    QCOMPARE(TRobotNeato::timeOfReply(reply), expected);
}

void TestQueries::withoutConnectionQueriesGiveDefaults()
{
    // A link that was never opened, as at start-up: it answers every command with nothing.
    TRobotNeato robot;
    TRobotConnect link;
    link.Init();
    link.RobotRef = &robot;
    TRobotConnect* const saved = RobotConnect;
    RobotConnect = &link;
    // Runs on leaving the function by whatever way, including the early return of a failed check.
    // Declared after the link, it is destroyed before it, so the global does not point at a dead
    // object.
    const auto restore = qScopeGuard([&] { RobotConnect = saved; });
    QVERIFY(robot.GetButtons().isEmpty());
    QVERIFY(robot.GetDigitalSensors().isEmpty());
    QVERIFY(robot.GetAnalogSensors().isEmpty());
    QVERIFY(robot.GetCharger().isEmpty());
    // 0 and not 100, because the charger list is empty; see the fuel rows above.
    QCOMPARE(robot.GetFuelPercent(), 0);
    QCOMPARE(robot.GetBatteryVoltage(), 0.0);
    QCOMPARE(robot.GetTime(), -1.0);
    QVERIFY(robot.GetVersion().isEmpty());
    QVERIFY(robot.GetLDSScan().isEmpty());
    QVERIFY(robot.GetSchedule().isEmpty());
    QVERIFY(robot.GetLifeStatLog().isEmpty());
    QVERIFY(robot.GetMotors().isEmpty());
    robot.SetTestMode(true);
    // Without an answer the model must not assume that the mode was switched, so the mode remains
    // unknown.
    QVERIFY(!robot.TestMode.known());
}

void TestQueries::queriesAgainstSimulator_data()
{
    QTest::addColumn<bool>("overTcp");
    QTest::newRow("pty") << false;
    QTest::newRow("tcp") << true;
}

// The whole path from query to parsed value, over both kinds of link. The order of the calls
// matters, since the simulator's log is compared as a list at the end.
void TestQueries::queriesAgainstSimulator()
{
    QFETCH(bool, overTcp);

    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));

    TRobotNeato robot;
    TRobotConnect link;
    link.Init();
    link.RobotRef = &robot;
    if (overTcp)
        link.ConnectTcp(QStringLiteral("127.0.0.1"), sim.tcpPort());
    else
        link.ConnectSerial(sim.linkPath());
    // Set by hand after the transport is open; the tests do not go through the program's connect
    // procedure.
    link.Connected = true;
    TRobotConnect* const saved = RobotConnect;
    RobotConnect = &link;
    // Besides restoring the global, this closes the port or socket, also when a check fails
    // halfway.
    const auto restore = qScopeGuard([&] {
        RobotConnect = saved;
        link.FreeTransports();
    });

    const NameValueList buttons = robot.GetButtons();
    QCOMPARE(buttons.count(), 5);
    QCOMPARE(buttons.line(0), QStringLiteral("BTN_SOFT_KEY=False"));

    const NameValueList digital = robot.GetDigitalSensors();
    QVERIFY(!digital.isEmpty());
    // Shows that each value was translated: a 0 or 1 that the parser had left alone would fail
    // here.
    for (int i = 0; i < digital.count(); ++i) {
        QVERIFY2(digital.valueAt(i) == QLatin1String("True") || digital.valueAt(i) == QLatin1String("False"),
                 qPrintable(digital.line(i)));
    }

    const NameValueList analog = robot.GetAnalogSensors();
    QVERIFY(analog.indexOfName(QStringLiteral("WallSensorInMM")) >= 0);
    // The simulator may end its lines with a comma. If the parser left it in, "WallSensorInMM,63,"
    // would become "WallSensorInMM=63=".
    for (int i = 0; i < analog.count(); ++i)
        QVERIFY2(!analog.line(i).endsWith(QLatin1Char('=')), qPrintable(analog.line(i)));

    const NameValueList charger = robot.GetCharger();
    QCOMPARE(charger.name(0), QStringLiteral("FuelPercent"));
    // Asks the robot again instead of using the list above, as does GetBatteryVoltage(). That
    // accounts for the three GetCharger lines in the log.
    const int fuel = robot.GetFuelPercent();
    QCOMPARE(fuel, charger.value(QStringLiteral("FuelPercent")).toInt());
    QVERIFY(fuel >= 0 && fuel <= 100);
    const double volts = robot.GetBatteryVoltage();
    QVERIFY2(volts > 5 && volts < 20, qPrintable(QString::number(volts)));

    const double time = robot.GetTime();
    // Excludes -1.0, the result for a reply without a valid time, as well as a full day.
    QVERIFY2(time >= 0 && time < 1, qPrintable(QString::number(time)));

    robot.SetTestMode(true);
    QVERIFY(robot.TestMode);
    robot.SetTestMode(false);
    QVERIFY(!robot.TestMode);

    const TMotorReadings motors = robot.GetMotors();
    QCOMPARE(motors.value(TMotor::LeftWheel, QStringLiteral("Speed")), QStringLiteral("0"));
    QCOMPARE(motors.of(TMotor::SideBrush).size(), 1);

    // The ten commands in the order of the calls above, with none repeated and none added. The
    // waiting call allows for the simulator writing its log a little later than it answers.
    QCOMPARE(sim.waitForLoggedCommands(10),
             (QStringList{"GetButtons", "GetDigitalSensors", "GetAnalogSensors", "GetCharger", "GetCharger",
                          "GetCharger", "GetTime", "TestMode On", "TestMode Off", "GetMotors"}));
    QVERIFY(link.Connected);
}

// The error line is the robot's own text, passed on unchanged. An empty result means that there
// was no refusal, which also covers an accepted command and a missing reply.
void TestQueries::errorLines_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("errorLine"); // empty: the robot took the command

    // A real robot's answers to a mistyped, a right and three wrong SetMotor lines, pair by pair.
    const QStringList captured =
        TRobotNeato::splitReplyLines(fixtureReply(QStringLiteral("SetMotor-errors.xv21-newscrewdriver.txt")));
    // Five pairs of an echoed command and its answer. The count is checked first, because a
    // missing line would shift the pairs and turn answers into commands.
    QCOMPARE(captured.size(), 10);
    for (int i = 0; i + 1 < captured.size(); i += 2) {
        // The second line of the pair. One that begins with "Run " confirms the command, so the
        // row expects no error; otherwise the line itself is the expected text.
        const QString& line = captured.at(i + 1);
        // The captured command names the row. It is passed as an argument to "%s" because addRow()
        // takes a printf-style format, in which a percent sign in the command would be misread.
        QTest::addRow("%s", qPrintable(captured.at(i)))
            << crlfLines({captured.at(i), line})
            << (line.startsWith(QLatin1String("Run ")) ? QString() : line);
    }
    QTest::newRow("out of test mode") << "SetMotor VacuumOn\r\nTestMode must be on to use this command.\r\n"
                                      << "TestMode must be on to use this command.";
    QTest::newRow("unknown") << "SetMotr\r\nUnknown Cmd: 'SetMotr'\r\n"
                             << "Unknown Cmd: 'SetMotr'";
    QTest::newRow("ambiguous") << "Set\r\nAmbiguous Cmd: 'Set'\r\n"
                               << "Ambiguous Cmd: 'Set'";
    // With nothing after the echo there is no word from the robot, and that does not count as a
    // refusal.
    QTest::newRow("the echo alone") << "SetMotor VacuumOn\r\n" << QString();
    QTest::newRow("nothing") << QString() << QString();
    // The echo is what was typed, not the robot's word.
    QTest::newRow("an echo that reads like an error") << "Invalid Command\r\n" << QString();
}

void TestQueries::errorLines()
{
    QFETCH(QString, reply);
    QFETCH(QString, errorLine);
    QCOMPARE(TRobotNeato::errorLineOf(reply), errorLine);
}

// Each row holds a call on the robot model, the exact command line it has to send, and whether the
// reply comes back to the caller as text.
void TestQueries::commandTexts_data()
{
    QTest::addColumn<RobotCall>("call");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("givesReply");

    // The setting commands give back the robot's refusal or nothing; here only the line counts.
    const auto set = [](auto op) {
        // The member pointer is captured by value, since the row is run long after this function
        // has returned. Being generic, the helper takes methods whatever their return type; the
        // result is dropped and an empty string returned, to fit RobotCall.
        return RobotCall([op](TRobotNeato& r) {
            (r.*op)();
            return QString();
        });
    };
    const auto setBool = [](auto op, bool on) {
        return RobotCall([op, on](TRobotNeato& r) {
            (r.*op)(on);
            return QString();
        });
    };
    const auto setInt = [](auto op, int value) {
        return RobotCall([op, value](TRobotNeato& r) {
            (r.*op)(value);
            return QString();
        });
    };
    // Takes just methods that return a string and have no parameters, so the reply can be handed
    // through and compared.
    const auto get = [](QString (TRobotNeato::*op)()) {
        return RobotCall([op](TRobotNeato& r) { return (r.*op)(); });
    };
    // For operations that fit none of the helpers above, for instance those with several
    // arguments.
    const auto call = [](std::function<void(TRobotNeato&)> op) {
        return RobotCall([op](TRobotNeato& r) {
            op(r);
            return QString();
        });
    };

    QTest::newRow("GetVersion") << get(&TRobotNeato::GetVersion) << "GetVersion" << true;
    QTest::newRow("GetLDSScan") << get(&TRobotNeato::GetLDSScan) << "GetLDSScan" << true;
    QTest::newRow("GetSchedule") << get(&TRobotNeato::GetSchedule) << "GetSchedule" << true;
    QTest::newRow("GetLifeStatLog") << get(&TRobotNeato::GetLifeStatLog) << "GetLifeStatLog" << true;
    // Sends a query, but gives back parsed readings and no text, so the row expects no reply
    // string.
    QTest::newRow("GetMotors") << call([](TRobotNeato& r) { r.GetMotors(); }) << "GetMotors" << false;
    // Small letters here and capitals for SetSchedule further down: the comparison is exact, so
    // the table fixes the letter case for each command.
    QTest::newRow("SetLDSRotation on")
        << setBool(&TRobotNeato::SetLDSRotation, true) << "SetLDSRotation on" << false;
    QTest::newRow("SetLDSRotation off")
        << setBool(&TRobotNeato::SetLDSRotation, false) << "SetLDSRotation off" << false;
    // 2026-12-20 is a Sunday, the robot's day 0.
    QTest::newRow("SetTime") << call([](TRobotNeato& r) {
        r.SetTime(QDateTime(QDate(2026, 12, 20), QTime(7, 5, 9)));
    }) << "SetTime Day 0 Hour 7 Min 5 Sec 9"
                             << false;
    QTest::newRow("SetFuelGauge 90") << setInt(&TRobotNeato::SetFuelGauge, 90) << "SetFuelGauge 90" << false;
    QTest::newRow("SetFuelGauge 100")
        << setInt(&TRobotNeato::SetFuelGauge, 100) << "SetFuelGauge 100" << false;
    QTest::newRow("SetSchedule ON") << setBool(&TRobotNeato::SetScheduleEnabled, true) << "SetSchedule ON"
                                    << false;
    QTest::newRow("SetSchedule OFF") << setBool(&TRobotNeato::SetScheduleEnabled, false) << "SetSchedule OFF"
                                     << false;
    QTest::newRow("SetSchedule day, a time") << call([](TRobotNeato& r) { r.SetScheduleDay(1, QTime(8, 5)); })
                                             << "SetSchedule Day 1 Hour 8 Min 5 House" << false;
    // Midnight is a valid time and sends a cleaning entry with hour 0; it must not be mistaken for
    // "no time".
    QTest::newRow("SetSchedule day, midnight")
        << call([](TRobotNeato& r) { r.SetScheduleDay(6, QTime(0, 0)); })
        << "SetSchedule Day 6 Hour 0 Min 0 House" << false;
    // A default-constructed QTime is null and stands for a day without cleaning. The command then
    // carries the fixed time 12 and 00 and the word None.
    QTest::newRow("SetSchedule day, none") << call([](TRobotNeato& r) { r.SetScheduleDay(3, QTime()); })
                                           << "SetSchedule Day 3 Hour 12 Min 00 None" << false;
    // One command line switches one wheel on and the other off, so there is no moment between two
    // commands with both in the wrong state.
    QTest::newRow("left wheel only") << set(&TRobotNeato::SetMotorLeftWheelOnly)
                                     << "SetMotor RWheelDisable LWheelEnable" << false;
    QTest::newRow("right wheel only")
        << set(&TRobotNeato::SetMotorRightWheelOnly) << "SetMotor RWheelEnable LWheelDisable" << false;
    QTest::newRow("left wheel off") << set(&TRobotNeato::SetMotorLeftWheelDisable) << "SetMotor LWheelDisable"
                                    << false;
    QTest::newRow("right wheel off") << set(&TRobotNeato::SetMotorRightWheelDisable)
                                     << "SetMotor RWheelDisable" << false;
    QTest::newRow("wheels on") << set(&TRobotNeato::SetMotorWheelsEnable)
                               << "SetMotor RWheelEnable LWheelEnable" << false;
    QTest::newRow("wheels off") << set(&TRobotNeato::SetMotorWheelsDisable)
                                << "SetMotor LWheelDisable RWheelDisable" << false;
    // The signs go into the command unchanged; distances of opposite sign make the robot turn.
    QTest::newRow("wheels distance") << call([](TRobotNeato& r) {
        r.SetMotorWheelsDistance(-2500, 2500, 100);
    }) << "SetMotor LWheelDist -2500 RWheelDist 2500 Speed 100"
                                     << false;
    QTest::newRow("brush on") << setBool(&TRobotNeato::SetMotorBrush, true) << "SetMotor BrushEnable"
                              << false;
    QTest::newRow("brush off") << setBool(&TRobotNeato::SetMotorBrush, false) << "SetMotor BrushDisable"
                               << false;
    QTest::newRow("brush RPM") << setInt(&TRobotNeato::SetMotorBrushRPM, 250) << "SetMotor Brush RPM 250"
                               << false;
    QTest::newRow("side brush on") << setBool(&TRobotNeato::SetMotorSideBrush, true) << "SetMotor SideBrushOn"
                                   << false;
    QTest::newRow("side brush off") << setBool(&TRobotNeato::SetMotorSideBrush, false)
                                    << "SetMotor SideBrushOff" << false;
    QTest::newRow("vacuum on") << setBool(&TRobotNeato::SetMotorVacuum, true) << "SetMotor VacuumOn" << false;
    QTest::newRow("vacuum off") << setBool(&TRobotNeato::SetMotorVacuum, false) << "SetMotor VacuumOff"
                                << false;
}

void TestQueries::commandTexts()
{
    QFETCH(RobotCall, call);
    QFETCH(QString, command);
    QFETCH(bool, givesReply);

    // The scripted answer consists of the echo, one line of text and the byte 0x1A that ends a
    // reply on the link.
    const QByteArray answer = command.toLatin1() + "\r\nanswer\r\n\x1a";
    // The peer has a single answer prepared, which is enough for a row because each operation
    // sends one command.
    PtyPeer peer({answer});
    QVERIFY(!peer.slavePath().isEmpty());
    TRobotNeato robot;
    TRobotConnect link;
    link.Init();
    link.RobotRef = &robot;
    link.ConnectSerial(peer.slavePath());
    link.Connected = true;
    TRobotConnect* const saved = RobotConnect;
    RobotConnect = &link;
    // Closes the link's end of the pseudo-terminal as well; the guard runs before link, robot and
    // peer are destroyed.
    const auto restore = qScopeGuard([&] {
        RobotConnect = saved;
        link.FreeTransports();
    });

    const QString reply = call(robot);
    // One command line, word for word; the reply of a query comes back as the link gave it.
    QCOMPARE(peer.received(1), command.toLatin1() + '\r');
    // A query gives back the echo and the text, but not the byte 0x1A, which the link takes off.
    QCOMPARE(reply, givesReply ? command + QStringLiteral("\r\nanswer\r\n") : QString());
    QVERIFY(link.Connected);
    QVERIFY(!robot.TestMode);
}

// These tests need an event loop but no windows, so the program runs without a display.
QTEST_GUILESS_MAIN(TestQueries)
#include "tst_queries.moc"
