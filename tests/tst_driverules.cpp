// Driving with the arrow keys: every row of the state table, and held keys.
#include "TestSupport.h"
#include "platform/core/VirtualKeys.h"
#include "robot/uNeatoRobot.h"
#include "rules/uDriveRules.h"

#include <QtTest>

using DriveRules::handleKey;

// Checks the drive rules as plain function calls, with no robot, link or window: keys, sensor
// polls, speeds and reaction times go in, and the resulting states, commands and messages are
// compared. Short words in the data rows stand for what the sensors see. watchOf turns them
// straight into the remembered state a key is judged by, while pollOf builds reply text and sends
// it through the robot model's parsers first. commandsOf turns a step back into command text, so
// rows can list what would be sent. State and speed are passed in and returned, so tests of held
// keys carry them from one call to the next.
Q_DECLARE_METATYPE(TDriveState)

namespace {
const QString off = QStringLiteral("SetMotor LWheelDisable RWheelDisable");
const QString on = QStringLiteral("SetMotor RWheelEnable LWheelEnable");
// About 1.5 s of travel at the speed, never more than 450 mm.
QString ahead(int speed)
{
    // Multiplying before dividing keeps the whole-number result right: 50 gives 150 / 2 = 75,
    // where 3 / 2 first would give 50. There is no cap here; 450 is the most because the rows ask
    // for no speed above 300.
    const int mm = speed * 3 / 2;
    return QStringLiteral("SetMotor LWheelDist %1 RWheelDist %1 Speed %2").arg(mm).arg(speed);
}
// Backing and turning travel at a fixed 100, whatever speed the state holds. In the turns the
// wheels run opposite ways, so the robot turns on the spot.
const QString back = QStringLiteral("SetMotor LWheelDist -150 RWheelDist -150 Speed 100");
const QString left = QStringLiteral("SetMotor LWheelDist -150 RWheelDist 150 Speed 100");
const QString right = QStringLiteral("SetMotor LWheelDist 150 RWheelDist -150 Speed 100");
// What the controller sends for a step, in its order; the wheel travel through the robot model's
// own text, whose other commands tst_queries checks word for word.
QStringList commandsOf(const DriveRules::Step& step)
{
    // A step holds two flags and an optional travel, not a sequence, so the order the rows expect
    // is made here: the wheels are switched on before the travel that needs them.
    QStringList commands;
    if (step.wheelsOff)
        commands << off;
    if (step.wheelsOn)
        commands << on;
    if (step.travel)
        commands << TRobotNeato::wheelsDistanceCommand(step.travel->left, step.travel->right,
                                                       step.travel->speed);
    return commands;
}
const TDriveState all[] = {Stopped, Forward, TurningLeft, TurningRight, Backward};
const char* nameOf(TDriveState s)
{
    // Indexed by the enum's value, so the names must stand in the order of those values, and a new
    // state needs its name here or the lookup reads past the end.
    static const char* names[] = {"Stopped", "Forward", "TurningLeft", "TurningRight", "Backward"};
    return names[s];
}

// What the polls have seen, written as the sensors' names: "LFRONTBIT RSIDEBIT", "lifted:R",
// "drop:L:60", "dropunread:R".
DriveRules::Watch watchOf(const QString& seen)
{
    DriveRules::Watch w;
    // A name's position here is its index in Watch::pressed, so the order must match the rules'
    // own bumper order. RLDSBIT, for example, sets entry 5, which has to come out as "right laser
    // bumper".
    const QStringList bumpers{"LSIDEBIT", "LFRONTBIT", "RSIDEBIT", "RFRONTBIT", "LLDSBIT", "RLDSBIT"};
    for (const QString& word : seen.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = word.split(QLatin1Char(':'));
        // value(1) gives an empty string for a word without a colon, so a plain bumper name passes
        // through here harmlessly. Anything but "R" counts as left.
        const size_t side = p.value(1) == QLatin1String("R") ? 1 : 0;
        if (bumpers.contains(p[0]))
            w.pressed[size_t(bumpers.indexOf(p[0]))] = true;
        else if (p[0] == QLatin1String("lifted"))
            w.lifted[side] = true;
        else if (p[0] == QLatin1String("drop")) {
            // The flag is set whatever the distance, since the 30 mm threshold is applied when a
            // poll is taken in, not here. "drop:L:60" sets entry 0 to dropped at 60 mm.
            w.dropped[side] = true;
            w.dropMm[side] = p.value(2).toInt();
        } else if (p[0] == QLatin1String("dropunread"))
            w.dropUnreadable[side] = DriveRules::kDropUnreadablePolls;
    }
    return w;
}

// A poll's three replies as the robot sends them, from a few words: "LFRONTBIT" pressed,
// "lifted" (both wheel drop switches), "drop:L:45", "nodrop" (no drop lines), "load:R:85",
// "nodigital" (an empty digital reply).
DriveRules::SafetyReadings pollOf(const QString& seen)
{
    QStringList digital{"GetDigitalSensors", "Digital Sensor Name, Value"};
    const QStringList bumpers{"LSIDEBIT", "LFRONTBIT", "RSIDEBIT", "RFRONTBIT"};
    const QStringList words = seen.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One word lifts both wheels, yet the stop message names only the left one, so the rows using
    // it also fix which side is reported first.
    const bool lifted = words.contains(QLatin1String("lifted"));
    digital << QStringLiteral("SNSR_LEFT_WHEEL_EXTENDED,%1").arg(lifted ? 1 : 0)
            << QStringLiteral("SNSR_RIGHT_WHEEL_EXTENDED,%1").arg(lifted ? 1 : 0);
    for (const QString& b : bumpers)
        digital << QStringLiteral("%1,%2").arg(b).arg(words.contains(b) ? 1 : 0);
    // The defaults are a quiet poll: floor at 0 mm and a load of 20 %, both under the limits of 30
    // mm and 60 %. An empty word list therefore stops nothing.
    int drop[2] = {0, 0};
    int load[2] = {20, 20};
    for (const QString& word : words) {
        const QStringList p = word.split(QLatin1Char(':'));
        const int side = p.value(1) == QLatin1String("R") ? 1 : 0;
        if (p[0] == QLatin1String("drop"))
            drop[side] = p.value(2).toInt();
        if (p[0] == QLatin1String("load"))
            load[side] = p.value(2).toInt();
    }
    // The wall sensor line stays even with "nodrop", so that case is a good reply lacking only the
    // drop values, not an empty one.
    QStringList analog{"GetAnalogSensors", "SensorName,Value", "WallSensorInMM,60,"};
    if (!words.contains(QLatin1String("nodrop")))
        analog << QStringLiteral("LeftDropInMM,%1,").arg(drop[0])
               << QStringLiteral("RightDropInMM,%1,").arg(drop[1]);
    const QStringList motors{"GetMotors", "Parameter,Value",
                             QStringLiteral("LeftWheel_Load%,%1").arg(load[0]),
                             QStringLiteral("RightWheel_Load%,%1").arg(load[1])};
    const auto reply = [](const QStringList& lines) {
        return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    };
    // Only the digital reply can be emptied. The analog and motor replies still arrive, so a row
    // can show that one lost reply does not wipe what the others or earlier polls told.
    return DriveRules::readSafety(
        TRobotNeato::parseBooleanList(words.contains(QLatin1String("nodigital")) ? QString()
                                                                                 : reply(digital)),
        TRobotNeato::parseValueList(reply(analog)), MotorsReply::parse(reply(motors)));
}
} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first, to
// fill the rows for the test of the same name.
class TestDriveRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table_data();
    void table();
    void holdingUpSpeedsUpToTheTop();
    void holdingDownAlternates();
    void polls_data();
    void polls();
    void travelIsShort_data();
    void travelIsShort();
    void speedCap_data();
    void speedCap();
    void familiesNames();
};

