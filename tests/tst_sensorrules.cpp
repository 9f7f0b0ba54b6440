/*
 * Follows sensor values from the robot's replies to the rows of a grid. Replies are parsed into
 * name=value lines, refreshLines joins them behind four section headers and puts "OFF: " before
 * values that do not count in the current mode, and SensorLines merges each such refresh into the
 * rows it already has. Shades and copied texts are then worked out from those lines alone. Line
 * order carries over from a first refresh to the grid, so the row numbers in the merge tests are
 * the line numbers of the refresh tests.
 */
#include "TestSupport.h"
#include "robot/uNeatoRobot.h"
#include "rules/uSensors.h"

#include <QFile>
#include <QTest>

using Sensors::Shade;

namespace {

// A D-series robot prints its analog sensors with a unit column (laid out as its firmware does;
// no capture of this command is at hand).
const char* const kAnalogDSeries = "GetAnalogSensors\r\n"
                                   "SensorName,Unit,Value\r\n"
                                   "BatteryVoltage,mV,14585,\r\n"
                                   "BatteryCurrent,mA,-238,\r\n"
                                   "ExternalVoltage,mV,0,\r\n"
                                   "VacuumCurrent,mA,0,\r\n"
                                   "MagSensorLeft,VAL,0,\r\n"
                                   "MagSensorRight,VAL,0,\r\n"
                                   "WallSensor,mm,63,\r\n"
                                   "DropSensorLeft,mm,0,\r\n"
                                   "DropSensorRight,mm,0,\r\n";

// Builds one whole refresh from saved replies. Digital sensors and buttons use the same parser,
// while analog and charger replies each have their own. The mode reaches only refreshLines, so two
// calls with different modes differ in their marks and in nothing else; the merge test counts on
// that.
NameValueList xvRefresh(bool testMode)
{
    return Sensors::refreshLines(
        TRobotNeato::parseBooleanList(fixtureReply(QStringLiteral("GetDigitalSensors.xv28-brannonvann.txt"),
                                                   QStringLiteral("GetDigitalSensors"))),
        TRobotNeato::parseValueList(fixtureReply(QStringLiteral("GetAnalogSensors.xv28-brannonvann.txt"),
                                                 QStringLiteral("GetAnalogSensors"))),
        TRobotNeato::parseBooleanList(
            fixtureReply(QStringLiteral("GetButtons.xv28-brannonvann.txt"), QStringLiteral("GetButtons"))),
        TRobotNeato::parseChargerList(
            fixtureReply(QStringLiteral("GetCharger.xv28-brannonvann.txt"), QStringLiteral("GetCharger"))),
        testMode);
}

} // namespace

// The tests share no members: each builds its own lists and grids, so they can run in any order or
// alone.
class TestSensorRules : public QObject
{
    Q_OBJECT

private slots:
    void refreshMarksByTestMode_data();
    void refreshMarksByTestMode();
    void refreshSectionsInQueryOrder();
    void dSeriesShowsUnitAndValue();
    void markInactive_data();
    void markInactive();
    void mergeKeepsRowsAndOrder();
    void mergeSharesRowsByName();
    void mergeStopsAddingAtTheBound();
    void shade_data();
    void shade();
    void copyTexts();
};

