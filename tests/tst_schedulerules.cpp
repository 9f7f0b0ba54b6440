/*
 * Checks the schedule rules as plain functions on text, with no window and no connection. One half
 * reads a GetSchedule reply into a switch state and a list of "day=time" lines; the other turns an
 * edited time cell into the command that saves it, through Schedule::saveTime() and then
 * TRobotNeato::scheduleDayCommand(). The halves meet in one convention: a day without a cleaning
 * time is read as a single blank, and a single blank is the one cell value that sends nothing. The
 * tests share no state, so their order does not matter.
 */
#include "TestSupport.h"
#include "robot/uNeatoRobot.h"
#include "rules/uSchedule.h"

#include <QFile>
#include <QTest>

using Schedule::Switch;

class TestScheduleRules : public QObject
{
    Q_OBJECT

private slots:
    void readRealReply();
    void readSchedule_data();
    void readSchedule();
    void saveCommand_data();
    void saveCommand();
};

void TestScheduleRules::readRealReply()
{
    const Schedule::Reading r = Schedule::readSchedule(
        fixtureReply(QStringLiteral("GetSchedule.xv28-brannonvann.txt"), "GetSchedule"));
    QCOMPARE(r.state, Switch::Disabled);
    // Days without a time come out as one blank, not as empty text, and the times keep the robot's
    // own spelling, leading zero included.
    QCOMPARE(r.days.lines(),
             (QStringList{"Sun= ", "Mon=08:15", "Tue= ", "Wed=08:15", "Thu= ", "Fri=08:15", "Sat= "}));
}

void TestScheduleRules::readSchedule_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Switch>("state");
    QTest::addColumn<QStringList>("days");

    QTest::newRow("enabled") << crlfLines({"GetSchedule", "Schedule is Enabled", "Mon 9:05 H"})
                             << Switch::Enabled << QStringList{"Mon=9:05"};
    // The shorter text is enough, and since "Schedule is Disabled" contains it, both spellings
    // count as disabled.
    QTest::newRow("disable without d")
        << crlfLines({"Schedule is Disable"}) << Switch::Disabled << QStringList{};
    // The order of the two lines does not decide: Disabled wins even though Enabled comes first.
    QTest::newRow("both: disabled wins")
        << crlfLines({"Schedule is Enabled", "Schedule is Disabled"}) << Switch::Disabled << QStringList{};
    QTest::newRow("neither") << crlfLines({"GetSchedule", "Sun 10:30 H"}) << Switch::Neither
                             << QStringList{"Sun=10:30"};
    // The switch text is matched with its exact case, unlike the day names in the duplicate row
    // below.
    QTest::newRow("enabled in lower case is neither")
        << crlfLines({"schedule is enabled"}) << Switch::Neither << QStringList{};
    QTest::newRow("empty reply") << QString() << Switch::Neither << QStringList{};
    QTest::newRow("none day") << crlfLines({"Tue 00:00 - None -"}) << Switch::Neither << QStringList{"Tue= "};
    // Only a capital H marks a day with a cleaning time. With anything else the 7:30 is dropped
    // and the day reads as blank.
    QTest::newRow("lower-case h is no house")
        << crlfLines({"Wed 7:30 h"}) << Switch::Neither << QStringList{"Wed= "};
    QTest::newRow("other letter is no house")
        << crlfLines({"Wed 7:30 X"}) << Switch::Neither << QStringList{"Wed= "};
    // Day names are compared without regard to case, so MON replaces Mon. The new name and time
    // take over the old position, and Tue stays second.
    QTest::newRow("later duplicate takes the first place")
        << crlfLines({"Mon 08:15 H", "Tue 00:00 - None -", "MON 09:00 H"}) << Switch::Neither
        << QStringList{"MON=09:00", "Tue= "};
    // A day is found anywhere in the text, so text before it and a second day on the same line do
    // no harm.
    QTest::newRow("several on one line, unanchored") << QStringLiteral("xx Sun 1:02 H Mon 3:04 - \r\n")
                                                     << Switch::Neither << QStringList{"Sun=1:02", "Mon= "};
    QTest::newRow("several blanks between fields")
        << crlfLines({"Fri   18:45    H"}) << Switch::Neither << QStringList{"Fri=18:45"};
    QTest::newRow("tab is no blank") << crlfLines({"Fri\t18:45 H"}) << Switch::Neither << QStringList{};
    QTest::newRow("LF only line ends") << QStringLiteral("Schedule is Enabled\nSat 6:00 H\nSun 7:00 H\n")
                                       << Switch::Enabled << QStringList{"Sat=6:00", "Sun=7:00"};
}

void TestScheduleRules::readSchedule()
{
    QFETCH(QString, reply);
    QFETCH(Switch, state);
    QFETCH(QStringList, days);
    const Schedule::Reading r = Schedule::readSchedule(reply);
    QCOMPARE(r.state, state);
    QCOMPARE(r.days.lines(), days);
}