void TestDriveRules::table_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<TDriveState>("before");
    QTest::addColumn<int>("speedBefore");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<TDriveState>("after");
    QTest::addColumn<int>("speedAfter");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("message");
    // The row's name is built from key, state, speed and sensor words, so a failure tells its
    // case. Rows that leave out the message expect no refusal.
    const auto row = [](const char* key, int code, TDriveState before, int speed, const char* seen,
                        TDriveState after, int speedAfter, const QStringList& commands,
                        const char* message = "") {
        QTest::addRow("%s from %s at %d%s%s", key, nameOf(before), speed, *seen ? ", seen " : "", seen)
            << code << before << speed << QString::fromLatin1(seen) << after << speedAfter << commands
            << QString::fromLatin1(message);
    };
    // The table as the user knows it, with short travels.
    for (TDriveState s : all)
        row("Backspace", VK::Back, s, 100, "", Stopped, 100, {off});
    // Up while backing only stops; it takes a second press to go forward. Left and Right do the
    // same against the opposite turn.
    row("Up", VK::Up, Backward, 0, "", Stopped, 0, {off});
    row("Up", VK::Up, Forward, 50, "", Forward, 100, {ahead(100)});
    row("Up", VK::Up, Forward, 250, "", Forward, 300, {ahead(300)});
    row("Up", VK::Up, Forward, 300, "", Forward, 300, {ahead(300)});
    // Starting forward begins at the first step of 50 and drops the old speed, here 200. The
    // wheels are switched on as well, even out of a turn, while speeding up in Forward sends the
    // travel alone.
    for (TDriveState s : {Stopped, TurningLeft, TurningRight})
        row("Up", VK::Up, s, 200, "", Forward, 50, {on, ahead(50)});
    // The remembered speed stays 0 although the travel itself runs at 100: only Up changes it.
    row("Down", VK::Down, Stopped, 0, "", Backward, 0, {on, back});
    for (TDriveState s : {Forward, TurningLeft, TurningRight, Backward})
        row("Down", VK::Down, s, 150, "", Stopped, 150, {off});
    row("Left", VK::Left, TurningRight, 0, "", Stopped, 0, {off});
    for (TDriveState s : {Stopped, Forward, TurningLeft, Backward})
        row("Left", VK::Left, s, 150, "", TurningLeft, 150, {on, left});
    row("Right", VK::Right, TurningLeft, 0, "", Stopped, 0, {off});
    for (TDriveState s : {Stopped, Forward, TurningRight, Backward})
        row("Right", VK::Right, s, 150, "", TurningRight, 150, {on, right});
    // Keys that do not drive must leave state and speed alone and send nothing, in every state.
    for (TDriveState s : all) {
        row("Enter", VK::Return, s, 100, "", s, 100, {});
        row("A", VK::KeyA, s, 100, "", s, 100, {});
        row("Escape", VK::Escape, s, 100, "", s, 100, {});
    }

    // A front bumper (or a laser bumper) refuses Up; backing and turning away stay allowed.
    row("Up", VK::Up, Stopped, 0, "LFRONTBIT", Stopped, 0, {}, "Refused: left front bumper pressed");
    // A refusal changes nothing: the robot is still Forward at 100 and no command goes out.
    // Stopping a moving robot is the polls' work, not the refused key's.
    row("Up", VK::Up, Forward, 100, "RFRONTBIT", Forward, 100, {}, "Refused: right front bumper pressed");
    row("Up", VK::Up, Stopped, 0, "RLDSBIT", Stopped, 0, {}, "Refused: right laser bumper pressed");
    row("Down", VK::Down, Stopped, 0, "LFRONTBIT RFRONTBIT", Backward, 0, {on, back});
    row("Left", VK::Left, Stopped, 0, "LFRONTBIT", TurningLeft, 0, {on, left});
    // A side bumper refuses the turn towards it only.
    row("Left", VK::Left, Stopped, 0, "LSIDEBIT", Stopped, 0, {}, "Refused: left side bumper pressed");
    row("Right", VK::Right, Stopped, 0, "LSIDEBIT", TurningRight, 0, {on, right});
    row("Up", VK::Up, Stopped, 0, "LSIDEBIT", Forward, 50, {on, ahead(50)});
    row("Right", VK::Right, Forward, 50, "RSIDEBIT", Forward, 50, {}, "Refused: right side bumper pressed");
    // A lifted wheel refuses every key that would drive; the stopping keys still stop.
    for (int key : {VK::Up, VK::Down, VK::Left, VK::Right})
        row("a drive key", key, Stopped, 0, "lifted:R", Stopped, 0, {}, "Refused: right wheel lifted");
    row("Backspace", VK::Back, Stopped, 0, "lifted:L", Stopped, 0, {off});
    // Down means stop when the robot is moving, so the lifted wheel does not block it. From
    // Stopped the same key would drive, and is refused.
    row("Down", VK::Down, Forward, 100, "lifted:L", Stopped, 100, {off});
    // A drop ahead: only backing away.
    row("Up", VK::Up, Stopped, 0, "drop:L:60", Stopped, 0, {}, "Refused: left drop sensor 60 mm");
    // A drop sensor that cannot be read counts like a drop seen, so turning is refused too.
    row("Left", VK::Left, Stopped, 0, "dropunread:R", Stopped, 0, {},
        "Refused: right drop sensor not readable");
    row("Down", VK::Down, Stopped, 0, "drop:R:45", Backward, 0, {on, back});
}