void TestSensorRules::refreshMarksByTestMode_data()
{
    // With test mode off, five analog items are marked: the wall sensor, both drops and both mags.
    // With it on, these come as sent and the two charging flags are marked instead. The number
    // sent stays readable behind the prefix, and other items are the same in both modes.
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("off: wall sensor marked") << false << "WallSensorInMM"
                                             << "OFF: 60";
    QTest::newRow("off: left drop marked") << false << "LeftDropInMM"
                                           << "OFF: 0";
    QTest::newRow("off: right drop marked") << false << "RightDropInMM"
                                            << "OFF: 0";
    QTest::newRow("off: left mag marked") << false << "LeftMagSensor"
                                          << "OFF: 32768";
    QTest::newRow("off: right mag marked") << false << "RightMagSensor"
                                           << "OFF: 32768";
    QTest::newRow("off: battery voltage as sent") << false << "BatteryVoltageInmV"
                                                  << "16348";
    QTest::newRow("off: charging active as sent") << false << "ChargingActive"
                                                  << "0";
    QTest::newRow("off: charging enabled as sent") << false << "ChargingEnabled"
                                                   << "1";
    QTest::newRow("off: digital sensor True") << false << "SNSR_DUSTBIN_IS_IN"
                                              << "True";
    QTest::newRow("off: button False") << false << "BTN_START"
                                       << "False";
    QTest::newRow("on: wall sensor as sent") << true << "WallSensorInMM"
                                             << "60";
    QTest::newRow("on: right mag as sent") << true << "RightMagSensor"
                                           << "32768";
    QTest::newRow("on: charging active marked") << true << "ChargingActive"
                                                << "OFF: 0";
    QTest::newRow("on: charging enabled marked") << true << "ChargingEnabled"
                                                 << "OFF: 1";
    QTest::newRow("on: fuel as sent") << true << "FuelPercent"
                                      << "93";
}

void TestSensorRules::refreshMarksByTestMode()
{
    QFETCH(bool, testMode);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const NameValueList working = xvRefresh(testMode);
    QCOMPARE(working.value(name), value);
    // Marking rewrites lines in place: never a second line of the same name.
    int seen = 0;
    // The lookup above returns one value even if a name stood there twice, so the lines are
    // counted as well.
    for (int i = 0; i < working.count(); ++i)
        seen += working.name(i) == name ? 1 : 0;
    QCOMPARE(seen, 1);
}

void TestSensorRules::refreshSectionsInQueryOrder()
{
    const NameValueList working = xvRefresh(false);
    // 8 digital, 17 analog, 5 buttons, 16 charger lines, each section behind its header.
    QCOMPARE(working.count(), 4 + 8 + 17 + 5 + 16);
    // Each header stands right behind the last line of the section before: 0 + 1 + 8 = 9, then 9 +
    // 1 + 17 = 27, then 27 + 1 + 5 = 33. The 16 charger lines end at 49, the last of 50.
    QCOMPARE(working.line(0), QStringLiteral("____   Discrete:   ____="));
    QCOMPARE(working.line(1), QStringLiteral("SNSR_DC_JACK_CONNECT=False"));
    QCOMPARE(working.line(9), QStringLiteral("____   Analog:   ____="));
    QCOMPARE(working.line(10), QStringLiteral("WallSensorInMM=OFF: 60"));
    QCOMPARE(working.line(27), QStringLiteral("____   Buttons:   ____="));
    QCOMPARE(working.line(33), QStringLiteral("____   Charger:   ____="));
    QCOMPARE(working.line(34), QStringLiteral("FuelPercent=93"));
    QCOMPARE(working.line(working.count() - 1), QStringLiteral("Charger_mAH=0"));
    // A header ends in an equals sign, so it reads as a name with an empty value and passes
    // through lists and grid like any other line.
    QCOMPARE(working.name(0), QStringLiteral("____   Discrete:   ____"));
    QCOMPARE(working.valueAt(0), QString());

    // Empty replies (link closed mid-refresh) leave only the headers.
    const NameValueList empty = Sensors::refreshLines({}, {}, {}, {}, true);
    // Test mode is on here, yet no charging line appears: marking changes lines that exist and
    // does not create them.
    QCOMPARE(empty.lines(), (QStringList{Sensors::kDiscreteHeader, Sensors::kAnalogHeader,
                                         Sensors::kButtonsHeader, Sensors::kChargerHeader}));
}