// The cells fall into three groups: one blank sends nothing, a valid time sends a House command,
// and whatever else is in the cell sends None, which clears the day.
void TestScheduleRules::saveCommand_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("cell");
    // Null is not the same as empty here: saveCommand() tests isNull() to tell "no command" from a
    // command to compare.
    QTest::addColumn<QString>("command"); // null: nothing is sent

    QTest::newRow("one blank sends nothing") << 2 << " " << QString();
    QTest::newRow("time from the robot") << 1 << "08:15"
                                         << "SetSchedule Day 1 Hour 8 Min 15 House";
    // Hour and minute are sent as bare numbers, so "05" becomes 5. The fixed "12 Min 00" of the
    // None form keeps its two digits.
    QTest::newRow("9:05") << 1 << "9:05"
                          << "SetSchedule Day 1 Hour 9 Min 5 House";
    QTest::newRow("7:5") << 4 << "7:5"
                         << "SetSchedule Day 4 Hour 7 Min 5 House";
    QTest::newRow("seconds dropped") << 0 << "10:30:59"
                                     << "SetSchedule Day 0 Hour 10 Min 30 House";
    QTest::newRow("leading blanks") << 6 << "  6:00"
                                    << "SetSchedule Day 6 Hour 6 Min 0 House";
    // 0:00 is a real time and must not be taken for a day without one.
    QTest::newRow("midnight") << 5 << "0:00"
                              << "SetSchedule Day 5 Hour 0 Min 0 House";
    QTest::newRow("23:59") << 5 << "23:59"
                           << "SetSchedule Day 5 Hour 23 Min 59 House";
    // The hour is turned into 24-hour form, 7 + 12 = 19. At 12 the rule differs: 12 AM becomes 0
    // and 12 PM stays 12, as the next two rows show.
    QTest::newRow("PM") << 3 << "7:30 PM"
                        << "SetSchedule Day 3 Hour 19 Min 30 House";
    QTest::newRow("12 AM is midnight") << 3 << "12:10 am"
                                       << "SetSchedule Day 3 Hour 0 Min 10 House";
    QTest::newRow("12 PM is noon") << 3 << "12:30 PM"
                                   << "SetSchedule Day 3 Hour 12 Min 30 House";
    QTest::newRow("empty") << 3 << ""
                           << "SetSchedule Day 3 Hour 12 Min 00 None";
    // Leading blanks are ignored before a time, but two blanks alone are not the single blank that
    // leaves a day untouched, so the day is cleared.
    QTest::newRow("two blanks") << 3 << "  "
                                << "SetSchedule Day 3 Hour 12 Min 00 None";
    QTest::newRow("letters") << 3 << "soon"
                             << "SetSchedule Day 3 Hour 12 Min 00 None";
    QTest::newRow("24:00") << 0 << "24:00"
                           << "SetSchedule Day 0 Hour 12 Min 00 None";
    QTest::newRow("minute 60") << 0 << "10:60"
                               << "SetSchedule Day 0 Hour 12 Min 00 None";
    // Seconds are never sent, yet they must be valid: 10:30:59 passes and 10:30:60 does not.
    QTest::newRow("second 60") << 0 << "10:30:60"
                               << "SetSchedule Day 0 Hour 12 Min 00 None";
    QTest::newRow("hour only") << 0 << "10"
                               << "SetSchedule Day 0 Hour 12 Min 00 None";
    QTest::newRow("no minutes") << 0 << "10:"
                                << "SetSchedule Day 0 Hour 12 Min 00 None";
    QTest::newRow("negative") << 0 << "-1:00"
                              << "SetSchedule Day 0 Hour 12 Min 00 None";
    QTest::newRow("0 AM is no hour of a 12-hour clock") << 0 << "0:30 AM"
                                                        << "SetSchedule Day 0 Hour 12 Min 00 None";
    QTest::newRow("13 PM") << 0 << "13:00 PM"
                           << "SetSchedule Day 0 Hour 12 Min 00 None";
    // The trailing H of the robot's reply is not part of a cell, so text pasted with it is no
    // time.
    QTest::newRow("trailing word") << 0 << "10:30 H"
                                   << "SetSchedule Day 0 Hour 12 Min 00 None";
    QTest::newRow("huge number") << 0 << "99999999999:00"
                                 << "SetSchedule Day 0 Hour 12 Min 00 None";
    // The first character is a Unicode digit outside ASCII. A check that takes any Unicode digit
    // would let it through.
    QTest::newRow("non-ASCII digits")
        << 0 << QString::fromUtf8("\u0661:00") << "SetSchedule Day 0 Hour 12 Min 00 None";
}

void TestScheduleRules::saveCommand()
{
    QFETCH(int, day);
    QFETCH(QString, cell);
    QFETCH(QString, command);
    const std::optional<QTime> time = Schedule::saveTime(cell);
    // An empty optional means no command. A cell that is no time still yields a value, and
    // scheduleDayCommand() gives the None form for it, so the two cases must not be merged.
    const std::optional<QString> sent =
        time ? std::optional(TRobotNeato::scheduleDayCommand(day, *time)) : std::nullopt;
    if (command.isNull())
        QVERIFY(!sent.has_value());
    else
        QCOMPARE(sent.value_or(QStringLiteral("(nothing)")), command);
}

QTEST_GUILESS_MAIN(TestScheduleRules)
#include "tst_schedulerules.moc"