void TestDriveRules::table()
{
    QFETCH(int, key);
    QFETCH(TDriveState, before);
    QFETCH(int, speedBefore);
    QFETCH(QString, seen);
    QFETCH(TDriveState, after);
    QFETCH(int, speedAfter);
    QFETCH(QStringList, commands);
    QFETCH(QString, message);
    const DriveRules::Step step = handleKey(before, speedBefore, key, watchOf(seen));
    QCOMPARE(step.state, after);
    QCOMPARE(step.speed, speedAfter);
    QCOMPARE(commandsOf(step), commands);
    QCOMPARE(step.refused ? DriveRules::refusedText(step.refused) : QString(), message);
}

void TestDriveRules::holdingUpSpeedsUpToTheTop()
{
    TDriveState state = Stopped;
    int speed = 0;
    QStringList sent;
    // Eight presses go past the top on purpose: 50 to 300 takes six, and the last two must repeat
    // the 300 travel, since a held key has to keep the robot moving. The wheels are switched on
    // only once.
    for (int i = 0; i < 8; ++i) {
        const auto step = handleKey(state, speed, VK::Up);
        state = step.state;
        speed = step.speed;
        sent += commandsOf(step);
    }
    QCOMPARE(sent, (QStringList{on, ahead(50), ahead(100), ahead(150), ahead(200), ahead(250), ahead(300),
                                ahead(300), ahead(300)}));
    // On a link that caps the speed, holding Up stops at the cap.
    const auto capped = handleKey(Forward, 150, VK::Up, {}, 150);
    QCOMPARE(commandsOf(capped), QStringList{ahead(150)});
}