void TestSensorRules::dSeriesShowsUnitAndValue()
{
    // The echo of the command and the row of column titles are not sensors, so eleven lines of
    // text give nine entries. The unit column ends up in the value: BatteryVoltage,mV,14585
    // becomes the name BatteryVoltage with the value mV=14585.
    const NameValueList analog = TRobotNeato::parseValueList(QString::fromLatin1(kAnalogDSeries));
    // A Botvac's charger reply, with its echo of the abbreviated command.
    const NameValueList charger = TRobotNeato::parseChargerList(
        fixtureReply(QStringLiteral("GetCharger.botvac-connected-2016-griswaldbrooks.txt")));
    // Both modes run on the same parsed lists, and the charging flag is the only item checked here
    // whose value depends on the mode.
    for (bool testMode : {false, true}) {
        const NameValueList working = Sensors::refreshLines({}, analog, {}, charger, testMode);
        QCOMPARE(working.count(), 4 + 9 + 15);
        QCOMPARE(working.value(QStringLiteral("ChargingActive")),
                 testMode ? QStringLiteral("OFF: 0") : QStringLiteral("0"));
        QCOMPARE(working.value(QStringLiteral("Discharge_mAH")), QStringLiteral("0"));
        QCOMPARE(working.value(QStringLiteral("VBattV")), QStringLiteral("16.59"));
        QCOMPARE(working.value(QStringLiteral("BatteryVoltage")), QStringLiteral("mV=14585"));
        // The value has an equals sign of its own, so a line may be split at its first one only. A
        // split at the last would make the unit part of the name.
        QCOMPARE(working.value(QStringLiteral("BatteryCurrent")), QStringLiteral("mA=-238"));
        // Its own names are not those the marking knows, so nothing is greyed.
        QCOMPARE(working.value(QStringLiteral("WallSensor")), QStringLiteral("mm=63"));
        QCOMPARE(working.value(QStringLiteral("MagSensorLeft")), QStringLiteral("VAL=0"));
        QCOMPARE(Sensors::shadeOf(working.value(QStringLiteral("WallSensor"))), Shade::None);
    }
}

void TestSensorRules::markInactive_data()
{
    // The name is found with letter case ignored, and the line is written back in the rule's
    // spelling. Only the first match changes. An empty value gets no prefix, so there is never a
    // bare "OFF: " with nothing behind it.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("value gets the prefix") << QStringList{"A=1", "WallSensorInMM=59", "B=2"}
                                           << QStringList{"A=1", "WallSensorInMM=OFF: 59", "B=2"};
    QTest::newRow("name spelled as the rule spells it")
        << QStringList{"wallsensorinmm=7"} << QStringList{"WallSensorInMM=OFF: 7"};
    QTest::newRow("first of two lines only") << QStringList{"WallSensorInMM=1", "WallSensorInMM=2"}
                                             << QStringList{"WallSensorInMM=OFF: 1", "WallSensorInMM=2"};
    QTest::newRow("absent item adds nothing") << QStringList{"A=1"} << QStringList{"A=1"};
    QTest::newRow("empty value left alone")
        << QStringList{"WallSensorInMM="} << QStringList{"WallSensorInMM="};
    QTest::newRow("value with its own equals sign")
        << QStringList{"WallSensorInMM=mm=63"} << QStringList{"WallSensorInMM=OFF: mm=63"};
}

void TestSensorRules::markInactive()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    // The list is changed in place, so comparing all its lines also shows that the neighbours and
    // their order stay as they were.
    NameValueList list(lines);
    Sensors::markInactive(list, QStringLiteral("WallSensorInMM"));
    QCOMPARE(list.lines(), expected);
}

void TestSensorRules::mergeKeepsRowsAndOrder()
{
    Sensors::SensorLines grid;
    // merge returns one entry for each row it added or changed, with the row number and whether it
    // is new. Into an empty grid every line is new, so there are as many entries as rows.
    const auto first = grid.merge(xvRefresh(false));
    QCOMPARE(grid.count(), 4 + 8 + 17 + 5 + 16);
    QCOMPARE(first.size(), grid.count());
    QVERIFY(first.first().added && first.last().added);

    // The same values again change nothing.
    QVERIFY(grid.merge(xvRefresh(false)).isEmpty());

    // Test mode on: the five analog items and the two charger items change value in place.
    const QStringList before = grid.lines().lines();
    const auto changes = grid.merge(xvRefresh(true));
    // Five analog items lose their prefix and two charger items gain it. The other 43 rows have
    // equal values and are not reported.
    QCOMPARE(changes.size(), 7);
    for (const auto& c : changes)
        QVERIFY(!c.added);
    QCOMPARE(grid.count(), before.size());
    for (int i = 0; i < grid.count(); ++i)
        QCOMPARE(grid.name(i), NameValueList::nameOfLine(before.at(i)));
    // The wall sensor's row, which read "OFF: 60" before test mode came on.
    QCOMPARE(grid.value(10), QStringLiteral("60"));

    // A smaller reply from another robot: old rows stay with their last values, new ones append.
    NameValueList other(QStringList{QStringLiteral("wallsensorinmm=12"), QStringLiteral("NewSensor=5")});
    const auto more = grid.merge(other);
    QCOMPARE(more.size(), 2);
    // The lower-case name finds the old row 10, which keeps its first spelling and takes the new
    // value. NewSensor is unknown and goes behind the last row, at index 50.
    QCOMPARE(more.at(0).row, 10);
    QVERIFY(!more.at(0).added);
    QCOMPARE(more.at(1).row, before.size());
    QVERIFY(more.at(1).added);
    QCOMPARE(grid.name(10), QStringLiteral("WallSensorInMM"));
    QCOMPARE(grid.value(10), QStringLiteral("12"));
    // Names missing from the smaller reply are neither removed nor cleared.
    QCOMPARE(grid.value(1), QStringLiteral("False"));
    QCOMPARE(grid.lines().line(before.size()), QStringLiteral("NewSensor=5"));
}

void TestSensorRules::mergeSharesRowsByName()
{
    Sensors::SensorLines grid;
    // Lines without "=" share the row of the empty name; a name in two sections shares one row.
    const auto changes =
        grid.merge(NameValueList(QStringList{QStringLiteral("noise one"), QStringLiteral("X=1"),
                                             QStringLiteral("noise two"), QStringLiteral("x=2")}));
    // Each row keeps the place and spelling of its first line and the value of its last: X=1 and
    // then x=2 leave X=2. A line without an equals sign has the empty name and its whole text as
    // value, which is why it is shown with the sign in front.
    QCOMPARE(grid.lines().lines(), (QStringList{QStringLiteral("=noise two"), QStringLiteral("X=2")}));
    // Four lines but two entries: a row touched twice within one merge is reported once.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(0).row, 0);
    QCOMPARE(changes.at(1).row, 1);
}

// A robot whose names change on every refresh: the grid grows to its bound and no further; the
// rows it keeps still take new values, and the refusal is told.
void TestSensorRules::mergeStopsAddingAtTheBound()
{
    // Makes lines numbered from first on. With the prefix a and the value 1 they read a0=1, a1=1
    // and so on, so in an empty grid the number is also the row.
    const auto names = [](const QString& prefix, int first, int count, const QString& value) {
        QStringList lines;
        for (int i = first; i < first + count; ++i)
            lines << QStringLiteral("%1%2=%3").arg(prefix).arg(i).arg(value);
        return NameValueList(lines);
    };
    const int max = Sensors::kMaxGridLines;
    Sensors::SensorLines grid;
    // Fills the rows up to max - 3 and leaves the last two free.
    grid.merge(names(QStringLiteral("a"), 0, max - 2, QStringLiteral("1")));
    QVERIFY(!grid.refusedNames());
    // Two places left: the first two new names take them, exactly full is not refusing yet.
    auto changes = grid.merge(names(QStringLiteral("b"), 0, 2, QStringLiteral("1")));
    // b0 and b1 take the rows max - 2 and max - 1. The flag stands for a name that was turned
    // away, not for a full grid, so it is still unset.
    QCOMPARE(grid.count(), max);
    QCOMPARE(changes.size(), 2);
    QVERIFY(!grid.refusedNames());
    // Full: a new name in front of a known one is refused, the known one still changes, in place.
    changes = grid.merge(
        NameValueList(QStringList{QStringLiteral("c0=1"), QStringLiteral("A5=2"), QStringLiteral("b1=3")}));
    QCOMPARE(grid.count(), max);
    QVERIFY(grid.refusedNames());
    // The refused c0 is not among the changes, and it does not end the merge: the two known names
    // behind it are still handled.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(0).row, 5);
    QVERIFY(!changes.at(0).added);
    QCOMPARE(grid.value(5), QStringLiteral("2"));
    // A5 found the row of a5 with letter case ignored, and the first spelling stays here too.
    QCOMPARE(grid.name(5), QStringLiteral("a5"));
    QCOMPARE(changes.at(1).row, max - 1);
    QCOMPARE(grid.value(max - 1), QStringLiteral("3"));
    QCOMPARE(grid.name(max - 1), QStringLiteral("b1"));
    // Many refreshes of new names later, still the same rows.
    for (int refresh = 0; refresh < 20; ++refresh)
        QVERIFY(
            grid.merge(names(QStringLiteral("d%1_").arg(refresh), 0, 100, QStringLiteral("1"))).isEmpty());
    // The loop offered 20 times 100 new names, 2000 in all, and none of them pushed out an old
    // row.
    QCOMPARE(grid.count(), max);
    QCOMPARE(grid.name(0), QStringLiteral("a0"));
}