void TestDriveRules::holdingDownAlternates()
{
    TDriveState state = Stopped;
    QStringList sent;
    // Each Down flips between Backward and Stopped, so an even number of presses ends Stopped.
    for (int i = 0; i < 4; ++i) {
        const auto step = handleKey(state, 0, VK::Down);
        state = step.state;
        sent += commandsOf(step);
    }
    QCOMPARE(state, Stopped);
    QCOMPARE(sent, (QStringList{on, back, off, on, back, off}));
}

// Polls in a row: the first is the one a key makes before the robot moves (what it sees is the
// ground the drive starts from), then the readings each poll brings while driving, and after the
// last what stops the drive (empty: it goes on).
void TestDriveRules::polls_data()
{
    QTest::addColumn<TDriveState>("state");
    QTest::addColumn<bool>("wheelBoxes"); // watching the wheel load only
    QTest::addColumn<QStringList>("polls");
    QTest::addColumn<QString>("stop");
    const auto row = [](const char* name, TDriveState state, const QStringList& polls, const char* stop,
                        bool boxes = false) {
        QTest::newRow(name) << state << boxes << polls << QString::fromLatin1(stop);
    };
    row("nothing", Forward, {"", ""}, "");
    row("a new contact", Forward, {"", "LFRONTBIT"}, "Stopped: left front bumper pressed");
    // Backing out of what stopped it: the contact is not new.
    row("a contact that stays", Backward, {"LFRONTBIT", "LFRONTBIT"}, "");
    // The clear poll in between ends the old contact, so the next press counts as new.
    row("a contact again after its release", Forward, {"LFRONTBIT", "", "LFRONTBIT"},
        "Stopped: left front bumper pressed");
    row("a lifted wheel", Backward, {"", "lifted"}, "Stopped: left wheel lifted");
    row("a drop", Forward, {"", "drop:R:60"}, "Stopped: right drop sensor 60 mm");
    row("a drop below the threshold", Forward, {"", "drop:L:29"}, "");
    // The threshold belongs to the stop: 30 mm stops, 29 mm does not.
    row("a drop at the threshold", TurningLeft, {"", "drop:L:30"}, "Stopped: left drop sensor 30 mm");
    row("backing away from a drop", Backward, {"drop:L:60", "drop:L:60"}, "");
    row("drops unreadable twice", Forward, {"nodrop", "nodrop"}, "");
    row("drops unreadable three times", Forward, {"nodrop", "nodrop", "nodrop"},
        "Stopped: left drop sensor not readable");
    // One readable poll sets the count back to zero. Without that, the four unreadable polls here
    // would pass the limit of three.
    row("unreadable, read, unreadable twice", Forward, {"nodrop", "nodrop", "", "nodrop", "nodrop"}, "");
    // If the empty reply were taken as a release, the third poll would look like a new contact and
    // stop the robot backing out.
    row("an empty digital reply keeps the contact", Backward, {"LFRONTBIT", "nodigital", "LFRONTBIT"}, "");
    row("a high load once", Forward, {"", "load:L:85"}, "");
    row("a high load twice", Forward, {"load:L:85", "load:L:85"}, "Stopped: left wheel load 85 %");
    // The load must be at 60 % or more in two polls running: 59 does not count, then 60 and 60 do.
    // The message gives the latest reading.
    row("at the limit twice", Forward, {"load:R:59", "load:R:60", "load:R:60"},
        "Stopped: right wheel load 60 %");
    row("high, low, high", Forward, {"load:L:90", "", "load:L:90"}, "");
    // The polls are counted for each wheel apart, so one high reading left and one right do not
    // add up to two.
    row("each wheel once", Forward, {"load:L:90", "load:R:90"}, "");
    // The wheel boxes run with the robot turned over: wheels extended, no floor seen.
    row("wheel boxes, turned over", Forward, {"lifted drop:L:60 drop:R:60", "lifted drop:L:60 drop:R:60"}, "",
        true);
    row("wheel boxes, a blocked wheel", Forward, {"lifted load:R:70", "lifted load:R:95"},
        "Stopped: right wheel load 95 %", true);
}