void TestSensorRules::shade_data()
{
    // The whole text must be exactly True or False; another case, a longer word or a trailing
    // blank gives no shade. The mark must stand at the start with its blank, and it wins over the
    // value behind it, so "OFF: False" is inactive. The words "(only in test mode)" make a value
    // inactive even with a number in front.
    QTest::addColumn<QString>("value");
    QTest::addColumn<Shade>("shade");

    QTest::newRow("False") << "False" << Shade::False;
    QTest::newRow("True") << "True" << Shade::True;
    QTest::newRow("lower case false") << "false" << Shade::None;
    QTest::newRow("longer word") << "Falsehood" << Shade::None;
    QTest::newRow("False with blank") << "False " << Shade::None;
    QTest::newRow("number") << "16348" << Shade::None;
    QTest::newRow("empty") << "" << Shade::None;
    QTest::newRow("OFF prefix") << "OFF: 59" << Shade::Inactive;
    QTest::newRow("OFF prefix over False") << "OFF: False" << Shade::Inactive;
    QTest::newRow("OFF without blank") << "OFF:59" << Shade::None;
    QTest::newRow("OFF not at start") << "x OFF: 1" << Shade::None;
    QTest::newRow("lower-case off") << "off: 1" << Shade::None;
    QTest::newRow("only in test mode") << "0 (only in test mode)" << Shade::Inactive;
}

void TestSensorRules::shade()
{
    QFETCH(QString, value);
    QFETCH(Shade, shade);
    QCOMPARE(Sensors::shadeOf(value), shade);
    // The colour is taken from the computed shade, so each row checks both steps together. For no
    // shade no colour is checked.
    const auto rgb = Sensors::rgbOf(Sensors::shadeOf(value));
    if (shade == Shade::False)
        QVERIFY(rgb.r == 255 && rgb.g == 191 && rgb.b == 191);
    if (shade == Shade::True)
        QVERIFY(rgb.r == 192 && rgb.g == 240 && rgb.b == 208);
    if (shade == Shade::Inactive)
        QVERIFY(rgb.r == 128 && rgb.g == 128 && rgb.b == 128);
}

void TestSensorRules::copyTexts()
{
    const NameValueList lines(QStringList{QStringLiteral("____   Discrete:   ____="),
                                          QStringLiteral("A=True"), QStringLiteral("B=OFF: 3")});
    // The copy of all lines ends each with a bare newline, the copy of a selection with carriage
    // return and newline. In both the last line is ended too, so an empty list gives an empty text
    // and not a lone line break.
    QCOMPARE(Sensors::copyAllText(lines), QStringLiteral("____   Discrete:   ____=\nA=True\nB=OFF: 3\n"));
    QCOMPARE(Sensors::copyAllText(NameValueList()), QString());
    // Both rows of the range are included, so 1 to 2 copies two lines and 0 to 0 copies one.
    QCOMPARE(Sensors::copySelectionText(lines, 1, 2), QStringLiteral("A=True\r\nB=OFF: 3\r\n"));
    QCOMPARE(Sensors::copySelectionText(lines, 0, 0), QStringLiteral("____   Discrete:   ____=\r\n"));
    // A range of -1 to -1 means nothing is selected and gives an empty text.
    QCOMPARE(Sensors::copySelectionText(lines, -1, -1), QString());
}

// These rules need no window, so a core application is enough to run them.
QTEST_GUILESS_MAIN(TestSensorRules)
#include "tst_sensorrules.moc"