void TestDriveRules::polls()
{
    QFETCH(TDriveState, state);
    QFETCH(bool, wheelBoxes);
    QFETCH(QStringList, polls);
    QFETCH(QString, stop);
    DriveRules::Watch watch;
    const auto watching = wheelBoxes ? DriveRules::Watching::WheelLoadOnly : DriveRules::Watching::Everything;
    DriveRules::Reason why;
    for (qsizetype i = 0; i < polls.size(); ++i) {
        // The same watch goes through all the polls, since contacts and counts build up in it. The
        // first poll is taken as Stopped, as the robot has not moved yet.
        why = DriveRules::takePoll(watch, pollOf(polls[i]), watching, i == 0 ? Stopped : state);
        // The loop overwrites the reason each time, so a stop that came too early would be lost
        // without this check on the polls in between.
        if (i > 0 && i + 1 < polls.size())
            QVERIFY2(!why, qPrintable(DriveRules::stoppedText(why)));
    }
    QCOMPARE(why ? DriveRules::stoppedText(why) : QString(), stop);
}

void TestDriveRules::travelIsShort_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("mm");
    QTest::newRow("50") << 50 << 75;
    QTest::newRow("100, the turns") << 100 << 150;
    QTest::newRow("300") << 300 << 450;
    QTest::newRow("a wheel box's 0") << 0 << 0;
    // Only the distance is capped: 350 would give 525 mm and is held to 450, while the wheel box
    // travel keeps the speed of 350.
    QTest::newRow("past the top") << 350 << 450;
}

void TestDriveRules::travelIsShort()
{
    QFETCH(int, speed);
    QFETCH(int, mm);
    QCOMPARE(DriveRules::travelMm(speed), mm);
    QCOMPARE(DriveRules::wheelBoxTravel(speed), (DriveRules::Travel{mm, mm, speed}));
}

void TestDriveRules::speedCap_data()
{
    QTest::addColumn<int>("reactionMs");
    QTest::addColumn<int>("cap");
    QTest::newRow("a fast link") << 60 << 300;
    QTest::newRow("a scan at 115200 baud") << 620 << 300;
    // The cap is the highest step whose travel during the reaction time stays within the limit. At
    // 700 ms, 300 mm/s would cover 210 mm, which is too far, and 250 covers 175 mm.
    QTest::newRow("just too slow for 300") << 700 << 250;
    QTest::newRow("a scan at 57600 baud") << 1200 << 150;
    QTest::newRow("never below the first step") << 10000 << 50;
}

void TestDriveRules::speedCap()
{
    QFETCH(int, reactionMs);
    QFETCH(int, cap);
    QCOMPARE(DriveRules::speedCap(reactionMs), cap);
    // Checks the rows against the limit itself, in mm/s times ms, hence the factor 1000. The first
    // step is exempt: at 10000 ms even 50 mm/s covers 500 mm, but the robot must still be able to
    // move.
    QVERIFY(cap == DriveRules::kSpeedStep || cap * reactionMs <= DriveRules::kReactionMm * 1000);
}

void TestDriveRules::familiesNames()
{
    // The D-series: a unit column in the analog lines, its own drop names, the laser bumpers.
    const QString digital = QStringLiteral("GetDigitalSensors\r\nDigital Sensor Name, Value\r\n"
                                           "SNSR_LEFT_WHEEL_EXTENDED,0\r\nSNSR_RIGHT_WHEEL_EXTENDED,0\r\n"
                                           "LSIDEBIT,0\r\nLFRONTBIT,0\r\nLLDSBIT,1\r\nRSIDEBIT,0\r\n"
                                           "RFRONTBIT,0\r\nRLDSBIT,0\r\n");
    // With the unit column the number stands third, so the reading must come out as 3 and not be
    // lost to "mm".
    const QString analog = QStringLiteral("GetAnalogSensors\r\nSensorName,Unit,Value\r\n"
                                          "DropSensorLeft,mm,3,\r\nDropSensorRight,mm,41,\r\n");
    const DriveRules::SafetyReadings r = DriveRules::readSafety(
        TRobotNeato::parseBooleanList(digital), TRobotNeato::parseValueList(analog),
        MotorsReply::parse(fixtureReply(QStringLiteral("GetMotors.d7-openneato-issue26-driving.txt"))));
    QCOMPARE(r.bumpers[size_t(DriveRules::Bumper::LeftLds)], std::optional<bool>(true));
    QCOMPARE(r.bumpers[size_t(DriveRules::Bumper::LeftFront)], std::optional<bool>(false));
    QCOMPARE(r.dropMm[0], std::optional<int>(3));
    QCOMPARE(r.dropMm[1], std::optional<int>(41));
    QCOMPARE(r.loadPercent[0], std::optional<int>(40));
    QCOMPARE(r.loadPercent[1], std::optional<int>(35));
    // The XV's own capture: nothing pressed, no LDS bumpers.
    const DriveRules::SafetyReadings xv = DriveRules::readSafety(
        TRobotNeato::parseBooleanList(fixtureReply(QStringLiteral("GetDigitalSensors.xv28-brannonvann.txt"))),
        TRobotNeato::parseValueList(fixtureReply(QStringLiteral("GetAnalogSensors.xv28-brannonvann.txt"))),
        MotorsReply::parse(fixtureReply(QStringLiteral("GetMotors.xv28-brannonvann.txt"))));
    QCOMPARE(xv.bumpers[size_t(DriveRules::Bumper::RightFront)], std::optional<bool>(false));
    // A bumper the robot does not report stays empty, which is different from false, reported and
    // not pressed. In the same way the 0 mm and 0 % below are real readings, not missing ones.
    QCOMPARE(xv.bumpers[size_t(DriveRules::Bumper::RightLds)], std::nullopt);
    QCOMPARE(xv.wheelExtended[1], std::optional<bool>(false));
    QCOMPARE(xv.dropMm[0], std::optional<int>(0));
    QCOMPARE(xv.loadPercent[1], std::optional<int>(0));
}

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestDriveRules)
#include "tst_driverules.moc"
